// SPDX-License-Identifier: MIT
#include "StockTypeCenter.h"

#include <QtTest>

// Checks how StockTypeCenter::isTypedStock sorts stocks into boards using only the market and the
// code. Each row of classify_data gives a type, a market, a code and the expected answer, and
// classify runs once for each row. Rows that should match sit beside near misses from a
// neighbouring board or the other market.
class TestStockTypeCenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void classify_data();
    void classify();
};

void TestStockTypeCenter::classify_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("expected");

    // Stored as int because the column is int and Qt Test requires row values to have the column's
    // type. The casts further down serve the same purpose.
    const int a = StockTypeCenter::TypeAShare;
    for (const char* c : {"600000", "601318", "603259", "605499", "688981", "689009"})
        QTest::addRow("A-share SH %s", c) << a << "SH" << c << true;
    for (const char* c : {"000001", "001979", "002594", "003816", "300750", "301236", "302132"})
        QTest::addRow("A-share SZ %s", c) << a << "SZ" << c << true;
    // The market matters as much as the code: 000001 is an A-share on SZ but an index on SH.
    QTest::newRow("SH index is no A-share") << a << "SH" << "000001" << false;
    QTest::newRow("B-share") << a << "SH" << "900901" << false;
    QTest::newRow("SZ fund") << a << "SZ" << "159915" << false;
    QTest::newRow("SZ code on SH") << a << "SH" << "300750" << false;
    // 600 has the right leading digits but is not a full six-digit code, so the prefix alone must
    // not be enough.
    QTest::newRow("short code") << a << "SH" << "600" << false;

    QTest::newRow("Shanghai A") << int(StockTypeCenter::TypeShanghaiA) << "SH" << "600000" << true;
    // The types overlap: 688981 counts as an A-share, as Shanghai A and as STAR.
    QTest::newRow("Shanghai A, STAR") << int(StockTypeCenter::TypeShanghaiA) << "SH" << "688981" << true;
    QTest::newRow("Shanghai A, SZ stock") << int(StockTypeCenter::TypeShanghaiA) << "SZ" << "000001" << false;
    QTest::newRow("Shenzhen A") << int(StockTypeCenter::TypeShenzhenA) << "SZ" << "300750" << true;
    QTest::newRow("Shenzhen A, SH stock") << int(StockTypeCenter::TypeShenzhenA) << "SH" << "600000" << false;
    QTest::newRow("SME 002") << int(StockTypeCenter::TypeSmeBoard) << "SZ" << "002594" << true;
    QTest::newRow("SME 003") << int(StockTypeCenter::TypeSmeBoard) << "SZ" << "003816" << true;
    // Being an SZ A-share is not enough here; the code must begin with 002 or 003.
    QTest::newRow("SME, main board") << int(StockTypeCenter::TypeSmeBoard) << "SZ" << "000001" << false;
    for (const char* c : {"300750", "301236", "302132"})
        QTest::addRow("ChiNext %s", c) << int(StockTypeCenter::TypeChiNext) << "SZ" << c << true;
    QTest::newRow("ChiNext, SME") << int(StockTypeCenter::TypeChiNext) << "SZ" << "002594" << false;
    QTest::newRow("STAR 688") << int(StockTypeCenter::TypeStarBoard) << "SH" << "688981" << true;
    QTest::newRow("STAR 689") << int(StockTypeCenter::TypeStarBoard) << "SH" << "689009" << true;
    QTest::newRow("STAR, main board") << int(StockTypeCenter::TypeStarBoard) << "SH" << "600000" << false;
    // Risk warning status cannot be read from a code, so the answer is false.
    QTest::newRow("risk warning unknown by code") << int(StockTypeCenter::TypeRiskWarning) << "SH" << "600000" << false;
    // 42 matches none of the types tested here, and an unknown type answers false even for a valid
    // stock.
    QTest::newRow("unknown type") << 42 << "SH" << "600000" << false;
}

void TestStockTypeCenter::classify()
{
    QFETCH(int, type);
    QFETCH(QString, market);
    QFETCH(QString, code);
    QFETCH(bool, expected);
    // A new object for each row, so no answer can depend on an earlier query.
    StockTypeCenter center;
    QCOMPARE(center.isTypedStock(type, market.toStdString(), code.toStdString()), expected);
}

QTEST_GUILESS_MAIN(TestStockTypeCenter)
#include "tst_stocktypecenter.moc"
