// SPDX-License-Identifier: MIT
#include "SimSnapshotCsvReader.h"

#include "GbkCopy.h"
#include "TestPaths.h"

#include <QtTest>

#include <cfloat>
#include <functional>

namespace {
const QString header = QStringLiteral("code,market,name,pre_close,close,suspended\n");

// Replaces the file of that name and returns its path, or an empty string when it cannot be
// opened. The local QFile closes on return, so the bytes are flushed before the caller hands the
// path to a reader.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TestPaths::outputFile(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

// The outcome of one read, copied out of the reader so that a test can inspect it after the reader
// is gone.
struct Read
{
    bool ok = false;
    std::vector<SimSnapshotRow> rows;
    QStringList warnings;
    QString error;
};

// Keeps the reader's warning output out of the test log; its warnings() are checked instead.
class QuietWarnings
{
public:
    // qInstallMessageHandler returns the handler it replaces, which is kept for the destructor.
    // The lambda captures nothing, so it converts to the plain function pointer Qt wants. It drops
    // messages of every type, not warnings alone, so the object should live no longer than the
    // read it silences.
    QuietWarnings() : m_previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    // Puts the earlier handler back, also when a failed check leaves the scope early. Without it
    // the rest of the run would log nothing.
    ~QuietWarnings() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

// Reads a file that already exists, with the log silenced for the whole call. Tests that expect a
// log message through QTest::ignoreMessage cannot use this: the silencing handler would swallow
// the message before Qt Test sees it.
Read readPath(const QString& path, const SimSnapshotCsvReader::Progress& progress = SimSnapshotCsvReader::Progress())
{
    SimSnapshotCsvReader reader(progress);
    Read r;
    const QuietWarnings quiet;
    r.ok = reader.read(path, r.rows);
    r.warnings = reader.warnings();
    r.error = reader.errorText();
    return r;
}

// Writes the bytes and reads them back. Table rows of one test share a file name, so each row
// overwrites the file of the row before.
Read readBytes(const QString& name, const QByteArray& bytes)
{
    return readPath(writeFile(name, bytes));
}

// Bytes of a literal, NUL bytes included.
template<int N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, hence the minus one. The explicit length matters:
    // QByteArray built from a bare char pointer would stop at the first NUL and lose what the test
    // is about.
    return QByteArray(text, N - 1);
}

// `count` distinct valid rows of the project's layout from the `first`, 34 bytes each; up to 2 million.
QByteArray validRows(int count, int first = 0)
{
    QByteArray rows;
    rows.reserve(count * 34);
    // The six digits repeat after a million, so the market keeps rows distinct: 5 gives 000005 in
    // SH and 1000005 gives 000005 in SZ. From 2000000 on, SZ codes would repeat too. The 34 bytes
    // are 6 for the code, 4 for the market and its commas, 12 for the four Chinese characters and
    // 12 for the rest.
    for (int i = first; i < first + count; ++i)
        rows += QByteArray::number(i % 1000000).rightJustified(6, '0') + (i < 1000000 ? ",SH," : ",SZ,") + "浦发银行,9.89,9.9,0\n";
    return rows;
}

// Peak resident memory of this process in bytes, from its reset on; 0 when Linux cannot tell.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line reads like "VmHWM:   2048 kB". Dropping the 6 bytes of the label and the blanks
        // leaves "2048 kB", whose first word times 1024 gives 2097152 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
// Writing 5 to clear_refs makes Linux lower the recorded peak to what is resident now. Without
// this the peak would still hold whatever earlier tests used. False means the file could not be
// opened or written, and the caller then skips its measurement.
bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
} // namespace

using FileChange = std::function<bool(QFile&)>;
// Lets a std::function travel through a Qt Test data table, since addColumn and QFETCH need a
// registered metatype. The macro has to stand outside every namespace, which is why the alias is
// not among the helpers above.
Q_DECLARE_METATYPE(FileChange)

class TestSimSnapshotCsvReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in the order declared. A slot ending in _data is not run as a test
    // of its own: it fills the table for the slot of the same name, which then runs once per table
    // row.
    void readsRows();
    void malformedLineIsSkippedWithItsNumber_data();
    void malformedLineIsSkippedWithItsNumber();
    void unusableFileIsAnError_data();
    void unusableFileIsAnError();
    void overlongLineIsMalformed_data();
    void overlongLineIsMalformed();
    void repeatedInstrumentKeepsTheLastLine();
    void unusablePriceIsKeptWithAWarning_data();
    void unusablePriceIsKeptWithAWarning();
    void columnsAreFoundByName_data();
    void columnsAreFoundByName();
    void akshareSpotQuote();
    void dayRangeIsChecked_data();
    void dayRangeIsChecked();
    void mostRowsBreakingTheRangeIsRefused_data();
    void mostRowsBreakingTheRangeIsRefused();
    void cutFileSaysWhereItWasCut_data();
    void cutFileSaysWhereItWasCut();
    void gbkFileIsReadAsGb18030_data();
    void gbkFileIsReadAsGb18030();
    void neitherUtf8NorGb18030IsRefused();
    void unreadTextIsNamed_data();
    void unreadTextIsNamed();
    void warningsAreCappedWithACount_data();
    void warningsAreCappedWithACount();
    void memoryStaysBounded_data();
    void memoryStaysBounded();
    void fileChangedWhileReadIsRefused_data();
    void fileChangedWhileReadIsRefused();
    void noUsableAShareIsAnError_data();
    void noUsableAShareIsAnError();
    void dayColumns_data();
    void dayColumns();
    void badDayValueSkipsTheLine_data();
    void badDayValueSkipsTheLine();
};

// Covers the plain layout with its tolerated variations: a byte-order mark before the header, a
// blank line, blanks around a number, an empty suspension field and a CRLF ending. None of them
// may cause a warning.
void TestSimSnapshotCsvReader::readsRows()
{
    const QByteArray text = QByteArray("\xEF\xBB\xBF") + header.toUtf8()
        + "600000,SH,浦发银行,10.00,10.50,0\n"
          "\n"
          "300750,SZ,*ST甲乙丙丁戊,200.5,180.45,\n"   // 18 bytes: a name too long to keep in place
          "000001,SZ,平安银行, 11.2 ,11.2,1\r\n";
    const QString path = writeFile(QStringLiteral("reader_rows.csv"), text);
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    QVERIFY(reader.read(path, rows));
    QVERIFY(reader.warnings().isEmpty());
    QCOMPARE(int(rows.size()), 3);
    QCOMPARE(rows[0].code(), std::string("600000"));
    QCOMPARE(rows[0].market(), std::string("SH"));
    QCOMPARE(QString::fromStdString(rows[0].name()), QStringLiteral("浦发银行"));
    QCOMPARE(rows[0].preClose, 10.0);
    QCOMPARE(rows[0].close, 10.5);
    QVERIFY(!rows[0].suspended());
    QCOMPARE(QString::fromStdString(rows[1].name()), QStringLiteral("*ST甲乙丙丁戊"));
    // Copied and moved, every name stays its own.
    std::vector<SimSnapshotRow> copy = rows;
    // Moving the vector must leave the earlier copy's names intact, which would fail if two rows
    // shared one block of memory for a long name.
    const std::vector<SimSnapshotRow> moved = std::move(rows);
    QCOMPARE(QString::fromStdString(copy[1].name()), QStringLiteral("*ST甲乙丙丁戊"));
    QCOMPARE(QString::fromStdString(moved[1].name()), QStringLiteral("*ST甲乙丙丁戊"));
    // Assigns a short name over a long one, so the row has to let go of its separate storage and
    // switch to keeping the name in place.
    copy[1] = copy[0];
    QCOMPARE(QString::fromStdString(copy[1].name()), QStringLiteral("浦发银行"));
    // The vector was moved from above, so it gets a value again before it is used. This also
    // copies the long name once more, over whatever the move left.
    rows = moved;
    QVERIFY(!rows[1].suspended());   // empty means trading
    QCOMPARE(rows[2].preClose, 11.2);
    QVERIFY(rows[2].suspended());
}

void TestSimSnapshotCsvReader::malformedLineIsSkippedWithItsNumber_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("too few fields") << QByteArray("600001,SH,甲,10.00,10.50");
    QTest::newRow("too many fields") << QByteArray("600001,SH,甲,乙,10.00,10.50,0");
    QTest::newRow("code not six digits") << QByteArray("60001,SH,甲,10.00,10.50,0");
    QTest::newRow("unknown market") << QByteArray("600001,HK,甲,10.00,10.50,0");
    QTest::newRow("price not a number") << QByteArray("600001,SH,甲,ten,10.50,0");
    QTest::newRow("empty close") << QByteArray("600001,SH,甲,10.00,,0");
    QTest::newRow("negative price") << QByteArray("600001,SH,甲,-1,10.50,0");
    QTest::newRow("infinite price") << QByteArray("600001,SH,甲,inf,10.50,0");
    QTest::newRow("suspension not 0 or 1") << QByteArray("600001,SH,甲,10.00,10.50,yes");
    // The quote stays open to the end of the line, yet the next line must still be read as a row
    // of its own. A quoted field therefore cannot run across a line break, and one stray quote
    // cannot swallow the rest of the file.
    QTest::newRow("unclosed quote") << QByteArray("600001,SH,\"甲,10.00,10.50,0");
    QTest::newRow("text after a closing quote") << QByteArray("600001,SH,\"甲\"乙,10.00,10.50,0");
    QTest::newRow("quote inside a bare field") << QByteArray("600001,SH,甲\"乙,10.00,10.50,0");
    // The code's prefix says SZ and the market column says SH. Neither wins: the line is dropped.
    // A prefix that agrees with the column is accepted, as columnsAreFoundByName shows.
    QTest::newRow("prefix names another market") << QByteArray("sz600001,SH,甲,10.00,10.50,0");
    // Five commas make six empty fields, the right number, so this is a malformed row and not a
    // blank line to be passed over silently.
    QTest::newRow("all fields empty") << QByteArray(",,,,,");
    // The other names in the file are UTF-8, so this costs one line only; the file is neither
    // refused nor read again in another encoding. neitherUtf8NorGb18030IsRefused has the opposite
    // case.
    QTest::newRow("name not UTF-8") << QByteArray("600001,SH,\xbc\xd7,10.00,10.50,0");
    // Read as a C string each field would end early: 10 instead of 10.99, no risk-warning mark, trading.
    QTest::newRow("NUL in a price") << bytes("600001,SH,甲,10.00,10\0 99,0");
    QTest::newRow("NUL in a name") << bytes("600001,SH,P\0ST,10.00,10.50,0");
    // The blank after the NUL keeps the escape apart from the digit: written without it, the
    // compiler would read an octal escape for the single byte 1 and no NUL would be in the field.
    QTest::newRow("NUL in the suspension") << bytes("600001,SH,甲,10.00,10.50,\0 1");
    QTest::newRow("NUL in a code") << bytes("600001\0,SH,甲,10.00,10.50,0");
    QTest::newRow("NUL in a quoted field") << bytes("600001,SH,\"甲\0\",10.00,10.50,0");
}

// Uses the reader directly so that its message reaches Qt Test. ignoreMessage does more than hide
// the text: the test fails if no matching warning is logged. The row after the bad line must still
// arrive, which shows that reading resumes at the right place.
void TestSimSnapshotCsvReader::malformedLineIsSkippedWithItsNumber()
{
    QFETCH(QByteArray, line);
    const QByteArray text = header.toUtf8() + "600000,SH,浦发银行,10.00,10.50,0\n" + line + "\n000001,SZ,平安银行,11.20,11.30,0\n";
    const QString path = writeFile(QStringLiteral("reader_malformed.csv"), text);
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line 3 skipped")));
    QVERIFY(reader.read(path, rows));
    QCOMPARE(int(rows.size()), 2);
    QCOMPARE(rows[1].code(), std::string("000001"));
    QCOMPARE(reader.warnings().size(), 1);
    QVERIFY2(reader.warnings().first().contains(QStringLiteral("line 3 skipped")), qPrintable(reader.warnings().first()));
}

void TestSimSnapshotCsvReader::unusableFileIsAnError_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << TestPaths::outputFile(QStringLiteral("reader_missing.csv"));
    QTest::newRow("empty") << writeFile(QStringLiteral("reader_empty.csv"), QByteArray());
    QTest::newRow("other header") << writeFile(QStringLiteral("reader_header.csv"), "code,name,price\n600000,甲,1\n");
    QTest::newRow("a folder") << QDir::tempPath();
    // Has no end, so a reader that read until the end of the file would never return. The literal
    // is stored as a QString, as Qt Test does with any char literal streamed into a row, and so
    // matches the column's type.
    QTest::newRow("a device without end") << "/dev/zero";
    QTest::newRow("only the header") << writeFile(QStringLiteral("reader_header_only.csv"), header.toUtf8());
    // Either line alone would be a warning. A file in which no line survives is an error instead,
    // so the caller cannot mistake it for an empty market.
    QTest::newRow("every line bad") << writeFile(QStringLiteral("reader_all_bad.csv"),
                                                 header.toUtf8() + "60000,SH,甲,1,1,0\n600001,HK,乙,1,1,0\n");
    QTest::newRow("not UTF-8") << writeFile(QStringLiteral("reader_gbk.csv"),
                                            QByteArray(",\xb4\xfa\xc2\xeb,\xc3\xfb\xb3\xc6\n0,sh600000,\xc6\xd6\n"));
    // The name close is absent although pre_close is there. A required column has to match by its
    // whole name, and its absence condemns the file rather than each line.
    QTest::newRow("a column missing") << writeFile(QStringLiteral("reader_no_close.csv"),
                                                   "code,market,name,pre_close,suspended\n600000,SH,甲,1,0\n");
    // Sparse: larger than the cap without taking the room.
    const QString large = TestPaths::outputFile(QStringLiteral("reader_large.csv"));
    {
        QFile file(large);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(header.toUtf8());
            file.resize(SimSnapshotCsvReader::maxFileBytes + 1);
        }
    }
    QTest::newRow("larger than 256 MiB") << large;
}

void TestSimSnapshotCsvReader::unusableFileIsAnError()
{
    QFETCH(QString, path);
    QFile::remove(TestPaths::outputFile(QStringLiteral("reader_missing.csv")));
    SimSnapshotCsvReader reader;
    // Starts with one element and, below, with read set to true, so the checks prove that a
    // failure empties the caller's vector and returns false, and do not pass on values that were
    // there before.
    std::vector<SimSnapshotRow> rows(1);
    bool read = true;
    {
        const QuietWarnings quiet;
        read = reader.read(path, rows);
    }
    QVERIFY(!read);
    QVERIFY(rows.empty());
    QVERIFY2(reader.errorText().contains(path), qPrintable(reader.errorText()));
    QFile::remove(TestPaths::outputFile(QStringLiteral("reader_large.csv")));
}

// Measures the cap from both sides. The CRLF entry shows that the carriage return does not count
// towards a line's length, just as the newline does not.
void TestSimSnapshotCsvReader::overlongLineIsMalformed_data()
{
    QTest::addColumn<int>("excess");     // bytes beyond the cap
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("exactly the cap") << 0 << QByteArray("\n");
    QTest::newRow("exactly the cap, CRLF") << 0 << QByteArray("\r\n");
    QTest::newRow("one byte more") << 1 << QByteArray("\n");
    QTest::newRow("far more") << SimSnapshotCsvReader::maxLineBytes << QByteArray("\n");
}

void TestSimSnapshotCsvReader::overlongLineIsMalformed()
{
    QFETCH(int, excess);
    QFETCH(QByteArray, lineEnd);
    const QByteArray head("600001,SH,"), tail(",10.00,10.50,0");
    // Pads the name until head, name and tail together have exactly the cap plus the excess. Head
    // has 10 bytes and tail 14, so the name is 24 bytes shorter than the wanted line.
    const QByteArray name(SimSnapshotCsvReader::maxLineBytes + excess - head.size() - tail.size(), 'x');
    const Read r = readBytes(QStringLiteral("reader_long_line.csv"),
                             header.toUtf8() + "600000,SH,甲,10.00,10.50,0\n" + head + name + tail + lineEnd
                                 + "000001,SZ,乙,11.20,11.30,0\n");
    QVERIFY(r.ok);
    // At the cap the long line is an ordinary row and makes three. One byte more drops it, and the
    // line behind it must still be found, so the reader has to skip to the real end of the long
    // line.
    QCOMPARE(int(r.rows.size()), excess > 0 ? 2 : 3);
    QCOMPARE(r.rows.back().code(), std::string("000001"));
    QCOMPARE(r.warnings.size(), excess > 0 ? 1 : 0);
    if (excess > 0)
        QVERIFY2(r.warnings.first().contains(QStringLiteral("line 3 skipped")) && r.warnings.first().contains(QStringLiteral("64 KiB")),
                 qPrintable(r.warnings.first()));
}

void TestSimSnapshotCsvReader::repeatedInstrumentKeepsTheLastLine()
{
    const Read r = readBytes(QStringLiteral("reader_repeated.csv"),
                             header.toUtf8()
                                 + "600000,SH,甲,10.00,11.00,0\n"
                                   "000001,SZ,乙,11.20,11.30,0\n"
                                   "600000,SZ,丙,10.00,10.10,0\n"     // same code, other market: no repeat
                                   "600000,SH,甲,10.00,10.50,0\n");
    QVERIFY(r.ok);
    QCOMPARE(int(r.rows.size()), 3);
    QCOMPARE(r.rows[0].close, 10.5);
    QCOMPARE(r.warnings.size(), 1);
    QVERIFY2(r.warnings.first().contains(QStringLiteral("line 5")) && r.warnings.first().contains(QStringLiteral("600000.SH"))
                 && r.warnings.first().contains(QStringLiteral("line 2")),
             qPrintable(r.warnings.first()));
}

// These lines are well formed but carry a price that cannot be used in a calculation. They differ
// from malformed ones in that the row is kept; a negative or infinite price, in contrast, drops
// the line.
void TestSimSnapshotCsvReader::unusablePriceIsKeptWithAWarning_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("warned");
    QTest::newRow("zero close") << "600001,SH,甲,10.00,0,0" << true;
    QTest::newRow("zero previous close") << "600001,SH,甲,0,10.00,0" << true;
    // 17 significant digits are enough for a double to come back unchanged, so the reader sees
    // exactly DBL_MAX, the value this code uses for a missing number.
    QTest::newRow("missing: the largest double") << QStringLiteral("600001,SH,甲,10.00,%1,0").arg(DBL_MAX, 0, 'g', 17) << true;
    QTest::newRow("below 0.00001") << "600001,SH,甲,10.00,0.000001,0" << true;
    // A suspended row may lack a price without a warning, since nothing was traded.
    QTest::newRow("suspended without a price") << "600001,SH,甲,10.00,0,1" << false;
    QTest::newRow("a cent") << "600001,SH,甲,0.01,0.01,0" << false;
}

void TestSimSnapshotCsvReader::unusablePriceIsKeptWithAWarning()
{
    QFETCH(QString, line);
    QFETCH(bool, warned);
    // The good first row keeps the file readable. With the tested line alone, a zero price would
    // leave no usable A-share and the whole file would be refused.
    const Read r = readBytes(QStringLiteral("reader_price.csv"),
                             (header + QStringLiteral("600000,SH,浦发银行,10.00,10.50,0\n") + line + QLatin1Char('\n')).toUtf8());
    QVERIFY(r.ok);
    QCOMPARE(int(r.rows.size()), 2);
    QCOMPARE(r.warnings.size(), warned ? 1 : 0);
    if (warned)
        QVERIFY2(r.warnings.first().contains(QStringLiteral("line 3")) && r.warnings.first().contains(QStringLiteral("600001.SH")),
                 qPrintable(r.warnings.first()));
}

// Every entry holds the same two instruments in a different dress, so one set of expectations
// serves all: 600000.SH trading and 000001.SZ suspended.
void TestSimSnapshotCsvReader::columnsAreFoundByName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("columns in another order") << QByteArray("name,close,suspended,code,pre_close,market\n"
                                                            "浦发银行,10.50,0,600000,10.00,SH\n"
                                                            "平安银行,11.30,1,000001,11.20,SZ\n");
    // pandas writes its index under an empty header name, hence the leading comma. That column and
    // the unknown one at the end are to be ignored without a warning.
    QTest::newRow("extra columns and a pandas index") << QByteArray(",code,market,name,pre_close,close,suspended,industry\n"
                                                                    "0,600000,SH,浦发银行,10.00,10.50,0,银行\n"
                                                                    "1,000001,SZ,平安银行,11.20,11.30,1,银行\n");
    QTest::newRow("quoted fields, CRLF, a BOM") << QByteArray("\xEF\xBB\xBF\"code\",\"market\",\"name\",\"pre_close\",\"close\",\"suspended\"\r\n"
                                                              "\"600000\",SH,\"浦发银行\",\"10.00\",10.50,\"0\"\r\n"
                                                              "000001,SZ,\"平安银行\",11.20,\"11.30\",1\r\n");
    QTest::newRow("lower-case market column") << QByteArray("code,market,name,pre_close,close,suspended\n"
                                                            "600000,sh,浦发银行,10.00,10.50,0\n"
                                                            "sz000001,sz,平安银行,11.20,11.30,1\n");
    // There is no market column here. The market comes from the code's prefix, in either case, and
    // the prefix is not part of the code that is returned.
    QTest::newRow("market as a code prefix") << QByteArray("code,name,pre_close,close,suspended\n"
                                                           "sh600000,浦发银行,10.00,10.50,0\n"
                                                           "SZ000001,平安银行,11.20,11.30,1\n");
}

void TestSimSnapshotCsvReader::columnsAreFoundByName()
{
    QFETCH(QByteArray, bytes);
    const Read r = readBytes(QStringLiteral("reader_by_name.csv"), bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
    QCOMPARE(int(r.rows.size()), 2);
    QCOMPARE(r.rows[0].code(), std::string("600000"));
    QCOMPARE(r.rows[0].market(), std::string("SH"));
    QCOMPARE(QString::fromStdString(r.rows[0].name()), QStringLiteral("浦发银行"));
    QCOMPARE(r.rows[0].preClose, 10.0);
    QCOMPARE(r.rows[0].close, 10.5);
    QVERIFY(!r.rows[0].suspended());
    QCOMPARE(r.rows[1].code(), std::string("000001"));
    QCOMPARE(r.rows[1].market(), std::string("SZ"));
    QCOMPARE(r.rows[1].close, 11.3);
    QVERIFY(r.rows[1].suspended());
}

// Follows the foreign layout from end to end: Chinese column names, a market prefix on the code
// and no suspension column. Of five data lines three become rows; the Beijing one and the one with
// a bare code do not.
void TestSimSnapshotCsvReader::akshareSpotQuote()
{
    // The whole-market spot quote as akshare writes it with pandas' to_csv.
    const QByteArray bytes(",代码,名称,最新价,涨跌额,涨跌幅,买入,卖出,昨收,今开,最高,最低,成交量,成交额,时间戳\n"
                           "0,sh600000,浦发银行,10.5,0.5,5.0,10.49,10.5,10.0,10.01,10.6,9.98,35214500,366000000.0,15:00:00\n"
                           "1,sz000001,\"平安银行\",11.3,0.1,0.893,11.29,11.3,11.2,11.2,11.35,11.1,0,0.0,15:00:00\n"
                           "2,bj830799,艾融软件,20.1,0.1,0.5,20.0,20.1,20.0,20.0,20.2,19.9,1000,20100.0,15:00:00\n"   // line 4
                           "3,600004,白云机场,9.0,0.0,0.0,8.99,9.0,9.0,9.0,9.1,8.9,2000,18000.0,15:00:00\n"            // line 5
                           "4,sz300750,*ST甲,180.45,-20.05,-10.0,180.44,180.45,200.5,199.0,201.0,180.45,12000,2165400.0,15:00:00\n");
    const Read r = readBytes(QStringLiteral("reader_akshare.csv"), bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(int(r.rows.size()), 3);
    QCOMPARE(r.rows[0].code(), std::string("600000"));
    QCOMPARE(r.rows[0].market(), std::string("SH"));
    QCOMPARE(r.rows[0].preClose, 10.0);
    QCOMPARE(r.rows[0].close, 10.5);
    QVERIFY(!r.rows[0].suspended());
    QCOMPARE(r.rows[1].market(), std::string("SZ"));
    // This layout has no suspension field, so a volume of 0 stands for it.
    QVERIFY(r.rows[1].suspended());   // no volume
    QCOMPARE(QString::fromStdString(r.rows[2].name()), QStringLiteral("*ST甲"));
    // From 200.5 to 180.45 is a fall of exactly 10 %. It draws no warning in spite of the *ST
    // name, because the 5 % limit tested in dayRangeIsChecked for 600001 does not apply to this
    // ChiNext code.
    QCOMPARE(r.rows[2].preClose, 200.5);
    // A bare code names no market: none is guessed. Beijing is no market of the dashboard: its
    // rows are counted in one line, not warned one by one.
    QCOMPARE(r.warnings.size(), 2);
    // The skipped line comes first although the Beijing row stands one line earlier in the file:
    // the count of Beijing rows is only known at the end and is added there.
    QVERIFY2(r.warnings[0].contains(QStringLiteral("line 5 skipped")), qPrintable(r.warnings[0]));
    QVERIFY2(r.warnings[1].endsWith(QStringLiteral(": 1 Beijing exchange row not counted")), qPrintable(r.warnings[1]));
}

void TestSimSnapshotCsvReader::dayRangeIsChecked_data()
{
    QTest::addColumn<QByteArray>("line"); // code,market,name,pre_close,close,suspended,open,high,low
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("a believable day") << QByteArray("600001,SH,甲,10.00,10.50,0,10.1,10.8,9.9") << QString();
    QTest::newRow("no day given") << QByteArray("600001,SH,甲,10.00,10.50,0,,,") << QString();
    QTest::newRow("suspended with zeros") << QByteArray("600001,SH,甲,10.00,10.00,1,0,0,0") << QString();
    QTest::newRow("at the limit-up") << QByteArray("600001,SH,甲,10.00,11.00,0,10.1,11.00,9.9") << QString();
    // With a previous close of 10.00 the limit-up price is 11.00. One cent above it is tolerated,
    // whereas 11.50 further down is not.
    QTest::newRow("a cent beyond the limit-up") << QByteArray("600001,SH,甲,10.00,11.01,0,10.1,11.01,9.9") << QString();
    // ChiNext codes may move 20 %, here from 8 to 12, so a high of 11.9 passes that would be a
    // breach for the main-board code used in the other entries.
    QTest::newRow("ChiNext: +15 % is inside its limits") << QByteArray("300001,SZ,甲,10.00,11.50,0,10.1,11.9,9.9") << QString();
    // The C before the name marks the first days after listing, when no limit applies. A high of
    // three times the previous close must then pass.
    QTest::newRow("a new listing has no limit") << QByteArray("603284,SH,C林平,10.00,14.00,0,12,30,11") << QString();
    // Low 11 above high 9 would be an obvious breach, but the code is no A-share, so its range is
    // not judged at all.
    QTest::newRow("no A-share") << QByteArray("510050,SH,基金,10.00,10.50,0,10.1,9.0,11.0") << QString();
    QTest::newRow("low above high") << QByteArray("600001,SH,甲,10.00,10.50,0,10.1,9.9,10.8") << "low 10.8 is above high 9.9";
    QTest::newRow("close above the high") << QByteArray("600001,SH,甲,10.00,10.50,0,10.1,10.4,9.9") << "close 10.5 lies outside";
    QTest::newRow("open below the low") << QByteArray("600001,SH,甲,10.00,10.50,0,9.8,10.8,9.9") << "open 9.8 lies outside";
    QTest::newRow("an open of 0") << QByteArray("600001,SH,甲,10.00,10.50,0,0,10.8,9.9") << "open 0 lies outside";
    QTest::newRow("a low of 0") << QByteArray("600001,SH,甲,10.00,10.50,0,10.1,10.8,0") << "no range of a traded day";
    // One blank bound beside a given one is a broken range, while all three fields blank, as
    // further up, just means that no day was given.
    QTest::newRow("a blank high") << QByteArray("600001,SH,甲,10.00,10.50,0,10.1,,9.9") << "no range of a traded day";
    // A finite double, but far beyond what a float can hold, which is how the day's values are
    // kept. It has to end as an unusable range, not as a line skipped for a bad number.
    QTest::newRow("a low of 1e308") << QByteArray("600001,SH,甲,10.00,10.50,0,10.1,10.8,1e308") << "no range of a traded day";
    QTest::newRow("high beyond the limit-up") << QByteArray("600001,SH,甲,10.00,10.50,0,10.1,11.5,9.9") << "above the limit-up price 11";
    QTest::newRow("low beyond the limit-down") << QByteArray("000002,SZ,甲,10.00,9.50,0,9.6,9.9,8.5") << "below the limit-down price 9";
    // The *ST mark in the name narrows the limit to 5 %, so 10.50 is the highest price allowed and
    // the high of 11.0 breaks it.
    QTest::newRow("ST: 10 % is beyond its 5 %") << QByteArray("600001,SH,*ST甲,10.00,10.20,0,10.1,11.0,9.9") << "above the limit-up price 10.5";
    // Without a day's range the close is still held against the limits: 10 % around 10.00 gives 9
    // to 11, and 12 lies outside.
    QTest::newRow("close beyond its limit") << QByteArray("600001,SH,甲,10.00,12.00,0,,,") << "close 12 lies beyond its limit prices 9 to 11";
}

void TestSimSnapshotCsvReader::dayRangeIsChecked()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, warning);
    // Three sound rows put the tested line at number 5 and keep a single breach in the minority.
    // If most rows broke the range, the file would be refused and no per-line warning could be
    // checked.
    const QByteArray good = "600000,SH,浦发银行,10.00,10.50,0,10.1,10.8,9.9\n"
                            "600004,SH,白云机场,9.37,9.40,0,9.37,9.5,9.3\n"
                            "000001,SZ,平安银行,11.20,11.30,0,11.2,11.35,11.1\n";
    const Read r = readBytes(QStringLiteral("reader_range.csv"),
                             "code,market,name,pre_close,close,suspended,open,high,low\n" + good + line + '\n');
    QVERIFY2(r.ok, qPrintable(r.error));
    // Kept, so that the statistics leave it out by the same rules.
    QCOMPARE(int(r.rows.size()), 4);
    QCOMPARE(r.warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(r.warnings.last().contains(QStringLiteral("line 5: ")) && r.warnings.last().contains(warning),
                 qPrintable(r.warnings.last()));
}

// When most rows break the range, the columns themselves are the likelier fault, so the file is
// refused with a guess at the cause. The entry with a third of the rows swapped stays below that
// and must still be read.
void TestSimSnapshotCsvReader::mostRowsBreakingTheRangeIsRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named"); // in the error; empty: read
    QTest::newRow("the real day") << "none" << QString();
    QTest::newRow("最高 and 最低 swapped in the header") << "swap" << "high (最高) and low (最低) swapped";
    QTest::newRow("high and low in fen (x 100)") << "fen" << "high (最高) and low (最低) of another day or unit";
    QTest::newRow("a third of the rows swapped") << "swapThird" << QString();
}

void TestSimSnapshotCsvReader::mostRowsBreakingTheRangeIsRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    const QString source = TestPaths::sharedDataFile(QStringLiteral("a-share-day-spot.csv"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        QSKIP("no shared market snapshot");
    // Splitting at newlines leaves an empty last element after the final one. Joining at the end
    // puts it back, so the change "none" reproduces the file's lines as they were.
    QList<QByteArray> lines = in.readAll().split('\n');
    // ,代码,名称,最新价,涨跌额,涨跌幅,买入,卖出,昨收,今开,最高,最低,...
    constexpr int high = 10, low = 11;
    for (int i = 0; i < lines.size(); ++i) {
        QList<QByteArray> fields = lines[i].split(',');
        // Passes over lines too short to have both columns, such as the empty last one, which
        // indexing would overrun.
        if (fields.size() <= low)
            continue;
        // Exchanging the two names in the header alone turns high and low round for the whole
        // file, with no number touched.
        if (i == 0 && change == QLatin1String("swap"))
            std::swap(fields[high], fields[low]);
        if (i > 0 && change == QLatin1String("swapThird") && i % 3 == 0)
            std::swap(fields[high], fields[low]);
        // Only high and low are multiplied, so they no longer enclose the open and close, which
        // stay in yuan. A high of 10.6 becomes 1060 beside a close of 10.5.
        if (i > 0 && change == QLatin1String("fen")) {
            fields[high] = QByteArray::number(fields[high].toDouble() * 100);
            fields[low] = QByteArray::number(fields[low].toDouble() * 100);
        }
        lines[i] = fields.join(',');
    }
    const Read r = readBytes(QStringLiteral("reader_range_real.csv"), lines.join('\n'));
    // An entry that names no error text expects success, so this one comparison covers both
    // outcomes. The file is written under a name of its own, leaving the shared one untouched.
    QCOMPARE(r.ok, named.isEmpty());
    if (!r.ok) {
        QVERIFY(r.rows.empty());
        QVERIFY2(r.error.contains(QStringLiteral("reader_range_real.csv")) && r.error.contains(named), qPrintable(r.error));
    } else if (change == QLatin1String("none")) {
        // The real day keeps every rule; its Beijing rows are one line.
        QCOMPARE(r.warnings, QStringList{TestPaths::outputFile(QStringLiteral("reader_range_real.csv"))
                                         + QStringLiteral(": 294 Beijing exchange rows not counted")});
    }
}

// A last line without a line ending is taken as cut, because a shortened number or an empty last
// field may look perfectly valid.
void TestSimSnapshotCsvReader::cutFileSaysWhereItWasCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cutLine"); // 0: none
    QFile in(TestPaths::sharedDataFile(QStringLiteral("a-share-day-spot.csv")));
    // The entries on the real file are added only if it opens; those on the small text below run
    // in either case.
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray real = in.readAll();
        // Within the Beijing rows' 294 warnings of old, a cut line's warning was lost.
        QTest::newRow("the real file cut at byte 32,080") << real.left(32080) << 7 << 303;
        QTest::newRow("the real file whole") << real << 5189 << 0;
    }
    const QByteArray own = header.toUtf8() + "600000,SH,浦发银行,10.00,10.50,0\n600004,SH,白云机场,9.37,9.4,1";
    // Removing the last byte leaves the suspension field empty. In a complete line that would mean
    // trading, so without the rule on line endings a suspended stock would come out as a traded
    // one.
    QTest::newRow("cut inside the last field") << own.left(own.size() - 1) << 1 << 3;
    // All six fields are complete here, yet the line is dropped as well: nothing in the file
    // proves that the last field was finished. The next entry adds only the line ending and gets
    // the row.
    QTest::newRow("cut at the end of the last field") << own << 1 << 3;
    QTest::newRow("whole, CRLF") << own + "\r\n" << 2 << 0;
}

void TestSimSnapshotCsvReader::cutFileSaysWhereItWasCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(int, cutLine);
    const Read r = readBytes(QStringLiteral("reader_cut.csv"), bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(int(r.rows.size()), rows);
    const QStringList cut = r.warnings.filter(QStringLiteral("looks cut off"));
    QCOMPARE(cut.size(), cutLine > 0 ? 1 : 0);
    if (cutLine > 0)
        QVERIFY2(cut.first().contains(QStringLiteral("line %1 skipped").arg(cutLine)), qPrintable(cut.first()));
    // The cut line is reported once, under its own wording, and not a second time as a malformed
    // line.
    QVERIFY(r.warnings.filter(QStringLiteral("malformed")).isEmpty());
}

void TestSimSnapshotCsvReader::gbkFileIsReadAsGb18030_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("the real day, an ASCII header") << TestPaths::sharedDataFile(QStringLiteral("a-share-day.csv"));
    QTest::newRow("akshare's Chinese header")
        << writeFile(QStringLiteral("reader_akshare_utf8.csv"), ",代码,名称,最新价,昨收,今开,最高,最低,成交量,成交额\n"
                                                                 "0,sh688981,中芯国际,80.1,79.5,79.6,80.5,79.1,1000,80100\n"
                                                                 "1,sz300750,*ST芯源微,180.45,200.5,,,,0,0\n");
}

// Converts a UTF-8 file with gbkCopy and reads both, so the UTF-8 reading serves as the expected
// result and no values need to be listed here. The only difference allowed is one more warning,
// placed first, that tells which encoding was used.
void TestSimSnapshotCsvReader::gbkFileIsReadAsGb18030()
{
    QFETCH(QString, source);
    if (!QFile::exists(source))
        QSKIP("no shared market snapshot");
    const QString gbk = TestPaths::outputFile(QStringLiteral("reader_gbk_copy.csv"));
    QVERIFY2(gbkCopy(source, gbk), "iconv failed");
    const Read utf8 = readPath(source);
    QVERIFY2(utf8.ok, qPrintable(utf8.error));
    const Read r = readPath(gbk);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Every name as in the UTF-8 original: none garbled, no risk-warning mark lost.
    QCOMPARE(r.rows.size(), utf8.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        QCOMPARE(r.rows[i].code(), utf8.rows[i].code());
        QCOMPARE(QString::fromStdString(r.rows[i].name()), QString::fromStdString(utf8.rows[i].name()));
        QCOMPARE(r.rows[i].close, utf8.rows[i].close);
        QCOMPARE(r.rows[i].high(), utf8.rows[i].high());   // the day's columns found by their Chinese names too
    }
    QCOMPARE(r.warnings.size(), utf8.warnings.size() + 1);
    QVERIFY2(r.warnings.first().contains(QStringLiteral("read as GB18030")) && r.warnings.first().contains(gbk),
             qPrintable(r.warnings.first()));
}

void TestSimSnapshotCsvReader::neitherUtf8NorGb18030IsRefused()
{
    // 0xFF begins no character of either encoding.
    const QString path = writeFile(QStringLiteral("reader_not_gb.csv"), header.toUtf8() + "600000,SH,\xc6\xd6\xb7\xa2,10.00,10.50,0\n"
                                                                                        "600004,SH,\xff\xfe,10.00,10.50,0\n");
    const Read r = readPath(path);
    QVERIFY(!r.ok);
    QVERIFY(r.rows.empty());
    QVERIFY2(r.error.contains(path) && r.error.contains(QStringLiteral("looks like GBK/GB18030")) && r.error.contains(QStringLiteral("line 3")),
             qPrintable(r.error));
}

void TestSimSnapshotCsvReader::unreadTextIsNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named");
    QString text = header + QStringLiteral("600000,SH,浦发银行,10.00,10.50,0\n");
    // Takes the string's memory as it stands, two bytes to a unit, in the byte order of the
    // machine. The mark FF FE put before it belongs to little-endian text.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with its byte-order mark") << QByteArray("\xFF\xFE") + utf16 << "looks like UTF-16";
    // Without a mark the encoding can still be told: plain ASCII characters in UTF-16 each bring a
    // NUL byte, which the header of a UTF-8 or GBK file does not have.
    QTest::newRow("UTF-16 without one") << utf16 << "looks like UTF-16";
    // Qt 5 ended a header name at the NUL: "high\0x" was the column high there, none under Qt 6.
    QTest::newRow("a NUL byte in a header name") << bytes("code,market,name,pre_close,close,suspended,high\0x\n600000,SH,甲,10,10.5,0,10.6\n")
                                                 << "its first line holds a NUL byte";
}

void TestSimSnapshotCsvReader::unreadTextIsNamed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    const Read r = readBytes(QStringLiteral("reader_unread_text.csv"), bytes);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("reader_unread_text.csv")) && r.error.contains(named), qPrintable(r.error));
}

void TestSimSnapshotCsvReader::warningsAreCappedWithACount_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("last");
    const QByteArray bad = "60000,SH,甲,10.00,10.50,0\n";
    QTest::newRow("malformed lines") << bad.repeated(1100) << "… and 1,000 more malformed lines";
    QTest::newRow("one over") << bad.repeated(101) << "… and 1 more malformed line";
    QTest::newRow("exactly the cap") << bad.repeated(100) << "line 102 skipped";
    // The first 100 lines use up the cap, so each later problem is merely counted by its kind. The
    // first 600001 line is sound, the second repeats it, 600002 has no previous close, and the
    // last line is malformed again.
    QTest::newRow("every kind") << bad.repeated(100) + "600001,SH,甲,10.00,10.50,0\n600001,SH,甲,10.00,10.50,0\n"
                                                     "600002,SH,乙,0,10.50,0\n" + bad
                                << "… and 1 more malformed line, 1 more repeated instrument, 1 more row without a usable price";
}

void TestSimSnapshotCsvReader::warningsAreCappedWithACount()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, last);
    const Read r = readBytes(QStringLiteral("reader_many_warnings.csv"), header.toUtf8() + "600000,SH,浦发银行,10.00,10.50,0\n" + lines);
    QVERIFY2(r.ok, qPrintable(r.error));
    // A summary starts with an ellipsis and comes on top of the kept warnings, making 101 entries.
    // Without one there are exactly as many as the cap.
    QCOMPARE(r.warnings.size(), last.startsWith(QStringLiteral("…")) ? SimSnapshotCsvReader::keptWarnings + 1
                                                                         : SimSnapshotCsvReader::keptWarnings);
    QVERIFY2(r.warnings.first().contains(QStringLiteral("line 3 skipped")), qPrintable(r.warnings.first()));
    QVERIFY2(r.warnings.last().contains(last), qPrintable(r.warnings.last()));
}

// The two entries load different parts of the reader: one the rows it returns, the other its
// warnings, which would grow with the file if they were not capped.
void TestSimSnapshotCsvReader::memoryStaysBounded_data()
{
    QTest::addColumn<int>("validRows");
    QTest::addColumn<int>("badBytes");
    QTest::newRow("2 million valid rows") << 2000000 << 0;
    QTest::newRow("40 MB of malformed lines") << 0 << 40 * 1000 * 1000;
}

// The reader's memory, the rows it returns included, stays under twice the file and 64 MiB.
void TestSimSnapshotCsvReader::memoryStaysBounded()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's shadow memory and quarantine are not the reader's");
#endif
    QFETCH(int, validRows);
    QFETCH(int, badBytes);
    const QString path = TestPaths::outputFile(QStringLiteral("reader_large_input.csv"));
    qint64 size = 0;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(header.toUtf8()) > 0);
        // Writes in pieces of at most 100000 rows, about 3.4 MB, so that the test never holds the
        // whole file itself. The leading colons are needed: the fetched int of the same name hides
        // the helper function here.
        for (int done = 0; done < validRows; done += 100000)
            QVERIFY(file.write(::validRows(std::min(100000, validRows - done), done)) > 0);
        const QByteArray bad = QByteArray("60000,SH,浦发银行,9.89,9.9,0\n").repeated(10000);
        // A malformed line has 33 bytes, so a block has 330000. The loop writes whole blocks until
        // the target is reached: 122 of them, 40260000 bytes, for a target of 40 million.
        for (qint64 done = 0; done < badBytes; done += bad.size())
            QVERIFY(file.write(bad) == bad.size());
        size = file.size();
    }
    // The reset comes first, after the file has been written, so that building the input does not
    // count. A peak of 0 means that the system gives no figure.
    if (!resetPeakResident() || peakResidentBytes() == 0)
        QSKIP("this system does not report the peak resident memory");
    const qint64 before = peakResidentBytes();
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    bool ok = false;
    {
        const QuietWarnings quiet;
        ok = reader.read(path, rows);
    }
    // Taken straight after the read and before anything else allocates, while the returned rows
    // are still alive and therefore included.
    const qint64 peak = peakResidentBytes();
    // Removed before the checks, because a failing one returns at once and would leave the large
    // file behind.
    QFile::remove(path);
    // With malformed lines alone there is no row to return, so that entry expects the read to
    // fail, and still to have stayed within the bound.
    QCOMPARE(ok, validRows > 0);
    QCOMPARE(int(rows.size()), validRows);
    QVERIFY(reader.warnings().size() <= SimSnapshotCsvReader::keptWarnings + 1);
    const qint64 result = qint64(rows.size() * sizeof(SimSnapshotRow));
    // For 2 million rows the file has 68000043 bytes, header included, so the bound is 203108950
    // bytes, shown as 193 MiB.
    const qint64 bound = 2 * size + qint64(64) * 1024 * 1024;
    qInfo("file %lld bytes: peak %lld MiB above the start, of which %lld MiB the rows returned; bound %lld MiB",
          size, (peak - before) >> 20, result >> 20, bound >> 20);
    // The rows returned included: 160 bytes a row made 382 MiB.
    QVERIFY2(peak - before < bound, qPrintable(QStringLiteral("%1 MiB").arg((peak - before) >> 20)));
}

void TestSimSnapshotCsvReader::fileChangedWhileReadIsRefused_data()
{
    using Change = FileChange;
    QTest::addColumn<Change>("change");
    QTest::newRow("cut short") << Change([](QFile& f) { return f.resize(f.size() / 2); });
    // Appends rows that are valid in themselves, so a refusal can only come from noticing that the
    // file grew.
    QTest::newRow("grown") << Change([](QFile& f) { return f.seek(f.size()) && f.write(validRows(1000)) > 0 && f.flush(); });
    // Writes the header over itself, so neither size nor content differs and only the modification
    // time gives the change away. It is set 5 seconds ahead because a quick rewrite could fall
    // within the clock's resolution. The flush has to come first: a later write would replace the
    // time just set.
    QTest::newRow("rewritten, same size") << Change([](QFile& f) {
        const QDateTime later = f.fileTime(QFileDevice::FileModificationTime).addSecs(5);
        return f.seek(0) && f.write(header.toUtf8()) > 0 && f.flush() && f.setFileTime(later, QFileDevice::FileModificationTime);
    });
}

void TestSimSnapshotCsvReader::fileChangedWhileReadIsRefused()
{
    QFETCH(FileChange, change);
    // Three chunks, so the change comes between two reads.
    const QString path = writeFile(QStringLiteral("reader_changing.csv"),
                                   header.toUtf8() + validRows(int(3 * SimSnapshotCsvReader::chunkBytes / 34)));
    bool changed = false;
    // The reader calls this while it works, which gives the test a moment to alter the file in the
    // middle of a read. The flag limits the change to one success; a failed attempt is tried again
    // at the next call.
    const Read r = readPath(path, [&](qint64) {
        if (changed)
            return;
        QFile file(path);
        // ReadWrite opens the file without emptying it, so each change starts from the full
        // content.
        changed = file.open(QIODevice::ReadWrite) && change(file);
    });
    // Checked first, since a change that never took place would make the checks below meaningless.
    QVERIFY(changed);
    QVERIFY(!r.ok);
    QVERIFY(r.rows.empty());
    QVERIFY2(r.error.contains(path) && r.error.contains(QStringLiteral("changed while it was read")), qPrintable(r.error));
}

// These lines are all well formed, yet none gives an A-share with both prices. The error tells
// apart a file without any A-share code from one whose A-shares lack a price.
void TestSimSnapshotCsvReader::noUsableAShareIsAnError_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("why");
    QTest::newRow("only B shares") << QByteArray("900901,SH,云赛B股,0.5,0.51,0\n200002,SZ,万科B,5.1,5.2,0\n") << "no A-share code";
    // The market decides along with the code: 000300 in SH is an index, while a code such as
    // 000001 in SZ is a share.
    QTest::newRow("an index only") << QByteArray("000300,SH,沪深300,3900,3950,0\n") << "no A-share code";
    QTest::newRow("every price zero") << QByteArray("600000,SH,浦发银行,0,0,0\n000001,SZ,平安银行,0,0,0\n") << "no usable price";
    // Such a row causes no warning elsewhere, but it does not count as usable either, so a file
    // with nothing else is refused.
    QTest::newRow("suspended without a price") << QByteArray("600000,SH,浦发银行,0,0,1\n") << "no usable price";
    // The first row has a close but no previous close, and the B share's complete prices do not
    // make up for it.
    QTest::newRow("prices only for a B share") << QByteArray("600000,SH,浦发银行,0,10,0\n900901,SH,云赛B股,0.5,0.51,0\n")
                                               << "no usable price";
}

void TestSimSnapshotCsvReader::noUsableAShareIsAnError()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, why);
    const QString path = writeFile(QStringLiteral("reader_no_a_share.csv"), header.toUtf8() + lines);
    const Read r = readPath(path);
    QVERIFY(!r.ok);
    QVERIFY(r.rows.empty());
    QVERIFY2(r.error.contains(path) && r.error.contains(why), qPrintable(r.error));
}

void TestSimSnapshotCsvReader::dayColumns_data()
{
    // Row 600000 of each file: open 10.01, high 10.6, low 9.98, volume 35214500, amount 366000000;
    // DBL_MAX stands for a value the file does not give.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<double>>("day"); // open, high, low, volume, amount
    // Volume and amount are chosen to fit a float exactly: 35214500 is a multiple of 4 and
    // 366000000 a multiple of 32, the float steps at those sizes. They can therefore be compared
    // without rounding.
    const QVector<double> all = {10.01, 10.6, 9.98, 35214500, 366000000};
    QTest::newRow("akshare's spot quote") << QByteArray(",代码,名称,最新价,昨收,今开,最高,最低,成交量,成交额\n"
                                                        "0,sh600000,浦发银行,10.5,10.0,10.01,10.6,9.98,35214500,366000000.0\n")
                                          << all;
    QTest::newRow("our layout with the day's columns, in another order")
        << QByteArray("code,market,name,pre_close,close,suspended,amount,volume,low,high,open\n"
                      "600000,SH,浦发银行,10.00,10.50,0,366000000,35214500,9.98,10.6,10.01\n")
        << all;
    QTest::newRow("capitalised names") << QByteArray("code,market,name,pre_close,close,suspended,Open,HIGH,Low,Volume,Amount\n"
                                                     "600000,SH,浦发银行,10.00,10.50,0,10.01,10.6,9.98,35214500,366000000\n")
                                       << all;
    QTest::newRow("our layout alone: all missing, not zero") << QByteArray("code,market,name,pre_close,close,suspended\n"
                                                                           "600000,SH,浦发银行,10.00,10.50,0\n")
                                                             << QVector<double>{DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    QTest::newRow("only high and low") << QByteArray("code,market,name,pre_close,close,suspended,high,low\n"
                                                     "600000,SH,浦发银行,10.00,10.50,0,10.6,9.98\n")
                                       << QVector<double>{DBL_MAX, 10.6, 9.98, DBL_MAX, DBL_MAX};
    // A blank open beside a given high and low is no fault and draws no warning, unlike a blank
    // high in dayRangeIsChecked.
    QTest::newRow("empty fields stay missing") << QByteArray("code,market,name,pre_close,close,suspended,open,high,low,volume,amount\n"
                                                             "600000,SH,浦发银行,10.00,10.50,0,,10.6,9.98,,\n")
                                               << QVector<double>{DBL_MAX, 10.6, 9.98, DBL_MAX, DBL_MAX};
    // Kept as float, a cent reads back as that cent; what is no cent keeps seven digits.
    QTest::newRow("no cents: seven digits") << QByteArray("code,market,name,pre_close,close,suspended,open,high,low,volume,amount\n"
                                                         "600000,SH,浦发银行,10.00,10.50,0,10.125,10.6125,9.98,123456789,1.5e10\n")
                                            << QVector<double>{10.125, double(10.6125f), 9.98, double(123456789.0f), double(1.5e10f)};
    // The volume of 0 marks the row as suspended, so its zero prices break no range rule. They
    // must not turn into the missing value, since the file did give them.
    QTest::newRow("a suspended row's zeros stay zeros") << QByteArray(",代码,名称,最新价,昨收,今开,最高,最低,成交量,成交额\n"
                                                                      "0,sh600000,浦发银行,10.0,10.0,0.0,0.0,0.0,0.0,0.0\n")
                                                        << QVector<double>{0, 0, 0, 0, 0};
}

void TestSimSnapshotCsvReader::dayColumns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<double>, day);
    const Read r = readBytes(QStringLiteral("reader_day.csv"), bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
    QCOMPARE(int(r.rows.size()), 1);
    const SimSnapshotRow& row = r.rows[0];
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. The comparison is exact, with no tolerance for float rounding.
    QCOMPARE((QVector<double>{row.open(), row.high(), row.low(), row.volume(), row.amount()}), day);
    // Only the suspended entry has an open of 0, and its close is 10.0; the others have 10.5.
    QCOMPARE(row.close, 10.5 - (day[0] == 0 ? 0.5 : 0));
}

// A day's value that is no number, negative or infinite drops its line, although these columns are
// optional. The warning gives the column's name in both languages, so it can be found in either
// layout.
void TestSimSnapshotCsvReader::badDayValueSkipsTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named");
    const QByteArray head("code,market,name,pre_close,close,suspended,open,high,low,volume,amount\n"
                          "600001,SH,甲,10.00,10.50,0,10,10.6,9.9,100,1000\n");
    QTest::newRow("a word for the high") << head + "600002,SH,乙,10.00,10.50,0,10,high,9.9,100,1000\n" << "high (最高)";
    QTest::newRow("a negative volume") << head + "600002,SH,乙,10.00,10.50,0,10,10.6,9.9,-100,1000\n" << "volume (成交量)";
    QTest::newRow("an infinite amount") << head + "600002,SH,乙,10.00,10.50,0,10,10.6,9.9,100,inf\n" << "amount (成交额)";
    // The English and the Chinese name stand for the same column. As nothing tells which one to
    // trust, the whole file is refused, even where the two values agree.
    QTest::newRow("the column twice") << QByteArray("code,market,name,pre_close,close,suspended,high,最高\n600001,SH,甲,10,10.5,0,10.6,10.6\n")
                                      << "appears twice";
}

void TestSimSnapshotCsvReader::badDayValueSkipsTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    const Read r = readBytes(QStringLiteral("reader_day_bad.csv"), bytes);
    // The doubled column is the one entry that fails as a file, so it is told apart by its
    // expected text and ends here.
    if (named == QLatin1String("appears twice")) {
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(named), qPrintable(r.error));
        return;
    }
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(int(r.rows.size()), 1);
    QCOMPARE(r.warnings.size(), 1);
    QVERIFY2(r.warnings[0].contains(QStringLiteral("line 3 skipped")) && r.warnings[0].contains(named), qPrintable(r.warnings[0]));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file included after
// it is required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSimSnapshotCsvReader)
#include "tst_simsnapshotcsvreader.moc"
