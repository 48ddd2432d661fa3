// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One indicator panel of the dashboard.
///
/// Ownership: the panel owns its selector (a Qt child) and shares its data
/// object (viewData) with the formula callbacks. The dashboard calls
/// request() / unRequest(); the data object reports merges with events 3029
/// and 3151, which arrive in handleEvent() on the GUI thread; paintEvent()
/// draws title, time axis, the cached chart, the cross line and the legend.
/// On destruction the panel detaches itself from the data object and
/// unrequests, so the service lets go of the callbacks and the object ends.
/// Cross-line moves repaint only the old and new lines, their labels and the
/// legend row; a live bar drawn over the cache repaints the newest bars, the
/// legend and the value label; other merges, resizes and legend clicks repaint
/// the whole panel.
///
/// Geometry for a panel W x H: title strip (0, 0, W, titleHeight), legend row
/// below it, graph area down to the time axis strip of timelineHeight at the
/// bottom; the cross area is the graph area plus the time axis strip.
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

class QFont;
class QHelpEvent;

namespace UF {
class CRadioButtonGroup;
}

namespace QV {

class CWideDataViewData;
class CWideDataViewItemWidgetPrivate;
struct PanelCrossLayout;
struct PanelCrossRects;

/// One indicator panel of the dashboard.
class CWideDataViewItemWidget : public UF::CBaseWidget
{
    Q_OBJECT
public:
    /// The framework events the panel handles.
    enum Event {
        EVT_RADIO_CHOSEN = 94,
        EVT_DATA_UPDATED = DataUpdatedEvent,
        EVT_RANGE_EXCEEDED = RangeExceededEvent,
    };

    /// The panel of @p type (0 to 7) as a child of @p parent, with its data object; requests
    /// nothing yet. GUI thread.
    CWideDataViewItemWidget(int type, QWidget* parent);
    /// Detaches from the data object and unrequests, so the service releases its callbacks.
    ~CWideDataViewItemWidget() override;

    /// The panel type.
    int panelType() const { return type; }
    /// Whether the panel paints its chart, title and legend (the rise/fall panel turns it off).
    void setGraphVisible(bool visible);
    /// Whether the panel paints its chart.
    bool isGraphVisible() const { return graphVisible; }

    /// Events 3029 and 3151 repaint the panel; 94 switches the index; others go to the base.
    bool handleEvent(int event, int a, int b, QString text, void* data) override;

    /// Subscribes the panel's formulas at the formula service.
    virtual void request();
    /// Cancels the subscriptions and clears the results.
    virtual void unRequest();
    /// Sets the instrument code of later requests.
    virtual void setCode(const QString& code);
    /// Whether the panel has something to show: bars of its formulas.
    virtual bool hasData() const;

Q_SIGNALS:
    /// What hasData() reads may have changed: results reached the panel (GUI thread,
    /// after the data object's event) or unRequest() cleared them.
    void dataChanged();

public:
    /// The selector code of index button @p id ("SHFFFFFF", "SH000001", "SH399001", "SH399006").
    static QString indexCodeFor(int id);

    /// Geometry (panel coordinates).
    QRect titleRect() const;
    /// The legend row.
    QRect legendRect() const;
    /// The chart area.
    QRect graphArea() const;
    /// The chart area with the time axis strip.
    QRect crossArea() const;
    /// The time axis strip.
    QRect timelineRect() const;

    /// The panel's data object (an internal type), shared with the formula callbacks.
    const boost::shared_ptr<CWideDataViewData>& data() const { return viewData; }
    /// The radio buttons in the title strip, or null.
    UF::CRadioButtonGroup* selector() const { return selectorGroup; }
    /// Output name -> the hit rectangle of its entry in a one-line legend, as last
    /// painted: only what the legend shows now takes a press.
    QMap<QString, QRect> legendHitRects() const;

    /// Text of the cross line's value label for the current cross state.
    QString crossValueText() const;
    /// Text of a legend value of this panel type.
    QString legendValueText(double value) const;
    /// Every legend entry with its value, one a line: what the row may have left out.
    QString legendToolTip() const;
    /// The title as painted: elided where the panel is too narrow for it.
    QString shownTitle() const;

    /// One legend entry as the latest paint placed it.
    struct LegendPaint
    {
        QString key;   ///< the output name
        QString label; ///< the name as shown, elided where the row is too narrow
        QRect bounds;  ///< one-line legend: its hit rectangle; two-line: name and value boxes
    };
    /// The legend entries as the latest paint placed them.
    QVector<LegendPaint> paintedLegendEntries() const;

protected:
    /// A press on a legend entry hides or shows its output.
    void mousePressEvent(QMouseEvent* event) override;
    /// Shows or hides the cross line at the pointer.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    /// Moves the cross line to the pointer.
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Left, Right, Home and End move the cross line.
    void keyPressEvent(QKeyEvent* event) override;
    /// Passed to QWidget.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void enterEvent(QEnterEvent* event) override;
#else
    void enterEvent(QEvent* event) override;
#endif
    /// Takes the cross line off the pointer's position; the legend goes back to the newest bar.
    void leaveEvent(QEvent* event) override;
    /// Title, time axis, the cached chart with the newest bars, the cross line and the legend.
    void paintEvent(QPaintEvent* event) override;
    /// Lays the panel out again and repaints the chart cache at the new size.
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override; ///< follows the screen's device pixel ratio
    void themeChanged() override;

    /// Places the selector, tells the data object the chart area and repaints.
    void relayout();
    /// Creates the radio buttons of the panel type, if it has any.
    void createSelector();
    /// Moves the cross line one bar left or right.
    void moveCross(bool left);
    /// Moves the cross line to the first bar.
    void moveCrossToFirst();
    /// Moves the cross line to the last bar.
    void moveCrossToLast();
    /// Hides the cross line; the legend goes back to the newest bar.
    void hideCross();

    /// Paints the time axis into @p strip.
    void drawTimeline(QPainter* painter, const QRect& strip);

public:
    /// One label of the time axis.
    struct TimelineLabel
    {
        QRect rect;   ///< the label's advance over the strip's height
        QString text; ///< the clock time shown
    };
    /// The time axis labels and ticks for a strip, before any is left out.
    struct TimelineLayout
    {
        QVector<TimelineLabel> labels; ///< the labels, left to right
        QVector<int> ticks;            ///< x of each tick
    };
    /// The time axis labels and ticks for @p strip, before any is left out.
    TimelineLayout timelineLayout(const QRect& strip) const;
    /// The box of the cross line's time tag while it shows, else empty.
    QRect crossTimeTag() const;
    /// Indices of the labels the tag box overlaps.
    static QVector<int> labelsUnderTag(const TimelineLayout& layout, const QRect& tag);

protected:
    /// Paints the cross line and its labels over @p area.
    void drawCrossLine(QPainter* painter, const QRect& area);
    /// Paints the legend into @p row.
    void drawLegend(QPainter* painter, const QRect& row);

protected:
    // Members in declaration order.
    /// The panel type 0 to 7, its catalogue index.
    int type;
    /// Height of the title strip.
    int titleHeight = 22;
    /// Height of the legend row.
    int legendHeight = 30;
    /// Height of the time axis strip.
    int timelineHeight = 20;
    /// The radio buttons in the title strip, or null.
    UF::CRadioButtonGroup* selectorGroup = nullptr;
    /// The data object, shared with the formula callbacks.
    boost::shared_ptr<CWideDataViewData> viewData;
    /// Whether the chart is painted.
    bool graphVisible = true;

private:
    friend class CWideDataViewItemWidgetPrivate;
    /// The legend and cross as last placed, the paint caches and the quiet timer.
    const std::unique_ptr<CWideDataViewItemWidgetPrivate> d;
};

} // namespace QV
