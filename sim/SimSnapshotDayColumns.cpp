// SPDX-License-Identifier: MIT
#include "SimSnapshotDayColumns.h"

#include "SimSnapshotCsvReader.h"
#include "SimStockTypeCenter.h"

#include "risedown/RiseDownDayRange.h"

#include <cmath>

// brokenRule() returns a DayRange value unchanged as the rule number. The rule for the last price,
// which is no DayRange, has to take the next free number to stay distinct.
static_assert(SimSnapshotDayColumns::LastBeyondLimit == int(QV::RiseDown::DayRange::LowBeyondLimit) + 1,
              "the last price's rule follows the range rules");
// parse() casts its own column index to a DayField, so another order would store one value under
// another's name.
static_assert(int(SimSnapshotDayColumns::Open) == int(SimSnapshotRow::Open) && int(SimSnapshotDayColumns::Amount) == int(SimSnapshotRow::Amount)
                  && int(SimSnapshotDayColumns::FieldCount) == int(SimSnapshotRow::DayFieldCount),
              "the day's columns fill the row's day fields in order");

namespace {
// The project's name and akshare's name for one column, both matched by locate() and shown
// together by fieldName().
struct Names
{
    const char* own;
    const char* akshare;
};
// Indexed by Field.
const Names names[SimSnapshotDayColumns::FieldCount] = {
    {"open", "今开"}, {"high", "最高"}, {"low", "最低"}, {"volume", "成交量"}, {"amount", "成交额"},
};

} // namespace

QString SimSnapshotDayColumns::fieldName(Field field)
{
    // The akshare names are UTF-8 bytes and need fromUtf8(); the project's names are plain ASCII.
    // Open gives "open (今开)".
    return QStringLiteral("%1 (%2)").arg(QLatin1String(names[field].own), QString::fromUtf8(names[field].akshare));
}

// Expects the header already converted to UTF-8. Finding none of the columns is a success, as all
// of them are optional; only a repeated one fails.
bool SimSnapshotDayColumns::locate(const QList<QByteArray>& header, QString& why)
{
    // Forgets an earlier header, so no old position can outlive it.
    for (int& index : m_index)
        index = -1;
    for (int i = 0; i < header.size(); ++i) {
        // With its size: Qt 5 would end the text at a NUL byte.
        const QString name = QString::fromUtf8(header[i].constData(), header[i].size()).trimmed();
        for (int f = 0; f < FieldCount; ++f) {
            // The project's names match in any case, akshare's exactly.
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

// True as soon as one of the optional columns was located.
bool SimSnapshotDayColumns::hasAny() const
{
    for (int index : m_index) {
        if (index >= 0)
            return true;
    }
    return false;
}

// Adds the day's values to a row whose code and prices parseRow() has already read. A false return
// makes the caller skip the whole line, even if some values were stored before the bad one.
bool SimSnapshotDayColumns::parse(const QList<QByteArray>& fields, SimSnapshotRow& row, QString& why) const
{
    for (int f = 0; f < FieldCount; ++f) {
        if (m_index[f] < 0 || m_index[f] >= fields.size())
            continue;
        const QByteArray& bytes = fields[m_index[f]];
        // The raw bytes are read as UTF-8 whatever the file's encoding: digits, sign and point are
        // the same ASCII bytes in GB18030.
        const QString text = QString::fromUtf8(bytes.constData(), bytes.size()).trimmed();
        // An empty field is no fault: the value stays missing and day() gives DBL_MAX for it.
        if (text.isEmpty())
            continue;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0) {
            why = QStringLiteral("%1 \"%2\" is not a number of zero or more").arg(fieldName(Field(f)), text);
            return false;
        }
        row.setDay(SimSnapshotRow::DayField(f), value);
    }
    return true;
}

// The name tells whether there is no limit or a risk warning, the code whether the stock is on
// ChiNext or the STAR board. brokenRule() and ruleText() both come here, so a message quotes the
// limit that was applied.
int SimSnapshotDayColumns::limitOf(const SimSnapshotRow& row)
{
    StockTypeCenter codes;
    return QV::RiseDown::limitPercentOf(
        SimStockTypeCenter::isNoPriceLimitName(row.name()),
        codes.isTypedStock(StockTypeCenter::TypeChiNext, "SZ", row.code())
            || codes.isTypedStock(StockTypeCenter::TypeStarBoard, row.market(), row.code()),
        SimStockTypeCenter::isRiskWarningName(row.name()));
}

// Returns the first broken rule, or -1. As -1 also stands for a row that was not judged, `checked`
// tells the two apart.
int SimSnapshotDayColumns::brokenRule(const SimSnapshotRow& row, bool& checked)
{
    using namespace QV::RiseDown;
    StockTypeCenter codes;
    checked = !row.suspended() && usableDayPrice(row.preClose) && usableDayPrice(row.close)
        && codes.isTypedStock(StockTypeCenter::TypeAShare, row.market(), row.code());
    if (!checked)
        return -1;
    const int limit = limitOf(row);
    // Comes before the range test: a close beyond the limits is reported as such, whatever the
    // high and low say.
    if (lastBeyondLimit(row.preClose, row.close, limit))
        return LastBeyondLimit;
    // Values the file did not give go in as DBL_MAX.
    const DayRange range = dayRangeOf(row.preClose, row.close, row.open(), row.high(), row.low(), limit);
    // NoRange is no fault either, so only the remaining results go back as rule numbers.
    return range == DayRange::Believed || range == DayRange::NoRange ? -1 : int(range);
}

QString SimSnapshotDayColumns::ruleText(int rule, const SimSnapshotRow& row)
{
    using QV::RiseDown::DayRange;
    const int limit = limitOf(row);
    const QString up = QString::number(QV::RiseDown::limitPrice(row.preClose, limit));
    const QString down = QString::number(QV::RiseDown::limitPrice(row.preClose, -limit));
    // Six significant digits, the default of QString::number(): 1234.567 is shown as 1234.57.
    const auto n = [](double v) { return QString::number(v); };
    // Handled before the cast below, because this number lies outside DayRange.
    if (rule == LastBeyondLimit)
        return QStringLiteral("close %1 lies beyond its limit prices %2 to %3 (previous close %4, %5 %); the statistics leave it out")
            .arg(n(row.close), down, up, n(row.preClose)).arg(limit);
    QString text;
    switch (DayRange(rule)) {
    case DayRange::Unusable:
        text = QStringLiteral("high %1 and low %2 are no range of a traded day").arg(n(row.high()), n(row.low()));
        break;
    case DayRange::LowAboveHigh: text = QStringLiteral("low %1 is above high %2").arg(n(row.low()), n(row.high())); break;
    case DayRange::LastOutside:
        text = QStringLiteral("close %1 lies outside low %2 .. high %3").arg(n(row.close), n(row.low()), n(row.high()));
        break;
    case DayRange::OpenOutside:
        text = QStringLiteral("open %1 lies outside low %2 .. high %3").arg(n(row.open()), n(row.low()), n(row.high()));
        break;
    case DayRange::HighBeyondLimit:
        text = QStringLiteral("high %1 is above the limit-up price %2 (%3 %)").arg(n(row.high()), up).arg(limit);
        break;
    // Stands for LowBeyondLimit, the one range rule without a case of its own. Believed and
    // NoRange do not come out of brokenRule().
    default:
        text = QStringLiteral("low %1 is below the limit-down price %2 (%3 %)").arg(n(row.low()), down).arg(limit);
        break;
    }
    return text + QStringLiteral("; it takes no part in the limit board");
}

// Turns a rule into a guess at the columns behind it, for the refusal text of checkRanges().
// Unlike ruleText() it speaks of the whole file and needs no row.
QString SimSnapshotDayColumns::suspectColumns(int rule)
{
    using QV::RiseDown::DayRange;
    if (rule == LastBeyondLimit)
        return QStringLiteral("close (最新价) or pre_close (昨收) of another day or unit");
    switch (DayRange(rule)) {
    case DayRange::LowAboveHigh: return QStringLiteral("high (最高) and low (最低) swapped");
    case DayRange::OpenOutside: return QStringLiteral("open (今开) of another day or unit");
    case DayRange::Unusable: return QStringLiteral("high (最高) or low (最低) without values");
    // Shared by LastOutside, HighBeyondLimit and LowBeyondLimit, which all point at the same pair
    // of columns.
    default: return QStringLiteral("high (最高) and low (最低) of another day or unit");
    }
}
