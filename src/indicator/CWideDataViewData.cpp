// Catalogue, members, lifecycle and snapshot accessors of the data object.
#include "CWideDataViewData.h"

#include "CDrawStyle.h"
#include "IndicatorCatalogue.h"

#include <boost/thread/lock_guard.hpp>

namespace QV {

namespace {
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
{
    drawStyle = new CDrawStyle;
    initCatalogue();
    renderCopy.reset(new CWideDataViewData(type, RenderCopyTag{}));
}

CWideDataViewData::CWideDataViewData(int type, RenderCopyTag)
    : IndexBaseData(nullptr)
    , type(type)
{
    drawStyle = new CDrawStyle;
    initCatalogue();
}

// Everything rebuildCache() reads. Called with both mutexes held. The
// results are shared with the live ones until a merge writes them; the rest
// is small and copied.
void CWideDataViewData::copyRenderState(CWideDataViewData& target) const
{
    Lock lock(mutex);
    target.leftMargin = leftMargin;
    target.rightMargin = rightMargin;
    target.barCount = barCount;
    target.sessions = QVector<QPair<int, int>>(sessions.cbegin(), sessions.cend());
    target.plotWidth = plotWidth;
    target.results = results;
    target.ranges = ranges;
    target.maxValue = maxValue;
    target.minValue = minValue;
    target.yTicks = QVector<QPair<double, int>>(yTicks.cbegin(), yTicks.cend());
    target.shownRange = shownRange;
    target.gridX = QVector<int>(gridX.cbegin(), gridX.cend());
    target.hiddenOutputs.clear();
    for (auto it = hiddenOutputs.cbegin(); it != hiddenOutputs.cend(); ++it)
        target.hiddenOutputs.insert(it.key(), it.value());
    if (target.graphRect != graphRect || target.cacheRatio != cacheRatio || target.graphCache.isNull()) {
        target.graphRect = graphRect;
        target.cacheRatio = cacheRatio;
        target.recreateCache();
    }
}

// The snapshot's series are shared with the live ones: let them go, so that
// the next merge need not copy them. Called with both mutexes held: a merge
// that finds them unshared writes them in place.
void CWideDataViewData::dropRenderState()
{
    Lock lock(mutex);
    results.clear();
    ranges.clear();
}

CWideDataViewData::~CWideDataViewData()
{
    unRequest();
    clearResults();
    delete drawStyle;
    drawStyle = nullptr;
}

void CWideDataViewData::initCatalogue()
{
    barCount = tradingDayBars;
    sessions.append(qMakePair(morningFirst, morningLast));
    sessions.append(qMakePair(afternoonFirst, afternoonLast));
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
    return results;
}

QMap<CFormulaKey, CWideDataViewData::Range> CWideDataViewData::rangesSnapshot() const
{
    Lock lock(mutex);
    return ranges;
}

CWideDataViewData::Range CWideDataViewData::valueRange() const
{
    Lock lock(mutex);
    return qMakePair(maxValue, minValue);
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
    return graphCache.copy();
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
