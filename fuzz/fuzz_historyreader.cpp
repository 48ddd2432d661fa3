// SPDX-License-Identifier: MIT
// Reads any bytes as one closing-history file. The reader may leave the file
// out or skip lines, but it never crashes, every row it keeps is well-formed
// (six-digit code, SH or SZ, one row per instrument, a finite close of zero or
// more, day values of zero or more or none), a day it keeps lies before the snapshot's,
// and a file left out is warned with its name.
//
// Where the bytes are plain daily closes (the daily header, UTF-8, no quotes,
// shorter than the line cap) an independent parse of the same bytes says which
// rows the file holds, which lines it drops and which day it gives; the reader
// must keep exactly those rows, field for field, and warn every dropped or
// repeated line by file and line number (or count them past the cap).
#include "FuzzCsvHarness.h"
#include "SimHistoryReader.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using FuzzCsv::trimmedText;

const char* const dailyHeader = "日期,股票代码,股票名称,开盘价,收盘价,最高价,最低价,成交量(股)";

// The names a file may have: a day in either form, or none.
const char* const fileNames[] = {"20260213.csv", "2026-02-13.csv", "closes.csv", "20261340.csv"};
// The snapshot's day, when the input asks for one.
const QDate snapshotDay(2026, 2, 24);

// A day value of zero or more, or missing (DBL_MAX). The row keeps it as a float, where a
// number beyond one becomes infinity: kept as the snapshot reader keeps it, for the day's
// range rules to leave out.
bool dayValue(double value)
{
    return value >= 0;
}

bool wellFormed(const SimSnapshotRow& row)
{
    return FuzzCsv::wellFormedRow(row) && dayValue(row.open()) && dayValue(row.high()) && dayValue(row.low())
           && dayValue(row.volume());
}

// --- The reference parse: the daily layout's rules written out by hand, one line at a time.

bool asciiDigits(const QString& s, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        if (i >= s.size() || s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

// yyyyMMdd or yyyy-MM-dd, digits only; invalid otherwise.
QDate referenceDate(const QString& t)
{
    QString digits;
    if (t.size() == 8 && asciiDigits(t, 0, 8))
        digits = t;
    else if (t.size() == 10 && asciiDigits(t, 0, 4) && t[4] == QLatin1Char('-') && asciiDigits(t, 5, 2)
             && t[7] == QLatin1Char('-') && asciiDigits(t, 8, 2))
        digits = t.left(4) + t.mid(5, 2) + t.mid(8, 2);
    else
        return QDate();
    return QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

// A decimal number of zero or more; empty is a missing value (DBL_MAX).
bool number(const QString& text, double& value)
{
    if (text.isEmpty()) {
        value = DBL_MAX;
        return true;
    }
    return FuzzCsv::decimal(text, value);
}

struct Expected
{
    std::vector<SimSnapshotRow> rows;
    std::set<int> warnedLines; // dropped or repeated
    QDate date;                // of the 日期 column, else of the name
};

enum Field { Date, Code, Name, Open, Close, High, Low, Volume, FieldCount };

// One data line; false when it is dropped. `date` is the file's day so far.
bool referenceRow(const QByteArray& line, QDate& date, SimSnapshotRow& row)
{
    if (line.contains('\0'))
        return false;
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() != FieldCount)
        return false;
    const QString dateText = trimmedText(fields[Date]);
    if (!dateText.isEmpty()) {
        const QDate rowDate = referenceDate(dateText);
        if (!rowDate.isValid())
            return false;
        if (!date.isValid())
            date = rowDate;
        if (rowDate != date)
            return false;
    }
    const QString code = trimmedText(fields[Code]);
    if (code.size() != 6 || !asciiDigits(code, 0, 6))
        return false;
    const char first = code[0].toLatin1();
    if (first != '0' && first != '3' && first != '6')
        return false;
    double value[FieldCount] = {};
    for (const int f : {Open, Close, High, Low, Volume}) {
        if (!number(trimmedText(fields[f]), value[f]))
            return false;
    }
    if (value[Volume] == DBL_MAX)
        return false;
    const bool suspended = value[Volume] == 0;
    if (!suspended && (value[Close] == DBL_MAX || value[Close] <= 0.00001))
        return false;
    row.setInstrument(code.toStdString(), first == '6' ? "SH" : "SZ");
    row.setName(trimmedText(fields[Name]).toStdString());
    row.close = value[Close] == DBL_MAX ? 0 : value[Close];
    row.preClose = 0;
    row.setDay(SimSnapshotRow::Open, value[Open]);
    row.setDay(SimSnapshotRow::High, value[High]);
    row.setDay(SimSnapshotRow::Low, value[Low]);
    row.setDay(SimSnapshotRow::Volume, value[Volume]);
    row.setSuspended(suspended);
    return true;
}

Expected referenceRead(QByteArray bytes, const QDate& named)
{
    Expected expected;
    const QList<QByteArray> lines = FuzzCsv::lines(std::move(bytes));
    std::map<std::string, std::size_t> where;
    // Line 1 is the header; a last line without a line end still counts.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const int number = i + 1;
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        if (!line.contains(',') && line.trimmed().isEmpty())
            continue;
        SimSnapshotRow row;
        if (!referenceRow(line, expected.date, row)) {
            expected.warnedLines.insert(number);
            continue;
        }
        const std::string key = row.market() + row.code();
        const auto it = where.find(key);
        if (it != where.end()) {
            expected.warnedLines.insert(number);
            expected.rows[it->second] = row;
        } else {
            where.emplace(key, expected.rows.size());
            expected.rows.push_back(row);
        }
    }
    if (!expected.date.isValid())
        expected.date = named;
    return expected;
}

QByteArray describe(const SimSnapshotRow& row)
{
    return QByteArray::fromStdString(row.code() + "," + row.market() + "," + row.name()) + ","
           + QByteArray::number(row.close, 'g', 17) + "," + QByteArray::number(row.volume(), 'g', 17) + ","
           + (row.suspended() ? "1" : "0");
}

bool same(const SimSnapshotRow& a, const SimSnapshotRow& b)
{
    return a.code() == b.code() && a.market() == b.market() && a.name() == b.name() && a.suspended() == b.suspended()
           && std::memcmp(&a.close, &b.close, sizeof(double)) == 0 && a.preClose == b.preClose && a.open() == b.open()
           && a.high() == b.high() && a.low() == b.low() && a.volume() == b.volume();
}

// The line numbers the reader's warnings name ("<path>: line N ..."), and whether it counted more.
std::set<int> warnedLines(const QStringList& warnings, const QString& path, bool& counted)
{
    const QRegularExpression lineWarning(QStringLiteral("^%1: line (\\d+)[: ]").arg(QRegularExpression::escape(path)));
    const QRegularExpression more(QStringLiteral("^%1: … and (\\d+) more line warnings?$").arg(QRegularExpression::escape(path)));
    std::set<int> lines;
    counted = false;
    for (const QString& warning : warnings) {
        const QRegularExpressionMatch m = lineWarning.match(warning);
        if (m.hasMatch())
            lines.insert(m.captured(1).toInt());
        counted = counted || more.match(warning).hasMatch();
    }
    return lines;
}

void compareWithReference(const QByteArray& bytes, const QString& path, const QDate& before, const SimHistoryReader& reader,
                          bool read, const SimHistoryReader::Days& days)
{
    const Expected expected = referenceRead(bytes, SimHistoryReader::dateOfName(path));
    const bool holds = expected.date.isValid() && !expected.rows.empty() && (!before.isValid() || expected.date < before);
    if (read != holds)
        qFatal("the reader %s a file the reference %s", read ? "kept" : "left out", holds ? "keeps" : "leaves out");

    bool counted = false;
    const std::set<int> warned = warnedLines(reader.warnings(), path, counted);
    const bool overCap = int(expected.warnedLines.size()) > SimSnapshotCsvReader::keptWarnings;
    if (overCap != counted)
        qFatal("%d lines to warn, and the reader %s", int(expected.warnedLines.size()),
               counted ? "counted some" : "counted none");
    if (!overCap && warned != expected.warnedLines) {
        for (const int line : expected.warnedLines) {
            if (!warned.count(line))
                qFatal("line %d is dropped or repeated without a warning", line);
        }
        for (const int line : warned) {
            if (!expected.warnedLines.count(line))
                qFatal("line %d is warned, but the reference keeps it", line);
        }
    }
    if (!read)
        return;
    if (days.begin()->first != expected.date)
        qFatal("the reader took the day %s, the reference %s", qPrintable(days.begin()->first.toString(Qt::ISODate)),
               qPrintable(expected.date.toString(Qt::ISODate)));
    FuzzCsv::compareRows(days.begin()->second, expected.rows, same, describe);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    FuzzCsv::quietMessages();

    // The first byte: the daily header or not, the file's name, a snapshot day or none.
    const uint8_t choice = size > 0 ? data[0] : 0;
    const bool withHeader = choice & 1;
    const QString path = dir.filePath(QString::fromLatin1(fileNames[(choice >> 1) & 3]));
    const QDate before = (choice & 8) ? snapshotDay : QDate();
    const QByteArray bytes = FuzzCsv::fileBytes(withHeader ? dailyHeader : nullptr, data, size);
    FuzzCsv::writeFile(path, bytes);

    SimHistoryReader reader;
    SimHistoryReader::Days days;
    const bool read = reader.read({path}, before, days);
    QFile::remove(path);
    if (read != !days.empty())
        qFatal("the read says %s but holds %d days", read ? "yes" : "no", int(days.size()));
    if (!read) {
        if (reader.errorText().isEmpty())
            qFatal("a read without a day gives no reason");
        const QString leftOut = path + QStringLiteral(": left out");
        const QStringList warnings = reader.warnings();
        if (!std::any_of(warnings.cbegin(), warnings.cend(), [&](const QString& w) { return w.startsWith(leftOut); }))
            qFatal("the file is left out without a warning naming it");
    } else {
        if (days.size() != 1 || !days.begin()->first.isValid() || days.begin()->second.empty())
            qFatal("one file gave %d days", int(days.size()));
        if (before.isValid() && days.begin()->first >= before)
            qFatal("kept the day %s, not before the snapshot's", qPrintable(days.begin()->first.toString(Qt::ISODate)));
        std::set<std::string> seen;
        for (const SimSnapshotRow& row : days.begin()->second) {
            if (!wellFormed(row))
                qFatal("kept a malformed row: %s", describe(row).constData());
            if (!seen.insert(row.market() + row.code()).second)
                qFatal("kept %s twice", describe(row).constData());
        }
    }
    if (withHeader && FuzzCsv::plain(bytes))
        compareWithReference(bytes, path, before, reader, read, days);
    return 0;
}
