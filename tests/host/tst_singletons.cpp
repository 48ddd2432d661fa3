// SPDX-License-Identifier: MIT
#include "CExchangeClient.h"
#include "CFormulaManager.h"
#include "CFormulaOperateManager.h"
#include "CMarketDataSource.h"
#include "CSingletonT.h"
#include "CStockManager.h"

#include <QtTest>

// Checks that the singleton accessors give a usable object before the host installs one, that an
// installed object replaces the built-in one until it is removed, and that the built-in ones
// answer with empty results.
class TestSingletons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builtInUntilInstalled();
    void neutralDefaults();
};

void TestSingletons::builtInUntilInstalled()
{
    CFormulaManager* builtIn = CSingletonT<CFormulaManager>::instance();
    QVERIFY(builtIn);
    CFormulaManager mine;
    CSingletonT<CFormulaManager>::setInstance(&mine);
    QCOMPARE(CSingletonT<CFormulaManager>::instance(), &mine);
    // Passing null brings back the same built-in object as before. It also has to happen before
    // mine goes out of scope, or the singleton would keep a pointer to a dead local.
    CSingletonT<CFormulaManager>::setInstance(nullptr);
    QCOMPARE(CSingletonT<CFormulaManager>::instance(), builtIn);

    QVERIFY(CManualSingletonT<CExchangeClient>::instance());
}

void TestSingletons::neutralDefaults()
{
    QVERIFY(!CSingletonT<CFormulaOperateManager>::instance()->getFormula(QStringLiteral("规模风向标")));
    QVERIFY(!CSingletonT<CStockManager>::instance()->getInstrumentDetail(QStringLiteral("SH000300")));
    UF::CMarketDataSource::WholeQuote quotes;
    // Both markets are requested with empty lists, and quotes must stay empty.
    CSingletonT<UF::CMarketDataSource>::instance()->getWholeQuoter({{"SH", {}}, {"SZ", {}}}, quotes);
    QVERIFY(quotes.empty());
    UF::CMarketDataSource* source = CSingletonT<UF::CMarketDataSource>::instance();
    // Even without real data the previous trade date must come strictly before the last one.
    QVERIFY(source->getMarketPreviousTradeDate("SH", 1) < source->getMarketLastTradeDate("SH"));
}

QTEST_GUILESS_MAIN(TestSingletons)
#include "tst_singletons.moc"
