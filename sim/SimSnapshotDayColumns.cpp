/*
 * Finds up to five optional columns by header name and copies their values into a row. locate must
 * run on the header first, since parse reads by the positions it stored; until then each position
 * is -1 and parse changes nothing. The names table, target and the positions are all tied to the
 * order of Field, so a new field has to be added to each of them.
 */
#include "SimSnapshotDayColumns.h"

#include "SimSnapshotCsvReader.h"

#include <cmath>

namespace {
struct Names
{
    const char* own;
    const char* akshare;
};
// Indexed by Field.
const Names names[SimSnapshotDayColumns::FieldCount] = {
    {"open", "今开"}, {"high", "最高"}, {"low", "最低"}, {"volume", "成交量"}, {"amount", "成交额"},
};

double* target(SimSnapshotRow& row, SimSnapshotDayColumns::Field field)
{
    switch (field) {
    case SimSnapshotDayColumns::Open: return &row.open;
    case SimSnapshotDayColumns::High: return &row.high;
    case SimSnapshotDayColumns::Low: return &row.low;
    case SimSnapshotDayColumns::Volume: return &row.volume;
    default: return &row.amount;
    }
}
} // namespace

QString SimSnapshotDayColumns::fieldName(Field field)
{
    return QStringLiteral("%1 (%2)").arg(QLatin1String(names[field].own), QString::fromUtf8(names[field].akshare));
}

bool SimSnapshotDayColumns::locate(const QList<QByteArray>& header, QString& why)
{
    // Forgets the positions of an earlier header, so one object can serve several files.
    for (int& index : m_index)
        index = -1;
    for (int i = 0; i < header.size(); ++i) {
        const QString name = QString::fromUtf8(header[i]).trimmed();
        for (int f = 0; f < FieldCount; ++f) {
            // The English name matches in any case, the Chinese one exactly. A header with both
            // "open" and "今开" fills the same slot twice and is refused below.
            if (name.compare(QLatin1String(names[f].own), Qt::CaseInsensitive) != 0 && name != QString::fromUtf8(names[f].akshare))
                continue;
            if (m_index[f] >= 0) {
                why = QStringLiteral("the column %1 appears twice").arg(fieldName(Field(f)));
                return false;
            }
            m_index[f] = i;
        }
    }
    return true;
}

bool SimSnapshotDayColumns::hasAny() const
{
    for (int index : m_index) {
        if (index >= 0)
            return true;
    }
    return false;
}

bool SimSnapshotDayColumns::parse(const QList<QByteArray>& fields, SimSnapshotRow& row, QString& why) const
{
    for (int f = 0; f < FieldCount; ++f) {
        if (m_index[f] < 0 || m_index[f] >= fields.size())
            continue;
        const QString text = QString::fromUtf8(fields[m_index[f]]).trimmed();
        // Leaves the row's default, DBL_MAX, in place, whereas a written "0" is stored as a real
        // zero.
        if (text.isEmpty())
            continue;
        bool ok = false;
        const double value = text.toDouble(&ok);
        // A cell such as "-" fails here, not being empty. Fields handled earlier in the loop are
        // already written by then, so the caller must discard the row on false.
        if (!ok || !std::isfinite(value) || value < 0) {
            why = QStringLiteral("%1 \"%2\" is not a number of zero or more").arg(fieldName(Field(f)), text);
            return false;
        }
        *target(row, Field(f)) = value;
    }
    return true;
}
