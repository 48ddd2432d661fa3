// SPDX-License-Identifier: MIT
// The shared test fakes: other units' tests read their records to check call
// order and arguments, and their callbacks re-enter the fakes (a data object
// unrequesting from its destructor), so a fake must record every argument and
// never run or release a callback while it holds its own lock.
#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"
#include "FakeMarketDataSource.h"
#include "FakeSectorManager.h"
#include "FakeStockManager.h"
#include "ManualStrandEngine.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace {

// True when `probe` can run on another thread while the caller waits: it
// cannot if the caller holds a lock that `probe` needs. The future lives in
// `slot`, outside the caller, so a probe still blocked is waited for only
// after the caller has let go of its lock.
bool runsBesideCaller(std::future<void>& slot, const std::function<void()>& probe)
{
    slot = std::async(std::launch::async, probe);
    return slot.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// Runs `onEnd` when the last copy of the callback that holds it goes.
struct EndProbe
{
    std::function<void()> onEnd;
    ~EndProbe()
    {
        if (onEnd)
            onEnd();
    }
};

CFormulaParam paramWithId(const std::string& id)
{
    CFormulaParam p;
    p.requestId = id;
    p.code = QStringLiteral("000300");
    return p;
}

} // namespace

class tst_TestFakes : public QObject
{
    Q_OBJECT
private slots:
    void recordsEveryCallWithItsArguments();
    void callbacksRunOutsideTheFakesLock_data();
    void callbacksRunOutsideTheFakesLock();
};

void tst_TestFakes::recordsEveryCallWithItsArguments()
{
    FakeStockManager stocks;
    auto instrument = std::make_shared<CInstrumentDetail>();
    int day = 1771862400;
    stocks.getStartEndTime(instrument, day);
    QCOMPARE(stocks.startEndInstruments().size(), 1);
    QCOMPARE(stocks.startEndInstruments().first(), instrument);

    FakeFormulaOperateManager formulas;
    formulas.genLuaFormula(QStringLiteral("MA(C,5)"), QStringLiteral("F1"));
    QCOMPARE(formulas.calls(), QStringList{QStringLiteral("genLuaFormula:F1")});
    QCOMPARE(formulas.genLuaSources(), QStringList{QStringLiteral("MA(C,5)")});

    FakeSectorManager sectors;
    QList<std::shared_ptr<CInstrumentDetail>> members;
    sectors.getSectorStockList(QStringLiteral("沪深300"), members);
    QCOMPARE(sectors.sectorsAsked(), QStringList{QStringLiteral("沪深300")});

    FakeMarketDataSource source;
    source.getMarketLastTradeDate("SH");
    source.getMarketPreviousTradeDate("SH", 1);
    QCOMPARE(source.dateCalls(), (QStringList{QStringLiteral("getMarketLastTradeDate:SH"),
                                              QStringLiteral("getMarketPreviousTradeDate:SH:1")}));

    ManualStrandEngine engine;
    engine.getStrand("make_money");
    QCOMPARE(engine.strandNames(), std::vector<std::string>{"make_money"});
}

void tst_TestFakes::callbacksRunOutsideTheFakesLock_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("history callback") << QStringLiteral("history");
    QTest::newRow("live callback") << QStringLiteral("live");
    QTest::newRow("callbacks released") << QStringLiteral("release");
    QTest::newRow("callbacks released on unrequest") << QStringLiteral("unrequest");
    QTest::newRow("cleared") << QStringLiteral("clear");
    QTest::newRow("market-data answer") << QStringLiteral("answer");
}

void tst_TestFakes::callbacksRunOutsideTheFakesLock()
{
    QFETCH(QString, path);
    FakeFormulaManager manager;
    FakeMarketDataSource source;
    std::future<void> probe;
    bool reached = false;
    bool besideCaller = false;
    const auto probeManager = [&] {
        reached = true;
        besideCaller = runsBesideCaller(probe, [&] { manager.requestCount(); });
    };

    if (path == QLatin1String("answer")) {
        source.requestTodayAsync(ProxyDefault, TSMetaInfo(), TRegionInfo(), [&](int, int, const UF::CMarketDataSource::QuoteMap&) {
            reached = true;
            besideCaller = runsBesideCaller(probe, [&] { source.requestCount(); });
        });
        source.answer(0, {});
    } else {
        QVector<CFormulaParam> params{paramWithId("id-1")};
        auto end = std::make_shared<EndProbe>();
        end->onEnd = probeManager;
        const bool byCall = path == QLatin1String("history") || path == QLatin1String("live");
        CFormulaManager::HistoryCallback history = [&, end](std::shared_ptr<RPCFormulaMetaResult>, std::shared_ptr<RPCFormulaResult>,
                                                          QString, int, QString, bool) { probeManager(); };
        CFormulaManager::InstantCallback instant = [&, end](int, QString, std::shared_ptr<RPCFormulaInstantResult>) { probeManager(); };
        manager.requestFormulas(params, history, instant);
        history.clear();
        instant.clear();
        if (byCall)
            end->onEnd = nullptr;
        end.reset();

        if (path == QLatin1String("history"))
            manager.deliverHistory(QStringLiteral("id-1"), std::make_shared<RPCFormulaMetaResult>(), std::make_shared<RPCFormulaResult>());
        else if (path == QLatin1String("live"))
            manager.deliverInstant(QStringLiteral("id-1"), 1, std::make_shared<RPCFormulaInstantResult>());
        else if (path == QLatin1String("release"))
            manager.releaseCallbacks();
        else if (path == QLatin1String("unrequest")) {
            manager.setReleaseOnUnrequest(true);
            manager.unrequestFormulas({QStringLiteral("id-1")});
        } else
            manager.clear();
    }
    QVERIFY2(reached, "the callback or its release never ran");
    QVERIFY2(besideCaller, "the fake held its lock while running or releasing the callback");
}

QTEST_GUILESS_MAIN(tst_TestFakes)
#include "tst_testfakes.moc"
