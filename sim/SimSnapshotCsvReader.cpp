#include "SimSnapshotCsvReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {
constexpr int fieldCount = 6;
}

bool SimSnapshotCsvReader::read(const QString& path, std::vector<SimSnapshotRow>& rows)
{
    rows.clear();
    m_error.clear();
    m_warnings.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot read snapshot file %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString first = in.readLine();
    if (first.startsWith(QChar(0xfeff)))
        first.remove(0, 1);
    if (first.trimmed() != QLatin1String(header())) {
        m_error = QStringLiteral("%1 is not a snapshot file: its first line must be \"%2\"").arg(path, QLatin1String(header()));
        return false;
    }
    int lineNumber = 1;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        SimSnapshotRow row;
        QString why;
        if (!parseLine(line, row, why)) {
            const QString warning = QStringLiteral("%1: line %2 skipped: %3").arg(path).arg(lineNumber).arg(why);
            m_warnings.append(warning);
            qWarning("%s", qPrintable(warning));
            continue;
        }
        rows.push_back(row);
    }
    if (in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot read snapshot file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool SimSnapshotCsvReader::parseLine(const QString& line, SimSnapshotRow& row, QString& why) const
{
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() != fieldCount) {
        why = QStringLiteral("expected %1 fields, found %2").arg(fieldCount).arg(fields.size());
        return false;
    }
    static const QRegularExpression codePattern(QStringLiteral("^\\d{6}$"));
    const QString code = fields[0].trimmed();
    const QString market = fields[1].trimmed();
    if (!codePattern.match(code).hasMatch()) {
        why = QStringLiteral("code \"%1\" is not six digits").arg(code);
        return false;
    }
    if (market != QLatin1String("SH") && market != QLatin1String("SZ")) {
        why = QStringLiteral("market \"%1\" is neither SH nor SZ").arg(market);
        return false;
    }
    bool preOk = false, closeOk = false;
    const double preClose = fields[3].trimmed().toDouble(&preOk);
    const double close = fields[4].trimmed().toDouble(&closeOk);
    if (!preOk || !closeOk || !std::isfinite(preClose) || !std::isfinite(close) || preClose < 0 || close < 0) {
        why = QStringLiteral("prices \"%1\", \"%2\" are not numbers of zero or more").arg(fields[3].trimmed(), fields[4].trimmed());
        return false;
    }
    const QString suspended = fields[5].trimmed();
    if (!suspended.isEmpty() && suspended != QLatin1String("0") && suspended != QLatin1String("1")) {
        why = QStringLiteral("suspended \"%1\" is not 1, 0 or empty").arg(suspended);
        return false;
    }
    row.code = code.toStdString();
    row.market = market.toStdString();
    row.name = fields[2].trimmed().toStdString();
    row.preClose = preClose;
    row.close = close;
    row.suspended = suspended == QLatin1String("1");
    return true;
}
