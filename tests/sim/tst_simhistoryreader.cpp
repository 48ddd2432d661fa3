// SPDX-License-Identifier: MIT
#include "SimHistoryReader.h"

#include <QtTest>

#include <algorithm>

namespace {
const QByteArray dailyHeader("日期,股票代码,股票名称,开盘价,收盘价,最高价,最低价,成交量(股)\n");
const QByteArray goodLine("20260213,000001,平安银行,10.96,10.91,10.99,10.9,55504700.0\n");

// Bytes of a literal, NUL bytes included.
template<int N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the NUL the compiler adds after a literal, so N - 1 is the length as written.
    // Passing the length keeps a NUL inside the text; a QByteArray made from the pointer alone
    // would end at the first one.
    return QByteArray(text, N - 1);
}

// Keeps the reader's warning output out of the test log; its warnings() are checked instead.
class QuietWarnings
{
public:
    // The message handler is one setting for the whole process, so the earlier one is kept for the
    // destructor to put back.
    QuietWarnings() : m_previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietWarnings() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

// One closing file of 2026-02-13 in a folder of its own.
class HistoryFile
{
public:
    // m_dir is declared before m_path and so is made first; swapping the two members would build
    // the path from a folder that does not exist yet. The temporary folder goes away with this
    // object, so it must outlive the read.
    explicit HistoryFile(const QByteArray& bytes) : m_path(m_dir.filePath(QStringLiteral("20260213.csv")))
    {
        // A short write or a failed flush leaves m_written false, so a test can tell a disk
        // problem from a fault of the reader.
        QFile file(m_path);
        m_written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }
    bool written() const { return m_written; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_written = false;
};
} // namespace

// Both tests are driven by data rows. The second writes a real file holding a header, a good line
// and the line under test, then looks at both the rows that were kept and the warning for the one
// that was dropped.
class TestSimHistoryReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseDate_data();
    void parseDate();
    void dropsMalformedLine_data();
    void dropsMalformedLine();
};

void TestSimHistoryReader::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    QTest::newRow("yyyyMMdd") << QStringLiteral("20260213") << QDate(2026, 2, 13);
    QTest::newRow("yyyy-MM-dd") << QStringLiteral("2026-02-13") << QDate(2026, 2, 13);
    QTest::newRow("padded") << QStringLiteral(" 20260213 ") << QDate(2026, 2, 13);
    // Eight digits in the right form are not enough: February 2026 ends on the 28th. The expected
    // value is a null QDate, which equals another null one.
    QTest::newRow("no such day") << QStringLiteral("20260230") << QDate();
    QTest::newRow("seven digits") << QStringLiteral("2026021") << QDate();
    QTest::newRow("single-digit month") << QStringLiteral("2026-2-13") << QDate();
    // A sign is no digit: the year 26 of "+0260213" would make a typo the file's day.
    QTest::newRow("plus sign") << QStringLiteral("+0260213") << QDate();
    QTest::newRow("minus sign") << QStringLiteral("-0260213") << QDate();
    QTest::newRow("signed dashed") << QStringLiteral("+026-02-13") << QDate();
    QTest::newRow("space in the day") << QStringLiteral("202602 3") << QDate();
    QTest::newRow("full-width digits") << QStringLiteral("２０２６０２１３") << QDate();
}

void TestSimHistoryReader::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(SimHistoryReader::parseDate(text), date);
}

void TestSimHistoryReader::dropsMalformedLine_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("seven fields") << QByteArray("20260213,000002,万科A,4.95,4.97,4.99,4.88\n");
    QTest::newRow("five-digit code") << QByteArray("20260213,00002,万科A,4.95,4.97,4.99,4.88,224573200.0\n");
    QTest::newRow("Beijing code") << QByteArray("20260213,830799,艾融软件,4.95,4.97,4.99,4.88,224573200.0\n");
    // This line is complete in itself; its date differs from the 20260213 that names the file.
    QTest::newRow("another day") << QByteArray("20260212,000002,万科A,4.95,4.97,4.99,4.88,224573200.0\n");
    // The close is empty while the volume is above zero, so the line cannot pass for a day without
    // trading.
    QTest::newRow("no close on a traded day") << QByteArray("20260213,000002,万科A,4.95,,4.99,4.88,224573200.0\n");
    // A NUL byte must not cut a field short into a value that passes.
    QTest::newRow("NUL in the close") << bytes("20260213,000002,万科A,4.95,4.\0" "97,4.99,4.88,224573200.0\n");
    // Cut at the NUL, this field would read 000002, a well-formed code.
    QTest::newRow("NUL after the code") << bytes("20260213,000002\0" "9,万科A,4.95,4.97,4.99,4.88,224573200.0\n");
    // The literal is split because \0 followed by 24 would be read as the single octal escape
    // \024. Cut at the NUL, the volume would be 0.
    QTest::newRow("NUL in the volume") << bytes("20260213,000002,万科A,4.95,4.97,4.99,4.88,0\0" "24573200.0\n");
    QTest::newRow("NUL in the name") << bytes("20260213,000002,万\0科A,4.95,4.97,4.99,4.88,224573200.0\n");
}

void TestSimHistoryReader::dropsMalformedLine()
{
    QFETCH(QByteArray, line);
    const HistoryFile file(dailyHeader + goodLine + line);
    QVERIFY(file.written());

    SimHistoryReader reader;
    SimHistoryReader::Days days;
    {
        // The block ends before the checks, so later messages reach the log again. If the read
        // fails, QVERIFY2 returns from the function and the destructor still restores the handler.
        const QuietWarnings quiet;
        QVERIFY2(reader.read({file.path()}, QDate(2026, 2, 24), days), qPrintable(reader.errorText()));
    }
    // One day with one row shows that the bad line went alone: the good line before it and the
    // file itself are still accepted.
    QCOMPARE(int(days.size()), 1);
    QCOMPARE(days.begin()->first, QDate(2026, 2, 13));
    const std::vector<SimSnapshotRow>& rows = days.begin()->second;
    QCOMPARE(int(rows.size()), 1);
    QCOMPARE(QString::fromStdString(rows[0].code()), QStringLiteral("000001"));
    const QString warning = file.path() + QStringLiteral(": line 3 skipped: ");
    const QStringList warnings = reader.warnings();
    QVERIFY2(std::any_of(warnings.cbegin(), warnings.cend(), [&](const QString& w) { return w.startsWith(warning); }),
             qPrintable(warnings.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestSimHistoryReader)
#include "tst_simhistoryreader.moc"
