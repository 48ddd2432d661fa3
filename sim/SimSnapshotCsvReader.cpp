// SPDX-License-Identifier: MIT
#include "SimSnapshotCsvReader.h"

#include "SimCsvRecords.h"
#include "SimSnapshotDayColumns.h"
#include "SimTextDecoder.h"

#include "StockTypeCenter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// The statistics leave out a price at or below this, or this close to the
// largest double (a feed's "no price").
constexpr double smallestPrice = 0.00001;
// A value within 0.00001 of DBL_MAX counts as no price, which in practice means DBL_MAX itself,
// since doubles of that size lie much further apart.
constexpr double missingPrice = DBL_MAX;
// Cut off in read() before the header is parsed; left in place it would stick to the first column
// name, which would then match no entry of columnNames().
const QByteArray byteOrderMark("\xEF\xBB\xBF");
// Six digits in two markets: no file holds more distinct instruments.
constexpr int codesPerMarket = 1000000;
// Shanghai codes take the slots 0 to 999,999 and Shenzhen codes the next million;
// InstrumentSlots::at() relies on this split, and read() caps its reservation with it.
constexpr int instrumentSlots = 2 * codesPerMarket;
// A field quoted in a warning is cut to this many characters.
constexpr int quotedChars = 40;

// Values index Layout::index, so ColumnCount stays last. Volume matters here only as the
// substitute for a missing Suspended column; the day's volume itself is read by
// SimSnapshotDayColumns.
enum Column { Code, Market, Name, PreClose, Close, Suspended, Volume, ColumnCount };

// Header names of each column: the project's layout, then akshare's spot quote.
const QHash<QString, Column>& columnNames()
{
    // Keys are in lower case because layoutOf() lowers a header name before it looks it up; a key
    // with a capital letter would never match.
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

// Figures in messages read the same in every locale: 4,999,900.
QString count(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

// A field as a warning quotes it: never a whole 64 KiB line.
QString quoted(const QString& field)
{
    return field.size() <= quotedChars ? field : field.left(quotedChars) + QStringLiteral("…");
}

// Both bounds are strict: 0.00001 itself is unusable, 0.01 is usable. Zero passes parseRow() and
// is first caught here, so such a row is kept with a warning and not skipped as malformed.
bool usablePrice(double price)
{
    return price > smallestPrice && std::fabs(price - missingPrice) > smallestPrice;
}

// Says at which position of a record each Column stands. One header fills it, and every later
// record must have the same number of fields.
struct Layout
{
    int index[ColumnCount];
    int fieldCount = 0;

    // Position 0 is a real column, so absence needs -1; has() depends on this fill.
    Layout() { std::fill(std::begin(index), std::end(index), -1); }
    bool has(Column c) const { return index[c] >= 0; }
};

// The text of one field, and whether its bytes were text of the file's encoding.
struct Field
{
    QString text;
    // Stays true for the empty Field that parseRow() makes for an absent column.
    bool valid = true;
};

Field fieldText(const SimTextDecoder& decoder, const QByteArray& bytes)
{
    Field f;
    // decode() reports through f.valid whether the bytes fitted the encoding. Trimming lets a
    // padded header name or number still match.
    f.text = decoder.decode(bytes, f.valid).trimmed();
    return f;
}

// Fills `layout` from the header record; false with `why` when a needed column is missing.
bool layoutOf(const SimTextDecoder& decoder, const QList<QByteArray>& header, Layout& layout, QString& why)
{
    // Kept for parseRow(), which compares each record with it before it indexes any field.
    layout.fieldCount = header.size();
    for (int i = 0; i < header.size(); ++i) {
        const QString name = fieldText(decoder, header[i]).text;
        // An unknown name is passed over, so extra columns do no harm but still count in
        // fieldCount.
        const auto it = columnNames().constFind(name.toLower());
        if (it == columnNames().constEnd())
            continue;
        // Two names of one column clash as well: a header with both "close" and "最新价" is refused,
        // since nothing tells which of the two holds the price.
        if (layout.has(it.value())) {
            why = QStringLiteral("the column \"%1\" appears twice").arg(name);
            return false;
        }
        layout.index[it.value()] = i;
    }
    // Gathers all the gaps before failing, so that one message names them together. Market is not
    // among them: without that column parseCode() asks for a prefix on each code.
    QStringList missing;
    if (!layout.has(Code))
        missing << QStringLiteral("code (代码)");
    if (!layout.has(Name))
        missing << QStringLiteral("name (名称)");
    if (!layout.has(PreClose))
        missing << QStringLiteral("pre_close (昨收)");
    if (!layout.has(Close))
        missing << QStringLiteral("close (最新价)");
    // Either column will do, as a zero volume can stand for the suspension flag.
    if (!layout.has(Suspended) && !layout.has(Volume))
        missing << QStringLiteral("suspended (or 成交量)");
    if (!missing.isEmpty()) {
        why = QStringLiteral("it lacks the column %1").arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool isBeijing(const QString& market)
{
    return market == QLatin1String("BJ");
}

// Puts code and market into `row`. A false return has two meanings: with `beijing` set the row is
// one to count and pass over and `why` is not written; otherwise `why` names the fault. The caller
// therefore has to look at `beijing` first.
bool parseCode(const QString& field, const QString& marketField, bool hasMarketColumn, SimSnapshotRow& row, bool& beijing,
               QString& why)
{
    // The prefix is any two letters here, so that an unknown market gets its own message further
    // down. "sh600000" gives "sh" and "600000"; "600000" gives an empty prefix.
    static const QRegularExpression codePattern(QStringLiteral("^([A-Za-z]{2})?(\\d{6})$"));
    const QRegularExpressionMatch m = codePattern.match(field);
    if (!m.hasMatch()) {
        why = QStringLiteral("code \"%1\" is not six digits").arg(quoted(field));
        return false;
    }
    const QString prefix = m.captured(1).toUpper();
    const QString column = marketField.toUpper();
    // Comes before the comparison of prefix and column, so one mention of BJ in either place is
    // enough to make it a Beijing row.
    if (isBeijing(prefix) || (hasMarketColumn && isBeijing(column))) {
        beijing = true;
        return false;
    }
    QString market = prefix;
    if (hasMarketColumn) {
        // With a market column a prefix is optional, but it has to agree: "sh600000" beside "SZ"
        // is refused rather than settled in favour of one of them.
        if (!prefix.isEmpty() && prefix != column) {
            why = QStringLiteral("code \"%1\" names another market than \"%2\"").arg(field, quoted(marketField));
            return false;
        }
        // An empty market field is carried on as an empty market, which the SH or SZ test below
        // turns away.
        market = column;
    } else if (prefix.isEmpty()) {
        // The field needs no shortening here: the pattern has already held it to eight characters
        // at most.
        why = QStringLiteral("code \"%1\" has no market prefix (sh or sz) and the file has no market column").arg(field);
        return false;
    }
    if (market != QLatin1String("SH") && market != QLatin1String("SZ")) {
        why = QStringLiteral("market \"%1\" is neither SH nor SZ").arg(quoted(market));
        return false;
    }
    // The number loses its leading zeros, "000001" becoming 1; SimSnapshotRow::code() pads them
    // back to six digits.
    row.setInstrument(m.captured(2).toInt(), market == QLatin1String("SZ"));
    return true;
}

// Fills `row` step by step, so after a false return it may hold a code and a suspension flag
// without a name or prices; read() drops such a row. Day values are not touched here:
// dayColumns.parse() adds them afterwards.
bool parseRow(const SimTextDecoder& decoder, const QList<QByteArray>& fields, const Layout& layout, SimSnapshotRow& row,
              bool& beijing, QString& why)
{
    // Also the bounds check for everything below: the positions in `layout` come from a header of
    // exactly fieldCount fields.
    if (fields.size() != layout.fieldCount) {
        why = QStringLiteral("expected %1 fields, found %2").arg(layout.fieldCount).arg(fields.size());
        return false;
    }
    // An absent column yields an empty, valid field, so the market can be asked for without a
    // test; hasMarketColumn tells parseCode() whether the emptiness means anything.
    auto field = [&](Column c) { return layout.has(c) ? fieldText(decoder, fields[layout.index[c]]) : Field(); };
    if (!parseCode(field(Code).text, field(Market).text, layout.has(Market), row, beijing, why))
        return false;
    bool preOk = false, closeOk = false;
    const QString preText = field(PreClose).text, closeText = field(Close).text;
    const double preClose = preText.toDouble(&preOk);
    const double close = closeText.toDouble(&closeOk);
    if (!preOk || !closeOk || !std::isfinite(preClose) || !std::isfinite(close) || preClose < 0 || close < 0) {
        why = QStringLiteral("prices \"%1\", \"%2\" are not numbers of zero or more").arg(quoted(preText), quoted(closeText));
        return false;
    }
    // When the file has both columns the flag decides, and a zero volume alone does not suspend
    // the row.
    if (layout.has(Suspended)) {
        const QString suspended = field(Suspended).text;
        if (!suspended.isEmpty() && suspended != QLatin1String("0") && suspended != QLatin1String("1")) {
            why = QStringLiteral("suspended \"%1\" is not 1, 0 or empty").arg(quoted(suspended));
            return false;
        }
        row.setSuspended(suspended == QLatin1String("1"));
    } else {
        // layoutOf() let the header pass only with one of the two columns, so Volume is present in
        // this branch.
        bool volumeOk = false;
        const QString volumeText = field(Volume).text;
        const double volume = volumeText.toDouble(&volumeOk);
        if (!volumeOk || !std::isfinite(volume) || volume < 0) {
            why = QStringLiteral("volume \"%1\" is not a number of zero or more").arg(quoted(volumeText));
            return false;
        }
        // Compares the number and not the text, so "0" and "0.00" both mean suspended.
        row.setSuspended(volume == 0);
    }
    // A name decoded wrongly would hide its risk-warning mark.
    const Field name = field(Name);
    // The only field whose decoding is checked: a name is free text, with no pattern or number
    // format that would show up wrong bytes.
    if (!name.valid) {
        why = QStringLiteral("name is not %1 text").arg(decoder.name());
        return false;
    }
    row.setName(name.text.toStdString());
    row.preClose = preClose;
    row.close = close;
    return true;
}

// The fields as UTF-8, for what reads names without the file's encoding.
QList<QByteArray> utf8Fields(const SimTextDecoder& decoder, const QList<QByteArray>& fields)
{
    // Drops the verdict on each field's bytes. It serves the header alone, where a name that does
    // not decode simply matches no column.
    QList<QByteArray> out;
    for (const QByteArray& f : fields) {
        bool valid = false;
        out.append(decoder.decode(f, valid).toUtf8());
    }
    return out;
}

// A NUL would end the field early wherever it is read as a C string.
bool holdsNul(const QList<QByteArray>& fields)
{
    return std::any_of(fields.cbegin(), fields.cend(), [](const QByteArray& f) { return f.contains('\0'); });
}

// Call it only with a real fault: any value but TooLong, NoFault included, gets the text about
// quotes.
QString faultText(SimCsvRecords::Fault fault)
{
    return fault == SimCsvRecords::TooLong
        ? QStringLiteral("longer than %1 KiB").arg(SimSnapshotCsvReader::maxLineBytes / 1024)
        : QStringLiteral("a quote is not closed, or text follows a closing quote");
}

// Where each instrument's row is, by market and code: blocks of the table
// are made as codes in them occur, so a small file costs a few pages and
// two million rows cost 8 MB, not a map node of strings each.
class InstrumentSlots
{
public:
    // Holds 2,000,000 / 1024 + 1 = 1954 empty pointers. The extra one is needed because 1953 full
    // blocks end at slot 1,999,871. The vector is never resized afterwards.
    InstrumentSlots() : m_blocks(instrumentSlots / blockSize + 1) {}
    // The row index plus one; 0 for none yet.
    int& at(const SimSnapshotRow& row)
    {
        // SZ 000001 has slot 1,000,001, which is entry 577 of block 976; SH 000001 has slot 1, so
        // equal codes of the two markets stay apart.
        const int slot = (row.shenzhen() ? codesPerMarket : 0) + row.codeNumber();
        std::unique_ptr<int[]>& block = m_blocks[std::size_t(slot / blockSize)];
        // The parentheses after new clear the block, and 0 is what tells read() that an instrument
        // has not occurred yet. Blocks are never moved or freed while the table lives, so a
        // returned reference stays good when others are made.
        if (!block)
            block.reset(new int[blockSize]());
        return block[slot % blockSize];
    }

private:
    static constexpr int blockSize = 1024;
    std::vector<std::unique_ptr<int[]>> m_blocks;
};
} // namespace

// Two doubles (16 bytes), five floats (20) and the instrument word (4) leave 16 bytes for the
// name. A new field breaks the build here instead of quietly costing memory on millions of rows.
static_assert(sizeof(SimSnapshotRow) <= 56, "a row stays packed");

std::string SimSnapshotRow::code() const
{
    // Six digits and the end mark need seven chars; the eighth covers the seven-digit numbers that
    // the 20-bit code mask could still hold.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", codeNumber());
    return digits;
}

std::string SimSnapshotRow::market() const
{
    return shenzhen() ? "SZ" : "SH";
}

void SimSnapshotRow::setInstrument(int code, bool shenzhen)
{
    // Keeps only the suspension bit of the old word, so setInstrument() and setSuspended() may be
    // called in either order, and a second call replaces code and market completely. Codes up to
    // 999,999 fit below bit 20, which marks Shenzhen.
    m_instrument = (m_instrument & suspendedBit) | (std::uint32_t(code) & codeMask) | (shenzhen ? shenzhenBit : 0);
}

bool SimSnapshotRow::setInstrument(const std::string& code, const std::string& market)
{
    // All tests precede the write, which keeps a refused row unchanged. The market must be in
    // capitals here, unlike in a file, where parseCode() raises the case first.
    if (code.size() != 6 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })
        || (market != "SH" && market != "SZ"))
        return false;
    setInstrument(std::atoi(code.c_str()), market == "SZ");
    return true;
}

void SimSnapshotRow::setSuspended(bool suspended)
{
    // Touches its own bit only, leaving code and market as they are.
    m_instrument = suspended ? m_instrument | suspendedBit : m_instrument & ~suspendedBit;
}

double SimSnapshotRow::day(DayField field) const
{
    const float value = m_day[field];
    // Only NaN differs from itself, and missingDay is NaN. Callers get DBL_MAX instead, a value
    // they can compare, where any comparison with NaN would just be false.
    if (value != value)
        return DBL_MAX;
    // The cent the float was made from, where it is one: 10.87f is 10.8700008, and a limit
    // price is matched to a millionth.
    const double cents = std::round(double(value) * 100) / 100;
    // A value that is no whole cent fails this test and comes back as stored: 1.2345 rounds to
    // 1.23, whose float is another one.
    return float(cents) == value ? cents : double(value);
}

void SimSnapshotRow::setDay(DayField field, double value)
{
    // DBL_MAX in means missing, the reverse of day(), so a value read from one row can be set on
    // another without a special case.
    m_day[field] = value >= DBL_MAX ? missingDay : float(value);
}

SimSnapshotCsvReader::SimSnapshotCsvReader(Progress progress)
    : m_progress(std::move(progress))
{
}

void SimSnapshotCsvReader::warn(WarningKind kind, const QString& warning)
{
    // The limit is on the whole list, which also holds notes that other methods append directly.
    // After the GB18030 note, for example, 99 warnings still fit. What comes later is counted by
    // kind and neither kept nor printed.
    if (m_warnings.size() >= keptWarnings) {
        ++m_dropped[kind];
        return;
    }
    m_warnings.append(warning);
    qWarning("%s", qPrintable(warning));
}

// Sums up what warn() turned away, as in "… and 3 more malformed lines, 1 more repeated
// instrument". It has to run after the last warn() of a file, and adds its line past the limit.
void SimSnapshotCsvReader::countDropped(const QString& path)
{
    // Both tables are indexed by WarningKind: a new kind needs its text at the same place in each.
    const char* const singular[KindCount] = {"more malformed line", "more repeated instrument", "more row without a usable price",
                                             "more row whose day breaks the range rules"};
    const char* const plural[KindCount] = {"more malformed lines", "more repeated instruments", "more rows without a usable price",
                                           "more rows whose day breaks the range rules"};
    QStringList parts;
    for (int k = 0; k < KindCount; ++k) {
        if (m_dropped[k] > 0)
            parts << QStringLiteral("%1 %2").arg(count(m_dropped[k]), QLatin1String(m_dropped[k] == 1 ? singular[k] : plural[k]));
    }
    if (parts.isEmpty())
        return;
    const QString summary = QStringLiteral("%1: … and %2").arg(path, parts.join(QStringLiteral(", ")));
    m_warnings.append(summary);
    qWarning("%s", qPrintable(summary));
}

// The whole file, unless it is no regular file, too large, or changed while it was read.
bool SimSnapshotCsvReader::readFile(const QString& path, QByteArray& data)
{
    const QFileInfo info(path);
    // A path that does not exist is let through, so that open() below fails and supplies the
    // system's own reason.
    if (info.exists() && !info.isFile()) {
        m_error = QStringLiteral("snapshot %1 is not a regular file").arg(path);
        return false;
    }
    // Built ahead because the limit is tested twice: on the size before opening, and on the bytes
    // really read.
    const QString tooLarge = QStringLiteral("snapshot file %1 is larger than %2 MiB").arg(path).arg(maxFileBytes / (1024 * 1024));
    if (info.size() > maxFileBytes) {
        m_error = tooLarge;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read snapshot file %1: %2").arg(path, file.errorString());
        return false;
    }
    // Size and time are taken from the opened file before the first read; the comparison at the
    // end is against these.
    const qint64 sizeAtStart = file.size();
    const QDateTime modifiedAtStart = file.fileTime(QFileDevice::FileModificationTime);
    // Read in chunks: one read of the whole cap would allocate and clear 256 MiB
    // for every file. One byte more than allowed tells a file that grew since
    // it was measured.
    data.reserve(int(std::min<qint64>(sizeAtStart, maxFileBytes) + 1));
    // Runs up to one byte past the limit. Once exactly 256 MiB are in, the next request is for a
    // single byte, and getting it proves the file too large.
    while (data.size() <= maxFileBytes) {
        const QByteArray chunk = file.read(std::min<qint64>(chunkBytes, maxFileBytes + 1 - data.size()));
        // An empty chunk means the end of the file or a failed read alike; the error() test after
        // the loop tells them apart.
        if (chunk.isEmpty())
            break;
        data.append(chunk);
        if (m_progress)
            m_progress(data.size());
    }
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot read snapshot file %1: %2").arg(path, file.errorString());
        return false;
    }
    if (data.size() > maxFileBytes) {
        m_error = tooLarge;
        return false;
    }
    // Rows of a file rewritten while it was read would be lost or mixed.
    const qint64 sizeAtEnd = file.size();
    // A rewrite that leaves the length unchanged shows only in the modification time, so sizes
    // alone would not do.
    const QDateTime modifiedAtEnd = file.fileTime(QFileDevice::FileModificationTime);
    if (data.size() != sizeAtStart || sizeAtEnd != sizeAtStart || modifiedAtEnd != modifiedAtStart) {
        m_error = QStringLiteral("snapshot file %1 changed while it was read (%2 bytes at the start, %3 read, %4 now%5); "
                                 "read it again once it is complete")
                      .arg(path, count(sizeAtStart), count(data.size()), count(sizeAtEnd),
                           modifiedAtEnd != modifiedAtStart ? QStringLiteral(", modified meanwhile") : QString());
        return false;
    }
    return true;
}

// UTF-8, or GB18030 when most lines with non-ASCII bytes are no UTF-8.
bool SimSnapshotCsvReader::chooseEncoding(const QString& path, const QByteArray& data, SimTextDecoder& decoder)
{
    // Tested first, since the choice below is only between UTF-8 and GB18030.
    if (SimTextDecoder::looksUtf16(data)) {
        m_error = QStringLiteral("%1 looks like UTF-16 text, which is not read: save the file as UTF-8").arg(path);
        return false;
    }
    const SimTextDecoder::Census census = SimTextDecoder::census(data);
    // Half is still UTF-8: 3 bad lines of 6 stay UTF-8, 4 of 6 go on to GB18030. A pure ASCII file
    // has 0 of 0 and is UTF-8.
    if (census.notUtf8Lines * 2 <= census.nonAsciiLines) {
        // A stray line in another encoding is one malformed line; a header is not.
        const int headerEnd = data.indexOf('\n');
        // Without any line end the whole text is taken as the header.
        const QByteArray headerLine = data.left(headerEnd < 0 ? data.size() : headerEnd);
        if (!SimTextDecoder::isUtf8(headerLine.constData(), headerLine.size())) {
            m_error = QStringLiteral("%1 is not UTF-8 text: its first line is not; save it as UTF-8").arg(path);
            return false;
        }
        decoder = SimTextDecoder(SimTextDecoder::Utf8);
        return true;
    }
    // A majority of odd lines is only a hint, so every line must fit GB18030 before it is chosen;
    // a result above zero is the number of the first that does not.
    const int badLine = SimTextDecoder::firstNonGb18030Line(data);
    if (badLine > 0) {
        m_error = QStringLiteral("%1 looks like GBK/GB18030 text (%2 of %3 lines with non-ASCII bytes are not UTF-8), "
                                 "but line %4 is not GB18030 either: save the file as UTF-8")
                      .arg(path, count(census.notUtf8Lines), count(census.nonAsciiLines))
                      .arg(badLine);
        return false;
    }
    decoder = SimTextDecoder(SimTextDecoder::Gb18030);
    const QString note = QStringLiteral("%1 is not UTF-8 (%2 of %3 lines with non-ASCII bytes are not): read as GB18030 (GBK)")
                             .arg(path, count(census.notUtf8Lines), count(census.nonAsciiLines));
    m_warnings.append(note);
    qWarning("%s", qPrintable(note));
    return true;
}

// Loads the file, settles its encoding, maps the header, then turns one record after another into
// a row, and last judges the table as a whole. On false `rows` is empty and errorText() says why;
// warnings() may hold texts either way.
bool SimSnapshotCsvReader::read(const QString& path, std::vector<SimSnapshotRow>& rows)
{
    rows.clear();
    m_error.clear();
    m_warnings.clear();
    // Together with the clears above this makes one reader fit for several files in turn.
    std::fill(std::begin(m_dropped), std::end(m_dropped), 0);
    QByteArray data;
    if (!readFile(path, data))
        return false;
    if (data.startsWith(byteOrderMark))
        data.remove(0, byteOrderMark.size());
    SimTextDecoder decoder;
    if (!chooseEncoding(path, data, decoder))
        return false;

    SimCsvRecords records(data, maxLineBytes);
    SimCsvRecords::Record record;
    Layout layout;
    QString why;
    const QString expected = QStringLiteral("\"%1\" or akshare's spot quote (代码,名称,最新价,昨收,成交量, ...)")
                                 .arg(QLatin1String(header()));
    // Covers an empty file as well, which has no first record.
    if (!records.next(record) || record.fault != SimCsvRecords::NoFault) {
        m_error = QStringLiteral("%1 is not a snapshot file: its first line must name the columns, as %2").arg(path, expected);
        return false;
    }
    SimSnapshotDayColumns dayColumns;
    if (holdsNul(record.fields)) {
        m_error = QStringLiteral("%1 is not a snapshot file: its first line holds a NUL byte").arg(path);
        return false;
    }
    // Two readers share the header: `layout` takes what a row must have, dayColumns the optional
    // day values. "成交量" may serve both. dayColumns compares names as UTF-8, hence the converted
    // copy.
    if (!layoutOf(decoder, record.fields, layout, why) || !dayColumns.locate(utf8Fields(decoder, record.fields), why)) {
        m_error = QStringLiteral("%1 is not a snapshot file: %2; its first line must name the columns, as %3").arg(path, why, expected);
        return false;
    }

    InstrumentSlots instruments;
    // Room for one row a line (untouched room takes no memory); the line of each row for repeats.
    rows.reserve(std::size_t(std::min<qint64>(data.count('\n') + 1, instrumentSlots)));
    // Runs parallel to `rows`: lines[i] is the line that rows[i] came from. Every change to one
    // needs the same change to the other.
    std::vector<int> lines;
    int rejected = 0;
    qint64 beijing = 0;
    RangeTally ranges;
    while (records.next(record)) {
        // A blank line is a record of one blank field. It is passed over silently and does not
        // count as rejected.
        if (record.fault == SimCsvRecords::NoFault && record.fields.size() == 1 && fieldText(decoder, record.fields[0]).text.isEmpty())
            continue;
        // Any field of a line cut off may be cut: a "1" of a suspension flag reads as empty.
        if (!record.ended) {
            const QString cut = QStringLiteral("%1: line %2 skipped: it has no line end, so the file looks cut off there "
                                               "(truncated); read it again once it is complete")
                                    .arg(path).arg(record.line);
            // Appended directly and not through warn(), so that this notice is shown even when the
            // list is already full.
            m_warnings.append(cut);
            qWarning("%s", qPrintable(cut));
            ++rejected;
            continue;
        }
        // A fresh row for each record, so that no day value of the previous line shows through
        // where a field is empty.
        SimSnapshotRow row;
        bool good = false;
        bool inBeijing = false;
        if (record.fault != SimCsvRecords::NoFault)
            why = faultText(record.fault);
        else if (holdsNul(record.fields))
            why = QStringLiteral("holds a NUL byte");
        else
            good = parseRow(decoder, record.fields, layout, row, inBeijing, why) && dayColumns.parse(record.fields, row, why);
        // Must come before the malformed branch, as a Beijing row also arrives with `good` false.
        // It is neither warned about nor counted as rejected.
        if (!good && inBeijing) {
            ++beijing;
            continue;
        }
        if (!good) {
            warn(Malformed, QStringLiteral("%1: line %2 skipped: %3").arg(path).arg(record.line).arg(why));
            ++rejected;
            continue;
        }
        const QString key = QStringLiteral("%1.%2").arg(QString::fromStdString(row.code()), QString::fromStdString(row.market()));
        // A row without a price skips the range rules, since there is no base to measure them
        // from. A suspended row goes to the other branch, where brokenRule() leaves it unchecked.
        if (!row.suspended() && (!usablePrice(row.preClose) || !usablePrice(row.close))) {
            warn(NoPrice, QStringLiteral("%1: line %2: %3 has no usable price (previous close %4, close %5); the statistics leave it out")
                              .arg(path).arg(record.line).arg(key).arg(row.preClose).arg(row.close));
        } else {
            bool checked = false;
            const int rule = SimSnapshotDayColumns::brokenRule(row, checked);
            // Counts the rows that were judged and not all the rows, as checkRanges() needs the
            // share of faults among them.
            ranges.checked += checked ? 1 : 0;
            if (rule >= 0) {
                ++ranges.broken[rule];
                warn(DayRange, QStringLiteral("%1: line %2: %3: %4").arg(path).arg(record.line).arg(key, SimSnapshotDayColumns::ruleText(rule, row)));
            }
        }
        // Holds the index in `rows` plus one, or 0 for a first occurrence. Being a reference, it
        // lets the assignment at the end of the loop record the new row.
        int& slot = instruments.at(row);
        if (slot > 0) {
            warn(Repeated, QStringLiteral("%1: line %2: %3 repeats line %4; the later line is kept")
                               .arg(path).arg(record.line).arg(key).arg(lines[slot - 1]));
            // The later row takes the earlier one's place, so the order of first occurrence stays
            // and the slot remains right. The line number moves along: a third repeat names the
            // second line.
            rows[slot - 1] = std::move(row);
            lines[slot - 1] = record.line;
            continue;
        }
        rows.push_back(std::move(row));
        lines.push_back(record.line);
        // Set after the push, so the first row stores 1 and 0 keeps its meaning of "none yet".
        slot = int(rows.size());
    }
    countDropped(path);
    if (beijing > 0) {
        const QString note = QStringLiteral("%1: %2 Beijing exchange %3 not counted")
                                 .arg(path, count(beijing), beijing == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
        m_warnings.append(note);
        qWarning("%s", qPrintable(note));
    }
    // The range check goes first, so a file that fails both is reported by its suspicious columns.
    // Each check sets its own error text.
    if (!checkRanges(path, ranges) || !checkUsable(path, rows, rejected)) {
        // Swapping with an empty vector gives the memory back, which clear() would not; the
        // reservation may have been for two million rows.
        std::vector<SimSnapshotRow>().swap(rows);
        return false;
    }
    return true;
}

// A file whose day breaks the range rules on most rows has its columns wrong: swapped, in
// another unit or of another day. Its limit board would be wrong without a word.
bool SimSnapshotCsvReader::checkRanges(const QString& path, const RangeTally& tally)
{
    // A row adds to one rule at most, because brokenRule() returns the first it finds. The sum is
    // therefore a number of rows.
    qint64 broken = 0;
    for (qint64 n : tally.broken)
        broken += n;
    // Of 100 checked rows 50 broken ones pass and 51 refuse the file. With nothing checked there
    // is no evidence against the columns, and checkUsable() decides.
    if (tally.checked == 0 || broken * 2 <= tally.checked)
        return true;
    QStringList rules;
    for (int rule = 0; rule < SimSnapshotDayColumns::RuleCount; ++rule) {
        // With 510 faults a rule behind 51 of them is named and one behind 50 is not.
        if (tally.broken[rule] * 10 >= broken) // the rules behind at least a tenth of the faults
            rules << QStringLiteral("%1 (%2 rows)").arg(SimSnapshotDayColumns::suspectColumns(rule), count(tally.broken[rule]));
    }
    m_error = QStringLiteral("snapshot file %1 is refused: %2 of its %3 traded A-share rows break the day's range rules, "
                             "so its columns look wrong: %4")
                  .arg(path, count(broken), count(tally.checked), rules.join(QStringLiteral("; ")));
    return false;
}

// The statistics count only A-shares with a usable price; without one the day would stay empty.
bool SimSnapshotCsvReader::checkUsable(const QString& path, const std::vector<SimSnapshotRow>& rows, int rejected)
{
    if (rows.empty()) {
        m_error = rejected > 0 ? QStringLiteral("snapshot file %1 holds no usable row: all %2 lines were rejected").arg(path, count(rejected))
                               : QStringLiteral("snapshot file %1 holds no row below its header").arg(path);
        return false;
    }
    StockTypeCenter classifier;
    int aShares = 0;
    for (const SimSnapshotRow& row : rows) {
        if (!classifier.isTypedStock(StockTypeCenter::TypeAShare, row.market(), row.code()))
            continue;
        // One such row settles it, so the usual file ends this loop early. Suspension is not asked
        // about: a suspended A-share with prices is enough.
        if (usablePrice(row.preClose) && usablePrice(row.close))
            return true;
        // Reached only for A-shares without a usable price. When the loop runs to its end this is
        // thus the number of all A-shares, and 0 picks the other message.
        ++aShares;
    }
    const auto rowsText = [](qint64 n) { return QStringLiteral("%1 %2").arg(count(n), n == 1 ? QStringLiteral("row") : QStringLiteral("rows")); };
    m_error = aShares == 0
        ? QStringLiteral("snapshot file %1 holds no A-share code among its %2 (B shares, indexes and other instruments are "
                         "not counted; A-shares are SH 600, 601, 603, 605, 688, 689 and SZ 000 to 003, 300 to 302)")
              .arg(path, rowsText(qint64(rows.size())))
        : QStringLiteral("snapshot file %1 holds no usable price: none of its %2 of A-shares has a previous close and a "
                         "close above 0.00001")
              .arg(path, rowsText(aShares));
    return false;
}

