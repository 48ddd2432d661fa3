// SPDX-License-Identifier: MIT
#include "SimFormulaBook.h"
#include "SimFormulaService.h"
#include "SimMarket.h"
#include "SimTradingClock.h"

#include "ExchangeTime.h"

#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace {
const QDate tuesday(2026, 12, 22);
// Handed to the service in init(). Tests that expect silence wait three or four times this long
// before they look at the deliveries.
constexpr int liveMs = 40;

// One record serves both callbacks. A history delivery fills bars and flag, a live bar fills mode
// and time, and the fields of the other kind keep their defaults.
struct Delivery
{
    bool history = false;
    int mode = 0;
    QString id;
    int bars = 0;
    qint64 time = 0;
    double first = 0;    // output 0: last history value, or the bar's value
    bool flag = false;
};

// Collects what the service delivers, from any thread.
struct Recorder
{
    // Guards the fields below, since callbacks may write them on a worker thread while the test
    // thread reads. all() hands out a copy, so callers can loop without the lock, but tests that
    // read meta or result directly must take the mutex themselves.
    mutable std::mutex mutex;
    QVector<Delivery> deliveries;
    std::shared_ptr<RPCFormulaMetaResult> meta;
    std::shared_ptr<RPCFormulaResult> result;
    std::function<void(const QString&)> onHistory;

    int count() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return deliveries.size();
    }
    QVector<Delivery> all() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return deliveries;
    }
};

// Runs a function when the last callback copy that holds it is released.
struct ReleaseProbe
{
    std::function<void()> onRelease;
    ~ReleaseProbe()
    {
        if (onRelease)
            onRelease();
    }
};

// A name found in the book is replaced by that formula's source text; any other text goes through
// unchanged, which is how a test sends an unknown formula. The default demand of 3 brings history
// and live bars, while 1 is used for history alone.
CFormulaParam param(const QString& formula, const QString& id, int demand = 3, const std::string& extra = std::string())
{
    CFormulaParam p;
    p.market = QStringLiteral("SH");
    p.code = QStringLiteral("000300");
    p.formula = SimFormulaBook::byName(formula) ? SimFormulaBook::byName(formula)->source : formula;
    p.requestId = id.toStdString();
    p.dataDemand = demand;
    if (!extra.empty())
        p.extraCodes.push_back(extra);
    return p;
}

// Both callbacks capture rec and probe by value, so rec.use_count() stays above 1 while any copy
// of either callback exists. Tests rely on this: a count of 1 proves that the service has let
// everything go. All formulas in params share the same pair of callbacks.
void subscribe(SimFormulaService& service, QVector<CFormulaParam> params, const std::shared_ptr<Recorder>& rec,
               const std::shared_ptr<ReleaseProbe>& probe = nullptr)
{
    CFormulaManager::HistoryCallback history = [rec, probe](const std::shared_ptr<RPCFormulaMetaResult>& meta,
                                                            const std::shared_ptr<RPCFormulaResult>& result,
                                                            const QString& id, int, const QString&, bool flag) {
        Delivery d;
        d.history = true;
        d.id = id;
        d.bars = result->times.size();
        // last() must not be called on an empty vector, so a result without outputs or without
        // bars records 0.
        d.first = result->values.isEmpty() || result->values[0].isEmpty() ? 0 : result->values[0].last();
        d.flag = flag;
        std::function<void(const QString&)> hook;
        {
            std::lock_guard<std::mutex> lock(rec->mutex);
            rec->meta = meta;
            rec->result = result;
            rec->deliveries.append(d);
            // The hook is copied under the lock but called after it is released, because it may
            // call back into the service. Holding the mutex during that call could block another
            // delivery that needs to record itself.
            hook = rec->onHistory;
        }
        if (hook)
            hook(id);
    };
    CFormulaManager::InstantCallback instant = [rec, probe](int mode, const QString& id,
                                                            const std::shared_ptr<RPCFormulaInstantResult>& bar) {
        Delivery d;
        d.mode = mode;
        d.id = id;
        d.time = bar->time;
        d.first = bar->values.value(0);
        std::lock_guard<std::mutex> lock(rec->mutex);
        rec->deliveries.append(d);
    };
    service.requestFormulas(params, history, instant);
}
} // namespace

class TestSimFormulaService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void historyDescribesEveryOutput();
    void liveBarsFollowTheClock();
    void bullBearFollowsTheSelectedIndex_data();
    void bullBearFollowsTheSelectedIndex();
    void unknownFormulaIsNotAnswered();
    void unrequestStopsDeliveryAndReleasesCallbacks();
    void releasedCallbackMayCallIn();
    void callbackMayUnrequestItsOwnId();
    void historyOnlyRequestEndsAfterHistory();
    void newTradingDaySendsFreshHistory();
    void destroyingTheServiceWhileDeliveringReleasesAll();

private:
    std::unique_ptr<SimMarket> market;
    std::unique_ptr<SimTradingClock> clock;
    std::unique_ptr<SimFormulaService> service;
};

void TestSimFormulaService::init()
{
    // The clock stands at 10:00 with speed 0, so time moves only when a test calls clock->set(),
    // and expected bars can be worked out exactly.
    market = std::make_unique<SimMarket>(42, tuesday);
    clock = std::make_unique<SimTradingClock>(UF::ExchangeTime::at(tuesday, QTime(10, 0)), 0);
    service = std::make_unique<SimFormulaService>(*market, *clock, liveMs);
}

void TestSimFormulaService::cleanup()
{
    // The service was built on references to the market and the clock, so it has to go before
    // them.
    service.reset();
    clock.reset();
    market.reset();
}

void TestSimFormulaService::historyDescribesEveryOutput()
{
    auto rec = std::make_shared<Recorder>();
    subscribe(*service, {param(QStringLiteral("涨停家数变化"), QStringLiteral("a"))}, rec);
    QTRY_VERIFY(rec->count() >= 1);
    const Delivery first = rec->all().first();
    QVERIFY(first.history);
    QCOMPARE(first.id, QStringLiteral("a"));
    QVERIFY(first.flag);
    QCOMPARE(first.bars, 31);   // 9:30 ... 10:00

    // meta and result are read directly here, so the lock is held to the end of the test; a
    // delivery arriving meanwhile waits in its callback.
    std::lock_guard<std::mutex> lock(rec->mutex);
    const auto& outputs = rec->meta->outputs;
    QCOMPARE(outputs.size(), 4);
    QCOMPARE(outputs[0].name, QStringLiteral("上涨家数"));
    QCOMPARE(outputs[0].style, int(SimFormulaBook::StyleLine));
    QCOMPARE(outputs[2].style, int(SimFormulaBook::StyleVolumeStick));
    for (int i = 0; i < outputs.size(); ++i) {
        // Outputs, columns and series map one to one: output i reads only column i, and column i
        // belongs to series i.
        QCOMPARE(outputs[i].columns, QVector<int>{i});
        QCOMPARE(rec->result->columnSeries.value(i), i);
        QCOMPARE(rec->result->values[i].size(), 31);
    }
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(rec->result->times.first(), UF::ExchangeTime::timeZone()), UF::ExchangeTime::at(tuesday, QTime(9, 30)));
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(rec->result->times.last(), UF::ExchangeTime::timeZone()), UF::ExchangeTime::at(tuesday, QTime(10, 0)));
    const auto day = market->day();
    // Bar 30 is the 10:00 bar, the last of the 31. The clock stands exactly on its closing minute,
    // so it must equal the market's full value for slot 30 with nothing interpolated.
    QCOMPARE(rec->result->values[0][30], day->series(SimMarketDay::RisingCount, 30));
    QCOMPARE(rec->result->values[3][30], day->series(SimMarketDay::LimitDownCount, 30));
}

void TestSimFormulaService::liveBarsFollowTheClock()
{
    auto rec = std::make_shared<Recorder>();
    subscribe(*service, {param(QStringLiteral("规模风向标"), QStringLiteral("v"))}, rec);
    QTRY_VERIFY(rec->count() >= 1);
    // The forming minute keeps being refreshed while the clock stands.
    QTRY_VERIFY(rec->count() >= 3);
    // mid(1) skips the history delivery; what follows must be updates of the 10:00 bar and no
    // appended bars.
    for (const Delivery& d : rec->all().mid(1)) {
        QCOMPARE(d.mode, int(CFormulaManager::ModeUpdateLast));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(d.time, UF::ExchangeTime::timeZone()), UF::ExchangeTime::at(tuesday, QTime(10, 0)));
    }

    const int before = rec->count();
    clock->set(UF::ExchangeTime::at(tuesday, QTime(10, 2, 30)));
    // The jump from 10:00 to 10:02:30 calls for four deliveries: a last update of 10:00, then
    // appends for 10:01, 10:02 and 10:03.
    QTRY_VERIFY(rec->count() >= before + 4);
    const QVector<Delivery> all = rec->all();
    // The first append is searched for and not assumed to sit at index before, since another
    // refresh of 10:00 can slip in between reading the count and moving the clock.
    int firstAppend = 0;
    while (firstAppend < all.size() && all[firstAppend].mode != CFormulaManager::ModeAppend)
        ++firstAppend;
    QVERIFY(firstAppend >= before);
    QVERIFY(all.size() >= firstAppend + 3);
    // The old minute is closed first, then one new bar per minute passed: 10:01, 10:02, 10:03 (forming).
    QCOMPARE(all[firstAppend - 1].mode, int(CFormulaManager::ModeUpdateLast));
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(all[firstAppend - 1].time, UF::ExchangeTime::timeZone()).time(), QTime(10, 0));
    const QTime appended[] = {QTime(10, 1), QTime(10, 2), QTime(10, 3)};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(all[firstAppend + i].mode, int(CFormulaManager::ModeAppend));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(all[firstAppend + i].time, UF::ExchangeTime::timeZone()).time(), appended[i]);
    }
    const auto day = market->day();
    // Slot 30 is 10:00, so 10:01 is slot 31. That minute has already passed, so its bar carries
    // the full series value.
    QCOMPARE(all[firstAppend].first, day->series(SimMarketDay::LargeCapChange, 31));
    // 10:02:30 is half way through the 10:03 bar.
    const double v32 = day->series(SimMarketDay::LargeCapChange, 32), v33 = day->series(SimMarketDay::LargeCapChange, 33);
    // The forming bar runs from the 10:02 value (slot 32) to the 10:03 value (slot 33). With 30 of
    // 60 seconds gone it must be their midpoint.
    QCOMPARE(all[firstAppend + 2].first, v32 + (v33 - v32) * 0.5);
}

// Each row pairs a further code with the index number whose series must be delivered. An empty
// code adds no entry to extraCodes, leaving the 000300 that param() sets, so that row must give
// the same index as the explicit CSI 300 row.
void TestSimFormulaService::bullBearFollowsTheSelectedIndex_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<int>("index");
    QTest::newRow("ChiNext index") << QStringLiteral("SH399006") << 2;
    QTest::newRow("CSI 300") << QStringLiteral("SH000300") << 3;
    QTest::newRow("no further code: the request's own") << QString() << 3;
    QTest::newRow("Shanghai composite") << QStringLiteral("SH000001") << 0;
    QTest::newRow("whole market, the selector's first choice") << QStringLiteral("SHFFFFFF") << 4;
    QTest::newRow("unknown index: the whole market") << QStringLiteral("SH123456") << 4;
}

void TestSimFormulaService::bullBearFollowsTheSelectedIndex()
{
    QFETCH(QString, extra);
    QFETCH(int, index);
    auto rec = std::make_shared<Recorder>();
    subscribe(*service, {param(QStringLiteral("多空对比"), QStringLiteral("b"), 3, extra.toStdString())}, rec);
    QTRY_VERIFY(rec->count() >= 1);
    // The first delivery is the history, and its recorded value is the last bar of output 0, hence
    // slot 30.
    QCOMPARE(rec->all().first().first, market->day()->indexSeries(index, SimMarketDay::IndexBull, 30));
}

void TestSimFormulaService::unknownFormulaIsNotAnswered()
{
    auto rec = std::make_shared<Recorder>();
    // The known formula travels in the same request as a marker: once "y" has been answered, the
    // request has been handled, and continued silence for "x" means more than a slow start.
    subscribe(*service, {param(QStringLiteral("no such formula"), QStringLiteral("x")),
                         param(QStringLiteral("全市场资金流向"), QStringLiteral("y"))}, rec);
    QTRY_VERIFY(rec->count() >= 1);
    QTest::qWait(3 * liveMs);
    for (const Delivery& d : rec->all())
        QCOMPARE(d.id, QStringLiteral("y"));
    // The unknown formula must not stay behind as a subscription either.
    QCOMPARE(service->subscriptionCount(), 1);
}

void TestSimFormulaService::unrequestStopsDeliveryAndReleasesCallbacks()
{
    auto rec = std::make_shared<Recorder>();
    subscribe(*service, {param(QStringLiteral("陆港通监控"), QStringLiteral("n")),
                         param(QStringLiteral("沪深港通监控"), QStringLiteral("s"))}, rec);
    QTRY_VERIFY(rec->count() >= 2);
    // Shows that the service really holds the callbacks now; otherwise the later count of 1 would
    // prove nothing.
    QVERIFY(rec.use_count() > 1);
    service->unrequestFormulas({QStringLiteral("n"), QStringLiteral("s")});
    // This is polled because a delivery still under way may hold a callback copy for a moment
    // after the unrequest. Once the count is 1 no callback is left to write to rec, so the number
    // read below is final.
    QTRY_COMPARE(rec.use_count(), long(1));
    QCOMPARE(service->subscriptionCount(), 0);
    const int settled = rec->count();
    // Five new minutes would give any surviving subscription bars to deliver, so the unchanged
    // count is meaningful.
    clock->set(UF::ExchangeTime::at(tuesday, QTime(10, 5)));
    QTest::qWait(4 * liveMs);
    QCOMPARE(rec->count(), settled);
}

void TestSimFormulaService::releasedCallbackMayCallIn()
{
    // Like a data object whose destructor withdraws its ids: the service must
    // not hold its lock while it lets the last callback go.
    auto rec = std::make_shared<Recorder>();
    std::atomic<bool> released{false};
    auto probe = std::make_shared<ReleaseProbe>();
    SimFormulaService* s = service.get();
    probe->onRelease = [s, &released] {
        s->unrequestFormulas({QStringLiteral("l")});
        released = true;
    };
    subscribe(*service, {param(QStringLiteral("规模风向标"), QStringLiteral("l"))}, rec, probe);
    // Drops the test's own reference, leaving the probe owned by the callbacks alone. Otherwise it
    // could not fire before the test returns.
    probe.reset();
    QTRY_VERIFY(rec->count() >= 1);
    service->unrequestFormula(QStringLiteral("l"));
    // The probe sets the flag after its call into the service returns, so a deadlock in that call
    // shows up here as a timeout.
    QTRY_VERIFY(released.load());
}

void TestSimFormulaService::callbackMayUnrequestItsOwnId()
{
    auto rec = std::make_shared<Recorder>();
    SimFormulaService* s = service.get();
    // The subscription is withdrawn from inside its own history callback, while the service is
    // still delivering to it.
    rec->onHistory = [s](const QString& id) { s->unrequestFormula(id); };
    subscribe(*service, {param(QStringLiteral("强势股持续热度"), QStringLiteral("u"))}, rec);
    QTRY_VERIFY(rec->count() >= 1);
    QTRY_COMPARE(service->subscriptionCount(), 0);
    clock->set(UF::ExchangeTime::at(tuesday, QTime(10, 10)));
    QTest::qWait(4 * liveMs);
    // Only the history was recorded: neither the refresh of the 10:00 bar nor the ten new minutes
    // reached the withdrawn id.
    QCOMPARE(rec->count(), 1);
    // Every callback copy is gone.
    rec->onHistory = nullptr;
    QTRY_COMPARE(rec.use_count(), long(1));
}

void TestSimFormulaService::historyOnlyRequestEndsAfterHistory()
{
    auto rec = std::make_shared<Recorder>();
    std::atomic<bool> released{false};
    auto probe = std::make_shared<ReleaseProbe>();
    SimFormulaService* s = service.get();
    // Released on a worker thread, which then calls in.
    probe->onRelease = [s, &released] {
        s->unrequestFormulas({QStringLiteral("h")});
        released = true;
    };
    // Demand 1 asks for history without live bars. The test never withdraws the id itself, so the
    // release awaited below has to come from the service ending the subscription after its one
    // delivery.
    subscribe(*service, {param(QStringLiteral("widedatatest2"), QStringLiteral("h"), 1)}, rec, probe);
    probe.reset();
    QTRY_VERIFY(released.load());
    QCOMPARE(rec->count(), 1);
    QCOMPARE(service->subscriptionCount(), 0);
}

void TestSimFormulaService::newTradingDaySendsFreshHistory()
{
    auto rec = std::make_shared<Recorder>();
    subscribe(*service, {param(QStringLiteral("全市场资金流向"), QStringLiteral("d"))}, rec);
    QTRY_VERIFY(rec->count() >= 1);
    const QDate wednesday = tuesday.addDays(1);
    // The clock reaches Wednesday before the market does, so for a moment the two disagree on the
    // day. The service has to get through that gap and still send the new day's history.
    clock->set(UF::ExchangeTime::at(wednesday, QTime(9, 45)));
    QVERIFY(market->rollTo(wednesday));
    // Live bars may arrive before the new history, so the wait looks for a second history delivery
    // instead of counting. mid(1) leaves out Tuesday's.
    QTRY_VERIFY([&] {
        for (const Delivery& d : rec->all().mid(1)) {
            if (d.history)
                return true;
        }
        return false;
    }());
    Delivery fresh;
    for (const Delivery& d : rec->all().mid(1)) {
        if (d.history) {
            fresh = d;
            break;
        }
    }
    // The flag tells the two apart: the first history of a subscription carries true, the one sent
    // again for a new day carries false.
    QVERIFY(!fresh.flag);
    QCOMPARE(fresh.bars, 16);   // 9:30 ... 9:45
    std::lock_guard<std::mutex> lock(rec->mutex);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(rec->result->times.first(), UF::ExchangeTime::timeZone()).date(), wednesday);
}

void TestSimFormulaService::destroyingTheServiceWhileDeliveringReleasesAll()
{
    auto rec = std::make_shared<Recorder>();
    QVector<CFormulaParam> params;
    // Subscribes every formula in the book, with its name as the request id, to keep the service
    // busy with many deliveries at once.
    for (const SimFormulaDefinition& f : SimFormulaBook::all())
        params.append(param(f.name, f.name));
    subscribe(*service, params, rec);
    QTRY_VERIFY(rec->count() >= params.size());
    // A new minute comes about every 5 ms, well below liveMs, so the service still has bars to
    // send when it is destroyed.
    for (int m = 1; m <= 20; ++m) {
        clock->set(UF::ExchangeTime::at(tuesday, QTime(10, m)));
        QTest::qWait(5);
    }
    service.reset();
    // This is compared at once, without polling: when the destructor returns, no delivery may be
    // running and no callback copy may remain.
    QCOMPARE(rec.use_count(), long(1));
}

QTEST_GUILESS_MAIN(TestSimFormulaService)
#include "tst_simformulaservice.moc"
