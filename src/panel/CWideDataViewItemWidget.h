#pragma once
// One indicator panel of the dashboard.
//
// Ownership: the panel owns its selector (a Qt child) and shares its data
// object (viewData) with the formula callbacks. The dashboard calls
// request() / unRequest(); the data object reports merges with events 3029
// and 3151, which arrive in handleEvent() on the GUI thread; paintEvent()
// draws title, time axis, the cached chart, the cross line and the legend.
// On destruction the panel detaches itself from the data object and
// unrequests, so the service lets go of the callbacks and the object ends.
// Cross-line moves repaint only the old and new lines, their labels and the
// legend row; merges, resizes and legend clicks repaint the whole panel.
//
// Geometry for a panel W x H: title strip (0, 0, W, titleHeight), legend row
// below it, graph area down to the time axis strip of timelineHeight at the
// bottom; the cross area is the graph area plus the time axis strip.
#include "WideDataViewEvents.h"
#include "WideDataViewExport.h"

#include "CBaseWidget.h"

#include <QMap>
#include <QPair>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <memory>

class QHelpEvent;

namespace UF {
class CRadioButtonGroup;
}

namespace QV {

class CWideDataViewData;
class CWideDataViewItemWidgetPrivate;
struct PanelCrossLayout;

class WIDEDATAVIEW_EXPORT CWideDataViewItemWidget : public UF::CBaseWidget
{
public:
    enum Event {
        EVT_RADIO_CHOSEN = 94,
        EVT_DATA_UPDATED = DataUpdatedEvent,
        EVT_RANGE_EXCEEDED = RangeExceededEvent,
    };

    CWideDataViewItemWidget(int type, QWidget* parent);
    ~CWideDataViewItemWidget() override;

    int panelType() const { return type; }
    void setGraphVisible(bool visible);
    bool isGraphVisible() const { return graphVisible; }

    bool handleEvent(int event, int a, int b, QString text, void* data) override;

    virtual void request();
    virtual void unRequest();
    virtual void setCode(const QString& code);
    // Whether the panel has something to show: bars of its formulas.
    virtual bool hasData() const;

    static QString indexCodeFor(int id);

    // Geometry (panel coordinates).
    QRect titleRect() const;
    QRect legendRect() const;
    QRect graphArea() const;
    QRect crossArea() const;
    QRect timelineRect() const;

    const boost::shared_ptr<CWideDataViewData>& data() const { return viewData; }
    UF::CRadioButtonGroup* selector() const { return selectorGroup; }
    // The hit rectangle of each entry of a one-line legend as last painted, by output name.
    QMap<QString, QRect> legendHitRects() const;

    // Text of the cross line's value label for the current cross state.
    QString crossValueText() const;
    // Text of a legend value of this panel type.
    QString legendValueText(double value) const;
    // Every legend entry with its value, one a line: what the row may have left out.
    QString legendToolTip() const;
    // The title as painted: elided where the panel is too narrow for it.
    QString shownTitle() const;

    // One legend entry as the latest paint placed it.
    struct LegendPaint
    {
        QString key;   // the output name
        QString label; // the name as shown, elided where the row is too narrow
        QRect bounds;  // one-line legend: its hit rectangle; two-line: name and value boxes
    };
    QVector<LegendPaint> paintedLegendEntries() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override; // follows the screen's device pixel ratio
    void themeChanged() override;

    void relayout();
    void createSelector();
    void moveCross(bool left);
    void moveCrossToFirst();
    void moveCrossToLast();
    // Hides the cross line; its index stays for the legend.
    void hideCross();

    void drawTimeline(QPainter* painter, const QRect& strip);

public:
    // The time axis labels and ticks for a strip, before any is left out.
    struct TimelineLabel
    {
        QRect rect;   // the label's advance over the strip's height
        QString text;
    };
    struct TimelineLayout
    {
        QVector<TimelineLabel> labels;
        QVector<int> ticks;
    };
    TimelineLayout timelineLayout(const QRect& strip) const;
    // The box of the cross line's time tag while it shows, else empty.
    QRect crossTimeTag() const;
    // Indices of the labels the tag box overlaps.
    static QVector<int> labelsUnderTag(const TimelineLayout& layout, const QRect& tag);

protected:
    void drawCrossLine(QPainter* painter, const QRect& area);
    void drawLegend(QPainter* painter, const QRect& row);

private:
    // Computed once per cross state and kept for the repaint that follows.
    const PanelCrossLayout& crossLayout(const QRect& area) const;
    QFont panelFont(const char* key) const;
    void clearPaintCaches();

    void drawTitle(QPainter* painter);
    void drawTitleStrip(QPainter* painter);
    void drawTimelineStrip(QPainter* painter);
    void syncDevicePixelRatio();
    // Shows the legend's tooltip when the help event is over the legend row.
    bool showLegendToolTip(QHelpEvent* help);
    // What the cross line and its labels cover, for repainting only that.
    QRegion crossRegion() const;
    // The axis labels left out under the time tag: they return when it moves.
    QRegion timelineLabelsUnderTag() const;
    void drawTimeline(QPainter* painter, const QRect& strip, const TimelineLayout& layout, const QVector<int>& leftOut);
    void updateCross(const QRegion& before);
    // The cross after a resize or a refit: on its bar again.
    void followCross();
    // Whether a merge changed only what the newest-bar overlay draws, and what that covers.
    bool overlayOnlyChanged() const;
    QRegion newestBarsRegion() const;
    // No data came for a while: the chart becomes its full repaint.
    void settle();

protected:
    // Members in declaration order.
    int type;
    int titleHeight = 22;
    int legendHeight = 30;
    int timelineHeight = 20;
    UF::CRadioButtonGroup* selectorGroup = nullptr;
    boost::shared_ptr<CWideDataViewData> viewData;
    bool graphVisible = true;

private:
    const std::unique_ptr<CWideDataViewItemWidgetPrivate> d;
};

} // namespace QV
