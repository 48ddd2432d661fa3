/*
 * Loads a snapshot file into rows, separating faults that fail the file from faults that cost one
 * line. The bytes are read under a size cap and cut into records; the first record fixes the
 * column positions, for the required columns in a Layout and for the day's figures in
 * SimSnapshotDayColumns. Each later record is parsed against both, and a failure there becomes a
 * warning. Good rows are then matched by market and code, so that a repeat replaces the earlier
 * row. The header must be resolved before a row can be parsed, because rows are read purely by
 * position.
 */
#include "SimSnapshotCsvReader.h"

#include "SimCsvRecords.h"
#include "SimSnapshotDayColumns.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace {
// The statistics leave out a price at or below this, or this close to the
// largest double (a feed's "no price").
constexpr double smallestPrice = 0.00001;
constexpr double missingPrice = DBL_MAX;
const QByteArray byteOrderMark("\xEF\xBB\xBF");

enum Column { Code, Market, Name, PreClose, Close, Suspended, Volume, ColumnCount };

// Header names of each column: the project's layout, then akshare's spot quote.
const QHash<QString, Column>& columnNames()
{
    // Keys must be lower case, since layoutOf lowers the header name before the look-up.
    static const QHash<QString, Column> names = {
        {QStringLiteral("code"), Code},         {QStringLiteral("代码"), Code},
        {QStringLiteral("market"), Market},
        {QStringLiteral("name"), Name},         {QStringLiteral("名称"), Name},
        {QStringLiteral("pre_close"), PreClose}, {QStringLiteral("昨收"), PreClose},
        {QStringLiteral("close"), Close},       {QStringLiteral("最新价"), Close},
        {QStringLiteral("suspended"), Suspended},
        {QStringLiteral("成交量"), Volume},      {QStringLiteral("volume"), Volume},
    };
    return names;
}

QString text(const QByteArray& field)
{
    return QString::fromUtf8(field).trimmed();
}

// A price of exactly 0.00001 is unusable, as the comparison is strict. Infinity would pass, so
// this relies on parseRow having refused non-finite values.
bool usablePrice(double price)
{
    return price > smallestPrice && std::fabs(price - missingPrice) > smallestPrice;
}

// Position of each Column in the header, -1 standing for absent. fieldCount is the header's width,
// which each later row must match.
struct Layout
{
    int index[ColumnCount];
    int fieldCount = 0;

    Layout() { std::fill(std::begin(index), std::end(index), -1); }
    bool has(Column c) const { return index[c] >= 0; }
};

// Fills `layout` from the header record; false with `why` when a needed column is missing.
bool layoutOf(const QList<QByteArray>& header, Layout& layout, QString& why)
{
    layout.fieldCount = header.size();
    for (int i = 0; i < header.size(); ++i) {
        const QString name = text(header[i]);
        const auto it = columnNames().constFind(name.toLower());
        if (it == columnNames().constEnd())
            continue;
        // Two spellings of one column collide here as well: a header with both "code" and "代码" is
        // refused.
        if (layout.has(it.value())) {
            why = QStringLiteral("the column \"%1\" appears twice").arg(name);
            return false;
        }
        layout.index[it.value()] = i;
    }
    QStringList missing;
    if (!layout.has(Code))
        missing << QStringLiteral("code (代码)");
    if (!layout.has(Name))
        missing << QStringLiteral("name (名称)");
    if (!layout.has(PreClose))
        missing << QStringLiteral("pre_close (昨收)");
    if (!layout.has(Close))
        missing << QStringLiteral("close (最新价)");
    // Either column can tell whether a stock was suspended, so one is enough. Market is not
    // demanded here, because a code may carry it as a prefix; parseCode checks that row by row.
    if (!layout.has(Suspended) && !layout.has(Volume))
        missing << QStringLiteral("suspended (or 成交量)");
    if (!missing.isEmpty()) {
        why = QStringLiteral("it lacks the column %1").arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

// Splits a code cell into market and digits, and writes to `row` only on success. Without a market
// column "sh600000" gives SH and 600000, and a bare "600000" fails. With one, the prefix may be
// left out but must otherwise agree with the cell.
bool parseCode(const QString& field, const QString& marketField, bool hasMarketColumn, SimSnapshotRow& row, QString& why)
{
    static const QRegularExpression codePattern(QStringLiteral("^([A-Za-z]{2})?(\\d{6})$"));
    const QRegularExpressionMatch m = codePattern.match(field);
    if (!m.hasMatch()) {
        why = QStringLiteral("code \"%1\" is not six digits").arg(field);
        return false;
    }
    const QString prefix = m.captured(1).toUpper();
    QString market = prefix;
    if (hasMarketColumn) {
        // The prefix was raised to upper case but the market cell was not, so a cell of "sh" fails
        // either way: here against the prefix "SH", or without a prefix at the SH/SZ check below.
        if (!prefix.isEmpty() && prefix != marketField) {
            why = QStringLiteral("code \"%1\" names another market than \"%2\"").arg(field, marketField);
            return false;
        }
        market = marketField;
    } else if (prefix.isEmpty()) {
        why = QStringLiteral("code \"%1\" has no market prefix (sh or sz) and the file has no market column").arg(field);
        return false;
    }
    if (market != QLatin1String("SH") && market != QLatin1String("SZ")) {
        why = QStringLiteral("market \"%1\" is neither SH nor SZ").arg(market);
        return false;
    }
    row.code = m.captured(2).toStdString();
    row.market = market.toStdString();
    return true;
}

bool parseRow(const QList<QByteArray>& fields, const Layout& layout, SimSnapshotRow& row, QString& why)
{
    // Must come first: the lambda below indexes `fields` by header position without checking the
    // bounds.
    if (fields.size() != layout.fieldCount) {
        why = QStringLiteral("expected %1 fields, found %2").arg(layout.fieldCount).arg(fields.size());
        return false;
    }
    auto field = [&](Column c) { return layout.has(c) ? text(fields[layout.index[c]]) : QString(); };
    if (!parseCode(field(Code), field(Market), layout.has(Market), row, why))
        return false;
    bool preOk = false, closeOk = false;
    const double preClose = field(PreClose).toDouble(&preOk);
    const double close = field(Close).toDouble(&closeOk);
    if (!preOk || !closeOk || !std::isfinite(preClose) || !std::isfinite(close) || preClose < 0 || close < 0) {
        why = QStringLiteral("prices \"%1\", \"%2\" are not numbers of zero or more").arg(field(PreClose), field(Close));
        return false;
    }
    // A suspended column takes precedence over the volume when the file has both.
    if (layout.has(Suspended)) {
        const QString suspended = field(Suspended);
        if (!suspended.isEmpty() && suspended != QLatin1String("0") && suspended != QLatin1String("1")) {
            why = QStringLiteral("suspended \"%1\" is not 1, 0 or empty").arg(suspended);
            return false;
        }
        row.suspended = suspended == QLatin1String("1");
    } else {
        // Here the volume decides: "0" marks the row suspended, "1200" does not, and an empty or
        // non-numeric cell rejects the row instead of passing for zero.
        bool volumeOk = false;
        const double volume = field(Volume).toDouble(&volumeOk);
        if (!volumeOk || !std::isfinite(volume) || volume < 0) {
            why = QStringLiteral("volume \"%1\" is not a number of zero or more").arg(field(Volume));
            return false;
        }
        row.suspended = volume == 0;
    }
    // A name in another encoding would hide its risk-warning mark.
    if (field(Name).contains(QChar::ReplacementCharacter)) {
        why = QStringLiteral("name is not UTF-8 text");
        return false;
    }
    row.name = field(Name).toStdString();
    row.preClose = preClose;
    row.close = close;
    return true;
}

// Expects a real fault: whatever is not TooLong gets the text about quotes.
QString faultText(SimCsvRecords::Fault fault)
{
    return fault == SimCsvRecords::TooLong
        ? QStringLiteral("longer than %1 KiB").arg(SimSnapshotCsvReader::maxLineBytes / 1024)
        : QStringLiteral("a quote is not closed, or text follows a closing quote");
}
} // namespace

void SimSnapshotCsvReader::warn(const QString& warning)
{
    m_warnings.append(warning);
    // Printed through "%s" because the warning quotes file content, where a percent sign would
    // otherwise be taken as a format directive.
    qWarning("%s", qPrintable(warning));
}

bool SimSnapshotCsvReader::read(const QString& path, std::vector<SimSnapshotRow>& rows)
{
    rows.clear();
    m_error.clear();
    m_warnings.clear();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        m_error = QStringLiteral("snapshot %1 is not a regular file").arg(path);
        return false;
    }
    // A missing file has size 0 here and is reported by the failed open below.
    if (info.size() > maxFileBytes) {
        m_error = QStringLiteral("snapshot file %1 is larger than %2 MiB").arg(path).arg(maxFileBytes / (1024 * 1024));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read snapshot file %1: %2").arg(path, file.errorString());
        return false;
    }
    // Read in chunks: one read of the whole cap would allocate and clear 256 MiB
    // for every file. One byte more than allowed tells a file that grew since
    // it was measured.
    constexpr qint64 chunkBytes = 1024 * 1024;
    QByteArray data;
    data.reserve(int(std::min<qint64>(info.size(), maxFileBytes) + 1));
    while (data.size() <= maxFileBytes) {
        // The request shrinks near the cap, so the buffer ends at maxFileBytes + 1 at most;
        // reaching that size stops the loop and trips the size check below.
        const QByteArray chunk = file.read(std::min<qint64>(chunkBytes, maxFileBytes + 1 - data.size()));
        if (chunk.isEmpty())
            break;
        data.append(chunk);
    }
    // An empty chunk ends the loop both at the end of the file and on a failed read. The error
    // state tells them apart, so a partly read file is not parsed.
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot read snapshot file %1: %2").arg(path, file.errorString());
        return false;
    }
    if (data.size() > maxFileBytes) {
        m_error = QStringLiteral("snapshot file %1 is larger than %2 MiB").arg(path).arg(maxFileBytes / (1024 * 1024));
        return false;
    }
    if (data.startsWith(byteOrderMark))
        data.remove(0, byteOrderMark.size());

    SimCsvRecords records(data, maxLineBytes);
    SimCsvRecords::Record record;
    Layout layout;
    QString why;
    const QString expected = QStringLiteral("\"%1\" or akshare's spot quote (代码,名称,最新价,昨收,成交量, ...)")
                                 .arg(QLatin1String(header()));
    if (!records.next(record) || record.fault != SimCsvRecords::NoFault) {
        m_error = QStringLiteral("%1 is not a snapshot file: its first line must name the columns, as %2").arg(path, expected);
        return false;
    }
    // Bytes that are not UTF-8 decode to the replacement character. Testing for it before layoutOf
    // names the encoding as the cause, where otherwise the Chinese column names would be reported
    // as lacking.
    if (QString::fromUtf8(data.left(data.indexOf('\n'))).contains(QChar::ReplacementCharacter)) {
        m_error = QStringLiteral("%1 is not UTF-8 text: save it as UTF-8").arg(path);
        return false;
    }
    SimSnapshotDayColumns dayColumns;
    // Both look at the same header record, and 成交量 may serve both: as the sign of a suspension and
    // as the day's volume.
    if (!layoutOf(record.fields, layout, why) || !dayColumns.locate(record.fields, why)) {
        m_error = QStringLiteral("%1 is not a snapshot file: %2; its first line must name the columns, as %3").arg(path, why, expected);
        return false;
    }

    std::map<std::string, std::pair<std::size_t, int>> seen;   // market + code: row index, line
    int rejected = 0;
    while (records.next(record)) {
        // A blank line arrives as one empty field. It is passed over without a warning and does
        // not count as rejected.
        if (record.fault == SimCsvRecords::NoFault && record.fields.size() == 1 && text(record.fields[0]).isEmpty())
            continue;
        SimSnapshotRow row;
        if (record.fault != SimCsvRecords::NoFault)
            why = faultText(record.fault);
        // The order matters: `why` already holds the fault's text, and the short circuit keeps a
        // faulty record from being parsed and overwriting it. A row that fails halfway is dropped,
        // so its partly filled fields do not escape.
        if (record.fault != SimCsvRecords::NoFault || !parseRow(record.fields, layout, row, why)
            || !dayColumns.parse(record.fields, row, why)) {
            warn(QStringLiteral("%1: line %2 skipped: %3").arg(path).arg(record.line).arg(why));
            ++rejected;
            continue;
        }
        const QString key = QStringLiteral("%1.%2").arg(QString::fromStdString(row.code), QString::fromStdString(row.market));
        // Suspended rows get no price warning. The row is kept in either case and is not counted
        // as rejected.
        if (!row.suspended && (!usablePrice(row.preClose) || !usablePrice(row.close))) {
            warn(QStringLiteral("%1: line %2: %3 has no usable price (previous close %4, close %5); the statistics leave it out")
                     .arg(path).arg(record.line).arg(key).arg(row.preClose).arg(row.close));
        }
        const auto it = seen.find(row.market + row.code);
        if (it != seen.end()) {
            warn(QStringLiteral("%1: line %2: %3 repeats line %4; the later line is kept")
                     .arg(path).arg(record.line).arg(key).arg(it->second.second));
            // Overwriting in place keeps the row count and the stored indexes valid. The line
            // number moves on, so a third occurrence names the second one. A malformed repeat
            // never gets here and leaves the earlier row standing.
            rows[it->second.first] = row;
            it->second.second = record.line;
            continue;
        }
        // Must precede push_back, as rows.size() is the index the new row is about to take.
        seen.emplace(row.market + row.code, std::make_pair(rows.size(), record.line));
        rows.push_back(row);
    }
    if (rows.empty()) {
        // The count separates a file whose rows all failed from one with nothing but a header and
        // blank lines.
        m_error = rejected > 0 ? QStringLiteral("snapshot file %1 holds no usable row: all %2 lines were rejected").arg(path).arg(rejected)
                               : QStringLiteral("snapshot file %1 holds no row below its header").arg(path);
        return false;
    }
    return true;
}
