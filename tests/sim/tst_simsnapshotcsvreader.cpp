#include "SimSnapshotCsvReader.h"

#include "TestPaths.h"

#include <QtTest>

#include <cfloat>

namespace {
const QString header = QStringLiteral("code,market,name,pre_close,close,suspended\n");

// Returns the path written, or an empty string if the file cannot be opened. Truncating matters
// because the rows of a data-driven test reuse one name: a shorter text must not leave the tail of
// a longer one behind. The QFile closes on return, so the bytes are flushed before anyone reads
// them.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TestPaths::outputFile(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

// Copies of what the reader reported, so that they outlive the reader that is local to
// readBytes().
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
    // Installing a handler returns the one before it, which is kept for the destructor. While the
    // object lives, messages of every severity are dropped, not just the reader's, so its scope
    // should cover little more than the read.
    QuietWarnings() : m_previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietWarnings() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

Read readBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = writeFile(name, bytes);
    SimSnapshotCsvReader reader;
    Read r;
    // Destroyed when the function returns, so Qt's messages are visible again by the time the
    // caller checks the result.
    const QuietWarnings quiet;
    r.ok = reader.read(path, r.rows);
    r.warnings = reader.warnings();
    r.error = reader.errorText();
    return r;
}
} // namespace

// The tests write under fixed file names in one output folder and overwrite them from row to row,
// so two runs sharing that folder at the same time would disturb each other.
class TestSimSnapshotCsvReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
    void dayColumns_data();
    void dayColumns();
    void badDayValueSkipsTheLine_data();
    void badDayValueSkipsTheLine();
};

void TestSimSnapshotCsvReader::readsRows()
{
    // One text with several harmless oddities: a byte order mark before the header, a blank line,
    // an empty suspension field, blanks around a number and a CRLF ending on the last line only.
    const QByteArray text = QByteArray("\xEF\xBB\xBF") + header.toUtf8()
        + "600000,SH,浦发银行,10.00,10.50,0\n"
          "\n"
          "300750,SZ,*ST甲,200.5,180.45,\n"
          "000001,SZ,平安银行, 11.2 ,11.2,1\r\n";
    const QString path = writeFile(QStringLiteral("reader_rows.csv"), text);
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    QVERIFY(reader.read(path, rows));
    // The blank line must be passed over silently: it yields neither a row nor a warning.
    QVERIFY(reader.warnings().isEmpty());
    QCOMPARE(int(rows.size()), 3);
    QCOMPARE(rows[0].code, std::string("600000"));
    QCOMPARE(rows[0].market, std::string("SH"));
    QCOMPARE(QString::fromStdString(rows[0].name), QStringLiteral("浦发银行"));
    QCOMPARE(rows[0].preClose, 10.0);
    QCOMPARE(rows[0].close, 10.5);
    QVERIFY(!rows[0].suspended);
    QCOMPARE(QString::fromStdString(rows[1].name), QStringLiteral("*ST甲"));
    QVERIFY(!rows[1].suspended);   // empty means trading
    QCOMPARE(rows[2].preClose, 11.2);
    // This line ends in CRLF. If the carriage return stayed in the last field, it would read as 1
    // plus a stray character and the line would be rejected.
    QVERIFY(rows[2].suspended);
}

// Each line has to be refused on its own, without harm to the good lines around it.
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
    // A quoted field must end on its own line. If the open quote ran on, it would swallow the good
    // line that follows, which the test expects to get.
    QTest::newRow("unclosed quote") << QByteArray("600001,SH,\"甲,10.00,10.50,0");
    QTest::newRow("text after a closing quote") << QByteArray("600001,SH,\"甲\"乙,10.00,10.50,0");
    QTest::newRow("quote inside a bare field") << QByteArray("600001,SH,甲\"乙,10.00,10.50,0");
    // The code prefix says sz and the market column says SH. A contradiction is refused; neither
    // side wins.
    QTest::newRow("prefix names another market") << QByteArray("sz600001,SH,甲,10.00,10.50,0");
    // Six empty fields are a malformed line, unlike a truly blank line, which is ignored without a
    // warning.
    QTest::newRow("all fields empty") << QByteArray(",,,,,");
    // Bad encoding within a single line costs only that line. When the header itself cannot be
    // decoded, the whole file is refused, as unusableFileIsAnError_data() shows.
    QTest::newRow("name not UTF-8") << QByteArray("600001,SH,\xbc\xd7,10.00,10.50,0");
}

void TestSimSnapshotCsvReader::malformedLineIsSkippedWithItsNumber()
{
    QFETCH(QByteArray, line);
    const QByteArray text = header.toUtf8() + "600000,SH,浦发银行,10.00,10.50,0\n" + line + "\n000001,SZ,平安银行,11.20,11.30,0\n";
    const QString path = writeFile(QStringLiteral("reader_malformed.csv"), text);
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    // Hides the expected message, and also fails the test if it never comes. So the warning must
    // be logged as well as stored in warnings().
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line 3 skipped")));
    QVERIFY(reader.read(path, rows));
    QCOMPARE(int(rows.size()), 2);
    QCOMPARE(rows[1].code, std::string("000001"));
    QCOMPARE(reader.warnings().size(), 1);
    QVERIFY2(reader.warnings().first().contains(QStringLiteral("line 3 skipped")), qPrintable(reader.warnings().first()));
}

// Covers paths that cannot be read as a file, contents without a usable header, and files where no
// row is left. Having only a header or only bad lines is an error, not an empty success.
void TestSimSnapshotCsvReader::unusableFileIsAnError_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << TestPaths::outputFile(QStringLiteral("reader_missing.csv"));
    QTest::newRow("empty") << writeFile(QStringLiteral("reader_empty.csv"), QByteArray());
    QTest::newRow("other header") << writeFile(QStringLiteral("reader_header.csv"), "code,name,price\n600000,甲,1\n");
    QTest::newRow("a folder") << QDir::tempPath();
    // Never reports an end, so a reader that simply read until the end of the file would not
    // return.
    QTest::newRow("a device without end") << "/dev/zero";
    QTest::newRow("only the header") << writeFile(QStringLiteral("reader_header_only.csv"), header.toUtf8());
    QTest::newRow("every line bad") << writeFile(QStringLiteral("reader_all_bad.csv"),
                                                 header.toUtf8() + "60000,SH,甲,1,1,0\n600001,HK,乙,1,1,0\n");
    QTest::newRow("not UTF-8") << writeFile(QStringLiteral("reader_gbk.csv"),
                                            QByteArray(",\xb4\xfa\xc2\xeb,\xc3\xfb\xb3\xc6\n0,sh600000,\xc6\xd6\n"));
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
    // Clears a leftover of an earlier run, so that the path is certain to be missing.
    QFile::remove(TestPaths::outputFile(QStringLiteral("reader_missing.csv")));
    SimSnapshotCsvReader reader;
    // Starts with one row, and the flag below starts as true, so the checks show that a failed
    // read really empties the vector and reports false.
    std::vector<SimSnapshotRow> rows(1);
    bool read = true;
    {
        // The inner block limits the silence to the read, so messages from the checks after it are
        // printed.
        const QuietWarnings quiet;
        read = reader.read(path, rows);
    }
    QVERIFY(!read);
    QVERIFY(rows.empty());
    QVERIFY2(reader.errorText().contains(path), qPrintable(reader.errorText()));
    QFile::remove(TestPaths::outputFile(QStringLiteral("reader_large.csv")));
}

void TestSimSnapshotCsvReader::overlongLineIsMalformed_data()
{
    QTest::addColumn<int>("excess");     // bytes beyond the cap
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("exactly the cap") << 0 << QByteArray("\n");
    // The line ending does not count towards the cap: a line of exactly the cap is accepted with
    // either ending.
    QTest::newRow("exactly the cap, CRLF") << 0 << QByteArray("\r\n");
    QTest::newRow("one byte more") << 1 << QByteArray("\n");
    QTest::newRow("far more") << SimSnapshotCsvReader::maxLineBytes << QByteArray("\n");
}

void TestSimSnapshotCsvReader::overlongLineIsMalformed()
{
    QFETCH(int, excess);
    QFETCH(QByteArray, lineEnd);
    const QByteArray head("600001,SH,"), tail(",10.00,10.50,0");
    // Pads the name so that the whole line is the cap plus excess bytes long. The parts around it
    // take 10 and 14 bytes, so with an excess of 0 the name has the cap minus 24 bytes. A single
    // letter is used because the cap is in bytes, not characters.
    const QByteArray name(SimSnapshotCsvReader::maxLineBytes + excess - head.size() - tail.size(), 'x');
    const Read r = readBytes(QStringLiteral("reader_long_line.csv"),
                             header.toUtf8() + "600000,SH,甲,10.00,10.50,0\n" + head + name + tail + lineEnd
                                 + "000001,SZ,乙,11.20,11.30,0\n");
    QVERIFY(r.ok);
    // At the cap all three rows are read. Beyond it the long line is dropped, and the line after
    // it must still be found, which needs the rest of the long line to be skipped up to its end.
    QCOMPARE(int(r.rows.size()), excess > 0 ? 2 : 3);
    QCOMPARE(r.rows.back().code, std::string("000001"));
    QCOMPARE(r.warnings.size(), excess > 0 ? 1 : 0);
    if (excess > 0)
        QVERIFY2(r.warnings.first().contains(QStringLiteral("line 3 skipped")) && r.warnings.first().contains(QStringLiteral("64 KiB")),
                 qPrintable(r.warnings.first()));
}

// An instrument is identified by code and market together. A repeat takes over the place of the
// first row instead of being appended, so the order of the others does not change.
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
    // The warning has to name the instrument and both lines, so that the user can find the two
    // entries.
    QVERIFY2(r.warnings.first().contains(QStringLiteral("line 5")) && r.warnings.first().contains(QStringLiteral("600000.SH"))
                 && r.warnings.first().contains(QStringLiteral("line 2")),
             qPrintable(r.warnings.first()));
}

// These lines are well formed, so the row stays, but a price that cannot be used while the stock
// trades earns a warning. A negative or infinite price is different: that makes the line
// malformed.
void TestSimSnapshotCsvReader::unusablePriceIsKeptWithAWarning_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("warned");
    QTest::newRow("zero close") << "600001,SH,甲,10.00,0,0" << true;
    QTest::newRow("zero previous close") << "600001,SH,甲,0,10.00,0" << true;
    // Seventeen significant digits are enough for a double to survive the trip through text, so
    // the reader gets exactly DBL_MAX back.
    QTest::newRow("missing: the largest double") << QStringLiteral("600001,SH,甲,10.00,%1,0").arg(DBL_MAX, 0, 'g', 17) << true;
    QTest::newRow("below 0.00001") << "600001,SH,甲,10.00,0.000001,0" << true;
    // Zero is acceptable here because the stock is suspended; the same close on a trading stock is
    // warned about in the first row of this table.
    QTest::newRow("suspended without a price") << "600001,SH,甲,10.00,0,1" << false;
    QTest::newRow("a cent") << "600001,SH,甲,0.01,0.01,0" << false;
}

void TestSimSnapshotCsvReader::unusablePriceIsKeptWithAWarning()
{
    QFETCH(QString, line);
    QFETCH(bool, warned);
    const Read r = readBytes(QStringLiteral("reader_price.csv"),
                             (header + QStringLiteral("600000,SH,浦发银行,10.00,10.50,0\n") + line + QLatin1Char('\n')).toUtf8());
    QVERIFY(r.ok);
    QCOMPARE(int(r.rows.size()), 2);
    QCOMPARE(r.warnings.size(), warned ? 1 : 0);
    if (warned)
        QVERIFY2(r.warnings.first().contains(QStringLiteral("line 3")) && r.warnings.first().contains(QStringLiteral("600001.SH")),
                 qPrintable(r.warnings.first()));
}

// Each layout describes the same two stocks, so one set of expectations serves them all. Columns
// are matched by their names in the header, not by position.
void TestSimSnapshotCsvReader::columnsAreFoundByName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("columns in another order") << QByteArray("name,close,suspended,code,pre_close,market\n"
                                                            "浦发银行,10.50,0,600000,10.00,SH\n"
                                                            "平安银行,11.30,1,000001,11.20,SZ\n");
    // The first column has an empty name, as pandas writes its index, and industry is unknown to
    // the reader. Both must be ignored without a warning.
    QTest::newRow("extra columns and a pandas index") << QByteArray(",code,market,name,pre_close,close,suspended,industry\n"
                                                                    "0,600000,SH,浦发银行,10.00,10.50,0,银行\n"
                                                                    "1,000001,SZ,平安银行,11.20,11.30,1,银行\n");
    // The byte order mark stands directly before a quoted name. If it were not removed first, the
    // field would not begin with a quote and the code column would not be found.
    QTest::newRow("quoted fields, CRLF, a BOM") << QByteArray("\xEF\xBB\xBF\"code\",\"market\",\"name\",\"pre_close\",\"close\",\"suspended\"\r\n"
                                                              "\"600000\",SH,\"浦发银行\",\"10.00\",10.50,\"0\"\r\n"
                                                              "000001,SZ,\"平安银行\",11.20,\"11.30\",1\r\n");
    // With no market column, the prefix supplies the market, in lower or upper case, and is
    // removed from the code: sh600000 becomes 600000 in SH.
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
    QCOMPARE(r.rows[0].code, std::string("600000"));
    QCOMPARE(r.rows[0].market, std::string("SH"));
    QCOMPARE(QString::fromStdString(r.rows[0].name), QStringLiteral("浦发银行"));
    QCOMPARE(r.rows[0].preClose, 10.0);
    QCOMPARE(r.rows[0].close, 10.5);
    QVERIFY(!r.rows[0].suspended);
    QCOMPARE(r.rows[1].code, std::string("000001"));
    QCOMPARE(r.rows[1].market, std::string("SZ"));
    QCOMPARE(r.rows[1].close, 11.3);
    QVERIFY(r.rows[1].suspended);
}

void TestSimSnapshotCsvReader::akshareSpotQuote()
{
    // The whole-market spot quote as akshare writes it with pandas' to_csv.
    const QByteArray bytes(",代码,名称,最新价,涨跌额,涨跌幅,买入,卖出,昨收,今开,最高,最低,成交量,成交额,时间戳\n"
                           "0,sh600000,浦发银行,10.5,0.5,5.0,10.49,10.5,10.0,10.01,10.6,9.98,35214500,366000000.0,15:00:00\n"
                           "1,sz000001,\"平安银行\",11.3,0.1,0.893,11.29,11.3,11.2,11.2,11.35,11.1,0,0.0,15:00:00\n"
                           "2,bj830799,艾融软件,20.1,0.1,0.5,20.0,20.1,20.0,20.0,20.2,19.9,1000,20100.0,15:00:00\n"   // line 4
                           "3,600004,白云机场,9.0,0.0,0.0,8.99,9.0,9.0,9.0,9.1,8.9,2000,18000.0,15:00:00\n"            // line 5
                           "4,sz300750,*ST甲,180.45,-20.05,-10.0,180.44,180.45,200.5,199.0,201.0,180.45,12000,2165400.0,15:00:00\n");
    // This layout has neither a market nor a suspension column. The market comes from the code
    // prefix, and a volume of 0 marks the second stock as suspended. The previous close and the
    // latest price become preClose and close.
    const Read r = readBytes(QStringLiteral("reader_akshare.csv"), bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Five data lines give three rows: the bj code and the code without a prefix are skipped.
    QCOMPARE(int(r.rows.size()), 3);
    QCOMPARE(r.rows[0].code, std::string("600000"));
    QCOMPARE(r.rows[0].market, std::string("SH"));
    QCOMPARE(r.rows[0].preClose, 10.0);
    QCOMPARE(r.rows[0].close, 10.5);
    QVERIFY(!r.rows[0].suspended);
    QCOMPARE(r.rows[1].market, std::string("SZ"));
    QVERIFY(r.rows[1].suspended);   // no volume
    QCOMPARE(QString::fromStdString(r.rows[2].name), QStringLiteral("*ST甲"));
    QCOMPARE(r.rows[2].preClose, 200.5);
    // Beijing is no market of the dashboard; a bare code names none: neither is guessed.
    QCOMPARE(r.warnings.size(), 2);
    QVERIFY2(r.warnings[0].contains(QStringLiteral("line 4 skipped")), qPrintable(r.warnings[0]));
    QVERIFY2(r.warnings[1].contains(QStringLiteral("line 5 skipped")), qPrintable(r.warnings[1]));
}

void TestSimSnapshotCsvReader::dayColumns_data()
{
    // Row 600000 of each file: open 10.01, high 10.6, low 9.98, volume 35214500, amount 366000000;
    // DBL_MAX stands for a value the file does not give.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<double>>("day"); // open, high, low, volume, amount
    // Expected values in the order open, high, low, volume, amount, whatever the order of the
    // columns in the file.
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
    // Absent columns must give DBL_MAX, because zero is a real value, as the suspended stock in
    // the last case shows.
    QTest::newRow("our layout alone: all missing, not zero") << QByteArray("code,market,name,pre_close,close,suspended\n"
                                                                           "600000,SH,浦发银行,10.00,10.50,0\n")
                                                             << QVector<double>{DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    QTest::newRow("only high and low") << QByteArray("code,market,name,pre_close,close,suspended,high,low\n"
                                                     "600000,SH,浦发银行,10.00,10.50,0,10.6,9.98\n")
                                       << QVector<double>{DBL_MAX, 10.6, 9.98, DBL_MAX, DBL_MAX};
    QTest::newRow("empty fields stay missing") << QByteArray("code,market,name,pre_close,close,suspended,open,high,low,volume,amount\n"
                                                             "600000,SH,浦发银行,10.00,10.50,0,,10.6,9.98,,\n")
                                               << QVector<double>{DBL_MAX, 10.6, 9.98, DBL_MAX, DBL_MAX};
    // The volume of 0 makes this stock suspended, so its zeros are taken as given and bring no
    // warning.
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
    // braces.
    QCOMPARE((QVector<double>{row.open, row.high, row.low, row.volume, row.amount}), day);
    // The suspended case is the one with an open of 0, and its file gives a close of 10.0, hence
    // 10.5 - 0.5. The other files give 10.5, also where the open is missing, since DBL_MAX is not
    // 0.
    QCOMPARE(row.close, 10.5 - (day[0] == 0 ? 0.5 : 0));
}

void TestSimSnapshotCsvReader::badDayValueSkipsTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Text that the message must contain: the column under both its English and its Chinese name,
    // or the complaint about a doubled column.
    QTest::addColumn<QString>("named");
    const QByteArray head("code,market,name,pre_close,close,suspended,open,high,low,volume,amount\n"
                          "600001,SH,甲,10.00,10.50,0,10,10.6,9.9,100,1000\n");
    QTest::newRow("a word for the high") << head + "600002,SH,乙,10.00,10.50,0,10,high,9.9,100,1000\n" << "high (最高)";
    QTest::newRow("a negative volume") << head + "600002,SH,乙,10.00,10.50,0,10,10.6,9.9,-100,1000\n" << "volume (成交量)";
    QTest::newRow("an infinite amount") << head + "600002,SH,乙,10.00,10.50,0,10,10.6,9.9,100,inf\n" << "amount (成交额)";
    // high and 最高 name the same column. The header is refused even though both fields hold 10.6,
    // because the check is on names, not values.
    QTest::newRow("the column twice") << QByteArray("code,market,name,pre_close,close,suspended,high,最高\n600001,SH,甲,10,10.5,0,10.6,10.6\n")
                                      << "appears twice";
}

void TestSimSnapshotCsvReader::badDayValueSkipsTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    const Read r = readBytes(QStringLiteral("reader_day_bad.csv"), bytes);
    // The doubled column is a fault of the header, so the whole file fails and the text is looked
    // for in the error. In the other cases only one line is lost and the text is in its warning.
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

QTEST_GUILESS_MAIN(TestSimSnapshotCsvReader)
#include "tst_simsnapshotcsvreader.moc"
