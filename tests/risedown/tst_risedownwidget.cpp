// SPDX-License-Identifier: MIT
// Acquisition and refresh of the rise/fall histogram: previous-day requests,
// their intake, the refresh chain on the strand, storage of results on the
// GUI thread, the trading-day rollover and the widget's lifetime.
#include "LogCapture.h"
#include "RiseDownFixture.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <thread>

using namespace QV;
using namespace QV::RiseDown;

namespace {

using QuoteMap = UF::CMarketDataSource::QuoteMap;

// Keys are bare codes without a market suffix. Entries are appended to the list of their code, so
// naming a code twice gives that code two quotes instead of overwriting the first.
QuoteMap quotes(std::initializer_list<std::pair<std::string, std::shared_ptr<QuoterBase>>> entries)
{
    QuoteMap map;
    for (const auto& entry : entries)
        map[entry.first].push_back(entry.second);
    return map;
}

// The tests read the move as last against preClose: 10 and 11 is +10 %, a limit-up for a 600000
// code, while a 300001 code is taken to 12, +20 %, for the same.
std::shared_ptr<QuoterBase> q(double preClose, double last, int suspended = 0)
{
    return FakeMarketDataSource::quote(preClose, last, suspended);
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    // Tests reset this to 0 once the first paints are through, so that it counts just the repaints
    // caused by the step under test.
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, so counting does not suppress the
    // painting itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A sector service that can hold the statistics of a run inside a call.
class BlockingSectorManager : public FakeSectorManager
{
public:
    // Before arm() a call goes straight to the base class. After it, the call reports its entry
    // and sleeps until release(), which freezes the calling thread in the middle of a statistics
    // run with whatever locks the widget holds there.
    void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_armed) {
            m_entered = true;
            m_changed.notify_all();
            // The wait gives up the mutex while it sleeps, so waitEntered() and release() can take
            // it. The predicate covers spurious wake-ups and a release() that came first.
            m_changed.wait(lock, [this] { return m_released; });
        }
        // The base call runs without the mutex; the gate protects just the three flags, not the
        // lookup.
        lock.unlock();
        FakeSectorManager::getSectorStockList(sector, members);
    }
    // Call this before the run to be held is started, and after any set-up that must pass
    // unhindered.
    void arm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = true;
    }
    // Returns false if no call arrives within 20 seconds, so a run that never reaches the sector
    // service fails the test instead of hanging it.
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_entered; });
    }
    // The flag stays set, so later sector calls of the same run pass through without stopping
    // again.
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The three flags are guarded by m_mutex and go from false to true once. An instance therefore
    // serves a single hold; a second one needs a new object.
    bool m_armed = false;
    bool m_entered = false;
    bool m_released = false;
};

} // namespace

// Each slot is a test run by Qt Test, and a slot ending in _data supplies the rows for the slot of
// the same name. Tests create their services before the widget, because its constructor already
// sends requests and reads dates through them.
class TestRiseDownWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void constructionRequestsEachMarketOnce();
    void logLineOfEachReport_data();
    void logLineOfEachReport();
    void yesterdayAfterBothMarkets();
    void repeatedReportReplaces();
    void emptyReportCountsAsReported();
    void onlyFullQuotesKept();
    void yesterdayShownBeforeReports();
    void showHideShowKeepsOneChain();
    void hideBeforeFirstRefreshEndsChain();
    void resultStorageAndRepaint_data();
    void resultStorageAndRepaint();
    void selectGroupNeverComputed();
    void rolloverRequestsNewPreviousDay();
    void resultsCrossToTheGuiThread();
    void figuresCarryTheirStocks();
    void refreshKeepsClassificationUntilNewDay();
    void rolloverDropsRunningStatistics_data();
    void rolloverDropsRunningStatistics();
    void showHideWhileTheStrandRuns();
    void lateAnswerAfterDestructionDropped();
    void pendingWaitAfterDestruction();
    void destructorWaitsForRunningHandler_data();
    void destructorWaitsForRunningHandler();
};

void TestRiseDownWidget::initTestCase()
{
    // The trading dates are local midnights of the exchanges.
    qputenv("TZ", "Asia/Shanghai");
    // Changing the environment variable alone does not have to reach the C library; tzset() makes
    // it read TZ again, so that dates such as 2026-02-24 come out the same on a machine in another
    // zone.
    tzset();
}

void TestRiseDownWidget::constructionRequestsEachMarketOnce()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);

    // Requests are numbered in the order they were sent: 0 is SH and 1 is SZ. The other tests rely
    // on this when they call answer(0, ...) and answer(1, ...).
    QCOMPARE(services.source.requestCount(), 2);
    const char* const markets[] = {"SH", "SZ"};
    for (int i = 0; i < 2; ++i) {
        const FakeMarketDataSource::Request r = services.source.request(i);
        QCOMPARE(int(r.proxy), 0);
        QCOMPARE(r.meta.market, std::string(markets[i]));
        QCOMPARE(r.meta.code, std::string("xxxxxx"));
        QCOMPARE(r.meta.dataKind, 2999);
        QCOMPARE(r.meta.period, qint64(86400000));
        QCOMPARE(r.region.start, services.source.previousTradeDateMs);
        // The region spans one day in milliseconds: 86399000 is 86400000 less one second, so it
        // ends at 23:59:59 and does not touch the next midnight.
        QCOMPARE(r.region.end, services.source.previousTradeDateMs + 86399000);
        QCOMPARE(r.region.count, 2147483647);
    }
    QCOMPARE(widget.lastDate(), QStringLiteral("2026-02-24"));
    QCOMPARE(widget.previousDate(), QStringLiteral("2026-02-23"));
    // The refresh strand is the host's "make_money"; the dates are read from "SH", today's first.
    QCOMPARE(services.engine.strandNames(), std::vector<std::string>{"make_money"});
    QCOMPARE(services.source.dateCalls(),
             (QStringList{QStringLiteral("getMarketLastTradeDate:SH"), QStringLiteral("getMarketPreviousTradeDate:SH:1")}));
    QCOMPARE(widget.labels(), tenPercentLabels());
    QCOMPARE(widget.group(), 0);
    // No refresh is started.
    QCOMPARE(services.engine.runReady(), std::size_t(0));
    QCOMPARE(widget.pendingRefreshWaits(), 0);
    QCOMPARE(services.source.wholeQuoteCalls(), 0);
}

void TestRiseDownWidget::logLineOfEachReport_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("message");
    QTest::newRow("SH with data") << 0 << false << "makret SH recive data is sucess ";
    QTest::newRow("SZ with data") << 1 << false << "makret SZ recive data is sucess ";
    QTest::newRow("SH empty") << 0 << true << "makret SH data is empty ";
    QTest::newRow("SZ empty") << 1 << true << "makret SZ data is empty ";
}

void TestRiseDownWidget::logLineOfEachReport()
{
    QFETCH(int, request);
    QFETCH(bool, empty);
    QFETCH(QString, message);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    LogCapture log;
    // One market alone does not start the statistics, so the single line expected below comes from
    // the intake of this report.
    services.source.answer(request, empty ? QuoteMap() : quotes({{"600000", q(10, 10.5)}}));

    const QVector<CapturedLine> lines = log.lines();
    QCOMPARE(lines.size(), 1);
    // The first bracket holds the widget's address as a decimal number, which tells several
    // widgets apart in one log. The text is compared character for character, including the
    // trailing space.
    QCOMPARE(QString::fromStdString(lines[0].message),
             QStringLiteral("[%1] [QV::CDrawRiseDownWidget::onDataCallBack] %2")
                 .arg(reinterpret_cast<qlonglong>(&widget))
                 .arg(message));
    QCOMPARE(lines[0].level, 20000);
}

void TestRiseDownWidget::yesterdayAfterBothMarkets()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    widget.setShowYesterday(true);

    services.source.answer(0, quotes({{"600000", q(10, 11)}, {"600001", q(10, 9.5)}}));
    // With SZ still outstanding nothing is published, since figures for half the market would pass
    // for a complete day.
    QVERIFY(collector.groups().isEmpty());
    QCOMPARE(widget.counts()[CountRise], 0);

    services.source.answer(1, quotes({{"000001", q(10, 10.2)}}));
    // The groups are published in ascending order, here all, Shanghai and Shenzhen. Groups without
    // a stock in the reports are left out.
    QCOMPARE(collector.groups(), (QVector<int>{0, 1, 2}));
    QVERIFY(collector.result(GroupAllA).isYesterday);
    // 600000 at +10 % and 000001 at +2 % make two rises, and 600001 at -5 % makes one fall. A
    // limit-up counts as a rise too, so 600000 is in both figures.
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 2);
    QCOMPARE(widget.countOf(true, CountLimitUp, GroupAllA), 1);
    QCOMPARE(widget.countOf(true, CountFall, GroupAllA), 1);
    QCOMPARE(widget.countOf(false, CountRise, GroupAllA), 0);
    // Shown at once, since yesterday is the shown data set.
    QCOMPARE(widget.counts()[CountRise], 2);
    QCOMPARE(widget.bars().value(BarLimitUp), 1);
}

void TestRiseDownWidget::repeatedReportReplaces()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    const QuoteMap sh = quotes({{"600000", q(10, 11)}, {"600001", q(10, 9.5)}});
    services.source.answer(0, sh);
    services.source.answer(1, quotes({{"000001", q(10, 10.2)}}));
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 2);

    services.source.answer(0, sh);
    // Three instruments remain because the snapshot is keyed by instrument. Appending the repeated
    // SH report would give five entries and count 600000 and 600001 twice.
    QCOMPARE(widget.yesterdaySnapshotCopy().size(), std::size_t(3));
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 2);
    QCOMPARE(widget.countOf(true, CountFall, GroupAllA), 1);

    // A later state of one instrument takes the place of the earlier one.
    services.source.answer(0, quotes({{"600001", q(10, 10.1)}}));
    QCOMPARE(widget.yesterdaySnapshotCopy().size(), std::size_t(3));
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 3);
    QCOMPARE(widget.countOf(true, CountFall, GroupAllA), 0);
}

void TestRiseDownWidget::emptyReportCountsAsReported()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    services.source.answer(0, QuoteMap());
    QVERIFY(collector.groups().isEmpty());
    // The empty SH report has to complete its half, otherwise this answer would still wait for SH
    // and nothing would be published. Group 1, Shanghai, has no stock and is absent from the list
    // below.
    services.source.answer(1, quotes({{"300001", q(10, 12)}}));
    QCOMPARE(collector.groups(), (QVector<int>{0, 2, 4}));
    QCOMPARE(widget.countOf(true, CountLimitUp, GroupChiNext), 1);
}

void TestRiseDownWidget::onlyFullQuotesKept()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    QuoteMap sh = quotes({{"600000", q(10, 10.5)}});
    // A plain QuoterBase is a valid pointer without the price fields the statistics need, and the
    // next line adds a null pointer. Intake must drop both before the statistics read them.
    sh["600001"].push_back(std::make_shared<QuoterBase>());
    sh["600002"].push_back(nullptr);
    services.source.answer(0, sh);
    // The empty SZ answer completes the pair, so the statistics run over what was kept.
    services.source.answer(1, QuoteMap());
    const SnapshotList kept = widget.yesterdaySnapshotCopy();
    QCOMPARE(kept.size(), std::size_t(1));
    // The report was keyed by the bare code; the stored key carries the market of the request it
    // answers.
    QCOMPARE(kept[0].first, std::string("600000.SH"));
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 1);
}

void TestRiseDownWidget::yesterdayShownBeforeReports()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    services.source.answer(0, quotes({{"600000", q(10, 10.5)}}));
    // Selecting yesterday while one market is missing must yield an empty histogram and zero
    // counts, not figures from SH alone.
    widget.setShowYesterday(true);
    QVERIFY(widget.isShowingYesterday());
    QVERIFY(widget.bars().isEmpty());
    for (int c : widget.counts())
        QCOMPARE(c, 0);
}

void TestRiseDownWidget::showHideShowKeepsOneChain()
{
    RiseDownServices services;
    services.source.setWholeQuote({stock("600000.SH", 10, 10.5), stock("000001.SZ", 10, 9.8)});
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);

    widget.show();
    QVERIFY(widget.isActive());
    // runReady() runs what is due now without letting time pass. That starts the short first wait,
    // which is why one wait is pending and no quotes have been fetched.
    services.engine.runReady();
    QCOMPARE(widget.pendingRefreshWaits(), 1);
    QCOMPARE(services.source.wholeQuoteCalls(), 0);
    // 30 ms is long enough for the 1 ms first wait and far too short for the 10 s wait that
    // follows, so exactly one refresh fits in.
    services.engine.runFor(30);
    QCOMPARE(services.source.wholeQuoteCalls(), 1);
    // Both markets go into one call, each with an empty code list.
    const UF::CMarketDataSource::MarketCodes all{{"SH", {}}, {"SZ", {}}};
    QCOMPARE(services.source.lastWholeQuoteMarkets(), all);
    QCOMPARE(widget.counts()[CountRise], 1);
    QCOMPARE(widget.counts()[CountFall], 1);
    QCOMPARE(widget.pendingRefreshWaits(), 1);

    widget.hide();
    QVERIFY(!widget.isActive());
    widget.show();
    // If the first chain survived the hide, its 10 s wait would stay beside the new one and two
    // waits would be pending. Each further show would then add another chain.
    services.engine.runFor(30);
    // The second show refreshed after 1 ms and replaced the 10 s wait.
    QCOMPARE(services.source.wholeQuoteCalls(), 2);
    QCOMPARE(widget.pendingRefreshWaits(), 1);
}

void TestRiseDownWidget::hideBeforeFirstRefreshEndsChain()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.show();
    // The engine has not run between show and hide, so the start of the chain is still queued
    // here. When it runs it must find the widget inactive and end without leaving a wait.
    widget.hide();
    services.engine.runFor(30);
    QCOMPARE(services.source.wholeQuoteCalls(), 0);
    QCOMPARE(widget.pendingRefreshWaits(), 0);
}

void TestRiseDownWidget::resultStorageAndRepaint_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("yesterday");
    QTest::addColumn<bool>("repaint");
    QTest::addColumn<bool>("shownChanges");
    // Repainting depends on the group alone: a result for the current group repaints even when it
    // belongs to the set not on display, while the shown figures change just when both group and
    // set match.
    QTest::newRow("current group, shown set") << 0 << false << true << true;
    QTest::newRow("current group, other set") << 0 << true << true << false;
    QTest::newRow("other group") << 3 << false << false << false;
    QTest::newRow("other group, other set") << 5 << true << false << false;
}

void TestRiseDownWidget::resultStorageAndRepaint()
{
    QFETCH(int, group);
    QFETCH(bool, yesterday);
    QFETCH(bool, repaint);
    QFETCH(bool, shownChanges);

    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);
    widget.show();
    // A window that is not exposed gets no paint events, so without this wait the repaint rows
    // would fail for the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    PaintCounter counter;
    widget.installEventFilter(&counter);
    // Paints left over from showing the window are delivered here and then wiped from the counter,
    // so they cannot pass for repaints caused by the signal.
    QCoreApplication::processEvents();
    counter.paints = 0;

    QMap<int, int> bars;
    for (int i = 0; i < BarCount; ++i)
        bars[i] = i;
    // The seven figures are all different and follow the order of the count indexes, so two
    // swapped arguments would show up in the loop below.
    Q_EMIT widget.sigUpdateData(yesterday, group, bars, 1, 2, 3, 4, 5, 6, 21);
    QCoreApplication::processEvents();

    // The result is stored under its own set and group in every row, whether or not it is on
    // display.
    QCOMPARE(widget.barsOf(yesterday).value(group), bars);
    const int expected[] = {1, 2, 3, 4, 5, 6, 21};
    for (int i = 0; i < CountTotal; ++i)
        QCOMPARE(widget.countOf(yesterday, i, group), expected[i]);
    QCOMPARE(counter.paints > 0, repaint);
    QCOMPARE(widget.bars() == bars, shownChanges);
    QCOMPARE(widget.counts()[CountMaxBar], shownChanges ? 21 : 0);
}

void TestRiseDownWidget::selectGroupNeverComputed()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QMap<int, int> bars{{0, 3}};
    // Emitted on the GUI thread, the signal is handled before the emit returns, so the next line
    // can compare without running events.
    Q_EMIT widget.sigUpdateData(false, 0, bars, 0, 0, 3, 3, 0, 0, 3);
    QCOMPARE(widget.bars(), bars);

    PaintCounter counter;
    widget.installEventFilter(&counter);
    widget.selectGroup(3);
    QCoreApplication::processEvents();
    QCOMPARE(widget.group(), 3);
    QVERIFY(widget.bars().isEmpty());
    for (int c : widget.counts())
        QCOMPARE(c, 0);
    QVERIFY(counter.paints > 0);
    // Selecting a group without results leaves an empty entry under its key. The display reads
    // that entry, so the bars of the group shown before do not linger.
    QVERIFY(widget.barsOf(false).contains(3));
}

void TestRiseDownWidget::rolloverRequestsNewPreviousDay()
{
    RiseDownServices services;
    services.source.setWholeQuote({stock("600000.SH", 10, 10.5), stock("600001.SH", 10, 10.3)});
    CDrawRiseDownWidget widget(nullptr);
    services.source.answer(0, quotes({{"600000", q(10, 9)}}));
    services.source.answer(1, QuoteMap());
    // 600000 fell from 10 to 9, which is -10 % and a limit-down. This mark belongs to the day
    // before and serves below to tell old previous-day figures from rolled-over ones.
    QCOMPARE(widget.countOf(true, CountLimitDown, GroupAllA), 1);
    widget.show();
    services.engine.runFor(30);
    QCOMPARE(widget.countOf(false, CountRise, GroupAllA), 2);
    const QMap<int, int> todayBars = widget.barsOf(false).value(GroupAllA);
    const long long oldLastMs = services.source.lastTradeDateMs;
    // The first refresh also asked for the ladder's previous days.
    const int before = services.source.requestCount();
    const int dateCallsBefore = services.source.dateCalls().size();

    // The source must already report the new date when the signal is emitted, because the widget
    // reads its dates from the source while handling it.
    services.source.lastTradeDateMs = oldLastMs + 86400000;
    Q_EMIT services.exchange.sigNewTradingDate("20260225");

    // Today became yesterday; today is empty until the next refresh.
    QCOMPARE(widget.barsOf(true).value(GroupAllA), todayBars);
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 2);
    QCOMPARE(widget.countOf(true, CountLimitDown, GroupAllA), 0);
    QVERIFY(widget.barsOf(false).value(GroupAllA).isEmpty());
    QCOMPARE(widget.countOf(false, CountRise, GroupAllA), 0);
    QVERIFY(widget.bars().isEmpty());
    QCOMPARE(widget.previousDate(), QStringLiteral("2026-02-24"));
    QCOMPARE(widget.lastDate(), QStringLiteral("2026-02-25"));
    QCOMPARE(services.source.dateCalls().at(dateCallsBefore), QStringLiteral("getMarketLastTradeDate:SH"));

    // The day that just ended is asked for again, market by market, then the ladder's days.
    QCOMPARE(services.source.requestCount(), before + 2 + 2 * RiseDown::ladderPreviousDays);
    QCOMPARE(services.source.request(before).meta.market, std::string("SH"));
    QCOMPARE(services.source.request(before + 1).meta.market, std::string("SZ"));
    QCOMPARE(services.source.request(before).region.start, oldLastMs);
    QCOMPARE(services.source.request(before + 1).region.end, oldLastMs + 86399000);

    // A late answer to the earlier request does not mix in the day before.
    services.source.answer(0, quotes({{"600000", q(10, 9)}}));
    services.source.answer(1, quotes({{"000001", q(10, 9)}}));
    QCOMPARE(widget.countOf(true, CountLimitDown, GroupAllA), 0);
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 2);

    // The closing figures replace the rolled-over ones.
    services.source.answer(before, quotes({{"600000", q(10, 11)}, {"600001", q(10, 11)}, {"600002", q(10, 9.9)}}));
    services.source.answer(before + 1, QuoteMap());
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 2);
    QCOMPARE(widget.countOf(true, CountLimitUp, GroupAllA), 2);
    QCOMPARE(widget.countOf(true, CountFall, GroupAllA), 1);
}

void TestRiseDownWidget::resultsCrossToTheGuiThread()
{
    RiseDownServices services;
    services.source.setWholeQuote({stock("600000.SH", 10, 10.5)});
    CDrawRiseDownWidget widget(nullptr);
    widget.show();
    // Here the strand runs on a thread other than the widget's, so the results are posted to the
    // GUI thread. Joining first makes sure they are already queued when the next check finds
    // nothing stored.
    std::thread worker([&] { services.engine.runFor(50); });
    worker.join();
    // Queued: nothing is stored until the GUI thread runs its events.
    QCOMPARE(widget.countOf(false, CountRise, GroupAllA), 0);
    QTRY_COMPARE(widget.counts()[CountRise], 1);

    // The trading date may be announced from another thread as well. The rollover then waits for
    // the GUI thread's events, which QTRY_COMPARE runs while it polls.
    std::thread announcer([&] { Q_EMIT services.exchange.sigNewTradingDate("20260225"); });
    announcer.join();
    QTRY_COMPARE(widget.countOf(true, CountRise, GroupAllA), 1);
    // Each day: the previous day of both markets, then the ladder's days of both.
    QCOMPARE(services.source.requestCount(), 2 * (2 + 2 * RiseDown::ladderPreviousDays));
}

void TestRiseDownWidget::figuresCarryTheirStocks()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    QSignalSpy changed(&widget, &CDrawRiseDownWidget::sigFiguresChanged);
    services.source.answer(0, quotes({{"600000", q(10, 11)}, {"600001", q(10, 10.5)}}));
    // The second answer arrives on a worker thread, so the statistics run there and the figures
    // cross over in queued signals.
    std::thread worker([&] { services.source.answer(1, quotes({{"000001", q(10, 9)}, {"300001", q(10, 12)}})); });
    worker.join();
    QTRY_VERIFY(widget.hasFigures(true));
    QVERIFY(!widget.hasFigures(false));

    // The lists arrive with the counts of the same run.
    const RiseDownDay day = widget.figures(true);
    QCOMPARE(day.date, widget.previousDate());
    QCOMPARE(day.groups.keys(), (QList<int>{GroupAllA, GroupShanghaiA, GroupShenzhenA, GroupChiNext}));
    const RiseDownFigures all = day.groups.value(GroupAllA);
    QVERIFY(all.hasStocks());
    QVERIFY(all.isYesterday);
    QCOMPARE(all.counts[CountLimitUp], 2);
    QStringList limitUp;
    // The lists hold row numbers of the table delivered with the same figures, so a row has a
    // meaning only together with that table, which turns it back into a code.
    for (int row : all.stocks->limitUp())
        limitUp << all.table->key(row);
    QCOMPARE(limitUp, (QStringList{"600000.SH", "300001.SZ"}));
    QCOMPARE(all.table->key(all.stocks->limitDown().front()), QStringLiteral("000001.SZ"));
    // One signal for each published group: all, Shanghai, Shenzhen and ChiNext. The stocks at
    // 600000 and 600001 feed Shanghai, 000001 and 300001 feed Shenzhen, and 300001 also feeds
    // ChiNext.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().at(0).toBool(), true);

    widget.setShowYesterday(true);
    // The same list object is compared, not just equal contents: the display shares the lists of
    // the stored figures.
    QCOMPARE(widget.shownFigures().stocks, all.stocks);
    // No stock of this group was reported. The figures returned for it must still name the group,
    // so that a reader does not take them for those of the group selected before.
    widget.selectGroup(GroupSme);
    QVERIFY(!widget.shownFigures().hasStocks());
    QCOMPARE(widget.shownFigures().group, int(GroupSme));

    // Figures emitted by hand have no lists.
    Q_EMIT widget.sigUpdateData(false, GroupAllA, QMap<int, int>{{12, 1}}, 1, 0, 0, 0, 0, 0, 1);
    QVERIFY(widget.hasFigures(false));
    QVERIFY(!widget.figures(false).groups.value(GroupAllA).hasStocks());
    QCOMPARE(widget.figures(false).groups.value(GroupAllA).bars[12], 1);
}

void TestRiseDownWidget::refreshKeepsClassificationUntilNewDay()
{
    RiseDownServices services;
    services.source.setWholeQuote({stock("600000.SH", 10, 10.5), stock("000001.SZ", 10, 9.8)});
    CDrawRiseDownWidget widget(nullptr);
    // Hiding and showing again replaces the 10 s wait by the short first one, which forces a
    // refresh at once. A failed QCOMPARE inside the lambda leaves just the lambda; the test goes
    // on but is marked as failed.
    const auto refresh = [&] {
        const int before = services.source.wholeQuoteCalls();
        widget.hide();
        widget.show();
        services.engine.runFor(30);
        QCOMPARE(services.source.wholeQuoteCalls(), before + 1);
    };
    refresh();
    QCOMPARE(widget.counts()[CountRise], 1);
    // The first refresh has classified the stocks. An unchanged call count after the second shows
    // that it reused the result instead of asking again.
    int calls = services.types.calls();
    refresh();
    QCOMPARE(services.types.calls(), calls);
    QCOMPARE(widget.counts()[CountRise], 1);

    // Names change overnight (ST, "N" to "C"), whatever the classifier's
    // revision says: a new day classifies again.
    Q_EMIT services.exchange.sigNewTradingDate("20260225");
    // The count is taken after the announcement, so the increase checked below must come from the
    // refresh and not from the rollover itself.
    calls = services.types.calls();
    refresh();
    QVERIFY(services.types.calls() > calls);
    QCOMPARE(widget.countOf(false, CountRise, GroupAllA), 1);
}

void TestRiseDownWidget::rolloverDropsRunningStatistics_data()
{
    QTest::addColumn<bool>("yesterday");
    QTest::newRow("previous-day statistics") << true;
    QTest::newRow("today refresh") << false;
}

void TestRiseDownWidget::rolloverDropsRunningStatistics()
{
    // A run of the day that ends is held inside the statistics while the
    // trading date rolls over; whatever it publishes afterwards is stale.
    QFETCH(bool, yesterday);
    RiseDownServices services;
    BlockingSectorManager sectors;
    ScopedService<CSectorManager> sectorSlot(&sectors);
    // Both stocks stand at -10 %, so any result of the held refresh would show up as limit-downs,
    // which the hand-made figures below do not contain.
    services.source.setWholeQuote({stock("600000.SH", 10, 9), stock("600001.SH", 10, 9)});
    CDrawRiseDownWidget widget(nullptr);
    const QMap<int, int> todayBars{{16, 1}};
    // These figures stand for the day about to end: one rise, in bar 16. After the rollover they
    // must reappear unchanged as yesterday's.
    Q_EMIT widget.sigUpdateData(false, GroupAllA, todayBars, 1, 0, 0, 0, 0, 0, 1);
    if (yesterday) {
        // SH answers before the gate is armed. The SZ answer on the worker then completes the pair
        // and starts the statistics that are to be held.
        services.source.answer(0, quotes({{"600000", q(10, 9)}}));
    } else {
        widget.show();
    }
    sectors.arm();
    std::thread worker([&] {
        if (yesterday)
            services.source.answer(1, quotes({{"000001", q(10, 9)}}));
        else
            services.engine.runFor(300);
    });
    // The rollover must not begin until the run is inside the statistics, otherwise it might come
    // first and there would be no stale result to drop.
    QVERIFY(sectors.waitEntered());

    // The previous-day run holds the snapshot lock the rollover's new request needs.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sectors.release();
    });
    Q_EMIT services.exchange.sigNewTradingDate("20260225");
    releaser.join();
    worker.join();
    // Results the held run queued are delivered here, so the checks below see that they were
    // refused and not merely that they had yet to arrive.
    QCoreApplication::processEvents();

    // Yesterday holds the rolled-over today figures; today waits for a fresh refresh.
    QCOMPARE(widget.countOf(true, CountRise, GroupAllA), 1);
    QCOMPARE(widget.countOf(true, CountLimitDown, GroupAllA), 0);
    QCOMPARE(widget.barsOf(true).value(GroupAllA), todayBars);
    const RiseDownFigures rolled = widget.figures(true).groups.value(GroupAllA);
    // Moving the figures to the other set also has to change their own flag and date, since
    // readers of the figures rely on those and not on where they are stored.
    QVERIFY(rolled.isYesterday);
    QCOMPARE(rolled.bars[16], 1);
    QCOMPARE(rolled.date, widget.previousDate());
    QCOMPARE(widget.countOf(false, CountLimitDown, GroupAllA), 0);
    QVERIFY(!widget.hasFigures(false));
}

void TestRiseDownWidget::showHideWhileTheStrandRuns()
{
    // The host's own engine: refreshes run on its threads while the GUI
    // thread shows, hides and finally destroys the widget.
    RiseDownServices services;
    services.source.setWholeQuote({stock("600000.SH", 10, 10.5), stock("300001.SZ", 10, 12)});
    RPCEngine engine;
    // This puts the real engine in place of the one from the fixture before the widget is built,
    // so the widget takes its strand from it.
    ScopedService<RPCEngine> engineSlot(&engine);
    auto* widget = new CDrawRiseDownWidget(nullptr);
    for (int round = 0; round < 20; ++round) {
        const int before = services.source.wholeQuoteCalls();
        widget->show();
        // Waiting for a new quote call makes sure the hide interrupts a chain that is running, not
        // one that has yet to start.
        QTRY_VERIFY(services.source.wholeQuoteCalls() > before);
        widget->hide();
        QCoreApplication::processEvents();
    }
    widget->show();
    // 600000 at +5 % and 300001 at +20 % are the two rises; the latter is the one limit-up.
    QTRY_COMPARE(widget->counts()[CountRise], 2);
    QCOMPARE(widget->counts()[CountLimitUp], 1);
    // A cancelled wait counts itself off when its handler runs on an engine thread, which a
    // loaded machine may leave for later: what must hold is that the waits settle to one.
    QTRY_VERIFY(widget->pendingRefreshWaits() <= 1);
    // The engine's threads are still running at this point, so the destructor has to cope with
    // handlers in progress; stopping the engine first would hide that case.
    delete widget;
    engine.stop();
}

void TestRiseDownWidget::lateAnswerAfterDestructionDropped()
{
    RiseDownServices services;
    LogCapture log;
    auto* widget = new CDrawRiseDownWidget(nullptr);
    delete widget;
    // The source still holds both callbacks after the widget is gone. They must find that out
    // before using it; a log line would show that the intake had run.
    services.source.answer(0, quotes({{"600000", q(10, 11)}}));
    services.source.answer(1, quotes({{"000001", q(10, 11)}}));
    QVERIFY(log.lines().isEmpty());
}

void TestRiseDownWidget::pendingWaitAfterDestruction()
{
    RiseDownServices services;
    auto* widget = new CDrawRiseDownWidget(nullptr);
    widget->show();
    services.engine.runReady();
    QCOMPARE(widget->pendingRefreshWaits(), 1);
    delete widget;
    // The handler of the wait still gets its turn after the deletion. It must end without fetching
    // quotes or touching the widget.
    services.engine.runFor(30);
    QCOMPARE(services.source.wholeQuoteCalls(), 0);
}

void TestRiseDownWidget::destructorWaitsForRunningHandler_data()
{
    QTest::addColumn<bool>("timer");
    QTest::newRow("refresh timer handler") << true;
    QTest::newRow("previous-day callback") << false;
}

void TestRiseDownWidget::destructorWaitsForRunningHandler()
{
    QFETCH(bool, timer);
    RiseDownServices services;
    BlockingSectorManager sectors;
    ScopedService<CSectorManager> sectorSlot(&sectors);
    services.source.setWholeQuote({stock("600000.SH", 10, 10.5)});

    // The widget is on the heap so that the test decides when its destructor runs, namely while a
    // handler is held on another thread.
    auto* widget = new CDrawRiseDownWidget(nullptr);
    if (timer)
        widget->show();
    else
        services.source.answer(0, quotes({{"600000", q(10, 11)}}));
    sectors.arm();

    std::thread worker([&] {
        if (timer)
            services.engine.runFor(300);
        else
            services.source.answer(1, quotes({{"000001", q(10, 11)}}));
    });
    QVERIFY(sectors.waitEntered());

    std::atomic<bool> released{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The flag is set before the gate opens. A destructor that waits for the handler can
        // therefore return only after released is true.
        released = true;
        sectors.release();
    });
    delete widget;
    // Read directly after the delete: a destructor that did not wait would return well within the
    // 50 ms and find the flag still false. Both threads are joined before the verdict, since a
    // failed QVERIFY returns and destroying a joinable thread ends the program.
    const bool waited = released.load();
    releaser.join();
    worker.join();
    QVERIFY(waited);
}

// The test class is declared in this source file, so its moc output has to be included below for
// its slots to be found.
QTEST_MAIN(TestRiseDownWidget)
#include "tst_risedownwidget.moc"
