// SPDX-License-Identifier: MIT
// Catalogue, members, lifecycle and snapshot accessors of the data object.
#include "CWideDataViewData.h"

#include "IndicatorCatalogue.h"

#include <boost/thread/lock_guard.hpp>

namespace QV {

namespace {
// Sets up the data object of a panel with its fixed trading day, ends its requests on destruction
// and hands out copies of its state. The constructor goes through initCatalogue(), which derives
// the time axis from the sessions; the accessors take the mutex themselves.
constexpr int tradingDayBars = 241;
constexpr int morningFirst = 9 * 60 + 30;   // 9:30
constexpr int morningLast = 11 * 60 + 30;   // 11:30
constexpr int afternoonFirst = 13 * 60 + 1; // 13:01: the first bar after the break
constexpr int afternoonLast = 15 * 60;      // 15:00
} // namespace

using Lock = boost::lock_guard<boost::recursive_mutex>;

CWideDataViewData::CWideDataViewData(int type, CEventDeliverer* parent)
    : IndexBaseData(parent)
    , type(type)
    , series(isPercentPanel(type))
    , cache(std::make_shared<CChartCache>())
{
    initCatalogue();
}

CWideDataViewData::~CWideDataViewData()
{
    // The requests are withdrawn before the results they feed are cleared.
    unRequest();
    clearResults();
}

void CWideDataViewData::initCatalogue()
{
    // Must equal the slots of the sessions below: 9:30 to 11:30 is 121 with both ends, 13:01 to
    // 15:00 is 120.
    barCount = tradingDayBars;
    sessions.append(qMakePair(morningFirst, morningLast));
    sessions.append(qMakePair(afternoonFirst, afternoonLast));
    // Comes after both appends, because CTimeAxis walks the sessions in its constructor.
    timeAxis = std::make_shared<const CTimeAxis>(sessions, barCount);
    const QString name = panelFormulaName(type);
    if (!name.isEmpty())
        formulaNames.append(name);
}

QList<QString> CWideDataViewData::formulas() const
{
    Lock lock(mutex);
    return formulaNames;
}

void CWideDataViewData::detachEventTarget()
{
    Lock lock(mutex);
    setParentDeliverer(nullptr);
}

void CWideDataViewData::sendEvent(int event, void* data)
{
    deliverEvent(event, 0, 0, QString(""), data);
}

QMap<CFormulaKey, RPCFormulaResultCache> CWideDataViewData::resultsSnapshot() const
{
    Lock lock(mutex);
    // The returned copy is made before the lock's destructor runs, so it is taken wholly under the
    // mutex.
    return series.results();
}

QMap<CFormulaKey, CWideDataViewData::Range> CWideDataViewData::rangesSnapshot() const
{
    Lock lock(mutex);
    return series.ranges();
}

CWideDataViewData::Range CWideDataViewData::valueRange() const
{
    Lock lock(mutex);
    return series.valueRange();
}

QVector<QPair<double, int>> CWideDataViewData::yTicksSnapshot() const
{
    Lock lock(mutex);
    return yTicks;
}

QVector<int> CWideDataViewData::gridXSnapshot() const
{
    Lock lock(mutex);
    return gridX;
}

QImage CWideDataViewData::cacheSnapshot() const
{
    Lock lock(mutex);
    // Taken second, after the data mutex. drawGraph() paints the overlay under this lock alone, so
    // the data mutex would not keep the pixels still during the copy.
    std::lock_guard<std::mutex> overlay(overlayMutex);
    return cache->plainCopy();
}

QRect CWideDataViewData::currentGraphRect() const
{
    Lock lock(mutex);
    return graphRect;
}

QVector<QString> CWideDataViewData::registeredIds() const
{
    Lock lock(mutex);
    return requests.reqIds();
}

} // namespace QV
