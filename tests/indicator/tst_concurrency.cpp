// SPDX-License-Identifier: MIT
// Histories and live bars on several service threads while the GUI thread
// requests, cancels and paints: no deadlock, and the stored state stays whole.
#include "IndicatorTestSupport.h"
#include "indicator/IndicatorTestHooks.h"
#include "panel/CWideDataViewItemWidget.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace IndicatorTest;
using QV::CWideDataViewData;

// Each test drives one data object from plain std::threads standing in for the feed, while the
// test's own thread plays the GUI. The first lets the threads race freely and judges only what
// must hold once they have stopped. The others join each feed thread before they check anything,
// so their order of steps is fixed and exact pictures, ranges and stamps can be compared.
class TestConcurrency : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callbacksRaceRequestsAndPaint();
    void panelCatchesUpWithFoldedMerges();
    void rangeRefitLeftToTheFeed();
    void olderPictureNeverReplacesNewer_data();
    void olderPictureNeverReplacesNewer();
};

void TestConcurrency::callbacksRaceRequestsAndPaint()
{
    constexpr int guiRounds = 150;
    constexpr int workers = 3;
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 450, 228));
    data->request();

    // Both are atomic because the workers and the GUI thread share them: stop ends the worker
    // loops, delivered counts finished rounds over all workers together.
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // w is captured by value, since the loop changes it while earlier threads are already
        // running.
        threads.emplace_back([&, w] {
            int round = 0;
            while (!stop.load()) {
                // The newest subscription is looked up anew each round, so a worker follows the
                // GUI thread's repeated requests. The GUI may withdraw the id right after this
                // lookup, so deliveries for a cancelled request are part of the race.
                const int n = services.formulas.requestCount();
                const QVector<CFormulaParam> params = services.formulas.subscription(n - 1).params;
                if (params.isEmpty())
                    continue;
                const QString id = QString::fromStdString(params.first().requestId);
                QVector<double> values;
                for (int b = 0; b < 10; ++b)
                    values.append(w * 10 + b + round % 7);
                // Rounds 0, 3, 6 and so on pass false and the others true, so both kinds of
                // history are merged. Worker 1 in round 3 sends the values 13 to 22.
                services.formulas.deliverHistory(id, meta({"A", "B"}), result({values, values}), round % 3 != 0);
                // Bars 10 to 29 continue the ten of the history. Worker 2 in round 4 sends 13 and
                // -13 for bar 13: 3 * 3 + 4.
                for (int b = 10; b < 30; ++b) {
                    const double v = (b % 5) * (w + 1) + round;
                    services.formulas.deliverInstant(id, b % 4 == 0 ? 2 : 1, bar(timeOfBar(b), {v, -v}));
                }
                ++round;
                ++delivered;
            }
        });
    }

    QImage screen(450, 228, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < guiRounds; ++i) {
        // The withdrawal comes before the clearing: in the other order a delivery for the still
        // registered id could fill the results again in between.
        if (i % 3 == 0) {
            data->unRequest();
            data->clearResults();
            data->refreshCache();
            data->request();
        }
        if (i % 5 == 0)
            data->refitRange();
        {
            QPainter painter(&screen);
            data->drawGraph(&painter, QRect(0, 0, 450, 228));
        }
        // Workers send bars 0 to 29, so indices up to 39 also ask the legend for bars that don't
        // exist.
        data->crossIndex = i % 40;
        data->legendEntries();
        data->yAtIndex(i % 30, QRect(0, 0, 450, 228));
        QCoreApplication::processEvents();
    }
    // Let every worker finish at least one full round against the last request.
    const int target = delivered.load() + workers;
    // The wait runs the event loop, so events posted by the workers are still handled meanwhile.
    QTRY_VERIFY(delivered.load() >= target);
    // Must precede the joins, as the worker loops end on nothing else.
    stop = true;
    for (std::thread& t : threads)
        t.join();
    QCoreApplication::processEvents();

    // Stored state is whole: every series as long as the bar times.
    const QMap<CFormulaKey, RPCFormulaResultCache> results = data->resultsSnapshot();
    // Some fifty new requests for the same formula must still share one key.
    QCOMPARE(results.size(), 1);
    for (const RPCFormulaResultCache& cache : results) {
        const RPCFormulaResult& r = cache.result;
        QVERIFY(r.times.size() >= 10);
        QCOMPARE(r.barFlags.size(), r.times.size());
        // Index b means the same bar in each of these vectors; one left shorter by a half-done
        // merge would be read past its end or against the wrong time.
        for (int s = 0; s < r.values.size(); ++s) {
            QCOMPARE(r.values[s].size(), r.times.size());
            QCOMPARE(r.texts[s].size(), r.times.size());
            QCOMPARE(r.auxA[s].size(), r.times.size());
            QCOMPARE(r.auxB[s].size(), r.times.size());
        }
    }
    for (const CFormulaKey& key : data->rangesSnapshot().keys())
        QVERIFY(results.contains(key));
    data->refitRange();
    QVERIFY(!data->isRangeExceeded());

    // Only withdrawn ids were answered one by one.
    QSet<QString> withdrawn;
    for (const QVector<QString>& batch : services.formulas.unrequestBatches())
        for (const QString& id : batch)
            withdrawn.insert(id);
    for (const QString& id : services.formulas.singleUnrequests())
        QVERIFY(withdrawn.contains(id));
    QVERIFY(panel.count() > 0);

    data->unRequest();
    QVERIFY(data->registeredIds().isEmpty());
    // The subscriptions are dropped before the count is read, so a count of 1 shows that only this
    // test still owns the data.
    services.formulas.clear();
    QCOMPARE(data.use_count(), 1L);
}

// Bars that arrive after the raised event's repaint are folded into it; the
// panel that takes it repaints the cache once the feed has gone quiet.
void TestConcurrency::panelCatchesUpWithFoldedMerges()
{
    Services services;
    QV::CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    // A window that isn't exposed gets no paint events, and the panel's catching up depends on its
    // event loop.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.request();
    const QString id = QString::fromStdString(services.formulas.subscription(0).params.first().requestId);
    const boost::shared_ptr<CWideDataViewData> data = panel.data();

    std::thread feed([&] {
        services.formulas.deliverHistory(id, meta({"A"}), result({{1, 5, 3}}));
        for (int b = 3; b < 40; ++b) {
            // With three bars stored, b = 3 rewrites bar 2 and b = 4 appends bar 3. Of the 37 live
            // bars 13 rewrite and 24 append.
            const int n = data->maxBarCount();
            if (b % 3 == 0)
                services.formulas.deliverInstant(id, 2, bar(timeOfBar(n - 1), {double(b % 4)}));
            else
                services.formulas.deliverInstant(id, 1, bar(timeOfBar(n), {double(b % 4)}));
        }
    });
    // Joining blocks the GUI thread, so the whole feed arrives before the panel handles one event.
    // That is what makes the stale cache below certain.
    feed.join();
    QVERIFY(data->isCacheStale());
    QTRY_VERIFY(!data->isUpdatePending() && !data->isCacheStale());
    const QImage caughtUp = data->cacheSnapshot();
    // A repaint of unchanged state must give the same picture; a difference means the panel's
    // repaint missed a bar.
    data->refreshCache();
    QCOMPARE(caughtUp, data->cacheSnapshot());
}

// A range exceeded is refit and repainted by the service thread that raises
// the next event; when none follows, by the panel.
void TestConcurrency::rangeRefitLeftToTheFeed()
{
    using Range = CWideDataViewData::Range;
    Services services;
    QV::CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.request();
    const QString id = QString::fromStdString(services.formulas.subscription(0).params.first().requestId);
    const boost::shared_ptr<CWideDataViewData> data = panel.data();
    // Each delivery is finished when this returns, yet it ran off the GUI thread, so the panel
    // learns of it only when posted events are handled.
    const auto onService = [&](const std::function<void()>& delivery) {
        std::thread t(delivery);
        t.join();
    };

    onService([&] { services.formulas.deliverHistory(id, meta({"A"}), result({{1, 5, 3}})); });
    QTRY_VERIFY(!data->isUpdatePending() && !data->isCacheStale());
    onService([&] { services.formulas.deliverInstant(id, 1, bar(timeOfBar(3), {50})); });
    // The 50 is stored, but the range is still that of 1, 5, 3.
    QCOMPARE(data->valueRange(), Range(5, 1));
    // The panel takes the 3151 and asks for a refit (no timer runs here).
    QCoreApplication::sendPostedEvents();
    QVERIFY(!data->isUpdatePending());
    QCOMPARE(data->valueRange(), Range(5, 1));
    QVERIFY(data->isCacheStale());

    onService([&] { services.formulas.deliverInstant(id, 2, bar(timeOfBar(3), {4})); });
    // This delivery turns the 50 into a 4, yet the range reaches 50: it does the refit the panel
    // asked for, and the replaced value still counts.
    QCOMPARE(data->valueRange(), Range(50, 1));
    QVERIFY(!data->isCacheStale());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!data->isUpdatePending());

    onService([&] { services.formulas.deliverInstant(id, 1, bar(timeOfBar(4), {500})); });
    // No delivery follows the 500, so only the panel's event loop can bring the refit; hence the
    // wait.
    QTRY_COMPARE(data->valueRange(), Range(500, 1));
    QTRY_VERIFY(!data->isCacheStale());
    const QImage refit = data->cacheSnapshot();
    data->refreshCache();
    QCOMPARE(refit, data->cacheSnapshot());
}

void TestConcurrency::olderPictureNeverReplacesNewer_data()
{
    QTest::addColumn<bool>("hide");
    // While a service thread paints, the GUI thread repaints at once for a
    // change of its own: the service thread's picture is the older one.
    QTest::newRow("an output hidden") << true;
    QTest::newRow("a repaint asked for") << false;
}

void TestConcurrency::olderPictureNeverReplacesNewer()
{
    QFETCH(bool, hide);
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 450, 228));
    data->request();
    const QString id = QString::fromStdString(services.formulas.subscription(0).params.first().requestId);
    const QVector<double> up{1, 5, 9, 4, 8, 2, 7, 3, 6, 10};
    const QVector<double> down{-3, -1, -4, -1, -5, -9, -2, -6, -5, -3};

    quint64 newer = 0;
    bool changed = false;
    // Called in the middle of the service thread's delivery, with its picture painted but not yet
    // shown. Making the newer picture right here fixes the order that a real race would hit only
    // by chance.
    QV::IndicatorTestHooks::beforePictureShown = [&](CWideDataViewData& d) {
        if (changed)
            return;
        // Set before the repaint, so that a nested call of the hook returns at once instead of
        // recursing.
        changed = true;
        if (hide)
            d.toggleOutputHidden(QStringLiteral("B"));
        else
            d.refreshCache();
        newer = d.cacheStamp();
    };
    std::thread service([&] { services.formulas.deliverHistory(id, meta({"A", "B"}), result({up, down})); });
    service.join();
    // The hook is shared by all data objects and refers to locals of this test, so it is removed
    // before the second chart paints.
    QV::IndicatorTestHooks::beforePictureShown = nullptr;
    QVERIFY(changed);
    // Had the older picture been shown after all, the stamp would no longer be that of the newer
    // one.
    QCOMPARE(data->cacheStamp(), newer);

    // The same state painted at once, on this thread.
    Services otherServices;
    EventRecorder otherPanel;
    auto expected = makeData(4, &otherPanel);
    expected->setGraphRect(QRect(0, 0, 450, 228));
    expected->request();
    // Hidden before the data arrives, so this chart reaches the same end state without any
    // overtaking.
    if (hide)
        expected->toggleOutputHidden(QStringLiteral("B"));
    const QString otherId = QString::fromStdString(otherServices.formulas.subscription(0).params.first().requestId);
    otherServices.formulas.deliverHistory(otherId, meta({"A", "B"}), result({up, down}));
    expected->refreshCache();
    QCOMPARE(data->cacheSnapshot(), expected->cacheSnapshot());
}

QTEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
