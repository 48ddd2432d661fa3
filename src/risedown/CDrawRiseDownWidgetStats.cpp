// SPDX-License-Identifier: MIT
#include "risedown/CDrawRiseDownWidget.h"

#include "CSectorManager.h"
#include "CSingletonT.h"
#include "FormatNumber.h"
#include "StockTypeCenter.h"

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/lock_types.hpp>

namespace QV {

using namespace RiseDown;

namespace {
const char* const hs300Sector = "沪深300";
} // namespace

QSet<QString> CDrawRiseDownWidget::hs300MemberSet()
{
    return riseDownHs300Members();
}

// Scans the sector's stock list on each call and stops at the first match. marketCode must be the
// market followed directly by the code, as in "SH" + "600000"; an empty list gives false.
bool CDrawRiseDownWidget::isHs300Member(const QString& marketCode)
{
    QList<std::shared_ptr<CInstrumentDetail>> members;
    CSingletonT<CSectorManager>::instance()->getSectorStockList(QString::fromUtf8(hs300Sector), members);
    for (const std::shared_ptr<CInstrumentDetail>& member : members) {
        if (member && sToQs(member->market + member->code) == marketCode)
            return true;
    }
    return false;
}

// The code alone decides: the lookup is made under "SZ" whatever market is passed.
bool CDrawRiseDownWidget::isChiNextStock(const std::string&, const std::string& code)
{
    return CSingletonT<StockTypeCenter>::instance()->isTypedStock(StockTypeCenter::TypeChiNext, "SZ", code);
}

// Reads the generation before the calculation starts, so publishRun can tell whether a rollover
// came in the meantime.
void CDrawRiseDownWidget::calcDistribution(const SnapshotList& list, bool isYesterday)
{
    runStatistics(list, isYesterday, generationOf(isYesterday));
}

void CDrawRiseDownWidget::runStatistics(const SnapshotList& list, bool isYesterday, int generation)
{
    StockTypeCenter& types = *CSingletonT<StockTypeCenter>::instance();
    const QSet<QString> hs300 = riseDownHs300Members();
    RiseDownRun run;
    if (isYesterday) {
        // Once or twice a day: nothing to keep.
        run = calcRiseDown(list, types, hs300, RiseDownLists::With);
    } else {
        // Held through the whole calculation, since calcRiseDown works on todayClasses through a
        // pointer; runs for today therefore go one after another.
        std::lock_guard<std::mutex> lock(classMutex);
        // New names (ST, "N" to "C") come with a new trading day.
        const int day = tradingDay.load();
        if (day != todayClassesDay) {
            todayClasses.clear();
            todayClassesDay = day;
        }
        // This shared pointer keeps the streaks alive while calcRiseDown uses the raw one.
        const std::shared_ptr<const RiseDownStreaks> held = ladderStreaks();
        run = calcRiseDown(list, types, hs300, RiseDownLists::With, &todayClasses, RiseDownBoard::With, held.get());
    }
    publishRun(std::move(run), isYesterday, generation);
}

// Locks the mutex that guards the requested generation. publishRun calls this with that mutex
// already held, which works only because both are recursive.
int CDrawRiseDownWidget::generationOf(bool yesterday) const
{
    if (yesterday) {
        boost::lock_guard<boost::recursive_mutex> lock(snapshotMutex);
        return yesterdayGeneration;
    }
    boost::lock_guard<boost::recursive_mutex> lock(resultMutex);
    return todayGeneration;
}

void CDrawRiseDownWidget::publishRun(RiseDownRun run, bool isYesterday, int generation)
{
    // Held across the check and the emissions, so a rollover comes either
    // before the check or after every pending entry exists. The previous-day
    // generation changes under snapshotMutex, today's under resultMutex.
    boost::unique_lock<boost::recursive_mutex> snapshotLock(snapshotMutex, boost::defer_lock);
    // When both locks are needed, snapshotMutex is taken before resultMutex; keep that order
    // elsewhere, or two threads can deadlock.
    if (isYesterday)
        snapshotLock.lock();
    boost::lock_guard<boost::recursive_mutex> lock(resultMutex);
    // A run begun at generation 4 is dropped whole, with no entry and no signal, once the
    // generation is 5.
    if (generation != generationOf(isYesterday))
        return;
    for (RiseDownFigures& figures : run.groups) {
        figures.isYesterday = isYesterday;
        // Group, counts and bars are copied out here because figures is moved from below.
        const int group = figures.group;
        const std::array<int, CountTotal> c = figures.counts;
        const BarMap bars = figures.barMap();
        // Queued before the signal, so a directly connected slot already finds its entry; such a
        // slot also runs with the locks held.
        pendingFigures.push_back({generation, std::move(figures)});
        Q_EMIT sigUpdateData(isYesterday, group, bars, c[CountRise], c[CountLimitUp], c[CountFall], c[CountLimitDown],
                             c[CountFlat], c[CountSuspended], c[CountMaxBar]);
    }
}

} // namespace QV
