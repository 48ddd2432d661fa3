#include "SimSnapshotCsvReader.h"

#include "TestPaths.h"

#include <QtTest>

namespace {
const QString header = QStringLiteral("code,market,name,pre_close,close,suspended\n");

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TestPaths::outputFile(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}
} // namespace

class TestSimSnapshotCsvReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsRows();
    void malformedLineIsSkippedWithItsNumber_data();
    void malformedLineIsSkippedWithItsNumber();
    void unusableFileIsAnError_data();
    void unusableFileIsAnError();
};

void TestSimSnapshotCsvReader::readsRows()
{
    const QByteArray text = QByteArray("\xEF\xBB\xBF") + header.toUtf8()
        + "600000,SH,浦发银行,10.00,10.50,0\n"
          "\n"
          "300750,SZ,*ST甲,200.5,180.45,\n"
          "000001,SZ,平安银行, 11.2 ,11.2,1\r\n";
    const QString path = writeFile(QStringLiteral("reader_rows.csv"), text);
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    QVERIFY(reader.read(path, rows));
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
    QVERIFY(rows[2].suspended);
}

void TestSimSnapshotCsvReader::malformedLineIsSkippedWithItsNumber_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("too few fields") << "600001,SH,甲,10.00,10.50";
    QTest::newRow("too many fields") << "600001,SH,甲,乙,10.00,10.50,0";
    QTest::newRow("code not six digits") << "60001,SH,甲,10.00,10.50,0";
    QTest::newRow("unknown market") << "600001,HK,甲,10.00,10.50,0";
    QTest::newRow("price not a number") << "600001,SH,甲,ten,10.50,0";
    QTest::newRow("empty close") << "600001,SH,甲,10.00,,0";
    QTest::newRow("negative price") << "600001,SH,甲,-1,10.50,0";
    QTest::newRow("infinite price") << "600001,SH,甲,inf,10.50,0";
    QTest::newRow("suspension not 0 or 1") << "600001,SH,甲,10.00,10.50,yes";
}

void TestSimSnapshotCsvReader::malformedLineIsSkippedWithItsNumber()
{
    QFETCH(QString, line);
    const QString text = header + QStringLiteral("600000,SH,浦发银行,10.00,10.50,0\n") + line
        + QStringLiteral("\n000001,SZ,平安银行,11.20,11.30,0\n");
    const QString path = writeFile(QStringLiteral("reader_malformed.csv"), text.toUtf8());
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line 3 skipped")));
    QVERIFY(reader.read(path, rows));
    QCOMPARE(int(rows.size()), 2);
    QCOMPARE(rows[1].code, std::string("000001"));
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
}

void TestSimSnapshotCsvReader::unusableFileIsAnError()
{
    QFETCH(QString, path);
    QFile::remove(TestPaths::outputFile(QStringLiteral("reader_missing.csv")));
    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows(1);
    QVERIFY(!reader.read(path, rows));
    QVERIFY(rows.empty());
    QVERIFY2(reader.errorText().contains(path), qPrintable(reader.errorText()));
}

QTEST_GUILESS_MAIN(TestSimSnapshotCsvReader)
#include "tst_simsnapshotcsvreader.moc"
