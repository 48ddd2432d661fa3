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
#include "WideDataViewExport.h"

#include "CBaseWidget.h"
#include "panel/CTextImageCache.h"

#include <QMap>
#include <QPair>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

class QHelpEvent;

namespace UF {
class CRadioButtonGroup;
}

namespace QV {

class CWideDataViewData;

class WIDEDATAVIEW_EXPORT CWideDataViewItemWidget : public UF::CBaseWidget
{
public:
    enum Event {
        EVT_RADIO_CHOSEN = 94,
        EVT_DATA_UPDATED = 3029,
        EVT_RANGE_EXCEEDED = 3151,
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
    QMap<QString, QRect> legendHitRects() const { return legendRects; }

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
    QVector<LegendPaint> paintedLegendEntries() const { return paintedLegend; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void enterEvent(QEnterEvent* event) override;
#else
    void enterEvent(QEvent* event) override;
#endif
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
    // Where the cross line and its two labels go; painting and partial
    // repaints share it so that they always agree.
    struct CrossLayout
    {
        bool lines = false;   // vertical line, and the horizontal one when lineY >= 0
        int lineY = -1;
        int top = 0;
        int bottom = 0;
        bool labels = false;
        QRect valueBox;
        QString valueText;
        QRect timeBox;
        QString timeText;
    };
    // Computed once per cross state and kept for the repaint that follows.
    const CrossLayout& crossLayout(const QRect& area) const;
    QFont panelFont(const char* key) const;
    void clearPaintCaches();

    void drawTitle(QPainter* painter);
    void drawOneLineLegend(QPainter* painter, const QRect& row);
    void drawLegendText(QPainter* painter, const QRect& box, const QString& text, const QColor& ground, const QRect& row,
                        bool plainGround, bool stable);
    void drawTitleStrip(QPainter* painter);
    void drawTimelineStrip(QPainter* painter);
    void drawTwoLineLegend(QPainter* painter, const QRect& row);
    void syncDevicePixelRatio();
    // Shows the legend's tooltip when the help event is over the legend row.
    bool showLegendToolTip(QHelpEvent* help);
    // What the cross line and its labels cover, for repainting only that.
    QRegion crossRegion() const;
    // The axis labels left out under the time tag: they return when it moves.
    QRegion timelineLabelsUnderTag() const;
    void drawTimeline(QPainter* painter, const QRect& strip, const TimelineLayout& layout, const QVector<int>& leftOut);
    void updateCross(const QRegion& before);

protected:
    // Members in declaration order.
    int type;
    int titleHeight = 22;
    int legendHeight = 30;
    int timelineHeight = 20;
    UF::CRadioButtonGroup* selectorGroup = nullptr;
    boost::shared_ptr<CWideDataViewData> viewData;
    QMap<QString, QRect> legendRects;
    bool graphVisible = true;
    // The legend's entries as the latest paint placed them: a press on a
    // one-line legend acts on what the user sees, not on an older entry's rectangle.
    QVector<LegendPaint> paintedLegend;
    int legendPaintedIndex = -1;   // cross index of the legend's latest paint

    // Paint caches, cleared on resize, pixel-ratio and theme change.
    mutable CTextImageCache textCache;
    struct CrossInputs
    {
        QRect area;
        int index = -1, x = -1, y = -1;
        bool visible = false;
        QPair<double, double> range;
        double plotWidth = 0;
        bool operator==(const CrossInputs& o) const
        {
            return area == o.area && index == o.index && x == o.x && y == o.y && visible == o.visible && range == o.range
                && plotWidth == o.plotWidth;
        }
    };
    mutable CrossInputs crossInputs;
    mutable CrossLayout crossCache;
    mutable bool crossCached = false;
    // The one-line legend's fit for the texts and width it was found for.
    bool legendFitValid = false;
    QVector<QString> legendFitInput;
    QVector<int> legendFitWidths;
    int legendFitShown = 0;   // entries shown, from the first
    QVector<QString> legendFitLabels;
};

} // namespace QV
