// SPDX-License-Identifier: MIT
#include "SimHistoryReader.h"

#include "SimCsvRecords.h"
#include "SimTextDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// Cut from the start of the data, so that the first record begins with the header's first column
// name.
const QByteArray byteOrderMark("\xEF\xBB\xBF");
// A traded row whose close is at or below this counts as having no usable close.
constexpr double smallestPrice = 0.00001;

// The values index the two tables below, which must keep this order. The date is not a needed
// column because the file's name can give the day instead.
enum DailyColumn { Date, Code, Name, Open, Close, High, Low, Volume, DailyColumnCount };
const char* const dailyNames[DailyColumnCount] = {"日期", "股票代码", "股票名称", "开盘价", "收盘价", "最高价", "最低价", "成交量(股)"};
// The columns a day needs; open, high and low are kept where present.
const bool dailyNeeded[DailyColumnCount] = {false, true, true, false, true, false, false, true};

// With its size: Qt 5's fromUtf8(QByteArray) would end the text at a NUL byte.
QString textOf(const QByteArray& field)
{
    return QString::fromUtf8(field.constData(), field.size()).trimmed();
}

// An absent column has index -1 and reads as empty text, which parsePrice() takes as "no value";
// optional columns need no other handling.
QString fieldOf(const QList<QByteArray>& fields, int index)
{
    return index >= 0 && index < fields.size() ? textOf(fields[index]) : QString();
}

// A NUL would end the field early wherever it is read as a C string.
bool holdsNul(const QList<QByteArray>& fields)
{
    return std::any_of(fields.cbegin(), fields.cend(), [](const QByteArray& f) { return f.contains('\0'); });
}

// The market of a six-digit A-share code; empty for Beijing and other codes.
std::string marketOfCode(const QString& code)
{
    if (code.startsWith(QLatin1Char('6')))
        return "SH";
    if (code.startsWith(QLatin1Char('0')) || code.startsWith(QLatin1Char('3')))
        return "SZ";
    return std::string();
}

bool parsePrice(const QString& text, double& value)
{
    if (text.isEmpty()) {
        value = DBL_MAX;
        return true;
    }
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value >= 0;
}

int instrumentKey(const SimSnapshotRow& row)
{
    // A six-digit code is at most 999999, below 1 << 20 (1048576), so that bit is free for the
    // market: code 000001 gives 1 for Shanghai and 1048577 for Shenzhen.
    return row.codeNumber() | (row.shenzhen() ? 1 << 20 : 0);
}

// Sorted by name, which makes it repeatable which of two files for the same day comes first and is
// kept. Subfolders are not searched.
QStringList csvFilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}
} // namespace

QDate SimHistoryReader::parseDate(const QString& text)
{
    // QDate reads a sign into yyyy ("+0260213" is the year 26): the shape is checked first.
    static const QRegularExpression shape(QStringLiteral("^([0-9]{8}|[0-9]{4}-[0-9]{2}-[0-9]{2})$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return QDate();
    // The shape lets through at most one of the two formats. A date that does not exist, such as
    // 20260230, fails both and comes back invalid.
    QDate date = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return date;
}

QDate SimHistoryReader::dateOfName(const QString& path)
{
    // Only the last suffix is dropped: "20260213.csv" gives a date, "20260213.close.csv" does not.
    return parseDate(QFileInfo(path).completeBaseName());
}

void SimHistoryReader::warn(const QString& text)
{
    m_warnings.append(text);
}

// The counter runs on past the limit, which is how countLineWarnings() knows how many were
// dropped: with 100 kept, 103 warnings end in "and 3 more line warnings".
void SimHistoryReader::warnLine(const QString& text)
{
    // As the snapshot reader: the first warnings of a file, then a count.
    if (m_lineWarnings++ < SimSnapshotCsvReader::keptWarnings)
        warn(text);
}

// Ends a file's line warnings and resets the counter; without the reset the next file would start
// with part of its allowance used. The early returns in readDaily() and readOther() come before
// any line warning, so they can skip this call.
void SimHistoryReader::countLineWarnings(const QString& path)
{
    const int dropped = m_lineWarnings - SimSnapshotCsvReader::keptWarnings;
    if (dropped > 0)
        warn(QStringLiteral("%1: … and %2 more line %3").arg(path).arg(dropped).arg(dropped == 1 ? QStringLiteral("warning") : QStringLiteral("warnings")));
    m_lineWarnings = 0;
}

// Gathers the files, reads each as one day through readDaily() or readOther(), then fills in
// missing previous closes. A bad file costs a warning and is left out; the read fails only if no
// day remains. Whatever `days` held before is discarded.
bool SimHistoryReader::read(const QStringList& paths, const QDate& before, Days& days)
{
    days.clear();
    m_error.clear();
    m_warnings.clear();
    QStringList files;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            const QStringList found = csvFilesIn(path);
            if (found.isEmpty())
                warn(QStringLiteral("%1: the folder holds no .csv file").arg(path));
            files += found;
        } else {
            files.append(path);
        }
    }

    // Remembers which file gave each day, so the warning about a second file can name the first.
    std::map<QDate, QString> fileOfDay;
    for (const QString& path : files) {
        QFile file(path);
        const QFileInfo info(path);
        // The size is tested before opening, so a file over the limit is not loaded into memory.
        // The warning below tests the same conditions in the same order to name the cause.
        if (!info.isFile() || info.size() > SimSnapshotCsvReader::maxFileBytes || !file.open(QIODevice::ReadOnly)) {
            warn(QStringLiteral("%1: left out: %2").arg(path, !info.exists() ? QStringLiteral("no such file")
                                                              : !info.isFile()  ? QStringLiteral("not a regular file")
                                                              : info.size() > SimSnapshotCsvReader::maxFileBytes
                                                                  ? QStringLiteral("larger than %1 MiB").arg(SimSnapshotCsvReader::maxFileBytes >> 20)
                                                                  : file.errorString()));
            continue;
        }
        QByteArray data = file.readAll();
        // readAll() returns what it got even after an error, so a partly read file shows only
        // here.
        if (file.error() != QFileDevice::NoError) {
            warn(QStringLiteral("%1: left out: %2").arg(path, file.errorString()));
            continue;
        }
        if (data.startsWith(byteOrderMark))
            data.remove(0, byteOrderMark.size());
        // Without a line end the whole data counts as the header.
        const int headerEnd = data.indexOf('\n');
        const QByteArray header = data.left(headerEnd < 0 ? data.size() : headerEnd);
        QDate date;
        std::vector<SimSnapshotRow> rows;
        // The close column's name picks the layout. It is searched as raw bytes before any
        // decoding, so a header in another encoding goes to readOther().
        const bool daily = header.contains(dailyNames[Close]);
        if (!(daily ? readDaily(path, data, date, rows) : readOther(path, data, date, rows)))
            continue;
        // The snapshot's own day is left out as well as later ones. An invalid `before` sets no
        // limit.
        if (before.isValid() && date >= before) {
            warn(QStringLiteral("%1: left out: its day %2 is not before the snapshot's %3")
                     .arg(path, date.toString(Qt::ISODate), before.toString(Qt::ISODate)));
            continue;
        }
        const auto taken = fileOfDay.find(date);
        if (taken != fileOfDay.end()) {
            warn(QStringLiteral("%1: left out: %2 already gives the day %3").arg(path, taken->second, date.toString(Qt::ISODate)));
            continue;
        }
        fileOfDay.emplace(date, path);
        days.emplace(date, std::move(rows));
    }

    // The daily layout has no previous close: the day before's close, where that file has the code.
    const std::vector<SimSnapshotRow>* earlier = nullptr;
    // The map runs in date order, so `earlier` is the nearest earlier day among the files read.
    // The first day has none, and its missing previous closes stay 0.
    for (auto& day : days) {
        if (earlier) {
            QHash<int, double> closes;
            for (const SimSnapshotRow& row : *earlier) {
                // A suspended row may carry a close of 0, so it is no source. A code that was
                // suspended or absent the day before keeps a previous close of 0.
                if (!row.suspended())
                    closes.insert(instrumentKey(row), row.close);
            }
            for (SimSnapshotRow& row : day.second) {
                // Rows that came with their own previous close keep it. Otherwise a close of 10.50
                // in the earlier file becomes 10.50 here.
                if (row.preClose <= 0)
                    row.preClose = closes.value(instrumentKey(row), 0.0);
            }
        }
        earlier = &day.second;
    }

    if (days.empty()) {
        m_error = files.isEmpty() ? QStringLiteral("--history names no closing file")
                                  : QStringLiteral("none of the %1 closing files gives a usable day%2")
                                        .arg(files.size())
                                        .arg(before.isValid() ? QStringLiteral(" before %1").arg(before.toString(Qt::ISODate)) : QString());
        return false;
    }
    return true;
}

// Expects `date` to be invalid on entry. The first readable date in the rows sets it, and the file
// name serves where there is none. Rows stay in the order in which their codes first appear.
bool SimHistoryReader::readDaily(const QString& path, const QByteArray& data, QDate& date, std::vector<SimSnapshotRow>& rows)
{
    if (!SimTextDecoder::isUtf8(data.constData(), data.size())) {
        warn(QStringLiteral("%1: left out: not UTF-8 text; save it as UTF-8").arg(path));
        return false;
    }
    SimCsvRecords records(data, SimSnapshotCsvReader::maxLineBytes);
    SimCsvRecords::Record record;
    // The first record is the header; read() has already found a column name in it.
    records.next(record);
    int index[DailyColumnCount];
    std::fill(std::begin(index), std::end(index), -1);
    for (int i = 0; i < record.fields.size(); ++i) {
        const QString name = textOf(record.fields[i]);
        // Names must match in full after trimming. Where a name occurs twice, the later column is
        // used.
        for (int c = 0; c < DailyColumnCount; ++c) {
            if (name == QString::fromUtf8(dailyNames[c]))
                index[c] = i;
        }
    }
    for (int c = 0; c < DailyColumnCount; ++c) {
        if (dailyNeeded[c] && index[c] < 0) {
            warn(QStringLiteral("%1: left out: it lacks the column %2").arg(path, QString::fromUtf8(dailyNames[c])));
            return false;
        }
    }
    // Each row must have as many fields as the header; an extra or missing comma would shift the
    // values into the wrong columns.
    const int width = record.fields.size();
    const QDate named = dateOfName(path);
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    // Line and row of each instrument, for repeats.
    QHash<QString, QPair<int, int>> placeOf;
    while (records.next(record)) {
        // Blank lines, such as one at the end of the file, are passed over without a warning.
        if (record.fields.size() == 1 && record.fields[0].trimmed().isEmpty())
            continue;
        // This only writes the warning; the `continue` after each call is what skips the line.
        const auto skip = [&](const QString& why) { warnLine(QStringLiteral("%1: line %2 skipped: %3").arg(path).arg(record.line).arg(why)); };
        // Tested before the field count, so a broken record is reported by its real cause and not
        // as a wrong number of fields.
        if (record.fault != SimCsvRecords::NoFault) {
            skip(record.fault == SimCsvRecords::TooLong ? QStringLiteral("too long") : QStringLiteral("a quote is not closed"));
            continue;
        }
        if (record.fields.size() != width) {
            skip(QStringLiteral("expected %1 fields, found %2").arg(width).arg(record.fields.size()));
            continue;
        }
        if (holdsNul(record.fields)) {
            skip(QStringLiteral("holds a NUL byte"));
            continue;
        }
        const QString dateText = fieldOf(record.fields, index[Date]);
        if (!dateText.isEmpty()) {
            const QDate rowDate = parseDate(dateText);
            if (!rowDate.isValid()) {
                skip(QStringLiteral("date \"%1\" is neither yyyyMMdd nor yyyy-MM-dd").arg(dateText.left(40)));
                continue;
            }
            // The first valid date fixes the file's day, even if that row is skipped further down.
            // A row with an empty date is taken to belong to that day.
            if (!date.isValid())
                date = rowDate;
            if (rowDate != date) {
                skip(QStringLiteral("its date %1 is not the file's %2").arg(rowDate.toString(Qt::ISODate), date.toString(Qt::ISODate)));
                continue;
            }
        }
        const QString code = fieldOf(record.fields, index[Code]);
        // The code is matched as text, so leading zeros count: "000001" passes, but a file that
        // stored it as 1 has the line skipped.
        if (!sixDigits.match(code).hasMatch()) {
            skip(QStringLiteral("code \"%1\" is not six digits").arg(code.left(40)));
            continue;
        }
        SimSnapshotRow row;
        const std::string market = marketOfCode(code);
        if (market.empty() || !row.setInstrument(code.toStdString(), market)) {
            skip(QStringLiteral("code %1 is no Shanghai or Shenzhen A-share code: not counted").arg(code));
            continue;
        }
        row.setName(fieldOf(record.fields, index[Name]).toStdString());
        double open = 0, high = 0, low = 0, volume = 0;
        // Empty prices pass as DBL_MAX. An empty volume does not, because zero volume means
        // suspended and a missing one must not be taken for either state.
        if (!parsePrice(fieldOf(record.fields, index[Close]), row.close) || !parsePrice(fieldOf(record.fields, index[Open]), open)
            || !parsePrice(fieldOf(record.fields, index[High]), high) || !parsePrice(fieldOf(record.fields, index[Low]), low)
            || !parsePrice(fieldOf(record.fields, index[Volume]), volume) || volume == DBL_MAX) {
            skip(QStringLiteral("a price or the volume is not a number of zero or more"));
            continue;
        }
        row.setDay(SimSnapshotRow::Open, open);
        row.setDay(SimSnapshotRow::High, high);
        row.setDay(SimSnapshotRow::Low, low);
        row.setDay(SimSnapshotRow::Volume, volume);
        // Must come before the close is tested, since a suspended row may lack a close while a
        // traded one may not.
        row.setSuspended(volume == 0);
        if (!row.suspended() && (row.close == DBL_MAX || row.close <= smallestPrice)) {
            skip(QStringLiteral("%1 has no usable close").arg(code));
            continue;
        }
        // Only a suspended row gets here without a close; it is stored as 0 rather than as the
        // DBL_MAX mark.
        if (row.close == DBL_MAX)
            row.close = 0;
        row.preClose = 0; // from the day before's file
        const QString key = QString::fromStdString(market) + code;
        const auto seen = placeOf.find(key);
        if (seen != placeOf.end()) {
            warnLine(QStringLiteral("%1: line %2: %3 repeats line %4; the later line is kept")
                     .arg(path).arg(record.line).arg(code).arg(seen->first));
            rows[std::size_t(seen->second)] = std::move(row);
            seen->first = record.line;
            continue;
        }
        // The size before push_back() is the position the new row will get, so this line has to
        // come first.
        placeOf.insert(key, {record.line, int(rows.size())});
        rows.push_back(std::move(row));
    }
    countLineWarnings(path);
    if (!date.isValid())
        date = named;
    if (!date.isValid()) {
        warn(QStringLiteral("%1: left out: neither a 日期 column nor its name (yyyyMMdd or yyyy-MM-dd) gives its day").arg(path));
        return false;
    }
    // A disagreement is only reported: the column wins over the file name.
    if (named.isValid() && named != date)
        warn(QStringLiteral("%1: its 日期 column gives %2, its name %3; %2 is taken").arg(path, date.toString(Qt::ISODate), named.toString(Qt::ISODate)));
    if (rows.empty()) {
        warn(QStringLiteral("%1: left out: no usable row").arg(path));
        return false;
    }
    return true;
}

// The snapshot reader opens the path itself and delivers the rows. `data` is then gone through a
// second time, just to find the day, which is handed back through `date`.
bool SimHistoryReader::readOther(const QString& path, const QByteArray& data, QDate& date, std::vector<SimSnapshotRow>& rows)
{
    SimSnapshotCsvReader reader;
    const bool ok = reader.read(path, rows);
    for (const QString& warning : reader.warnings())
        warn(warning);
    if (!ok) {
        warn(QStringLiteral("%1: left out: %2").arg(path, reader.errorText()));
        return false;
    }
    // A 日期 (or date) column gives the day; its first value stands for the file.
    SimCsvRecords records(data, SimSnapshotCsvReader::maxLineBytes);
    SimCsvRecords::Record record;
    int dateColumn = -1;
    if (records.next(record)) {
        for (int i = 0; i < record.fields.size(); ++i) {
            const QString name = textOf(record.fields[i]);
            if (name == QString::fromUtf8(dailyNames[Date]) || name.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
                dateColumn = i;
        }
    }
    // Goes through all records even after the day is known, to report dates that differ. Unlike in
    // readDaily(), such a row stays in `rows`, which the snapshot reader has already filled.
    while (dateColumn >= 0 && records.next(record)) {
        const QString text = fieldOf(record.fields, dateColumn);
        // Covers empty cells and also records too short to reach the date column.
        if (text.isEmpty())
            continue;
        const QDate rowDate = parseDate(text);
        if (!rowDate.isValid()) {
            warnLine(QStringLiteral("%1: line %2: date \"%3\" is neither yyyyMMdd nor yyyy-MM-dd").arg(path).arg(record.line).arg(text.left(40)));
            continue;
        }
        if (!date.isValid())
            date = rowDate;
        else if (rowDate != date)
            warnLine(QStringLiteral("%1: line %2: its date %3 is not the file's %4")
                     .arg(path).arg(record.line).arg(rowDate.toString(Qt::ISODate), date.toString(Qt::ISODate)));
    }
    countLineWarnings(path);
    const QDate named = dateOfName(path);
    // The file name is the fallback when there is no date column or none of its values can be
    // read.
    if (!date.isValid())
        date = named;
    if (!date.isValid()) {
        warn(QStringLiteral("%1: left out: neither a 日期 column nor its name (yyyyMMdd or yyyy-MM-dd) gives its day").arg(path));
        return false;
    }
    return true;
}
