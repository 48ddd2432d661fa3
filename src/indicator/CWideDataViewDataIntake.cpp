// SPDX-License-Identifier: MIT
// Result intake: history and live bars merged into the stored results, the
// value ranges kept, the panel told to repaint.
#include "CWideDataViewData.h"

#include "CFormulaManager.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "HostLog.h"
#include "IndicatorCatalogue.h"
#include "IndicatorTestHooks.h"

#include <boost/format.hpp>
#include <boost/thread/lock_guard.hpp>

#include <QColor>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace QV {

std::function<void(CWideDataViewData&)> IndicatorTestHooks::beforePictureShown;

namespace {
using Lock = boost::lock_guard<boost::recursive_mutex>;

// Appended live bars drawn over the cache before it is repainted (a quarter of an hour of bars).
constexpr int maxBarsOverCache = 15;

int packedColor(const QString& key)
{
    const QColor* colour = CSingletonT<CUiResource>::instance()->getColor(key);
    return colour->red() | colour->green() * 256 | colour->blue() * 65536;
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

        raise = foldMerge(mergeHistoryLocked(requestId, meta, result, flag, withdraw));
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
        noteChange(flags & MergeRangeGrew ? CacheChange::HistoryRange : CacheChange::History);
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
    state.exists = !cache->isNull() && !graphRect.isEmpty();
    state.behind = cache->cachedThrough() != fullCacheThrough();
    state.barsOver = maxBarCount() - 1 - cache->cachedThrough();
    state.maxBarsOver = maxBarsOverCache;
    const auto& results = series.results();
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
    case CacheAction::Relayout:
        updateYTicks(graphRect);
        updateGridX(graphRect);
        markCacheStale();
        break;
    case CacheAction::RepaintNow:
        markCacheStale();
        repaintLocked(graphRect);
        break;
    case CacheAction::Refit:
        requestRefit();
        break;
    case CacheAction::RefitNow:
        refitLocked();
        repaintLocked(graphRect);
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
    return frame()->repaintDue;
}

void CWideDataViewData::markCacheStale()
{
    Lock lock(mutex);
    touch();
    dueVersion = changeVersion;
    invalidateFrame();
}

bool CWideDataViewData::renderStaleCache()
{
    // One repaint at a time; renderMutex comes before the data mutex.
    std::lock_guard<std::mutex> rendering(renderMutex);
    quint64 version = 0;
    CChartRenderState state;
    QSize pixels;
    {
        Lock lock(mutex);
        if (!repaintDueLocked() || graphRect.isEmpty() || cache->isNull())
            return false;
        version = changeVersion;
        state = renderState();
        pixels = cache->pixelSize();
    }
    // Allocated for this repaint: at rest a panel holds one chart image.
    QImage picture = CChartCache::newImage(pixels, state.pixelRatio);
    const int through = backRenderer.paintCache(picture, state, state.graphRect, guiTexts());
    if (IndicatorTestHooks::beforePictureShown)
        IndicatorTestHooks::beforePictureShown(*this);
    bool swapped = false;
    {
        Lock lock(mutex);
        // A resize, a new pixel ratio or a repaint by the GUI thread since the
        // snapshot makes this picture the older one.
        if (version > cache->version() && graphRect == state.graphRect && cacheRatio == state.pixelRatio
            && cache->pixelSize() == picture.size()) {
            showPicture(picture, version, through);
            swapped = true;
        }
    }
    // Let go under the mutex: a merge may then write the series in place,
    // and the mutex orders those writes after this thread's last reads.
    {
        Lock lock(mutex);
        state = CChartRenderState();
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
        if (!repaintDueLocked())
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

    dataWillChange();
    const int flags = series.storeHistory(key, record, flag, barCount, graphRect);
    touch();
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
    dataWillChange();
    series.forEachMeta([this](const CFormulaKey& key, RPCFormulaMetaResult& meta) { colourOutputs(meta, key.name); });
    touch();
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
    const qint64 newest = series.lastTime(key);
    CIndicatorSeries::LiveRejection rejection = CIndicatorSeries::LiveRejection::None;
    dataWillChange();
    const int flags = series.takeLiveBar(key, mode, *bar, barCount, graphRect, rejection);
    if (rejection == CIndicatorSeries::LiveRejection::OlderBar) {
        WDV_LOG_INFO(this, "QV::CWideDataViewData::mergeInstant",
                     (boost::format("mainID:%1%, reqid = %2%, live bar dropped: time %3% is before the last bar %4%")
                      % mainId % requestId.toUtf8().constData() % bar->time % newest)
                         .str());
    }
    if (flags != 0)
        touch();
    return flags;
}

bool CWideDataViewData::updateRange(const CFormulaKey& key, int from)
{
    Lock lock(mutex);
    dataWillChange();
    if (!series.updateRange(key, from, barCount, graphRect))
        return false;
    touch();
    return true;
}

void CWideDataViewData::recomputePanelRange()
{
    Lock lock(mutex);
    series.recomputePanelRange();
}

bool CWideDataViewData::isRangeExceeded() const
{
    Lock lock(mutex);
    return series.isRangeExceeded();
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
