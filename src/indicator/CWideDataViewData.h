#pragma once
// The data object of one indicator panel.
//
// Ownership: the panel holds it in a boost::shared_ptr (viewData) and every
// subscription callback handed to the formula service holds another, so it
// may outlive its panel; its destructor withdraws the ids still registered.
//
// Order of calls: the panel constructs it, setCode(), setGraphRect() on each
// resize; request() subscribes (GUI thread); the formula service calls
// onHistoryCallback() / onInstantCallback() on its threads, which merge,
// repaint the cache and deliverEvent() 3029 or 3151 to the panel; the panel
// paints with drawGraph() and answers 3151 with refitRange();
// unRequest() + clearResults() + refreshCache() cancel and empty the chart;
// a theme switch calls recolourOutputs() + refreshCache();
// the panel's destructor calls detachEventTarget() and unRequest().
//
// Locking: the base's recursive mutex guards the registry, results, ranges,
// the value range, the cache and the axis members. Host services are called
// without it (requestFormulas, unrequestFormulas, unrequestFormula).
#include "dashboard/WideDataViewExport.h"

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

class QPainter;
class QPen;

namespace QV {
class CTextImageCache;
}

namespace QV {

class WIDEDATAVIEW_EXPORT CWideDataViewData : public IndexBaseData, public boost::enable_shared_from_this<CWideDataViewData>
{
public:
    enum Event {
        EVT_DATA_UPDATED = 3029,   // results merged, cache repainted if needed
        EVT_RANGE_EXCEEDED = 3151, // a recorded range lies outside the shared range
    };
    enum MergeFlag {
        MergeRepaint = 1,       // a live bar was taken in or refreshed
        MergeRangeGrew = 2,     // the shared range or the axis layout must follow
        MergeSeriesChanged = 4, // series changed in length or were replaced
    };
    static constexpr int mainId = 9999;
    static constexpr double unsetValue = RPCFormulaResultCache::unset();

    using Range = QPair<double, double>; // (largest, smallest)
    using LegendEntry = QPair<QString, double>;

    // One legend entry with the output it stands for, so that a legend can
    // key and colour it by the output rather than by its position.
    struct LegendItem
    {
        QString name;   // the output name as the meta result gives it
        QString label;  // name + ": "
        double value = 0;
        int output = 0; // index of the output within its result
        int color = 0;  // packed colour of that output (red | green << 8 | blue << 16)
    };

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
    // Folds `ranges` into the shared range and repaints on graphRect: the
    // panel's answer to EVT_RANGE_EXCEEDED.
    void refitRange();
    // Detaches the panel as event target, under the mutex, so that no merge
    // is half-way through a delivery while the panel goes away.
    void detachEventTarget();
    // Packs the output colours of every stored result again from the current
    // theme: the painters draw with the packed colours, so after a theme
    // switch the lines would keep the old theme's until the next history.
    void recolourOutputs();

    // Rendering and coordinates
    void setGraphRect(const QRect& rect);
    void setDevicePixelRatio(qreal ratio);
    void updateYTicks(const QRect& rect);
    void updateGridX(const QRect& rect);
    void rebuildCache(const QRect& rect);
    void refreshCache();
    void drawGraph(QPainter* painter, const QRect& area);
    // The same, for a repaint of `region` only: what lies outside it is not drawn.
    void drawGraph(QPainter* painter, const QRect& area, const QRegion& region);
    // Lets go of the frame kept for partial repaints (the cross left the panel).
    void dropFrame();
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
    // The range the axis shows and the shared outputs are scaled to:
    // (max(maxValue, 0), min(minValue, 0)).
    Range axisRange() const;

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
    void drawDottedGrid(QPainter* painter, const QPen& pen, int height);
    void drawBorder(QPainter* painter, const QRect& rect);
    bool overlayMeets(const QRegion& region, const QRect& area, int from) const;
    quint64 frameStamp() const;
    // drawOutputs with the text styles limited to what is not yet drawn:
    // texts of bars from textFrom, and the newest-bar label only when newestText.
    void paintOutputs(QPainter* painter, const QRect& area, int from, int to, int last, int textFrom, bool newestText);
    double barStep() const;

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
    QMap<CFormulaKey, RPCFormulaResultCache> results;
    QMap<CFormulaKey, Range> ranges;
    double maxValue = 0;
    double minValue = 0;
    QRect graphRect;
    QImage graphCache;            // painted on service threads too: an image, never a pixmap;
                                  // holds all but the newest bar, which drawGraph() adds
    QVector<QPair<double, int>> yTicks;
    QVector<int> gridX;
    QHash<QString, bool> hiddenOutputs;
    qreal cacheRatio = 1.0;       // device pixel ratio of the cache
    int cachedThrough = -1;       // last bar whose outputs the cache holds
    quint64 cacheVersion = 0;     // counts cache repaints
    QImage graphFrame;            // the cache with the newest bars, for partial repaints
    std::shared_ptr<CTextImageCache> axisTexts; // value-axis label layouts (shared: a complete type here is not needed)
    quint64 graphFrameStamp = 0;
};

} // namespace QV
