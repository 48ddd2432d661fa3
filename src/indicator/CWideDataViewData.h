// SPDX-License-Identifier: MIT
#pragma once
// The data object of one indicator panel.
//
// Ownership: the panel holds it in a boost::shared_ptr (viewData) and every
// subscription callback handed to the formula service holds another, so it
// may outlive its panel; its destructor withdraws the ids still registered.
//
// Order of calls: the panel constructs it, setCode(), setGraphRect() on each
// resize; request() subscribes (GUI thread); the formula service calls
// onHistoryCallback() / onInstantCallback() on its threads, which merge and
// raise an update: the panel has at most one update event (3029 or 3151) on
// its way at a time, later merges fold their flags into it, and the thread
// that raises it repaints a stale cache once before delivering it. The panel
// takes the folded merges with takePendingUpdate() when the event arrives,
// paints with drawGraph() and answers a range exceeded with requestRefit();
// unRequest() + clearResults() + refreshCache() cancel and empty the chart;
// a theme switch calls recolourOutputs() + refreshCache();
// the panel's destructor calls detachEventTarget() and unRequest().
//
// Who owns what (each under the base's recursive mutex unless said):
//   requests      the base's registry of request ids by formula key
//   series        CIndicatorSeries: results, recorded ranges, shared range;
//                 intake and merge
//   axis          yTicks, gridX and the range they were laid out for
//   cache         CChartCache: the image, the overlay of the newest bars in
//                 it, and the version of this object's state it shows
//   renderer      CChartRenderer: paints the cache and the overlay from a
//                 CChartRenderState, a value copied once per paint
//   updates       CUpdateCoalescer: pending event, idle repaint, refit
//   changeVersion counts changes; the cache is stale while it shows a version
//                 older than dueVersion, the last change it has to show
// Cross and layout members are public and written on the GUI thread.
//
// Locking: host services are called without the mutex (requestFormulas,
// unrequestFormulas, unrequestFormula), and so are deliveries. Merge-driven
// cache repaints copy a render state under the mutex and paint it into a
// back buffer allocated for that repaint, under renderMutex only (taken
// before, never after, the data mutex); the new picture is swapped in under
// the mutex and the old one freed after it, so that nobody waits on the data
// mutex for longer than one merge.
#include "WideDataViewEvents.h"
#include "WideDataViewExport.h"

#include "CChartCache.h"
#include "CChartFrame.h"
#include "CChartRenderer.h"
#include "CChartRenderState.h"
#include "CTimeAxis.h"
#include "CIndicatorSeries.h"
#include "CachePolicy.h"
#include "CUpdateCoalescer.h"
#include "CFormulaKey.h"
#include "CFormulaParam.h"
#include "IndexBaseData.h"
#include "RPCFormulaInstantResult.h"
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"
#include "RPCFormulaResultCache.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVector>

#include <boost/enable_shared_from_this.hpp>

#include <memory>
#include <mutex>
#include <vector>

class QPainter;
class QPen;

namespace QV {
class CTextImageCache;
}

namespace QV {

// Internal to the module (not exported): each panel owns one.
class CWideDataViewData : public IndexBaseData, public boost::enable_shared_from_this<CWideDataViewData>
{
public:
    enum Event {
        EVT_DATA_UPDATED = DataUpdatedEvent,
        EVT_RANGE_EXCEEDED = RangeExceededEvent,
    };
    enum MergeFlag {
        MergeRepaint = CIndicatorSeries::MergeRepaint,
        MergeRangeGrew = CIndicatorSeries::MergeRangeGrew,
        MergeSeriesChanged = CIndicatorSeries::MergeSeriesChanged,
    };
    static constexpr int mainId = 9999;
    static constexpr double unsetValue = RPCFormulaResultCache::unset();

    using Range = QPair<double, double>; // (largest, smallest)
    using LegendEntry = QPair<QString, double>;
    using LegendItem = CChartFrame::LegendItem;

    CWideDataViewData(int type, CEventDeliverer* parent);
    ~CWideDataViewData() override;

    // Catalogue and members
    int panelType() const { return type; }
    QList<QString> formulas() const;
    QString currentCode() const { return code; }

    // Requests
    void setCode(const QString& code);
    void request();
    void unRequest();
    void clearResults();
    void buildParams(QVector<CFormulaParam>& params);

    // Intake (formula-service threads)
    void onHistoryCallback(const std::shared_ptr<RPCFormulaMetaResult>& meta, const std::shared_ptr<RPCFormulaResult>& result,
                           const QString& requestId, int dataType, const QString& extra, bool flag);
    void onInstantCallback(int mode, const QString& requestId, const std::shared_ptr<RPCFormulaInstantResult>& bar);
    int mergeHistory(const QString& requestId, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                     const std::shared_ptr<RPCFormulaResult>& result, bool flag);
    int mergeInstant(int mode, const QString& requestId, const std::shared_ptr<RPCFormulaInstantResult>& bar);
    bool updateRange(const CFormulaKey& key, int from);
    void recomputePanelRange();
    bool isRangeExceeded() const;
    // Folds `ranges` into the shared range, redoes the axis and repaints the
    // cache. Call without the mutex.
    void refitRange();
    // The panel's answer to a range exceeded: the same refit and repaint,
    // left to the thread that raises the next update event (or to
    // renderIfIdle() when none comes), so that the GUI thread does not paint.
    void requestRefit();

    // Update events. Takes the merge flags folded since the last take (OR-ed;
    // 0 when none) and lets the next merge raise a new event: the receiver of
    // 3029 and 3151 calls it. A delivery made on the GUI thread is taken as
    // it returns.
    int takePendingUpdate();
    bool isUpdatePending() const;
    // True when the cache does not show the stored state yet.
    bool isCacheStale() const;
    // Repaints a stale cache from a snapshot without holding the mutex while
    // painting; answers whether it painted. Call without the mutex.
    bool renderStaleCache();
    // For merges folded in after the cache was last repainted: arms once
    // (true when newly armed) a later renderIfIdle() by the panel, which
    // repaints when no update event is on its way to do it.
    bool armIdleRender();
    bool renderIfIdle();
    // Detaches the panel as event target: later deliveries go nowhere, and
    // those already queued find the panel gone.
    void detachEventTarget();
    // Packs the output colours of every stored result again from the current
    // theme and repaints the cache: the painters draw with the packed colours,
    // so after a theme switch the lines would keep the old theme's until the
    // next history.
    void recolourOutputs();

    // What the panel shows, as of the last change: built once per change, on
    // the first read after it, under the mutex. Any thread.
    ChartFramePtr frame() const;
    // Lets go of a frame taken with frame(). The last reference to a series
    // a merge writes next in place must go where a lock orders this thread's
    // reads before those writes: under the mutex when it is free, else parked
    // for the next change to let go of under it, so that the GUI thread
    // never waits here for a merge.
    void releaseFrame(ChartFramePtr& taken) const;

    // Rendering and coordinates
    void setGraphRect(const QRect& rect);
    void setDevicePixelRatio(qreal ratio);
    void updateYTicks(const QRect& rect);
    void updateGridX(const QRect& rect);
    // The sessions walked once: bar times, clock texts, grid and strip labels.
    const CTimeAxis& timeline() const { return *timeAxis; }
    // Both ask the cache policy for a repaint now (at the data object's rect).
    void rebuildCache(const QRect& rect);
    void refreshCache();
    void drawGraph(QPainter* painter, const QRect& area);
    // The same, for a repaint of `region` only: what lies outside it is not drawn.
    void drawGraph(QPainter* painter, const QRect& area, const QRegion& region);
    // The chart of `frame`, whatever has changed since it was taken. GUI thread.
    void drawGraph(QPainter* painter, const CChartFrame& frame, const QRect& area, const QRegion& region);
    // Takes the newest bars kept in the cache for partial repaints out of it.
    void dropFrame();
    // What the newest-bar overlay covers of `area`: all a renewal or an
    // append over the cache changes of the chart.
    QRect newestBarsBand(const QRect& area) const;
    // The version of the state the cache shows: changes whenever it is repainted.
    quint64 cacheStamp() const;
    void drawValueAxis(QPainter* painter, const QRect& rect);
    // The text of a value-axis label of this panel type.
    QString axisLabelText(double value) const;
    void drawOutputs(QPainter* painter, const QRect& area, int from, int to, int last);
    bool isOutputHidden(const QString& name) const;
    void toggleOutputHidden(const QString& name);
    int indexAtX(int x) const;
    int xAtIndex(int index) const;
    double valueAtY(int y, const QRect& area) const;
    int yAtIndex(int index, const QRect& area) const;
    int maxBarCount() const;
    QDateTime timeAtIndex(int index) const;
    // timeAtIndex(index) as "hh:mm", without building a date.
    QString clockTextAtIndex(int index) const;
    QList<LegendEntry> legendEntries() const;
    QList<LegendItem> legendItems() const;
    // The entries at `bar`, or each result's newest where it has no such bar.
    QList<LegendItem> legendItems(int bar) const;
    // The range the axis shows and the shared outputs and the cross are
    // scaled to: (max(maxValue, 0), min(minValue, 0)) as of the last axis layout.
    Range axisRange() const;
    // A range lies outside the shared one, or the axis was laid out for
    // another shared range than the current one: a refit is due.
    bool needsRefit() const;
    // Once no data came for a while: repaints the cache when appended bars
    // lie over an older one, so that the chart equals a full repaint; true
    // when it painted. Call without the mutex.
    bool settleCache();
    // Asks the cache policy what `change` needs and does it: marks the cache
    // for a repaint by the raising thread, repaints it, or asks for a refit.
    CacheAction noteChange(CacheChange change);

    // Snapshot accessors for tests and tools (each takes the mutex).
    QMap<CFormulaKey, RPCFormulaResultCache> resultsSnapshot() const;
    QMap<CFormulaKey, Range> rangesSnapshot() const;
    Range valueRange() const;
    QVector<QPair<double, int>> yTicksSnapshot() const;
    QVector<int> gridXSnapshot() const;
    QImage cacheSnapshot() const;
    QRect currentGraphRect() const;
    QVector<QString> registeredIds() const;

protected:
    void initCatalogue();

private:
    // Under the mutex: what a chart paint reads, as of now.
    CChartRenderState renderState() const;
    // The axis-label cache on the GUI thread; null on any other.
    CTextImageCache* guiTexts();
    // A change the chart may have to show.
    void touch();
    // Under the mutex: folds a merge's flags into the pending update; true
    // when the caller must raise the event (none was on its way).
    bool foldMerge(int flags, bool liveBar = false);
    CacheState cacheState() const;
    // The one answer to "is the picture older than the state it has to show?".
    bool repaintDueLocked() const;
    // What the frame shows changed: the next read builds a new one.
    void invalidateFrame();
    // Before the series or the hidden outputs change: the frame lets go of
    // them first, so that the change copies nothing.
    void dataWillChange();
    // Lets go of the frames releaseFrame() parked; under the mutex.
    void dropParkedFrames() const;
    // Puts a newly painted picture in place of the shown one.
    void showPicture(QImage& picture, quint64 version, int cachedThrough);
    Range currentAxisRange() const;
    // The last bar a full repaint would leave in the cache.
    int fullCacheThrough() const;
    // Without the mutex: repaints a stale cache and delivers the event.
    void raiseUpdate(void* data);
    void markCacheStale();
    // Paints the cache at once, under the mutex: what RepaintNow does.
    void repaintLocked(const QRect& rect);
    void refitLocked();
    void sendEvent(int event, void* data);
    // Merge steps for the callbacks: ids to withdraw are collected here and
    // withdrawn by the caller once the mutex is released.
    int mergeHistoryLocked(const QString& requestId, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                           const std::shared_ptr<RPCFormulaResult>& result, bool flag, QVector<QString>& withdraw);
    int mergeInstantLocked(int mode, const QString& requestId, const std::shared_ptr<RPCFormulaInstantResult>& bar,
                           QVector<QString>& withdraw);
    static void withdrawIds(const QVector<QString>& ids);
    void colourOutputs(RPCFormulaMetaResult& meta, const QString& formulaName) const;
    void recreateCache();

    // Members in declaration order.
    int type;

public:
    // Cross-line state, written by the panel on the GUI thread.
    int crossIndex = -1;
    int crossX = -1;
    int crossY = -1;
    bool crossVisible = false;

    // Layout members, read without the mutex by the coordinate operations.
    int leftMargin = 50;
    int rightMargin = 0;
    int barCount = 241;
    QVector<QPair<int, int>> sessions;
    double plotWidth = 0;

private:
    QList<QString> formulaNames;
    QString code;
    std::shared_ptr<const CTimeAxis> timeAxis; // of sessions and barCount, which are set once
    CIndicatorSeries series;
    QRect graphRect;
    qreal cacheRatio = 1.0; // device pixel ratio of the cache
    QVector<QPair<double, int>> yTicks;
    Range shownRange{0.0, 0.0}; // what yTicks were laid out for
    QVector<int> gridX;
    QHash<QString, bool> hiddenOutputs;
    // All but the newest bars, which drawGraph() adds; never null. Each repaint
    // makes a new one: frames taken before it keep showing theirs.
    std::shared_ptr<CChartCache> cache;
    std::shared_ptr<CTextImageCache> axisTexts; // value-axis label layouts (shared: a complete type here is not needed)
    CChartRenderer renderer; // paints under the mutex
    // The newest-bar overlay kept inside a shown picture (its pixels and its
    // kept band): drawGraph() paints and copies it on the GUI thread under
    // this lock alone, with a renderer of its own. Taken after the mutex
    // where both are held; no service thread takes it.
    mutable std::mutex overlayMutex;
    CChartRenderer overlayRenderer;

    // Update events and cache state, under the mutex.
    CUpdateCoalescer updates;
    quint64 changeVersion = 0;
    quint64 dueVersion = 0;
    // The frame of the state as of the last change, or null until it is read.
    // Set under the mutex, always with std::atomic_store: frame() reads it
    // without the mutex.
    mutable ChartFramePtr published;
    mutable ChartFramePtr previous; // the one before it, for its change bits
    mutable quint64 framesBuilt = 0;
    // Frames released while the mutex was busy; let go of under it.
    mutable std::mutex parkedMutex;
    mutable std::vector<ChartFramePtr> parkedFrames;
    quint64 dataVersion = 0;   // changes of the series and hidden outputs
    quint64 picturesShown = 0; // pictures put in place so far

    // One repaint off the mutex at a time, with its own painters.
    std::mutex renderMutex;
    CChartRenderer backRenderer;
};

} // namespace QV
