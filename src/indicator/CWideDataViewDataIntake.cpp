// Result intake: history and live bars merged into the stored results, the
// value ranges kept, the panel told to repaint.
#include "CWideDataViewData.h"

#include "CDrawStyle.h"
#include "CFormulaManager.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "HostLog.h"
#include "IndicatorCatalogue.h"

#include <boost/format.hpp>
#include <boost/thread/lock_guard.hpp>

#include <QColor>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace QV {

namespace {
using Lock = boost::lock_guard<boost::recursive_mutex>;

constexpr double epsilon = valueTolerance;
constexpr double minSymmetricRange = 0.01;
// Appended live bars drawn over the cache before it is repainted (a quarter of an hour of bars).
constexpr int maxBarsOverCache = 15;

bool isUnset(double v)
{
    return v >= RPCFormulaResultCache::unset() - epsilon;
}

int packedColor(const QString& key)
{
    const QColor* colour = CSingletonT<CUiResource>::instance()->getColor(key);
    return colour->red() | colour->green() * 256 | colour->blue() * 65536;
}

template <typename T>
void appendOrFill(QVector<QVector<T>>& series, const QVector<T>& bar, const T& missing)
{
    for (int i = 0; i < series.size(); ++i)
        series[i].append(i < bar.size() ? bar[i] : missing);
}

template <typename T>
void replaceExisting(QVector<QVector<T>>& series, const QVector<T>& bar, int d)
{
    for (int i = 0; i < series.size() && i < bar.size(); ++i) {
        if (d < series[i].size())
            series[i][d] = bar[i];
    }
}
} // namespace

void CWideDataViewData::withdrawIds(const QVector<QString>& ids)
{
    for (const QString& id : ids)
        CSingletonT<CFormulaManager>::instance()->unrequestFormula(id);
}

void CWideDataViewData::onHistoryCallback(const std::shared_ptr<RPCFormulaMetaResult>& meta,
                                          const std::shared_ptr<RPCFormulaResult>& result, const QString& requestId,
                                          int dataType, const QString& /*extra*/, bool flag)
{
    QVector<QString> withdraw;
    bool raise = false;
    {
        Lock lock(mutex);
        const int outputCount = meta ? meta->outputs.size() : 0;
        const int valueCount = result && !result->values.isEmpty() ? result->values.first().size() : 0;
        WDV_LOG_INFO(this, "QV::CWideDataViewData::onHistoryCallback",
                     (boost::format("mainID:%1%, reqid = %2%, meta size = %3%, basic data size = %4%, dataType:%5%")
                      % mainId % requestId.toUtf8().constData() % outputCount % valueCount % dataType)
                         .str());

        const int flags = mergeHistoryLocked(requestId, meta, result, flag, withdraw);
        if (flags & MergeRangeGrew) {
            updateYTicks(graphRect);
            updateGridX(graphRect);
        }
        raise = foldMerge(flags);
    }
    // A service may wait for its running callbacks inside unrequestFormula.
    withdrawIds(withdraw);
    if (raise)
        raiseUpdate(nullptr);
}

void CWideDataViewData::onInstantCallback(int mode, const QString& requestId,
                                          const std::shared_ptr<RPCFormulaInstantResult>& bar)
{
    QVector<QString> withdraw;
    bool raise = false;
    {
        Lock lock(mutex);
        raise = foldMerge(mergeInstantLocked(mode, requestId, bar, withdraw), true);
    }
    withdrawIds(withdraw);
    if (raise)
        raiseUpdate(this);
}

bool CWideDataViewData::foldMerge(int flags, bool liveBar)
{
    Lock lock(mutex);
    if (flags == 0)
        return false;
    // Live bars are left to the overlay while the policy allows: the cache
    // holds the shared outputs on the axis, which only a refit moves (and a
    // refit repaints), and every bar after the last one the cache holds is
    // drawn over it.
    if (!liveBar)
        noteChange(CacheChange::History);
    else if (flags & MergeSeriesChanged)
        noteChange(CacheChange::AppendedBars);
    else if (flags & MergeRangeGrew)
        noteChange(CacheChange::RangeGrew);
    else
        noteChange(CacheChange::RenewedLastBar);
    return updates.fold(flags);
}

CacheState CWideDataViewData::cacheState() const
{
    Lock lock(mutex);
    CacheState state;
    state.exists = !graphCache.isNull() && !graphRect.isEmpty();
    state.behind = cachedThrough != fullCacheThrough();
    state.barsOver = maxBarCount() - 1 - cachedThrough;
    state.maxBarsOver = maxBarsOverCache;
    for (auto it = results.cbegin(); it != results.cend() && state.sharedAxisOnly; ++it) {
        for (int i = 0; i < it->meta.outputs.size(); ++i) {
            if (!IndexBaseData::isNeedYAxis(it.value(), i))
                state.sharedAxisOnly = false;
        }
    }
    return state;
}

CacheAction CWideDataViewData::noteChange(CacheChange change)
{
    Lock lock(mutex);
    const CacheAction action = cacheAction(change, cacheState());
    switch (action) {
    case CacheAction::Nothing:
    case CacheAction::Overlay:
        break;
    case CacheAction::RepaintLater:
        markCacheStale();
        break;
    case CacheAction::RepaintNow:
        markCacheStale();
        rebuildCache(graphRect);
        break;
    case CacheAction::Refit:
        requestRefit();
        break;
    }
    return action;
}

void CWideDataViewData::raiseUpdate(void* data)
{
    bool exceeded = false;
    quint64 serial = 0;
    {
        Lock lock(mutex);
        if (updates.isRefitRequested())
            refitLocked();
        exceeded = isRangeExceeded();
        serial = updates.serial();
    }
    // The receiver decides on a refit first when the range is exceeded: a
    // repaint now would be scaled to the old range. Otherwise one repaint
    // serves every merge folded in until the event is taken.
    if (!exceeded)
        renderStaleCache();
    sendEvent(exceeded ? EVT_RANGE_EXCEEDED : EVT_DATA_UPDATED, exceeded ? nullptr : data);

    // On the GUI thread the delivery has run by now: nothing is on its way
    // any more, whether or not the receiver took it.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Lock lock(mutex);
        updates.delivered(serial);
    }
}

int CWideDataViewData::takePendingUpdate()
{
    Lock lock(mutex);
    return updates.take();
}

bool CWideDataViewData::isUpdatePending() const
{
    Lock lock(mutex);
    return updates.isPending();
}

bool CWideDataViewData::isCacheStale() const
{
    Lock lock(mutex);
    return shownVersion != stateVersion;
}

void CWideDataViewData::markCacheStale()
{
    Lock lock(mutex);
    ++stateVersion;
}

void CWideDataViewData::markCacheCurrent()
{
    Lock lock(mutex);
    shownVersion = stateVersion;
}

bool CWideDataViewData::renderStaleCache()
{
    if (!renderCopy)
        return false;
    // One render at a time; the render copy's mutex comes before the data mutex.
    Lock rendering(renderCopy->mutex);
    quint64 version = 0;
    {
        Lock lock(mutex);
        if (shownVersion == stateVersion || graphRect.isEmpty() || graphCache.isNull())
            return false;
        version = stateVersion;
        copyRenderState(*renderCopy);
    }
    renderCopy->rebuildCache(renderCopy->graphRect);
    bool swapped = false;
    {
        Lock lock(mutex);
        // A resize, a new pixel ratio or a repaint by the GUI thread since the
        // snapshot makes this picture the older one.
        if (version > shownVersion && graphRect == renderCopy->graphRect && cacheRatio == renderCopy->cacheRatio
            && graphCache.size() == renderCopy->graphCache.size()) {
            graphCache.swap(renderCopy->graphCache);
            // The older picture is not kept as the next back buffer: a panel
            // holds one chart image (and its kept frame), not two.
            renderCopy->graphCache = QImage();
            // What the new picture holds, so the overlay and the kept frame follow it.
            cachedThrough = renderCopy->cachedThrough;
            ++cacheVersion;
            shownVersion = version;
            swapped = true;
        }
        renderCopy->dropRenderState();
    }
    return swapped;
}

bool CWideDataViewData::armIdleRender()
{
    Lock lock(mutex);
    return updates.arm();
}

bool CWideDataViewData::renderIfIdle()
{
    bool refitted = false;
    {
        Lock lock(mutex);
        updates.disarm();
        // An event on its way repaints before it arrives.
        if (updates.isPending())
            return false;
        if (updates.isRefitRequested()) {
            refitLocked();
            refitted = true;
        }
        if (shownVersion == stateVersion)
            return refitted;
    }
    // A refit moves the axis and the cross label even where no chart fits.
    return renderStaleCache() || refitted;
}

bool CWideDataViewData::settleCache()
{
    {
        Lock lock(mutex);
        if (updates.isPending())
            return false;
        noteChange(CacheChange::Quiet);
    }
    return renderIfIdle();
}

int CWideDataViewData::mergeHistory(const QString& requestId, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                                    const std::shared_ptr<RPCFormulaResult>& result, bool flag)
{
    QVector<QString> withdraw;
    int flags = 0;
    {
        Lock lock(mutex);
        flags = mergeHistoryLocked(requestId, meta, result, flag, withdraw);
    }
    withdrawIds(withdraw);
    return flags;
}

int CWideDataViewData::mergeInstant(int mode, const QString& requestId, const std::shared_ptr<RPCFormulaInstantResult>& bar)
{
    QVector<QString> withdraw;
    int flags = 0;
    {
        Lock lock(mutex);
        flags = mergeInstantLocked(mode, requestId, bar, withdraw);
    }
    withdrawIds(withdraw);
    return flags;
}

int CWideDataViewData::mergeHistoryLocked(const QString& requestId, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                                          const std::shared_ptr<RPCFormulaResult>& result, bool flag,
                                          QVector<QString>& withdraw)
{
    Lock lock(mutex);
    CFormulaKey key;
    if (!requests.getKey(key, requestId)) {
        withdraw.append(requestId);
        return 0;
    }
    if (!meta || !result) {
        WDV_LOG_INFO(this, "QV::CWideDataViewData::mergeHistory",
                     (boost::format("mainID:%1%, reqid = %2%, history ignored: %3% is null") % mainId
                      % requestId.toUtf8().constData() % (!meta ? "meta" : "result"))
                         .str());
        return 0;
    }

    RPCFormulaResultCache record;
    record.meta = *meta;
    record.result = *result;
    colourOutputs(record.meta, key.name);

    auto stored = results.find(key);
    if (stored == results.end()) {
        results.insert(key, record);
    } else {
        stored->meta = record.meta;
        stored->result = record.result;
        stored->largest = RPCFormulaResultCache::unset();
        stored->smallest = RPCFormulaResultCache::unset();
    }

    int flags = MergeSeriesChanged;
    if (!flag) {
        ranges.remove(key);
        flags = MergeSeriesChanged | MergeRangeGrew;
    }
    if (updateRange(key, 0)) {
        recomputePanelRange();
        flags |= MergeRangeGrew;
    }
    return flags;
}

void CWideDataViewData::colourOutputs(RPCFormulaMetaResult& meta, const QString& formulaName) const
{
    Lock lock(mutex);
    const int p = std::max(0, static_cast<int>(formulaNames.lastIndexOf(formulaName)));
    QVector<int>& colors = meta.colors;
    QVector<int>& outputFlags = meta.flags;
    for (int i = 0; i < meta.outputs.size(); ++i) {
        while (colors.size() < i + 1)
            colors.append(1);
        while (outputFlags.size() < i + 1)
            outputFlags.append(1);
        outputFlags[i] = 1;
        colors[i] = packedColor(graphIndexColorKey(i + p));
    }
}

void CWideDataViewData::recolourOutputs()
{
    Lock lock(mutex);
    for (auto it = results.begin(); it != results.end(); ++it)
        colourOutputs(it->meta, it.key().name);
    noteChange(CacheChange::Theme);
}

int CWideDataViewData::mergeInstantLocked(int mode, const QString& requestId,
                                          const std::shared_ptr<RPCFormulaInstantResult>& bar, QVector<QString>& withdraw)
{
    Lock lock(mutex);
    CFormulaKey key;
    if (!requests.getKey(key, requestId)) {
        withdraw.append(requestId);
        return 0;
    }
    if (!bar) {
        WDV_LOG_INFO(this, "QV::CWideDataViewData::mergeInstant",
                     (boost::format("mainID:%1%, reqid = %2%, live bar ignored: bar is null") % mainId
                      % requestId.toUtf8().constData())
                         .str());
        return 0;
    }
    auto stored = results.find(key);
    if (stored == results.end())
        return 0;
    RPCFormulaResult& r = stored->result;

    const double missing = RPCFormulaResultCache::unset();
    if (mode == CFormulaManager::ModeAppend && !r.times.isEmpty()) {
        // An older bar would overwrite the newest and run time backwards.
        if (bar->time < r.times.last()) {
            WDV_LOG_INFO(this, "QV::CWideDataViewData::mergeInstant",
                         (boost::format("mainID:%1%, reqid = %2%, live bar dropped: time %3% is before the last bar %4%")
                          % mainId % requestId.toUtf8().constData() % bar->time % r.times.last())
                             .str());
            return 0;
        }
        // A repeated bar time renews the last bar instead of adding a copy
        // of it (two subscriptions to one key, or a feed that repeats).
        if (bar->time == r.times.last())
            mode = CFormulaManager::ModeUpdateLast;
    }

    int flags = MergeRepaint;
    // The first bar whose values this merge wrote: with an uneven history a
    // series shorter than the bar times takes its value at its own end.
    int from = r.times.size() - 1;
    if (mode == CFormulaManager::ModeAppend) {
        r.times.append(bar->time);
        from = r.times.size() - 1;
        for (int i = 0; i < r.values.size(); ++i)
            from = std::min(from, static_cast<int>(r.values[i].size()));
        appendOrFill(r.values, bar->values, missing);
        appendOrFill(r.texts, bar->texts, QString());
        appendOrFill(r.auxA, bar->auxA, missing);
        appendOrFill(r.auxB, bar->auxB, missing);
        r.barFlags.append(1);
        flags = MergeRepaint | MergeSeriesChanged;
    } else if (mode == CFormulaManager::ModeUpdateLast) {
        const int d = r.times.size() - 1;
        if (d < 0)
            return 0;
        r.times[d] = bar->time;
        replaceExisting(r.values, bar->values, d);
        replaceExisting(r.texts, bar->texts, d);
        replaceExisting(r.auxA, bar->auxA, d);
        replaceExisting(r.auxB, bar->auxB, d);
        if (d < r.barFlags.size())
            r.barFlags[d] = 1;
        flags = MergeRepaint;
    }
    if (updateRange(key, from))
        flags |= MergeRangeGrew;
    return flags;
}

bool CWideDataViewData::updateRange(const CFormulaKey& key, int from)
{
    Lock lock(mutex);
    auto stored = results.find(key);
    if (stored == results.end())
        return false;
    // A result without bars gives from = -1: nothing to measure.
    if (from < 0)
        return false;

    double hi = RPCFormulaResultCache::unset();
    double lo = RPCFormulaResultCache::unset();
    CDrawStyle::calcMaxMin(hi, lo, from, barCount, *stored, graphRect, true, false, 1.0, false);
    if (isUnset(hi) || isUnset(lo))
        return false;

    bool grew = false;
    if (isUnset(stored->largest) || hi - stored->largest > epsilon) {
        stored->largest = hi;
        grew = true;
    }
    if (isUnset(stored->smallest)) {
        stored->smallest = lo;
    } else if (lo - stored->smallest < -epsilon) {
        stored->smallest = lo;
        grew = true;
    }
    if (!grew)
        return false;

    double f = stored->largest;
    double g = stored->smallest;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (isUnset(it->largest) || isUnset(it->smallest))
            continue;
        f = std::max(f, it->largest);
        g = std::min(g, it->smallest);
    }

    if (isPercentPanel(type)) {
        double m = (std::fabs(f) <= epsilon && std::fabs(g) <= epsilon) ? 0.0 : std::max(std::fabs(f), std::fabs(g));
        m = std::max(m, minSymmetricRange);
        f = m;
        g = -m;
    }

    bool changed = false;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        auto recorded = ranges.constFind(it.key());
        if (recorded != ranges.cend() && f <= recorded->first + epsilon && g >= recorded->second - epsilon)
            continue;
        ranges.insert(it.key(), qMakePair(f, g));
        changed = true;
    }
    return changed;
}

void CWideDataViewData::recomputePanelRange()
{
    Lock lock(mutex);
    if (ranges.isEmpty())
        return;
    auto it = ranges.cbegin();
    maxValue = it->first;
    minValue = it->second;
    for (++it; it != ranges.cend(); ++it) {
        if (it->first - maxValue > epsilon)
            maxValue = it->first;
        if (it->second - minValue < -epsilon)
            minValue = it->second;
    }
}

bool CWideDataViewData::isRangeExceeded() const
{
    Lock lock(mutex);
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        if (it->first - maxValue > epsilon || it->second - minValue < -epsilon)
            return true;
    }
    return false;
}

void CWideDataViewData::refitRange()
{
    {
        Lock lock(mutex);
        refitLocked();
    }
    renderStaleCache();
}

void CWideDataViewData::requestRefit()
{
    Lock lock(mutex);
    updates.requestRefit();
    markCacheStale();
}

void CWideDataViewData::refitLocked()
{
    Lock lock(mutex);
    updates.takeRefit();
    recomputePanelRange();
    updateYTicks(graphRect);
    updateGridX(graphRect);
    markCacheStale();
}

} // namespace QV
