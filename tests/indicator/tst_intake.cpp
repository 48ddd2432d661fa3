// SPDX-License-Identifier: MIT
// Result intake: merging histories and live bars, ranges, events.
#include "IndicatorTestSupport.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "LogCapture.h"

#include <QPainter>
#include <QtTest>

#include <chrono>
#include <future>
#include <thread>

using namespace IndicatorTest;
using QV::CWideDataViewData;

namespace {
using Series = QVector<QVector<double>>;
using Range = CWideDataViewData::Range;
// The marker for an absent number; the tests expect it wherever a bar or a history carries no
// value.
const double missing = RPCFormulaResultCache::unset();

// Packs a resource colour with red in the lowest byte, then green, then blue: red 0x12, green
// 0x34, blue 0x56 gives 0x563412. This is the form in which the stored meta holds its output
// colours.
int packed(const QString& key)
{
    const QColor c = *CSingletonT<CUiResource>::instance()->getColor(key);
    return c.red() | c.green() << 8 | c.blue() << 16;
}

// True when another thread can take the data object's mutex right now. The
// probe thread is left to finish on its own, so that a held mutex fails the
// test instead of hanging it.
bool mutexFree(const boost::shared_ptr<CWideDataViewData>& data)
{
    // The promise is shared, and the data pointer is copied into the thread, because the probe can
    // outlive this function when the wait times out. A future obtained from a promise does not
    // block in its destructor, so the timeout really returns false.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    std::thread([data, done] {
        data->registeredIds();
        done->set_value();
    }).detach();
    return f.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// A receiver whose deliveries are counted outside of it, to see any that
// would reach it after it is gone.
class CountingReceiver : public CEventDeliverer
{
public:
    // The counter is held by reference and must outlive the receiver, which is why the test
    // declares it first.
    explicit CountingReceiver(std::atomic<int>& counter) : m_counter(counter) {}
    bool handleEvent(int, int, int, QString, void*) override
    {
        ++m_counter;
        return true;
    }

private:
    std::atomic<int>& m_counter;
};
} // namespace

// Tests the path from the formula service to the panel. A test usually makes a data object,
// requests one id, then either delivers through the service double, which runs the callback and
// may raise an event, or calls mergeHistory or mergeInstant directly and reads the returned flags.
// In those flags 1 asks for a repaint, 2 says a recorded range grew and 4 says the series changed,
// so 5 is an appended bar inside the range.
class TestIntake : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void historyColoursOutputsAndRepaints();
    void historyLogLine_data();
    void historyLogLine();
    void historyFlagDropsRecordedRange_data();
    void historyFlagDropsRecordedRange();
    void rangeOfPanelType_data();
    void rangeOfPanelType();
    void twoResultsShareTheWidenedRange();
    void allMissingLeavesRangesAlone();
    void liveBarAboveRangeSendsExceeded();
    void liveBarInsideRangeRepaintsOnly();
    void liveBarModes_data();
    void liveBarModes();
    void olderLiveBarDroppedWithLogLine();
    void liveRangeCheckedWhereValueStored_data();
    void liveRangeCheckedWhereValueStored();
    void shortLiveBarKeepsSeriesAligned();
    void uneven_historyStoredAsGivenAndReadBounded();
    void nullRecordsIgnored_data();
    void nullRecordsIgnored();
    void withdrawnIdAnsweredWithoutMutex_data();
    void withdrawnIdAnsweredWithoutMutex();
    void liveBarBeforeHistoryDropped();
    void serviceThreadDeliversOnGuiThread();
    void mergesFoldIntoOnePendingEvent_data();
    void mergesFoldIntoOnePendingEvent();
    void liveBarsMarkCacheStaleUntilOneRender();
    void overlayFollowsAnOffLockRender_data();
    void overlayFollowsAnOffLockRender();
    void destroyedPanelReceivesNothing();
    void detachedPanelReceivesNothing();
};

void TestIntake::historyColoursOutputsAndRepaints()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    // A chart area is set so that the delivery has something to paint; the last check compares the
    // cache image with the one taken before it.
    data->setGraphRect(QRect(0, 0, 300, 200));
    const QString id = requestOne(services, data);
    const QImage before = data->cacheSnapshot();

    auto m = meta({"A", "B", "C"});
    // Two flags for three outputs: the stored meta must come out with one flag per output, each of
    // them 1.
    m->flags = {0, 0};
    QVERIFY(services.formulas.deliverHistory(id, m, result({{1, 2, 3}, {2, 3, 4}, {3, 4, 5}})));

    const RPCFormulaResultCache stored = data->resultsSnapshot().first();
    QCOMPARE(stored.meta.colors, (QVector<int>{packed("ic_clr_wide_data_item_widet_graph_index_1"),
                                               packed("ic_clr_wide_data_item_widet_graph_index_2"),
                                               packed("ic_clr_wide_data_item_widet_graph_index_3")}));
    QCOMPARE(stored.meta.flags, (QVector<int>{1, 1, 1}));
    QCOMPARE(stored.largest, 5.0);
    QCOMPARE(stored.smallest, 1.0);
    QCOMPARE(data->valueRange(), Range(5, 1));

    // The delivery is made on the GUI thread, so the event is already recorded here without
    // running the event loop.
    const QVector<EventRecorder::Event> events = panel.events();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].event, int(CWideDataViewData::EVT_DATA_UPDATED));
    QCOMPARE(events[0].a, 0);
    QCOMPARE(events[0].b, 0);
    QVERIFY(events[0].text.isEmpty());
    QCOMPARE(events[0].data, nullptr);
    QVERIFY(data->cacheSnapshot() != before);
}

void TestIntake::historyLogLine_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("dataType");
    QTest::newRow("three outputs, five bars") << 3 << 5 << 7;
    QTest::newRow("no value series") << 0 << 0 << 1;
}

// Checks the one line the history callback logs, including its counts when there are no outputs at
// all.
void TestIntake::historyLogLine()
{
    QFETCH(int, outputs);
    QFETCH(int, bars);
    QFETCH(int, dataType);
    Services services;
    auto data = makeData(4, nullptr);
    const QString id = requestOne(services, data);
    // Capturing starts after the request, so that the single expected line is the one from the
    // callback.
    LogCapture capture;
    QStringList names;
    Series series;
    for (int i = 0; i < outputs; ++i) {
        names << QStringLiteral("O%1").arg(i);
        series << QVector<double>(bars, 1.0);
    }
    services.formulas.deliverHistory(id, meta(names), result(series, bars), true, dataType);

    const QVector<CapturedLine> lines = capture.lines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(QString::fromStdString(lines[0].message),
             QStringLiteral("[%1] [QV::CWideDataViewData::onHistoryCallback] mainID:9999, reqid = %2, meta size = %3, "
                            "basic data size = %4, dataType:%5")
                 .arg(static_cast<long long>(reinterpret_cast<intptr_t>(data.get())))
                 .arg(id)
                 .arg(outputs)
                 .arg(bars)
                 .arg(dataType));
    QCOMPARE(QString::fromStdString(lines[0].functionName), QStringLiteral("onHistoryCallback"));
}

// Both rows merge 1..9 and then 2..8. With the flag true the recorded (9, 1) already covers the
// new values, so only 4 comes back; with false the old range is dropped and (8, 2) counts as
// growth, giving 4 + 2 = 6.
void TestIntake::historyFlagDropsRecordedRange_data()
{
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("flags");
    QTest::newRow("flag true keeps the range") << true << 4;
    QTest::newRow("flag false drops and redoes it") << false << 6;
}

void TestIntake::historyFlagDropsRecordedRange()
{
    QFETCH(bool, flag);
    QFETCH(int, flags);
    Services services;
    auto data = makeData(4, nullptr);
    const QString id = requestOne(services, data);
    // The first history always records a range, hence 6 whatever the row says.
    QCOMPARE(data->mergeHistory(id, meta({"A"}), result({{1, 9}}), true), 6);
    // The same range again: nothing grows, unless the recorded one was dropped.
    QCOMPARE(data->mergeHistory(id, meta({"A"}), result({{2, 8}}), flag), flags);
    QCOMPARE(data->rangesSnapshot().first(), flag ? Range(9, 1) : Range(8, 2));
}

// Types 0 and 2 use the largest absolute value on both sides of zero, and at least 0.01: -3 and
// 1.5 give (3, -3), while 0.001 and 0.002 give (0.01, -0.01). Type 4 keeps the measured bounds.
void TestIntake::rangeOfPanelType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<Range>("range");
    QTest::newRow("type 0 symmetric about zero") << 0 << QVector<double>{-3, 1.5} << Range(3, -3);
    QTest::newRow("type 0 all zero") << 0 << QVector<double>{0, 0} << Range(0.01, -0.01);
    QTest::newRow("type 2 tiny values") << 2 << QVector<double>{0.001, 0.002} << Range(0.01, -0.01);
    QTest::newRow("type 2 positive only") << 2 << QVector<double>{2, 5} << Range(5, -5);
    QTest::newRow("type 4 as measured") << 4 << QVector<double>{-3, 1.5} << Range(1.5, -3);
}

void TestIntake::rangeOfPanelType()
{
    QFETCH(int, type);
    QFETCH(QVector<double>, values);
    QFETCH(Range, range);
    Services services;
    auto data = makeData(type, nullptr);
    const QString id = requestOne(services, data);
    data->mergeHistory(id, meta({"A"}), result({values}), true);
    const Range recorded = data->rangesSnapshot().first();
    // qFuzzyCompare works relative to the size of its operands and is of no use against zero; none
    // of the expected bounds is zero.
    QVERIFY2(qFuzzyCompare(recorded.first, range.first) && qFuzzyCompare(recorded.second, range.second),
             qPrintable(QStringLiteral("%1, %2").arg(recorded.first).arg(recorded.second)));
    QVERIFY(qFuzzyCompare(data->valueRange().first, range.first));
}

// Two results on one panel must be drawn on one scale. The first measures (10, 2) and the second
// (7, -1); merging the second widens both recorded ranges, and the shared one, to (10, -1).
void TestIntake::twoResultsShareTheWidenedRange()
{
    Services services;
    auto data = makeData(4, nullptr, QStringLiteral("A"));
    const QString first = requestOne(services, data);
    // Another code gives the second request its own key, so that it does not replace the first
    // result.
    data->setCode(QStringLiteral("B"));
    const QString second = requestOne(services, data);
    data->mergeHistory(first, meta({"A"}), result({{2, 10}}), true);
    data->mergeHistory(second, meta({"A"}), result({{-1, 7}}), true);

    const QMap<CFormulaKey, Range> ranges = data->rangesSnapshot();
    QCOMPARE(ranges.size(), 2);
    for (const Range& r : ranges)
        QCOMPARE(r, Range(10, -1));
    QCOMPARE(data->valueRange(), Range(10, -1));
    // A history brings the shared range up to date itself, so no refit is left outstanding, unlike
    // a live bar past the range.
    QVERIFY(!data->isRangeExceeded());
}

// A history of missing values is stored and reported as a changed series (4), but records no
// range. Otherwise the marker itself could end up as a bound of the axis.
void TestIntake::allMissingLeavesRangesAlone()
{
    Services services;
    auto data = makeData(4, nullptr);
    const QString id = requestOne(services, data);
    QCOMPARE(data->mergeHistory(id, meta({"A"}), result({{missing, missing}}), true), 4);
    QVERIFY(data->rangesSnapshot().isEmpty());
    QCOMPARE(data->resultsSnapshot().first().largest, missing);
}

// A live bar past the range is stored at once, but the shared range, the axis and the cache stay
// as they were until the panel asks for a refit. That keeps the three consistent with each other
// in between.
void TestIntake::liveBarAboveRangeSendsExceeded()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 300, 200));
    const QString id = requestOne(services, data);
    services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}}));
    // Image and ticks are kept from before the bar, to show first that it leaves them alone and
    // then that the refit changes both.
    const QImage cached = data->cacheSnapshot();
    const QVector<QPair<double, int>> ticks = data->yTicksSnapshot();
    panel.clear();

    QVERIFY(services.formulas.deliverInstant(id, 1, bar(timeOfBar(2), {50})));
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.events()[0].event, int(CWideDataViewData::EVT_RANGE_EXCEEDED));
    QCOMPARE(panel.events()[0].data, nullptr);
    QVERIFY(data->isRangeExceeded());
    QCOMPARE(data->valueRange(), Range(2, 1));
    QCOMPARE(data->cacheSnapshot(), cached);
    QCOMPARE(data->yTicksSnapshot(), ticks);

    // The panel's answer: one refit of range, axis and cache.
    data->refitRange();
    // Only now does the 50 reach the shared range; the lower bound 1 comes from the history.
    QCOMPARE(data->valueRange(), Range(50, 1));
    QVERIFY(!data->isRangeExceeded());
    QVERIFY(data->yTicksSnapshot() != ticks);
    QVERIFY(data->cacheSnapshot() != cached);
}

// A replaced last value inside the range needs a repaint but no new axis, and the cached image
// stays untouched.
void TestIntake::liveBarInsideRangeRepaintsOnly()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 300, 200));
    const QString id = requestOne(services, data);
    services.formulas.deliverHistory(id, meta({"A"}), result({{1, 9, 5}}));
    const QImage cached = data->cacheSnapshot();
    panel.clear();

    // The direct merge returns its flags to the caller; the single event expected below covers
    // this merge and the delivered one together.
    QCOMPARE(data->mergeInstant(2, id, bar(timeOfBar(2), {6})), 1);
    services.formulas.deliverInstant(id, 2, bar(timeOfBar(2), {4}));
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.events()[0].event, int(CWideDataViewData::EVT_DATA_UPDATED));
    // This update carries the data object as its payload, whereas the events for a history and for
    // an exceeded range carry a null pointer.
    QCOMPARE(panel.events()[0].data, static_cast<void*>(data.get()));
    QCOMPARE(data->cacheSnapshot(), cached);
    QCOMPARE(data->resultsSnapshot().first().result.values[0].last(), 4.0);
}

// Covers how the mode, the bar's time and the number of stored bars decide between append, replace
// and drop.
void TestIntake::liveBarModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("barOffset");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("barsAfter");
    QTest::addColumn<QVector<double>>("valuesAfter");
    // A history of bars 0 and 1 with values 1, 2; the bar's value is 1.5.
    QTest::newRow("mode 1 appends a later bar") << 1 << 2 << 2 << 5 << 3 << QVector<double>{1, 2, 1.5};
    QTest::newRow("mode 1 repeating the last time replaces it") << 1 << 2 << 1 << 1 << 2 << QVector<double>{1, 1.5};
    QTest::newRow("mode 1 with an older time is dropped") << 1 << 2 << 0 << 0 << 2 << QVector<double>{1, 2};
    // The first bar of an empty result is also its first range, so all three bits are set: 1 + 2 +
    // 4 = 7.
    QTest::newRow("mode 1 on a result without bars") << 1 << 0 << 0 << 7 << 1 << QVector<double>{1.5};
    QTest::newRow("mode 2 replaces the last") << 2 << 2 << 1 << 1 << 2 << QVector<double>{1, 1.5};
    // Mode 2 does not compare times: the newest bar takes over the value and also the older time,
    // as the time check in the test body confirms.
    QTest::newRow("mode 2 with an older time still replaces the last") << 2 << 2 << 0 << 1 << 2 << QVector<double>{1, 1.5};
    QTest::newRow("mode 2 without bars changes nothing") << 2 << 0 << 0 << 0 << 0 << QVector<double>{};
    // A mode other than 1 and 2 stores nothing, yet still returns the repaint bit.
    QTest::newRow("unknown mode without bars") << 3 << 0 << 0 << 1 << 0 << QVector<double>{};
    QTest::newRow("unknown mode") << 7 << 2 << 2 << 1 << 2 << QVector<double>{1, 2};
}

void TestIntake::liveBarModes()
{
    QFETCH(int, mode);
    QFETCH(int, bars);
    QFETCH(int, barOffset);
    QFETCH(int, flags);
    QFETCH(int, barsAfter);
    QFETCH(QVector<double>, valuesAfter);
    Services services;
    auto data = makeData(4, nullptr);
    const QString id = requestOne(services, data);
    // mid(0, bars) cuts the values to the row's bar count, so 0 gives a result that has its output
    // but no bars.
    data->mergeHistory(id, meta({"A"}), result({QVector<double>{1, 2}.mid(0, bars)}, bars), true);

    QCOMPARE(data->mergeInstant(mode, id, bar(timeOfBar(barOffset), {1.5})), flags);
    const RPCFormulaResult r = data->resultsSnapshot().first().result;
    QCOMPARE(r.times.size(), barsAfter);
    QCOMPARE(r.values[0], valuesAfter);
    QCOMPARE(r.barFlags.size(), barsAfter);
    // A dropped bar must leave the newest time alone as well as the values.
    if (flags == 0 && barsAfter > 0)
        QCOMPARE(r.times.last(), timeOfBar(bars - 1));
    // Modes 3 and 7 return a non-zero flag without storing the bar, so they are left out of the
    // checks on stored fields. The text "t" and the numbers 7 and 8 are what the bar helper puts
    // in by default.
    if (flags != 0 && barsAfter > 0 && mode != 3 && mode != 7) {
        QCOMPARE(r.times.last(), timeOfBar(barOffset));
        QCOMPARE(r.barFlags.last(), 1);
        QCOMPARE(r.texts[0].last(), QStringLiteral("t"));
        QCOMPARE(r.auxA[0].last(), 7.0);
        QCOMPARE(r.auxB[0].last(), 8.0);
    }
}

// A late bar in append mode is refused as a whole: no value, no time and no event, just one log
// line naming both times.
void TestIntake::olderLiveBarDroppedWithLogLine()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    const QString id = requestOne(services, data);
    services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}}));
    panel.clear();
    // Started after the history, whose arrival logs a line of its own.
    LogCapture capture;

    // Times 0, 1 and then 0 again: the late bar must not take bar 1's place.
    QVERIFY(services.formulas.deliverInstant(id, 1, bar(timeOfBar(0), {9})));
    // Runs the event loop so that an event queued by mistake would be seen by the count below.
    QCoreApplication::processEvents();
    const RPCFormulaResult r = data->resultsSnapshot().first().result;
    QCOMPARE(r.times, (QVector<qint64>{timeOfBar(0), timeOfBar(1)}));
    QCOMPARE(r.values[0], (QVector<double>{1, 2}));
    QCOMPARE(panel.count(), 0);
    QCOMPARE(capture.messages(),
             QVector<QString>{QStringLiteral("[%1] [QV::CWideDataViewData::mergeInstant] mainID:9999, reqid = %2, live bar "
                                        "dropped: time %3 is before the last bar %4")
                             .arg(static_cast<long long>(reinterpret_cast<intptr_t>(data.get())))
                             .arg(id)
                             .arg(timeOfBar(0))
                             .arg(timeOfBar(1))});
}

// The range check has to look at the value just stored and not at the index of the bar time. With
// five times and two values, the new value sits at index 2 while its time sits at index 5.
void TestIntake::liveRangeCheckedWhereValueStored_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("event");
    // Five bar times, a series of two values 1, 2: a mode-1 value lands at index 2.
    QTest::newRow("mode 1 above the range") << 1 << 50.0 << int(CWideDataViewData::EVT_RANGE_EXCEEDED);
    QTest::newRow("mode 1 below the range") << 1 << -50.0 << int(CWideDataViewData::EVT_RANGE_EXCEEDED);
    QTest::newRow("mode 1 inside the range") << 1 << 1.5 << int(CWideDataViewData::EVT_DATA_UPDATED);
}

void TestIntake::liveRangeCheckedWhereValueStored()
{
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(int, event);
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 300, 200));
    const QString id = requestOne(services, data);
    services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}}, 5));
    QCoreApplication::processEvents();
    panel.clear();

    // timeOfBar(5) is later than the last stored time, index 4, so mode 1 appends instead of
    // replacing or dropping.
    QVERIFY(services.formulas.deliverInstant(id, mode, bar(timeOfBar(5), {value})));
    QCoreApplication::processEvents();
    QCOMPARE(data->resultsSnapshot().first().result.values[0].size(), 3);
    QCOMPARE(data->resultsSnapshot().first().result.values[0].last(), value);
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.events()[0].event, event);
    const Range recorded = data->rangesSnapshot().first();
    // The recorded range grows at once, even when the shared one waits: 50 gives (50, 1), -50
    // gives (2, -50) and 1.5 leaves (2, 1).
    QCOMPARE(recorded, Range(std::max(2.0, value), std::min(1.0, value)));
}

// Every per-output list has to grow by one entry for an appended bar, even where the bar carries
// nothing. Otherwise the outputs would drift apart and one index would mean different bars.
void TestIntake::shortLiveBarKeepsSeriesAligned()
{
    Services services;
    auto data = makeData(4, nullptr);
    const QString id = requestOne(services, data);
    data->mergeHistory(id, meta({"A", "B", "C"}), result({{1, 2}, {3, 4}, {5, 6}}), true);

    // One value, no texts, one further entry: the rest are filled as missing.
    auto shortBar = std::make_shared<RPCFormulaInstantResult>();
    shortBar->time = timeOfBar(2);
    shortBar->values = {9};
    shortBar->auxA = {1};
    // The mask leaves out the range bit; the value 9 is above the history's largest value 6, which
    // is not the point here.
    QCOMPARE(data->mergeInstant(1, id, shortBar) & 5, 5);
    RPCFormulaResult r = data->resultsSnapshot().first().result;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(r.values[i].size(), 3);
        QCOMPARE(r.texts[i].size(), 3);
        QCOMPARE(r.auxA[i].size(), 3);
        QCOMPARE(r.auxB[i].size(), 3);
        QVERIFY(r.texts[i].last().isEmpty());
        QCOMPARE(r.auxB[i].last(), missing);
    }
    QCOMPARE(r.values[0].last(), 9.0);
    QCOMPARE(r.values[1].last(), missing);
    QCOMPARE(r.auxA[0].last(), 1.0);
    QCOMPARE(r.auxA[2].last(), missing);

    // Mode 2 replaces only what the bar carries.
    auto update = std::make_shared<RPCFormulaInstantResult>();
    update->time = timeOfBar(2);
    update->values = {8, 7};
    QCOMPARE(data->mergeInstant(2, id, update) & 1, 1);
    r = data->resultsSnapshot().first().result;
    QCOMPARE(r.values[0].last(), 8.0);
    QCOMPARE(r.values[1].last(), 7.0);
    QCOMPARE(r.values[2].last(), missing);
    QCOMPARE(r.auxA[0].last(), 1.0);
}

// Histories whose series differ in length from the time list are stored unpadded, and later merges
// and readers must cope with that.
void TestIntake::uneven_historyStoredAsGivenAndReadBounded()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 300, 200));
    const QString id = requestOne(services, data);
    // Five bar times; one series shorter, one longer; tables short too.
    auto r = result({{1, 2}, {1, 2, 3, 4, 5, 6, 7}, {}}, 5);
    // The index 9 lies beyond the three outputs, so the drawing code also meets a column entry
    // that points at no series.
    r->columnSeries = {0, 1, 9};
    QVERIFY(services.formulas.deliverHistory(id, meta({"short", "long", "empty"}), r));

    const RPCFormulaResult stored = data->resultsSnapshot().first().result;
    QCOMPARE(stored.times.size(), 5);
    QCOMPARE(stored.values[0].size(), 2);
    QCOMPARE(stored.values[1].size(), 7);

    // Live bars extend what is there; mode 2 touches only existing entries.
    QVERIFY(services.formulas.deliverInstant(id, 2, bar(timeOfBar(4), {9, 9, 9})));
    QVERIFY(services.formulas.deliverInstant(id, 1, bar(timeOfBar(5), {8, 8, 8})));
    const RPCFormulaResult after = data->resultsSnapshot().first().result;
    QCOMPARE(after.values[0], (QVector<double>{1, 2, 8}));
    QCOMPARE(after.values[1][4], 9.0);
    QCOMPARE(after.values[2], QVector<double>{8});

    // Every reader bounds its index by the series it reads.
    data->crossIndex = 3;
    const QList<CWideDataViewData::LegendEntry> legend = data->legendEntries();
    QCOMPARE(legend.size(), 1);
    QCOMPARE(legend[0], CWideDataViewData::LegendEntry("long: ", 4.0));
    // Returns -1 where no value can be read at the index, while index 1 yields a real position.
    QCOMPARE(data->yAtIndex(3, QRect(0, 0, 300, 200)), -1);
    QVERIFY(data->yAtIndex(1, QRect(0, 0, 300, 200)) >= 0);
    // Repaint and draw run over the uneven series without a check afterwards; what counts is that
    // they get through without reading past an end.
    data->refreshCache();
    QImage screen(300, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    data->drawGraph(&painter, QRect(0, 0, 300, 200));
}

// The expected message has %1 for the request id, which the test fills in once the request has
// been made.
void TestIntake::nullRecordsIgnored_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<bool>("nullMeta");
    QTest::addColumn<bool>("nullResult");
    QTest::addColumn<QString>("message");
    QTest::newRow("null meta") << true << true << false << "mainID:9999, reqid = %1, history ignored: meta is null";
    QTest::newRow("null result") << true << false << true << "mainID:9999, reqid = %1, history ignored: result is null";
    QTest::newRow("null live bar") << false << false << false << "mainID:9999, reqid = %1, live bar ignored: bar is null";
}

void TestIntake::nullRecordsIgnored()
{
    QFETCH(bool, history);
    QFETCH(bool, nullMeta);
    QFETCH(bool, nullResult);
    QFETCH(QString, message);
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    const QString id = requestOne(services, data);
    // The live-bar row needs a stored history, so that the null bar is what gets it refused and
    // not a missing result.
    if (!history)
        services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}}));
    const auto before = data->resultsSnapshot();
    panel.clear();
    LogCapture capture;

    if (history) {
        // The same null record goes in twice, once through the callback and once by a direct call,
        // so both ways are covered and two identical rejection lines are expected.
        services.formulas.deliverHistory(id, nullMeta ? nullptr : meta({"A"}), nullResult ? nullptr : result({{1}}));
        QCOMPARE(data->mergeHistory(id, nullMeta ? nullptr : meta({"A"}), nullResult ? nullptr : result({{1}}), true), 0);
    } else {
        services.formulas.deliverInstant(id, 1, nullptr);
        QCOMPARE(data->mergeInstant(1, id, nullptr), 0);
    }
    QCOMPARE(panel.count(), 0);
    // The history rows must not leave an empty entry behind, and the live-bar row must still have
    // its two bars.
    QCOMPARE(data->resultsSnapshot().keys(), before.keys());
    if (!history)
        QCOMPARE(data->maxBarCount(), 2);
    else
        QVERIFY(before.isEmpty() && data->resultsSnapshot().isEmpty());

    // Each rejected record logs one line (a history also logs its arrival).
    const QString expected = QStringLiteral("[%1] [QV::CWideDataViewData::%2] ")
                                 .arg(static_cast<long long>(reinterpret_cast<intptr_t>(data.get())))
                                 .arg(history ? "mergeHistory" : "mergeInstant")
                             + message.arg(id);
    QStringList rejections;
    for (const QString& m : capture.messages()) {
        if (m.contains(QLatin1String("ignored")))
            rejections.append(m);
    }
    QCOMPARE(rejections, (QStringList{expected, expected}));
    // A history gives one arrival line from the callback plus two rejections, 3 in all; a live bar
    // logs no arrival, so 2.
    QCOMPARE(capture.lines().size(), history ? 3 : 2);
}

void TestIntake::withdrawnIdAnsweredWithoutMutex_data()
{
    QTest::addColumn<bool>("history");
    QTest::newRow("late history") << true;
    QTest::newRow("late live bar") << false;
}

// A result that arrives for an id already withdrawn is answered by withdrawing the id again. That
// call goes out to the service and must be made with the data object's mutex released, or a
// service that calls back or waits on another thread could deadlock.
void TestIntake::withdrawnIdAnsweredWithoutMutex()
{
    QFETCH(bool, history);
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    const QString id = requestOne(services, data);
    if (!history)
        services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}}));
    // The ids are given up and the results cleared, but the service double still holds the
    // callback and can deliver late.
    data->unRequest();
    data->clearResults();
    panel.clear();

    bool freeDuringCall = false;
    // Set after unRequest, so that the hook runs only for the answer to the late delivery. The
    // probe uses another thread because the mutex matters to others, and the false start value
    // also fails the test if the hook never runs.
    services.formulas.onUnrequest = [&](const QVector<QString>&) { freeDuringCall = mutexFree(data); };
    if (history)
        QVERIFY(services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}})));
    else
        QVERIFY(services.formulas.deliverInstant(id, 1, bar(timeOfBar(2), {3})));

    // Exactly one single withdrawal is expected, for the late id; nothing of the delivery may be
    // stored or reported.
    QCOMPARE(services.formulas.singleUnrequests(), QVector<QString>{id});
    QVERIFY(freeDuringCall);
    QVERIFY(data->resultsSnapshot().isEmpty());
    QCOMPARE(panel.count(), 0);
}

// A live bar without a history is dropped in either mode, but the id is still wanted, so unlike a
// withdrawn one it is not sent back to the service.
void TestIntake::liveBarBeforeHistoryDropped()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    const QString id = requestOne(services, data);
    QVERIFY(services.formulas.deliverInstant(id, 1, bar(timeOfBar(0), {3})));
    QCOMPARE(data->mergeInstant(2, id, bar(timeOfBar(0), {3})), 0);
    QVERIFY(data->resultsSnapshot().isEmpty());
    QCOMPARE(panel.count(), 0);
    QVERIFY(services.formulas.singleUnrequests().isEmpty());
}

// The delivery happens on a worker thread, but the panel may be touched on the GUI thread only, so
// the event has to cross over.
void TestIntake::serviceThreadDeliversOnGuiThread()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    const QString id = requestOne(services, data);
    std::thread worker([&] { services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}})); });
    worker.join();
    // The worker has already finished; the event arrives once this macro runs the event loop.
    QTRY_COMPARE(panel.count(), 1);
    QCOMPARE(panel.events()[0].thread, QThread::currentThread());
}

// The expected flags are those of all merges combined, and the bars start from 2. For "Haau" the
// history gives 6, the appends 5 and the update 1, together 7, and 2 + 2 = 4 bars.
void TestIntake::mergesFoldIntoOnePendingEvent_data()
{
    // On a service thread after a history of 1, 9: 'a' a mode-1 bar inside the
    // range, 'A' one above it, 'u' a mode-2 bar, 'H' a history with flag false.
    QTest::addColumn<QString>("merges");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("bars");
    QTest::newRow("mode-1 bars") << "aaaaa" << int(CWideDataViewData::EVT_DATA_UPDATED) << 5 << 7;
    QTest::newRow("mode-2 bars") << "uuu" << int(CWideDataViewData::EVT_DATA_UPDATED) << 1 << 2;
    QTest::newRow("history then bars") << "Haau" << int(CWideDataViewData::EVT_DATA_UPDATED) << 7 << 4;
    // The later bars lie inside the range, but they must not turn the pending event into a plain
    // update, or the panel would skip its refit.
    QTest::newRow("a bar above the range first") << "Aaa" << int(CWideDataViewData::EVT_RANGE_EXCEEDED) << 7 << 5;
}

void TestIntake::mergesFoldIntoOnePendingEvent()
{
    QFETCH(QString, merges);
    QFETCH(int, event);
    QFETCH(int, flags);
    QFETCH(int, bars);
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 300, 200));
    const QString id = requestOne(services, data);
    // Delivered on the GUI thread, so its event is out and cleared before the worker starts; the 1
    // expected for "uuu" shows that its flags are not carried over.
    services.formulas.deliverHistory(id, meta({"A"}), result({{1, 9}}));
    panel.clear();

    std::thread worker([&] {
        for (const QChar m : merges) {
            // Read again for each merge, so that an append lands just after the newest bar and an
            // update hits it. "Haau" goes 2, 3, 4 and then updates index 3.
            const int next = data->maxBarCount();
            if (m == QLatin1Char('H'))
                services.formulas.deliverHistory(id, meta({"A"}), result({{1, 9}}), false);
            else if (m == QLatin1Char('u'))
                services.formulas.deliverInstant(id, 2, bar(timeOfBar(next - 1), {5}));
            else
                services.formulas.deliverInstant(id, 1, bar(timeOfBar(next), {m == QLatin1Char('A') ? 50.0 : 5.0}));
        }
    });
    worker.join();
    // One event for all of them, and nothing lost.
    QCOMPARE(panel.count(), 0);
    QTRY_COMPARE(panel.count(), 1);
    // A second queued event would be delivered here and raise the count.
    QCoreApplication::processEvents();
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.events()[0].event, event);
    QCOMPARE(data->maxBarCount(), bars);
    QVERIFY(data->isUpdatePending());
    // Taking the flags also resets them, which is why the second call returns 0 and why the next
    // merge can raise an event again.
    QCOMPARE(data->takePendingUpdate(), flags);
    QCOMPARE(data->takePendingUpdate(), 0);

    // Once taken, the next merge raises a new event.
    std::thread next([&] { services.formulas.deliverInstant(id, 2, bar(timeOfBar(bars - 1), {4})); });
    next.join();
    QTRY_COMPARE(panel.count(), 2);
}

// Follows the cache through a burst of live bars: stale while an event is pending, then brought up
// to date by one repaint.
void TestIntake::liveBarsMarkCacheStaleUntilOneRender()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(QRect(0, 0, 300, 200));
    const QString id = requestOne(services, data);
    std::thread history([&] { services.formulas.deliverHistory(id, meta({"A", "B"}), result({{1, 9, 4}, {2, 3, 5}})); });
    history.join();
    // The thread that raised the event repainted the cache before sending it.
    QVERIFY(!data->isCacheStale());
    const QImage afterHistory = data->cacheSnapshot();

    // More bars than the overlay draws over the cache make it stale.
    std::thread bars([&] {
        for (int b = 3; b < 24; ++b)
            services.formulas.deliverInstant(id, 1, bar(timeOfBar(b), {double(b % 7), double(b % 5)}));
    });
    bars.join();
    QVERIFY(data->isCacheStale());
    QCOMPARE(data->cacheSnapshot(), afterHistory);

    // While the event is on its way it is left to repaint; once taken, one
    // repaint catches up, with the pixels of a repaint in place.
    QVERIFY(!data->renderIfIdle());
    QTRY_COMPARE(panel.count(), 1);
    data->takePendingUpdate();
    QVERIFY(data->renderIfIdle());
    QVERIFY(!data->isCacheStale());
    const QImage caughtUp = data->cacheSnapshot();
    QVERIFY(caughtUp != afterHistory);
    // A full repaint in place serves as the reference: the off-lock render must give the same
    // pixels.
    data->refreshCache();
    QCOMPARE(caughtUp, data->cacheSnapshot());
}

// Style 28 without live bars checks for double drawing; style 0 with 6 or 40 live bars checks for
// bars left out.
void TestIntake::overlayFollowsAnOffLockRender_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("liveBars");
    // Number labels of the cached bars drawn again by the overlay would look bold.
    QTest::newRow("number labels, cache just painted off the lock") << 28 << 0;
    // Bars that came after the last repaint are drawn over the older cache, not left out:
    // a few are only drawn over it, more make it stale while the event is pending.
    QTest::newRow("line, a few bars over the cache") << 0 << 6;
    QTest::newRow("line, bars folded after the last repaint") << 0 << 40;
}

// Compares what is drawn from the cache plus overlay with what is drawn after a full repaint of
// the same data.
void TestIntake::overlayFollowsAnOffLockRender()
{
    QFETCH(int, style);
    QFETCH(int, liveBars);
    constexpr int historyBars = 100;
    const QRect area(0, 0, 300, 200);
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    data->setGraphRect(area);
    const QString id = requestOne(services, data);
    // Since 37 and 23 share no factor, 100 bars take on every value from 0 to 22. The live values
    // b % 23 stay within that, so no bar exceeds the range and the scale is the same in both
    // pictures.
    QVector<double> values;
    for (int b = 0; b < historyBars; ++b)
        values << double((b * 37) % 23);
    std::thread history([&] { services.formulas.deliverHistory(id, meta({"A"}, {style}), result({values})); });
    history.join();
    QTRY_COMPARE(panel.count(), 1);
    // Without taking the history's update, the first live bar would fold into it instead of
    // raising its own event and repainting.
    data->takePendingUpdate();
    // The first bar raises an event and repaints; the rest fold into it.
    std::thread bars([&] {
        for (int b = historyBars; b < historyBars + liveBars; ++b)
            services.formulas.deliverInstant(id, 1, bar(timeOfBar(b), {double(b % 23)}));
    });
    bars.join();

    auto paint = [&] {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents; filling it makes pixels the drawing leaves out
        // equal in both pictures.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        data->drawGraph(&painter, area);
        return image;
    };
    const QImage shown = paint();
    // The first picture is taken while the update is still pending; only then is it taken and the
    // cache redone to get the reference.
    data->takePendingUpdate();
    data->refreshCache();
    const QImage current = paint();
    // With nothing added since the repaint, the overlay must not change a single pixel, so the
    // images are compared exactly.
    if (liveBars == 0) {
        QCOMPARE(shown, current);
        return;
    }
    // The output's colour is bright; the ground, the grid and the border are dark.
    auto lit = [](QRgb p) { return qRed(p) + qGreen(p) > 300; };
    // Counts line pixels of the reference that the first picture lacks, one way only: extra lit
    // pixels are allowed. The name hides the file-level constant inside this function.
    int missing = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (lit(current.pixel(x, y)) && !lit(shown.pixel(x, y)))
                ++missing;
        }
    }
    QCOMPARE(missing, 0);
}

// Covers the end of the panel with an event still queued for it, and a delivery that comes later
// still.
void TestIntake::destroyedPanelReceivesNothing()
{
    Services services;
    std::atomic<int> received{0};
    auto panel = std::make_unique<CountingReceiver>(received);
    auto data = makeData(4, panel.get());
    const QString id = requestOne(services, data);
    // Delivered from a worker thread so that the event is queued and not handled on the spot.
    std::thread first([&] { services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}})); });
    first.join();
    // Queued for the panel, then the panel goes (its pointer with it).
    panel.reset();
    // Drops only the test's own reference; the second delivery still reaches a live object through
    // the callbacks.
    data.reset();
    std::thread second([&] { services.formulas.deliverInstant(id, 1, bar(timeOfBar(2), {3})); });
    second.join();
    QCoreApplication::processEvents();
    // Flushes whatever is still posted, so that a count of 0 means nothing was left to arrive
    // later.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(received.load(), 0);

    // The callbacks kept the data object; releasing them ends it and withdraws its id.
    services.formulas.releaseCallbacks();
    // One batch with the one id, sent as the last reference to the data object goes.
    QCOMPARE(services.formulas.unrequestBatches(), QVector<QVector<QString>>{{id}});
}

// After detaching, histories are still merged, as the two stored bars show, but the panel gets no
// event, although it is still alive.
void TestIntake::detachedPanelReceivesNothing()
{
    Services services;
    EventRecorder panel;
    auto data = makeData(4, &panel);
    const QString id = requestOne(services, data);
    data->detachEventTarget();
    QVERIFY(services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}})));
    QCOMPARE(data->maxBarCount(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(panel.count(), 0);
}

// Unlike the guiless main, this one creates a GUI application, which painting text needs, and
// whose event loop carries the queued events.
QTEST_MAIN(TestIntake)
#include "tst_intake.moc"
