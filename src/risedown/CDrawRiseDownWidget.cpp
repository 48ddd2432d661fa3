// SPDX-License-Identifier: MIT
#include "risedown/CDrawRiseDownWidget.h"

#include "CExchangeClient.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "ExchangeTime.h"
#include "HostLog.h"

#include <QDateTime>
#include <QMetaType>

#include <boost/format.hpp>
#include <boost/thread/lock_guard.hpp>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace QV {

namespace {
// Keeps the rise/fall figures of each stock group for today and the previous trading day, ready
// for painting. Quotes arrive by two routes: snapshot requests for past days, and a strand timer
// that reads the live market while the widget is visible. Both feed runStatistics(), whose groups
// come back by signal to slotUpdateData() and are stored on the GUI thread. Host handlers enter
// through the shared guard, and generation numbers discard answers from before a rollover.
// snapshotMutex covers the previous day's quotes, ladderMutex the older closes and streaks,
// resultMutex the groups in transit.
constexpr const char* refreshStrandName = "make_money";
constexpr const char* logLocation = "QV::CDrawRiseDownWidget::onDataCallBack";
constexpr int32_t previousDayDataKind = UF::CMarketDataSource::dataKindDaySnapshot;
constexpr int64_t dayMs = 86400000;
// 23:59:59 after the day's start, one second short of dayMs, so a requested range never touches
// the next day's first moment.
constexpr int64_t dayEndOffsetMs = 86399000;
// The largest int32_t, so the count sets no practical limit and the time range alone bounds the
// answer.
constexpr int32_t allRecords = 2147483647;
constexpr std::chrono::milliseconds firstRefreshDelay{1};
constexpr std::chrono::seconds refreshPeriod{10};
const char* const markets[] = {"SH", "SZ"};

// Asks source for every instrument's snapshot of market on the day starting at dayStartMs.
void requestDaySnapshots(UF::CMarketDataSource* source, const char* market, int64_t dayStartMs,
                         const UF::CMarketDataSource::DataCallback& callback)
{
    TSMetaInfo meta;
    meta.market = market;
    meta.code = "xxxxxx";
    meta.dataKind = previousDayDataKind;
    meta.period = dayMs;

    TRegionInfo region;
    region.start = dayStartMs;
    // Both ends are milliseconds: a day starting at S is asked for as S to S + 86399000.
    region.end = region.start + dayEndOffsetMs;
    region.count = allRecords;
    source->requestTodayAsync(ProxyDefault, meta, region, callback);
}
} // namespace

CDrawRiseDownWidget::CDrawRiseDownWidget(QWidget* parent)
    : UF::CBaseWidget(QStringLiteral("CDrawRiseDownWidget"), false, parent)
    , axisLabels(RiseDown::tenPercentLabels())
    , textFont(*CSingletonT<CUiResource>::instance()->getFont(QStringLiteral("fnt_quote_list_name")))
    , guard(std::make_shared<Guard>())
{
    // Must precede any emission from another thread: Qt can queue a signal's arguments only if
    // their types are registered. sigUpdateData() carries a QMap<int, int> from the statistics
    // threads, sigNewTradingDate() a std::string.
    registerMetaTypes();
    // Set before the first request below, because a callback that finds null here drops its
    // answer.
    guard->widget = this;

    connect(this, SIGNAL(sigUpdateData(bool, int, QMap<int, int>, int, int, int, int, int, int, int)), this,
            SLOT(slotUpdateData(bool, int, QMap<int, int>, int, int, int, int, int, int, int)));

    // The strand may be null; then no timer exists and showEvent() starts no refresh, while the
    // previous-day request still goes out.
    refreshStrand = CSingletonT<RPCEngine>::instance()->getStrand(refreshStrandName);
    if (refreshStrand)
        refreshTimer = refreshStrand->createTimer();

    UF::CMarketDataSource* source = CSingletonT<UF::CMarketDataSource>::instance();
    lastTradeDateMs = source->getMarketLastTradeDate("SH");
    lastTradeDate = dateText(lastTradeDateMs);
    const long long previousMs = source->getMarketPreviousTradeDate("SH", 1);
    previousTradeDate = dateText(previousMs);

    // requestYesterdayData() takes seconds and multiplies by 1000 again, so a date passes through
    // unchanged as long as it falls on a whole second.
    requestYesterdayData(previousMs / 1000);

    connect(CManualSingletonT<CExchangeClient>::instance(), SIGNAL(sigNewTradingDate(std::string)), this,
            SLOT(slotNewTradingDate(std::string)));
}

CDrawRiseDownWidget::~CDrawRiseDownWidget()
{
    {
        // Waits for a callback or timer handler that is running now.
        std::unique_lock<std::shared_mutex> hold(guard->lock);
        guard->widget = nullptr;
    }
    disconnect(this, nullptr, nullptr, nullptr);
    QObject::disconnect(CManualSingletonT<CExchangeClient>::instance(), nullptr, this, nullptr);
    // No handler can reach the timer any more, so this thread may touch it.
    if (refreshTimer)
        refreshTimer->cancel();
}

void CDrawRiseDownWidget::registerMetaTypes()
{
    static std::once_flag once;
    // Runs once per process, however many widgets are built.
    std::call_once(once, [] {
        qRegisterMetaType<QMap<int, int>>("QMap<int,int>");
        qRegisterMetaType<std::string>("std::string");
    });
}

QString CDrawRiseDownWidget::dateText(long long ms)
{
    // Trading dates are the exchange's, whatever the PC's timezone.
    return UF::ExchangeTime::dateOf(ms).toString(QStringLiteral("yyyy-MM-dd"));
}

void CDrawRiseDownWidget::resetAxisLabels(bool twentyPercent)
{
    axisLabels.clear();
    // The label list is also the only record of which scale is in use: toolTipAt() compares it
    // with the twenty-percent list. No repaint is asked for here.
    axisLabels = twentyPercent ? RiseDown::twentyPercentLabels() : RiseDown::tenPercentLabels();
}

void CDrawRiseDownWidget::selectGroup(int group)
{
    // Switching groups computes nothing: refreshShown() copies figures already stored for the
    // group, or blanks if no run has delivered it yet.
    currentGroup = group;
    refreshShown();
}

void CDrawRiseDownWidget::setShowYesterday(bool yesterday)
{
    showYesterday = yesterday;
    refreshShown();
}

int CDrawRiseDownWidget::countOf(bool yesterday, int index, int group) const
{
    // An index outside the count array yields 0, as does a group that has no entry.
    if (index < 0 || index >= RiseDown::CountTotal)
        return 0;
    return (yesterday ? yesterdayCounts : todayCounts)[index].value(group, 0);
}

SnapshotList CDrawRiseDownWidget::yesterdaySnapshotCopy() const
{
    boost::lock_guard<boost::recursive_mutex> lock(snapshotMutex);
    return yesterdaySnapshot;
}

// Starts a fresh collection of the previous day's quotes, one request per market. tradeDate is the
// start of that day in seconds. Emptying the set of reported markets makes onDataCallBack() wait
// for both markets again, and the raised generation turns away answers to an earlier request.
void CDrawRiseDownWidget::requestYesterdayData(qint64 tradeDate)
{
    int generation = 0;
    {
        boost::lock_guard<boost::recursive_mutex> lock(snapshotMutex);
        yesterdaySnapshot.clear();
        yesterdayIndex.clear();
        reportedMarkets.clear();
        generation = ++yesterdayGeneration;
    }

    UF::CMarketDataSource* source = CSingletonT<UF::CMarketDataSource>::instance();
    for (const char* market : markets) {
        // The callback owns the guard, not the widget, so it may arrive after the widget is gone.
        // The market name is copied too, since the answer itself does not say which market it is
        // for.
        std::shared_ptr<Guard> held = guard;
        const std::string name = market;
        UF::CMarketDataSource::DataCallback callback = [held, name, generation](const int a, const int b,
                                                                            const UF::CMarketDataSource::QuoteMap& data) {
            // Held shared for the whole handler: the destructor cannot pass its exclusive lock
            // until onDataCallBack() returns, yet handlers on different threads do not block each
            // other here.
            std::shared_lock<std::shared_mutex> hold(held->lock);
            if (held->widget)
                held->widget->onDataCallBack(a, b, data, name, generation);
        };
        requestDaySnapshots(source, market, tradeDate * 1000, callback);
    }
}

std::shared_ptr<const RiseDownStreaks> CDrawRiseDownWidget::ladderStreaks() const
{
    std::lock_guard<std::mutex> lock(ladderMutex);
    return streaks;
}

std::size_t CDrawRiseDownWidget::previousDaysBytes() const
{
    std::lock_guard<std::mutex> lock(ladderMutex);
    return previousDays ? previousDays->memoryBytes() : 0;
}

// Collects the closes of the last ladderPreviousDays trading days, one request per day and market,
// from which onPreviousDayCallBack() builds the streaks. It runs on the strand at the first
// refresh and on the GUI thread at a rollover. If both happen close together, the later call
// replaces the collector and its generation makes the earlier answers worthless.
void CDrawRiseDownWidget::requestPreviousDays()
{
    int generation = 0;
    {
        std::lock_guard<std::mutex> lock(ladderMutex);
        // The streaks of the day before would be a day off today.
        streaks.reset();
        previousDays = std::make_unique<RiseDownPreviousDays>(RiseDown::ladderPreviousDays);
        previousDaysReported.clear();
        // Recording the day when the request starts, not when it completes, keeps later refreshes
        // of the same day from asking again.
        previousDaysDay = tradingDay.load();
        generation = ++previousDaysGeneration;
    }

    UF::CMarketDataSource* source = CSingletonT<UF::CMarketDataSource>::instance();
    // Age 1 is the trading day before today, 2 the one before that; the age travels with the
    // callback so answers may come in any order.
    for (int age = 1; age <= RiseDown::ladderPreviousDays; ++age) {
        const long long dayStart = source->getMarketPreviousTradeDate("SH", unsigned(age));
        for (const char* market : markets) {
            std::shared_ptr<Guard> held = guard;
            const std::string name = market;
            UF::CMarketDataSource::DataCallback callback = [held, name, age, generation](
                                                           const int, const int, const UF::CMarketDataSource::QuoteMap& data) {
                std::shared_lock<std::shared_mutex> hold(held->lock);
                if (held->widget)
                    held->widget->onPreviousDayCallBack(age, name, data, generation);
            };
            requestDaySnapshots(source, market, dayStart, callback);
        }
    }
}

void CDrawRiseDownWidget::onPreviousDayCallBack(int age, const std::string& market,
                                                const UF::CMarketDataSource::QuoteMap& data, int generation)
{
    bool complete = false;
    {
        std::lock_guard<std::mutex> lock(ladderMutex);
        // An answer to the request of a day that ended.
        if (generation != previousDaysGeneration || !previousDays)
            return;
        previousDays->add(age, market, data);
        // A set, so a second answer for the same day and market is not counted twice. With two
        // markets and, say, 10 days, the collection is complete at 20 distinct pairs; an empty
        // answer counts as well.
        previousDaysReported.emplace(age, market);
        complete = previousDaysReported.size() == std::size(markets) * std::size_t(RiseDown::ladderPreviousDays);
        if (complete) {
            streaks = previousDays->streaks();
            // The streaks are all the ladder keeps of the days before.
            previousDays.reset();
            // streaks() may give null. The ladder then stays without streaks, and there is no
            // reason to hurry a refresh.
            complete = streaks != nullptr;
        }
    }
    if (complete && active.load() && refreshStrand) {
        // Today's figures gain the ladder now rather than at the next refresh.
        std::shared_ptr<Guard> held = guard;
        // Posted rather than called, because the timer belongs to the strand and this runs on a
        // data-source thread. While the widget is hidden nothing is posted; the next showEvent()
        // refreshes anyway.
        refreshStrand->post([held] {
            std::shared_lock<std::shared_mutex> hold(held->lock);
            if (held->widget)
                held->widget->startWait(firstRefreshDelay);
        });
    }
}

void CDrawRiseDownWidget::onDataCallBack(const int, const int, const UF::CMarketDataSource::QuoteMap& data,
                                         const std::string& market, int generation)
{
    if (data.empty())
        WDV_LOG_INFO(this, logLocation, (boost::format("makret %1% data is empty ") % market).str());
    else
        WDV_LOG_INFO(this, logLocation, (boost::format("makret %1% recive data is sucess ") % market).str());

    // Held to the end of the function, statistics included, so the generation checked next cannot
    // change while they run.
    boost::lock_guard<boost::recursive_mutex> lock(snapshotMutex);
    // A late answer to the request before a rollover would mix two days.
    if (generation != yesterdayGeneration)
        return;

    for (const auto& entry : data) {
        // Code and market joined with a dot, such as "600000" and "SH" to "600000.SH", which keeps
        // equal codes of two markets apart.
        const std::string key = entry.first + "." + market;
        for (const std::shared_ptr<QuoterBase>& base : entry.second) {
            std::shared_ptr<QuoterAllData> quote = std::dynamic_pointer_cast<QuoterAllData>(base);
            if (!quote)
                continue;
            // One quote per instrument: a repeated report replaces.
            const auto found = yesterdayIndex.find(key);
            if (found != yesterdayIndex.end()) {
                // The entry keeps its position, so the indexes held in yesterdayIndex stay valid.
                yesterdaySnapshot[found->second].second = quote;
            } else {
                yesterdayIndex.emplace(key, yesterdaySnapshot.size());
                yesterdaySnapshot.emplace_back(key, quote);
            }
        }
    }
    // An empty answer also counts as reported; otherwise one market without data would hold back
    // the other's statistics.
    reportedMarkets.insert(market);

    // The market that reports second starts the run. A repeated report after that runs the
    // statistics again over the updated quotes.
    if (reportedMarkets.count("SH") && reportedMarkets.count("SZ")) {
        const SnapshotList copy = yesterdaySnapshot;
        runStatistics(copy, true, generation);
    }
}

void CDrawRiseDownWidget::startWait(std::chrono::milliseconds delay)
{
    // Runs on the strand only; a new wait cancels the one still pending.
    std::shared_ptr<Guard> held = guard;
    // Counted up before the wait begins and down in the handler even when cancelled, so replacing
    // a wait leaves the count balanced.
    ++held->pendingWaits;
    refreshTimer->wait(delay, [held](bool cancelled) {
        --held->pendingWaits;
        if (cancelled)
            return;
        std::shared_lock<std::shared_mutex> hold(held->lock);
        if (held->widget)
            held->widget->onRefreshTimer();
    });
}

// One link of the refresh chain, run on the strand with the guard held shared by the timer
// handler. It asks for the older closes if the day is new, computes today's figures and arms the
// next wait.
void CDrawRiseDownWidget::onRefreshTimer()
{
    // Returning without a new wait ends the chain; showEvent() starts another.
    if (!active.load())
        return;

    bool firstOfDay = false;
    {
        std::lock_guard<std::mutex> lock(ladderMutex);
        // previousDaysDay starts at -1 and tradingDay at 0, so the first refresh already counts as
        // a new day. The lock is released before requestPreviousDays(), which takes the same
        // non-recursive mutex.
        firstOfDay = previousDaysDay != tradingDay.load();
    }
    if (firstOfDay)
        requestPreviousDays();

    // A rollover while this runs makes its figures the old day's.
    const int generation = generationOf(false);
    UF::CMarketDataSource::MarketCodes wanted;
    for (const char* market : markets)
        wanted[market];
    SnapshotList list;
    CSingletonT<UF::CMarketDataSource>::instance()->getWholeQuoter(wanted, list);
    runStatistics(list, false, generation);

    // Armed only after the run has finished, so runs never overlap and the interval between starts
    // is 10 s plus the time one run takes.
    startWait(refreshPeriod);
}

void CDrawRiseDownWidget::showEvent(QShowEvent* event)
{
    UF::CBaseWidget::showEvent(event);
    // Set before the post, since onRefreshTimer() gives up when it finds the flag false.
    active.store(true);
    if (!refreshStrand)
        return;
    std::shared_ptr<Guard> held = guard;
    // A wait left from before a quick hide and show is cancelled by startWait(), so there is still
    // a single chain, and the first figures come after about 1 ms instead of 10 s.
    refreshStrand->post([held] {
        std::shared_lock<std::shared_mutex> hold(held->lock);
        if (held->widget)
            held->widget->startWait(firstRefreshDelay);
    });
}

void CDrawRiseDownWidget::hideEvent(QHideEvent* event)
{
    UF::CBaseWidget::hideEvent(event);
    // The pending wait is left to fire; onRefreshTimer() then sees the flag and stops.
    active.store(false);
}

void CDrawRiseDownWidget::slotUpdateData(bool isYesterday, int group, QMap<int, int> bars, int rise, int limitUp,
                                         int fall, int limitDown, int flat, int suspended, int maxBar)
{
    // The order must match the index order of the counts array, into which the values are copied
    // by position.
    const int values[RiseDown::CountTotal] = {rise, limitUp, fall, limitDown, flat, suspended, maxBar};
    RiseDownFigures figures;
    {
        boost::lock_guard<boost::recursive_mutex> lock(resultMutex);
        // Signals and queue entries share one order, so only the front can belong to this signal.
        // If day or group differ, the entry stays for its own signal and this one is stored
        // without lists.
        if (!pendingFigures.empty() && pendingFigures.front().figures.isYesterday == isYesterday
            && pendingFigures.front().figures.group == group) {
            PendingFigures pending = std::move(pendingFigures.front());
            // Popped before the generation test, so that an outdated entry does not block those
            // behind it.
            pendingFigures.pop_front();
            // Only this thread changes the generations.
            if (pending.generation != (isYesterday ? yesterdayGeneration : todayGeneration))
                return;
            figures = std::move(pending.figures);
        }
    }
    // Emitted by hand (nothing pending): figures without lists. Either way
    // the bars and counts are the ones the signal carried.
    figures.isYesterday = isYesterday;
    figures.group = group;
    // Fills the fixed array from the map; a bar the signal did not carry becomes 0.
    for (int bar = 0; bar < RiseDown::BarCount; ++bar)
        figures.bars[bar] = bars.value(bar);
    std::copy(std::begin(values), std::end(values), figures.counts.begin());
    storeFigures(std::move(figures), bars);
}

void CDrawRiseDownWidget::storeFigures(RiseDownFigures figures)
{
    // Taken in a statement of its own, because argument order is unspecified and the move could
    // otherwise empty figures before barMap() reads it.
    const BarMap bars = figures.barMap();
    storeFigures(std::move(figures), bars);
}

// Files a group's figures under its day, stamps them with that day's date, announces them and
// repaints if the group is the selected one. Must run on the GUI thread, as the maps have no lock.
void CDrawRiseDownWidget::storeFigures(RiseDownFigures figures, const BarMap& bars)
{
    // Day and group are copied out because figures is moved into the map before they are last
    // used.
    const bool isYesterday = figures.isYesterday;
    const int group = figures.group;
    figures.date = isYesterday ? previousTradeDate : lastTradeDate;

    QMap<int, BarMap>& barSet = isYesterday ? yesterdayBars : todayBars;
    CountMaps& countSet = isYesterday ? yesterdayCounts : todayCounts;
    barSet[group] = bars;
    for (int i = 0; i < RiseDown::CountTotal; ++i)
        countSet[i][group] = figures.counts[i];
    (isYesterday ? yesterdayFigures : todayFigures)[group] = std::move(figures);
    Q_EMIT sigFiguresChanged(isYesterday, group);
    if (group == currentGroup)
        refreshShown();
}

RiseDownDay CDrawRiseDownWidget::figures(bool yesterday) const
{
    RiseDownDay day;
    day.isYesterday = yesterday;
    day.date = yesterday ? previousTradeDate : lastTradeDate;
    day.groups = yesterday ? yesterdayFigures : todayFigures;
    return day;
}

void CDrawRiseDownWidget::refreshShown()
{
    QMap<int, BarMap>& barSet = showYesterday ? yesterdayBars : todayBars;
    CountMaps& countSet = showYesterday ? yesterdayCounts : todayCounts;
    // The subscript adds an empty entry for a group not seen yet, so unknown groups show no bars
    // and zero counts.
    shownBars = barSet[currentGroup];
    for (int i = 0; i < RiseDown::CountTotal; ++i)
        shownCounts[i] = countSet[i][currentGroup];
    // Read with value(), which inserts nothing: hasFigures() would otherwise turn true merely
    // because a group was selected.
    const QMap<int, RiseDownFigures>& figureSet = showYesterday ? yesterdayFigures : todayFigures;
    shownFigureSet = figureSet.value(currentGroup);
    // A group without stored figures yields a default object, so its identity and date are set
    // here in either case.
    shownFigureSet.isYesterday = showYesterday;
    shownFigureSet.group = currentGroup;
    shownFigureSet.date = showYesterday ? previousTradeDate : lastTradeDate;
    update();
}

void CDrawRiseDownWidget::slotNewTradingDate(std::string)
{
    shownBars.clear();
    shownCounts.fill(0);

    {
        // Today runs still going belong to the day that ended.
        boost::lock_guard<boost::recursive_mutex> lock(resultMutex);
        // Stops both runs still computing and groups already queued for slotUpdateData(), which
        // would otherwise land in the new day's maps.
        ++todayGeneration;
    }
    ++tradingDay;

    // Today's figures serve as yesterday's at once; the snapshot request at the end replaces them
    // when both markets have answered.
    yesterdayBars = todayBars;
    yesterdayCounts = todayCounts;
    yesterdayFigures = todayFigures;

    todayBars.clear();
    for (QMap<int, int>& counts : todayCounts)
        counts.clear();
    todayFigures.clear();

    // Saved before lastTradeDateMs is overwritten: the date that was today is the day to request
    // as the previous one.
    const long long newPreviousMs = lastTradeDateMs;
    previousTradeDate = lastTradeDate;
    lastTradeDateMs = CSingletonT<UF::CMarketDataSource>::instance()->getMarketLastTradeDate("SH");
    lastTradeDate = dateText(lastTradeDateMs);
    // The moved figures still say they are today's, so flag and date are corrected before
    // refreshShown() reads them.
    for (RiseDownFigures& figures : yesterdayFigures) {
        figures.isYesterday = true;
        figures.date = previousTradeDate;
    }

    refreshShown();

    // The closing figures of the day that just ended, even if the widget was hidden before the close.
    requestYesterdayData(newPreviousMs / 1000);
    requestPreviousDays();
}

} // namespace QV
