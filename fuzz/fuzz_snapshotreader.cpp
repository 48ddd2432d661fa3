// SPDX-License-Identifier: MIT
// Reads any bytes as a snapshot file. The reader may refuse the file or skip
// lines, but every row it keeps is well-formed: six-digit code, SH or SZ,
// finite prices of zero or more; a refusal always says why.
//
// Where the bytes are plain (the project's header, UTF-8, no quotes, no line
// over the cap) an independent parse of the same bytes says which rows the
// file holds; the reader must keep exactly those, field for field, so a field
// cut short (at a NUL byte, say) cannot pass as a good row. The reference also
// leaves out a last line without a line end (the file may be cut there) and,
// with the day's open, high and low after the header, refuses a file where
// most traded A-share rows break the range rules, each written out here.
#include "FuzzCsvHarness.h"
#include "SimSnapshotCsvReader.h"

#include "risedown/RiseDownDayRange.h"

#include "StockTypeCenter.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using FuzzCsv::decimal;
using FuzzCsv::trimmedText;

// --- The reference parse: the file's rules written out by hand, one line at a time.

bool isAsciiDigits(const QString& s)
{
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isAsciiLetters(const QString& s)
{
    for (const QChar c : s) {
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

// The header of the project's layout with the day's open, high and low after it.
const char* const dayHeader = "code,market,name,pre_close,close,suspended,open,high,low";

// One line of the project's layout (with the day's columns when `day`); false when it is malformed.
bool referenceRow(const QByteArray& line, bool day, SimSnapshotRow& row)
{
    if (line.contains('\0'))
        return false;
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() != (day ? 9 : 6))
        return false;
    for (int f = 6; f < fields.size(); ++f) {
        const QString text = trimmedText(fields[f]);
        double value = 0;
        if (text.isEmpty())
            continue;
        if (!decimal(text, value))
            return false;
        // Kept as the row keeps it, so that both judge the same values.
        row.setDay(SimSnapshotRow::DayField(SimSnapshotRow::Open + f - 6), value);
    }
    const QString code = trimmedText(fields[0]);
    const QString market = trimmedText(fields[1]).toUpper();
    QString digits = code, prefix;
    if (code.size() == 8) {
        prefix = code.left(2).toUpper();
        digits = code.mid(2);
        if (!isAsciiLetters(prefix))
            return false;
    }
    if (digits.size() != 6 || !isAsciiDigits(digits))
        return false;
    if (!prefix.isEmpty() && prefix != market)
        return false;
    if (market != QLatin1String("SH") && market != QLatin1String("SZ"))
        return false;
    double preClose = 0, close = 0;
    if (!decimal(trimmedText(fields[3]), preClose) || !decimal(trimmedText(fields[4]), close))
        return false;
    const QString suspended = trimmedText(fields[5]);
    if (!suspended.isEmpty() && suspended != QLatin1String("0") && suspended != QLatin1String("1"))
        return false;
    row.setInstrument(digits.toStdString(), market.toStdString());
    row.setName(trimmedText(fields[2]).toStdString());
    row.preClose = preClose;
    row.close = close;
    row.setSuspended(suspended == QLatin1String("1"));
    return true;
}

bool usable(double price)
{
    return price > 0.00001 && std::fabs(price - DBL_MAX) > 0.00001;
}

// The rows the file holds, in the order of their first line, the last line of a repeat kept;
// false when the file holds no A-share row with a usable price.
// The day's range rules written out: false when the day of a traded row cannot be.
bool dayBelievable(const SimSnapshotRow& row, int limit)
{
    const double open = row.open(), high = row.high(), low = row.low(), close = row.close;
    if (high == DBL_MAX && low == DBL_MAX)
        return true;
    const auto price = [](double v) { return v > 0.00001 && v < 1e300; };
    if (!price(high) || !price(low))
        return false;
    const double halfCent = 0.005;
    if (low > high + halfCent || close < low - halfCent || close > high + halfCent)
        return false;
    if (open != DBL_MAX && (open < low - halfCent || open > high + halfCent))
        return false;
    const double cent = 0.01;
    return limit == 0
        || (high <= QV::RiseDown::limitPrice(row.preClose, limit) + cent + halfCent
            && low >= QV::RiseDown::limitPrice(row.preClose, -limit) - cent - halfCent);
}

bool referenceRead(QByteArray bytes, std::vector<SimSnapshotRow>& rows)
{
    const bool day = bytes.startsWith(dayHeader);
    QList<QByteArray> lines = FuzzCsv::lines(std::move(bytes));
    // Empty when the bytes end with a line end; else the last line, which may be cut anywhere.
    lines.removeLast();
    if (!lines.isEmpty())
        lines.removeFirst();   // the header
    std::map<std::string, std::size_t> where;
    StockTypeCenter classifier;
    int checked = 0, broken = 0; // traded A-share rows, and those that break a rule
    for (const QByteArray& line : lines) {
        if (line.split(',').size() == 1 && trimmedText(line).isEmpty() && !line.contains('\0'))
            continue;
        SimSnapshotRow row;
        if (!referenceRow(line, day, row))
            continue;
        // The rules judge prices of a traded day, not absurd ones (1e305).
        const auto traded = [](double v) { return v > 0.00001 && v < 1e300; };
        if (!row.suspended() && traded(row.preClose) && traded(row.close)
            && classifier.isTypedStock(StockTypeCenter::TypeAShare, row.market(), row.code())) {
            ++checked;
            // The limit by the exchanges' rules: none for a new listing's "N" or "C", 20 % on the
            // growth boards, 5 % for a risk warning, else 10 %.
            const bool growth = (row.market() == "SZ" && (row.code().rfind("300", 0) == 0 || row.code().rfind("301", 0) == 0
                                                       || row.code().rfind("302", 0) == 0))
                || (row.market() == "SH" && (row.code().rfind("688", 0) == 0 || row.code().rfind("689", 0) == 0));
            const bool noLimit = !row.name().empty() && (row.name()[0] == 'N' || row.name()[0] == 'C');
            const int limit = noLimit ? 0 : growth ? 20 : row.name().find("ST") != std::string::npos ? 5 : 10;
            broken += QV::RiseDown::lastBeyondLimit(row.preClose, row.close, limit) || !dayBelievable(row, limit) ? 1 : 0;
        }
        const auto it = where.find(row.market() + row.code());
        if (it != where.end()) {
            rows[it->second] = row;
        } else {
            where.emplace(row.market() + row.code(), rows.size());
            rows.push_back(row);
        }
    }
    if (broken * 2 > checked)
        return false;
    for (const SimSnapshotRow& row : rows) {
        if (classifier.isTypedStock(StockTypeCenter::TypeAShare, row.market(), row.code()) && usable(row.preClose) && usable(row.close))
            return true;
    }
    return false;
}

QByteArray describe(const SimSnapshotRow& row)
{
    return QByteArray::fromStdString(row.code() + "," + row.market() + "," + row.name()) + ","
           + QByteArray::number(row.preClose, 'g', 17) + "," + QByteArray::number(row.close, 'g', 17) + ","
           + (row.suspended() ? "1" : "0");
}

bool same(const SimSnapshotRow& a, const SimSnapshotRow& b)
{
    return a.code() == b.code() && a.market() == b.market() && a.name() == b.name() && a.suspended() == b.suspended()
           && std::memcmp(&a.preClose, &b.preClose, sizeof(double)) == 0 && std::memcmp(&a.close, &b.close, sizeof(double)) == 0
           && a.open() == b.open() && a.high() == b.high() && a.low() == b.low() && a.volume() == b.volume() && a.amount() == b.amount();
}

void compareWithReference(const QByteArray& bytes, bool read, const std::vector<SimSnapshotRow>& rows)
{
    std::vector<SimSnapshotRow> expected;
    const bool holds = referenceRead(bytes, expected);
    if (read != holds)
        qFatal("the reader %s a file the reference %s", read ? "accepted" : "refused", holds ? "accepts" : "refuses");
    if (!read)
        return;
    FuzzCsv::compareRows(rows, expected, same, describe);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("snapshot.csv"));
    FuzzCsv::quietMessages();

    // Most inputs start with the header, so the fuzzer reaches the rows.
    const bool withHeader = size > 0 && (data[0] & 1);
    const char* header = (size > 0 && (data[0] & 2)) ? dayHeader : SimSnapshotCsvReader::header();
    const QByteArray bytes = FuzzCsv::fileBytes(withHeader ? header : nullptr, data, size);
    FuzzCsv::writeFile(path, bytes);

    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    const bool read = reader.read(path, rows);
    if (!read && reader.errorText().isEmpty())
        qFatal("a refused snapshot gives no reason");
    for (const SimSnapshotRow& row : rows) {
        if (!FuzzCsv::wellFormedRow(row))
            qFatal("kept a malformed row: %s", row.code().c_str());
    }
    if (withHeader && FuzzCsv::plain(bytes))
        compareWithReference(bytes, read, rows);
    return 0;
}
