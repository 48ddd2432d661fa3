// SPDX-License-Identifier: MIT
// The shown dashboard under eight unpaced service threads while the GUI
// thread does everything a user and a host do to it, for a bounded time.
// A watchdog ends the run when the GUI thread is silent for too long.
#include "dashboard/CWideDataView.h"
#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"

#include "CPushButton.h"
#include "CRadioButton.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "FakeFormulaOperateManager.h"
#include "FakeStockManager.h"
#include "FeedFormulaManager.h"
#include "ScopedService.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QtTest>

#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Under a sanitizer every access is many times slower and eight unpaced
// feeders hold the data objects' mutexes almost without a gap: the GUI thread
// waits its turn for seconds, which is the sanitizer's pace, not a fault. Two
// feeders still race every path against the GUI thread.
constexpr int feederThreads = 2;
#else
constexpr int feederThreads = 8;
#endif
constexpr int runSeconds = 20;
// With a poll every 50 ms, a stall is normally noticed between 2000 and about 2050 ms after the
// last beat.
constexpr int stallLimitMs = 2000;
constexpr int watchdogPollMs = 50;
// Run time between two rebuilds of the dashboard.
constexpr int dashboardLifeMs = 1500;
// Rebuilds go through these in order and wrap around, so dashboard 5 gets entry 5 % 4 = 1, 1200 x
// 700. The resize action draws one at random.
const QVector<QSize> dashboardSizes{{1600, 900}, {1200, 700}, {900, 600}, {640, 420}};
// What act() does for step % 10, and the rebuild of the dashboard.
const char* const actionNames[] = {"mouse move", "mouse move", "mouse move", "key", "legend click",
                                   "button click", "theme switch", "resize", "setParam", "double click",
                                   "rebuild"};
// Index of the last entry in actionNames, one past the ten results of step % 10. It also sizes the
// table of worst times, so all three must change together.
constexpr int rebuildAction = 10;

QVector<QV::CWideDataViewItemWidget*> panelsOf(QWidget& view)
{
    QVector<QV::CWideDataViewItemWidget*> panels;
    // Searches all descendants, not just direct children. The list holds plain pointers that
    // dangle once the dashboard is rebuilt, so callers fetch it anew instead of keeping it.
    for (QWidget* child : view.findChildren<QWidget*>()) {
        if (auto* panel = dynamic_cast<QV::CWideDataViewItemWidget*>(child))
            panels.append(panel);
    }
    return panels;
}

// Buttons a user can press: the index and day selectors and the rise/fall groups.
QVector<QWidget*> buttonsOf(QWidget& view)
{
    QVector<QWidget*> buttons;
    for (QWidget* child : view.findChildren<QWidget*>()) {
        if (dynamic_cast<UF::CRadioButton*>(child) || dynamic_cast<UF::CPushButton*>(child))
            buttons.append(child);
    }
    return buttons;
}

// Ends the process when the GUI thread stops beating for longer than the limit.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] { run(); })
    {
    }
    ~Watchdog()
    {
        {
            // The flag changes under the mutex that the waiting thread holds while testing it. The
            // lock is released before the join, because run() needs it to wake up and leave.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Called by the GUI thread; answers the silence since the last beat.
    qint64 beat()
    {
        // The exchange stores the new beat and returns the old one in a single step: beats at 1000
        // and 1130 ms give a silence of 130. The watchdog thread only reads m_last, so beat()
        // needs no lock and cannot be held up by run().
        const qint64 now = nowMs();
        const qint64 silence = now - m_last.exchange(now);
        return silence;
    }

private:
    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_for answers false when the poll interval passes without a stop, which runs the
        // check, and true once m_stop is set, which ends the loop. With the last beat at 1000 ms,
        // a poll at 3010 finds 2010 ms of silence and aborts the process.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(watchdogPollMs), [this] { return m_stop; })) {
            const qint64 silence = nowMs() - m_last.load();
            if (silence > stallLimitMs)
                qFatal("stress: the GUI thread has been silent for %lld ms", static_cast<long long>(silence));
        }
    }

    // Starts at the construction time, so the first silence is measured from there and not from
    // zero.
    std::atomic<qint64> m_last{nowMs()};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Must stay the last member: members are initialised in declaration order, and run() uses all
    // the others as soon as the thread starts.
    std::thread m_thread;
};
} // namespace

class TestStress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dashboardUnderUnpacedFeed();

private:
    void act(QV::CWideDataView& view, int step);
    std::unique_ptr<QV::CWideDataView> buildDashboard(int size);
    void verifyStoredResults(QV::CWideDataView& view, const FeedFormulaManager& feed);

    // The fixed seed repeats the same random sequence in each run. Thread timing still varies, so
    // the number of actions and their interleaving with the feed do not repeat.
    std::mt19937 rng{20261225};
    // Weak references collected from each dashboard built. Owning ones would keep the data objects
    // alive and defeat the expiry check at the end of the test.
    std::vector<boost::weak_ptr<QV::CWideDataViewData>> dataObjects;
};

std::unique_ptr<QV::CWideDataView> TestStress::buildDashboard(int size)
{
    auto view = std::make_unique<QV::CWideDataView>();
    view->resize(dashboardSizes[size % dashboardSizes.size()]);
    view->show();
    view->request();
    for (QV::CWideDataViewItemWidget* panel : panelsOf(*view))
        dataObjects.push_back(panel->data());
    return view;
}

// The step number fixes the kind of action in a cycle of ten, while the random engine picks the
// target and position. The view must hold at least one panel, or the range of the first draw would
// be 0 to -1.
void TestStress::act(QV::CWideDataView& view, int step)
{
    const QVector<QV::CWideDataViewItemWidget*> panels = panelsOf(view);
    QV::CWideDataViewItemWidget* panel = panels[std::uniform_int_distribution<int>(0, panels.size() - 1)(rng)];
    const auto anywhere = [&](QWidget* w) {
        // Both bounds are inclusive, so a width of 300 gives 0 to 299. The max() keeps the range
        // valid for a widget of zero width, which yields 0.
        return QPoint(std::uniform_int_distribution<int>(0, std::max(0, w->width() - 1))(rng),
                      std::uniform_int_distribution<int>(0, std::max(0, w->height() - 1))(rng));
    };
    static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
    switch (step % 10) {
    case 0:
    case 1:
    case 2:
        QTest::mouseMove(panel, anywhere(panel));
        break;
    case 3:
        QTest::keyClick(panel, keys[std::uniform_int_distribution<int>(0, 3)(rng)]);
        break;
    case 4: {
        // Without a legend entry to click, this step becomes a double click, so it still sends
        // input to the panel.
        const QMap<QString, QRect> legend = panel->legendHitRects();
        if (!legend.isEmpty())
            QTest::mouseClick(panel, Qt::LeftButton, {}, legend.first().center());
        else
            QTest::mouseDClick(panel, Qt::LeftButton, {}, anywhere(panel));
        break;
    }
    case 5: {
        const QVector<QWidget*> buttons = buttonsOf(view);
        if (!buttons.isEmpty()) {
            QWidget* b = buttons[std::uniform_int_distribution<int>(0, buttons.size() - 1)(rng)];
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        }
        break;
    }
    case 6: {
        CUiResource* resources = CSingletonT<CUiResource>::instance();
        resources->setTheme(resources->theme() == CUiResource::ThemeDark ? CUiResource::ThemeLight
                                                                          : CUiResource::ThemeDark);
        break;
    }
    case 7:
        view.resize(dashboardSizes[std::uniform_int_distribution<int>(0, dashboardSizes.size() - 1)(rng)]);
        break;
    case 8:
        view.setParam(QString());
        break;
    default:
        QTest::mouseDClick(panel, Qt::LeftButton, {}, anywhere(panel));
        break;
    }
}

// Every stored series as long as its bar times, and the current subscription
// of each panel holds every bar the feed sent it.
void TestStress::verifyStoredResults(QV::CWideDataView& view, const FeedFormulaManager& feed)
{
    // Counts the subscriptions whose length was really compared, so that the test cannot pass by
    // having skipped all of them.
    int checked = 0;
    for (QV::CWideDataViewItemWidget* panel : panelsOf(view)) {
        // The last picture shows what is stored (the rise/fall panel shows no graph).
        if (panel->isGraphVisible())
            QTRY_VERIFY2(!panel->data()->isUpdatePending() && !panel->data()->isCacheStale(),
                         qPrintable(QStringLiteral("panel type %1").arg(panel->panelType())));
        // Taken after the wait above, so for a panel with a visible graph the pending updates have
        // already gone in.
        const auto results = panel->data()->resultsSnapshot();
        for (const RPCFormulaResultCache& cache : results) {
            const RPCFormulaResult& r = cache.result;
            QCOMPARE(r.barFlags.size(), r.times.size());
            // The outer index is the series and the inner one the bar: with 2 series and 241
            // times, each of the four inner lists must hold 241 entries for both series.
            for (int s = 0; s < r.values.size(); ++s) {
                QCOMPARE(r.values[s].size(), r.times.size());
                QCOMPARE(r.texts[s].size(), r.times.size());
                QCOMPARE(r.auxA[s].size(), r.times.size());
                QCOMPARE(r.auxB[s].size(), r.times.size());
            }
        }
        for (const QString& id : panel->data()->registeredIds()) {
            const int expected = feed.expectedBars(id);
            // A negative count means there is nothing to compare for this id. Zero is a real
            // expectation and is checked like any other count.
            if (expected < 0)
                continue;
            QCOMPARE(results.size(), 1);
            QCOMPARE(results.first().result.times.size(), expected);
            ++checked;
        }
    }
    QVERIFY(checked > 0);
}

void TestStress::dashboardUnderUnpacedFeed()
{
    FeedFormulaManager feed;
    FakeFormulaOperateManager store;
    FakeStockManager stocks;
    for (int type = 0; type < QV::PanelTypeCount; ++type)
        store.addPlainFormula(QV::panelFormulaName(type));
    stocks.addInstrument(QStringLiteral("SH000300"), "SH", "000300");
    // Declared after the fakes, so these are destroyed before the objects they point to.
    ScopedService<CFormulaManager> feedSlot(&feed);
    ScopedService<CFormulaOperateManager> storeSlot(&store);
    ScopedService<CStockManager> stocksSlot(&stocks);

    int dashboards = 0;
    int destroyed = 0;
    qint64 actions = 0;
    qint64 worstSilence = 0;
    qint64 worstAfter[rebuildAction + 1] = {};
    // Declared after the services, so if a failed check returns early the dashboard is destroyed
    // while they still exist.
    std::unique_ptr<QV::CWideDataView> view = buildDashboard(dashboards++);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Becomes null when the widget is deleted, which later proves that the first dashboard took
    // its panels with it.
    QPointer<QWidget> firstPanel = panelsOf(*view).first();

    feed.start(feederThreads);
    QElapsedTimer run;
    run.start();
    QElapsedTimer life;
    life.start();
    {
        // The scope covers the loop, stopping the feed and the final drain. It closes before the
        // result checks, whose waits send no beats and could exceed the stall limit.
        Watchdog watchdog;
        while (run.elapsed() < runSeconds * 1000) {
            const bool rebuild = life.elapsed() > dashboardLifeMs;
            if (rebuild) {
                // The old dashboard goes first. Assigning directly would build the new one while
                // the old one was still alive.
                view.reset();
                ++destroyed;
                view = buildDashboard(dashboards++);
                life.restart();
            } else {
                act(*view, static_cast<int>(actions));
            }
            // Events run before the beat, so the measured silence includes the work that the
            // action left in the queue.
            QCoreApplication::processEvents();
            const qint64 silence = watchdog.beat();
            // A rebuild takes the place of the action due in that step: at actions = 57 the time
            // goes to entry 10, the resize is skipped, and the next step is 58, setParam.
            qint64& worst = worstAfter[rebuild ? rebuildAction : actions % 10];
            worst = std::max(worst, silence);
            worstSilence = std::max(worstSilence, silence);
            ++actions;
        }
        // The feeders stop before the queue is drained, so they cannot refill it. Handling one
        // event may post another, hence the repeated passes.
        feed.stop();
        // What the feeders left queued reaches the GUI thread.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        worstSilence = std::max(worstSilence, watchdog.beat());
    }
    const double seconds = run.elapsed() / 1000.0;

    qInfo("stress: %d feeder threads, %.1f s, %lld deliveries (%lld live bars, %lld histories, %lld late for "
          "withdrawn ids, %lld withdrawn again), %.0f deliveries/s",
          feederThreads, seconds, static_cast<long long>(feed.deliveries()), static_cast<long long>(feed.liveBars()),
          static_cast<long long>(feed.histories()), static_cast<long long>(feed.lateDeliveries()),
          static_cast<long long>(feed.singleUnrequests()), feed.deliveries() / seconds);
    qInfo("stress: %lld GUI actions, %d dashboards destroyed, worst GUI silence %lld ms",
          static_cast<long long>(actions), destroyed, static_cast<long long>(worstSilence));

    QString perAction;
    for (int a = 0; a <= rebuildAction; ++a) {
        if (a > 0 && a < 3)
            continue; // the three mouse-move steps share one figure
        // Worst times of 12, 30 and 9 ms for the three mouse steps are reported as a single "mouse
        // move 30 ms".
        perAction += QStringLiteral("%1%2 %3 ms").arg(perAction.isEmpty() ? "" : ", ").arg(actionNames[a]).arg(
            a == 0 ? std::max({worstAfter[0], worstAfter[1], worstAfter[2]}) : worstAfter[a]);
    }
    qInfo("stress: worst GUI silence per action (the action and the events after it): %s", qPrintable(perAction));

    QVERIFY(destroyed > 0);
    QVERIFY(firstPanel.isNull());
    // Requires that deliveries for withdrawn ids really happened, since otherwise the run would
    // not have exercised that race.
    QVERIFY(feed.lateDeliveries() > 0);
    verifyStoredResults(*view, feed);

    // Released callbacks end every data object, those of destroyed dashboards too.
    view.reset();
    feed.releaseAll();
    QCoreApplication::processEvents();
    for (const auto& data : dataObjects)
        QVERIFY(data.expired());
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
