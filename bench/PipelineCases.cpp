// SPDX-License-Identifier: MIT
#include "PipelineCases.h"

#include "BenchDay.h"
#include "BenchServices.h"

#include "dashboard/CWideDataView.h"
#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"

#include "CFormulaManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace Bench {

namespace {
const QSize panelSize(533, 300);
const QSize dashboardSize(1600, 900);
constexpr int feedThreads = 8;
constexpr int updatesPerMinute = 20;     // mode-2 renewals before each new bar
constexpr int historyBars = 180;
constexpr int heartbeatMs = 1;
constexpr double feedDrift = 0.5;        // in steps per renewal
constexpr double drainCapSeconds = 20;
constexpr double silenceTargetMs = 100;
constexpr double intakeTargetUs = 5;

// Runs `work` on a thread of its own while the GUI thread keeps its event
// loop going, as it does while a service delivers.
void runBesideEventLoop(const std::function<void()>& work)
{
    // The flag is written by the worker and polled by the calling thread, hence atomic. The work
    // has to end by itself, as this wait has no timeout.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    // A last pass handles what the worker posted after the loop's final round, so such events do
    // not spill into the caller's next step.
    QCoreApplication::processEvents();
}

// The next values of a wandering series; a drift makes new highs frequent,
// as a cumulative series (fund flow) makes them all day.
QVector<double> nextValues(std::mt19937& random, const QVector<double>& last, double step, double drift = 0)
{
    std::normal_distribution<double> noise(0.0, 1.0);
    QVector<double> v(last.size());
    // Values are rounded to whole numbers and floored at zero. From 100 with step 5, drift 0.5 and
    // noise 0.2 the next value is 103.5, rounded to 104; from 2 with step 3, no drift and noise -1
    // it is -1, raised to 0.
    for (int i = 0; i < last.size(); ++i)
        v[i] = std::max(0.0, double(qRound(last[i] + step * (drift + noise(random)))));
    return v;
}

double meanOf(const std::vector<double>& samples)
{
    double sum = 0;
    for (double v : samples)
        sum += v;
    return samples.empty() ? 0 : sum / double(samples.size());
}

// Takes the final value of each series as the starting point of a walk, so no series may be empty.
QVector<double> lastValues(const BenchDay& day)
{
    QVector<double> v;
    for (const QVector<double>& s : day.values)
        v.append(s.last());
    return v;
}
} // namespace

// Feeds one shown panel through its subscription and times the live callback in both modes. The
// service and the store are declared before the panel, so they are destroyed after it.
QVector<Row> runIntakeCases(bool quick)
{
    BenchFormulaService formulas;
    BenchFormulaStore store;
    QV::CWideDataViewItemWidget panel(QV::PanelRiseFallCount, nullptr);
    panel.resize(panelSize);
    panel.show();
    panel.request();
    // This is read after the request, because its callbacks and request id are what the rounds
    // below use to deliver data.
    const BenchFormulaService::Subscription sub = formulas.newest();
    const BenchDay day = makeDay(historyBars);
    // The fixed seed makes the walk repeatable from run to run.
    std::mt19937 random(11);

    // Each round starts from the same 180-bar history, delivered untimed.
    auto freshDay = [&] {
        runBesideEventLoop([&] { sub.history(makeMeta(day), makeResult(day), sub.requestId, 0, QString(), true); });
    };
    const int barsPerRound = 60; // 180 + 60 appends = 240 bars, inside the day
    // One round delivers the history again, which undoes the bars appended by the round before,
    // and then returns 60 timings in microseconds.
    auto round = [&](int mode) {
        freshDay();
        std::vector<double> samples;
        QVector<double> values = lastValues(day);
        runBesideEventLoop([&] {
            for (int i = 0; i < barsPerRound; ++i) {
                values = nextValues(random, values, 3.0);
                // Appending walks through bars 180 to 239, while renewing stays on bar 179, the
                // last one of the history.
                const int bar = mode == CFormulaManager::ModeAppend ? historyBars + i : historyBars - 1;
                // The bar is built before the clock starts, so the sample holds the callback
                // alone.
                const auto live = makeBar(barTime(bar), values);
                const double t0 = wallNs();
                sub.instant(mode, sub.requestId, live);
                samples.push_back((wallNs() - t0) / 1000.0);
            }
        });
        return samples;
    };
    std::vector<double> update, append;
    // At 60 bars a round, each mode collects 240 samples in a quick run and 1200 in a full one.
    const int rounds = quick ? 4 : 20;
    for (int r = 0; r < rounds; ++r) {
        const bool updateFirst = r % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            // Even rounds renew first and odd rounds append first, so neither mode gains from a
            // fixed place in the order.
            const bool isUpdate = (k == 0) == updateFirst;
            std::vector<double> got = round(isUpdate ? CFormulaManager::ModeUpdateLast : CFormulaManager::ModeAppend);
            (isUpdate ? update : append).insert((isUpdate ? update : append).end(), got.begin(), got.end());
        }
    }
    QVector<Row> rows;
    Row two;
    two.name = QStringLiteral("4a live-bar intake, mode 2 (renew the last bar)");
    two.ours = Figure{QStringLiteral("µs"), update};
    two.target = QStringLiteral("≤ 5 µs a bar (median and mean)");
    two.met = two.ours.summary().median <= intakeTargetUs;
    two.note = QStringLiteral("the live callback on a service thread, while the GUI thread runs its loop; 4 outputs, "
                              "180-240 bars");
    // The copy takes over the target and the note. It has to be made before the loop below appends
    // a mean to each note, or the second row would carry both means.
    Row one = two;
    one.name = QStringLiteral("4b live-bar intake, mode 1 (append a bar)");
    one.ours = Figure{QStringLiteral("µs"), append};
    one.met = one.ours.summary().median <= intakeTargetUs;
    // A cache repaint done once per raised event lands on a few bars only:
    // the mean shows what a bar costs with it spread over all of them.
    for (Row* row : {&two, &one}) {
        const double mean = meanOf(row->ours.samples);
        row->note += QStringLiteral("; mean %1 µs a bar").arg(formatValue(mean));
        row->extra["meanUs"] = mean;
        // The median was judged above; the row passes if the mean stays within the target as well.
        row->met = row->met && mean <= intakeTargetUs;
        rows.append(*row);
    }
    return rows;
}

// Several threads push live data into the dashboard without pause while the calling thread
// processes events, and a watcher records the longest time between two heartbeats. Afterwards the
// queue is worked off under a time cap, with the watcher still running, so silence in that phase
// counts too.
Row runFeedSilenceCase(double feedSeconds)
{
    BenchFormulaService formulas;
    BenchFormulaStore store;
    QV::CWideDataView dashboard;
    dashboard.resize(dashboardSize);
    dashboard.show();
    dashboard.request();
    QCoreApplication::processEvents();
    // The dashboard has made its requests and handled one pass of events by now, so its
    // subscriptions can be collected.
    const std::vector<BenchFormulaService::Subscription> subs = formulas.subscriptions();

    // The GUI thread's heartbeat, watched from a thread of its own.
    std::atomic<double> lastBeat{wallNs()};
    std::atomic<double> worstGapNs{0};
    std::atomic<bool> watching{true};
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    // The timer fires in the thread that processes events, so anything that holds this thread up
    // also delays the beat.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { lastBeat = wallNs(); });
    heartbeat.start(heartbeatMs);
    std::thread watcher([&] {
        while (watching) {
            // The gap is sampled about every half millisecond and keeps growing while a beat is
            // overdue, so a long silence is noticed before it ends.
            const double gap = wallNs() - lastBeat.load();
            if (gap > worstGapNs.load())
                worstGapNs = gap;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });

    std::atomic<long long> bars{0};
    std::atomic<long long> histories{0};
    std::atomic<int> running{0};
    std::atomic<double> lastEnd{0};
    const BenchDay seedDay = makeDay(1);
    // The feeders keep their own time: the GUI thread may be held past the end.
    const double start = wallNs();
    const double deadline = start + feedSeconds * 1e9;
    std::vector<std::thread> feeders;
    for (int t = 0; t < feedThreads && !subs.empty(); ++t) {
        // Threads are dealt out to the subscriptions in turn. With seven subscriptions, the eighth
        // thread would share the first one.
        const BenchFormulaService::Subscription sub = subs[std::size_t(t) % subs.size()];
        // The count goes up before the thread starts, so the wait below cannot see zero while a
        // feeder has yet to begin.
        ++running;
        // The subscription and thread number are copied because they end with this loop pass. The
        // rest is captured by reference, so the feeders must be joined before the function
        // returns.
        feeders.emplace_back([&, sub, t] {
            // A generator may not be shared between threads without locking, so each feeder has
            // its own, seeded 100 to 107.
            std::mt19937 random(unsigned(100 + t));
            auto feeding = [&deadline] { return wallNs() < deadline; };
            while (feeding()) {
                // A new day: a one-bar history, then the day's bars as fast as they come.
                sub.history(makeMeta(seedDay), makeResult(seedDay), sub.requestId, 0, QString(), false);
                ++histories;
                QVector<double> values = lastValues(seedDay);
                // Each minute brings 20 renewals of the previous bar and then one appended bar, 21
                // deliveries in all. The deadline is checked between renewals, so a feeder stops
                // soon after it passes.
                for (int bar = 1; bar < dayBars && feeding(); ++bar) {
                    for (int u = 0; u < updatesPerMinute && feeding(); ++u) {
                        values = nextValues(random, values, 5.0, feedDrift);
                        sub.instant(CFormulaManager::ModeUpdateLast, sub.requestId, makeBar(barTime(bar - 1), values));
                        ++bars;
                    }
                    sub.instant(CFormulaManager::ModeAppend, sub.requestId, makeBar(barTime(bar), values));
                    ++bars;
                }
            }
            const double end = wallNs();
            double seen = lastEnd.load();
            // This keeps the latest end time among the feeders. A failed exchange reloads the
            // stored value, and the loop stops once that value is no earlier than this thread's
            // own.
            while (end > seen && !lastEnd.compare_exchange_weak(seen, end)) {
            }
            --running;
        });
    }
    // Events are handled during the feed, since the case is about how this thread copes with them;
    // the joins come once the feeders have counted themselves out.
    while (running > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (std::thread& f : feeders)
        f.join();
    // The rate is based on when the last feeder stopped, not on when this thread noticed, which
    // could be much later if it was held up.
    const double fed = (lastEnd.load() - start) / 1e9;
    const long long merged = bars.load();

    // Everything delivered is then worked off: a queued marker posted last.
    bool drained = false;
    // Posted events of equal priority are handled in posting order, so the marker runs after those
    // already queued. The dashboard is its context object, so a marker that has not run by the cap
    // is discarded with the dashboard.
    QMetaObject::invokeMethod(
        &dashboard, [&drained] { drained = true; }, Qt::QueuedConnection);
    const double drainStart = wallNs();
    while (!drained && (wallNs() - drainStart) / 1e9 < drainCapSeconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double drainSeconds = (wallNs() - drainStart) / 1e9;
    // The watcher is stopped and joined before its result is read, so the worst gap is final.
    watching = false;
    watcher.join();

    Row row;
    row.name = QStringLiteral("8 worst GUI-thread silence, unpaced 8-thread feed");
    row.ours = Figure{QStringLiteral("ms"), {worstGapNs.load() / 1e6}};
    row.target = QStringLiteral("≤ 100 ms");
    // There is one sample, so the median is the worst gap itself. A queue that was not worked off
    // in time fails the row even if the gap was short.
    row.met = drained && row.ours.summary().median <= silenceTargetMs;
    row.note = QStringLiteral("%1 s feed into %2 subscriptions of a shown 1600×900 dashboard: %3 live bars merged "
                              "(%4 a second), %5 histories; queue worked off %6 %7 s after the feed")
                   .arg(feedSeconds, 0, 'f', 1)
                   .arg(subs.size())
                   .arg(merged)
                   .arg(qRound64(merged / fed))
                   .arg(histories.load())
                   .arg(drained ? QStringLiteral("in") : QStringLiteral("NOT within"))
                   .arg(drainSeconds, 0, 'f', 2);
    row.extra["barsPerSecond"] = double(merged) / fed;
    row.extra["barsMerged"] = double(merged);
    row.extra["drained"] = drained;
    row.extra["drainSeconds"] = drainSeconds;
    return row;
}

} // namespace Bench
