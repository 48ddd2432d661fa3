// SPDX-License-Identifier: MIT
#pragma once
// The indicator panel's private half: its painting and cross helpers, what its
// paints keep between paints, and the cross and legend as last placed. Not
// installed.
#include "CWideDataViewItemWidget.h"

#include "indicator/CChartFrame.h"
#include "indicator/CWideDataViewData.h"
#include "indicator/CachePolicy.h"
#include "panel/CPanelCross.h"
#include "panel/CPanelLegend.h"
#include "panel/CPanelTheme.h"
#include "text/CTextImageCache.h"

#include <QFont>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QVarLengthArray>
#include <QVector>

class CUiResource;

namespace QV {

// Where the cross line and its two labels go; painting and partial repaints
// share it so that they always agree.
struct PanelCrossLayout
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

// What the cross covers on screen: a move repaints these of the old and the
// new cross, and nothing else of it.
struct PanelCrossRects
{
    int lineX = -1;    // x of the vertical line, -1 for none
    QRect vertical;    // the vertical line and its neighbours, through the time axis strip
    QRect horizontal;  // the horizontal line and its neighbours
    QRect valueBox, timeBox;
    // The time axis labels under the time tag, covered while it shows; in a
    // panel shorter than its strips they reach above the cross area.
    QVarLengthArray<QRect, 4> underTag;
};

// What a cross layout was computed from.
struct PanelCrossInputs
{
    QRect area;
    int index = -1, x = -1, y = -1;
    bool visible = false;
    QPair<double, double> range;
    double plotWidth = 0;
    int leftMargin = 0;
    bool operator==(const PanelCrossInputs& o) const
    {
        return area == o.area && index == o.index && x == o.x && y == o.y && visible == o.visible && range == o.range
            && plotWidth == o.plotWidth && leftMargin == o.leftMargin;
    }
};

// What a time axis layout was computed from: while it stays the same, so does the layout.
struct PanelTimelineInputs
{
    QRect strip;
    int leftMargin = 0;
    double plotWidth = 0;
    int barCount = 0;
    QVector<QPair<int, int>> sessions;
    QFont font;
    bool operator==(const PanelTimelineInputs& o) const
    {
        return strip == o.strip && leftMargin == o.leftMargin && plotWidth == o.plotWidth && barCount == o.barCount
            && sessions == o.sessions && font == o.font;
    }
};

class CWideDataViewItemWidgetPrivate
{
public:
    using TimelineLayout = CWideDataViewItemWidget::TimelineLayout;

    explicit CWideDataViewItemWidgetPrivate(CWideDataViewItemWidget* panel)
        : q(panel)
    {
    }
    static CWideDataViewItemWidgetPrivate* get(CWideDataViewItemWidget* panel) { return panel->d.get(); }

    // The panel's painting and cross helpers: what only the panel itself calls.
    // Computed once per cross state and kept for the repaint that follows.
    const PanelCrossLayout& crossLayout(const QRect& area);
    QString keptCrossValueText(const QPair<double, double>& range);
    QString keptClockText(int index);
    void clearPaintCaches();

    void drawTitle(QPainter* painter);
    void drawTitleStrip(QPainter* painter);
    void drawTimelineStrip(QPainter* painter);
    void syncDevicePixelRatio();
    // Shows the legend's tooltip when the help event is over the legend row.
    bool showLegendToolTip(QHelpEvent* help);
    // What the cross line and its labels cover, for repainting only that.
    PanelCrossRects crossCover();
    void drawTimeline(QPainter* painter, const QRect& strip, const TimelineLayout& layout, const QVector<int>& leftOut);
    // The ticks that meet `within`.
    void drawTimelineTicks(QPainter* painter, const QRect& strip, const TimelineLayout& layout, const QRect& within);
    // The time axis layout of `strip`, kept while its inputs stay the same.
    const TimelineLayout& shownTimeline(const QRect& strip);
    TimelineLayout layTimelineOut(const QRect& strip, const QFont& font);
    void updateCross(const PanelCrossRects& before);
    // The cross after a resize or a refit: on its bar again.
    void followCross();
    // Whether a merge changed only what the newest-bar overlay draws, and what that covers.
    bool overlayOnlyChanged();
    QRegion newestBarsRegion();
    // No data came for a while: the chart becomes its full repaint.
    void settle();

    CWideDataViewItemWidget* const q;

    // The frame of the event or paint being handled; null between them, so
    // that the panel keeps no picture alive. Every helper reads this one.
    ChartFramePtr frame;

    CPanelCross cross;
    // Restarted by every update event: when it runs out, no data came for a while.
    QTimer quiet;

    // The legend as last painted: layout, fit and the entries a press acts on.
    CPanelLegend legend;
    int legendPaintedBar = -1;     // the bar of the legend's latest paint
    // What the legend shows of the frame in hand for `bar`, in `row`.
    CPanelLegend::Shown legendShown(int bar, const QRect& row, bool plainRow);
    // What the legend of `panel`'s frame in hand changes on screen.
    QVector<QRect> legendChanges(const CWideDataViewItemWidget& panel);
    // The entries of the frame and bar they were read for.
    QVector<CPanelLegend::Entry> legendEntries;
    quint64 legendEntriesFrame = 0;
    int legendEntriesBar = -1;
    bool legendEntriesValid = false;
    // The region of the paint under way; null outside paintEvent.
    const QRegion* paintRegion = nullptr;
    // The chart on screen as last painted whole.
    ShownChart painted;

    // The colours and fonts of the theme as last looked up, and the legend's
    // style made of them; looked up again after a theme switch, for another
    // resource object or another panel font.
    const CPanelTheme& themeFor(const QFont& widgetFont, int type);
    const CPanelLegend::Style& legendStyleFor(const QFont& widgetFont, int type, int rowHeight)
    {
        themeFor(widgetFont, type);
        legendStyle.rowHeight = rowHeight;
        return legendStyle;
    }
    void clearTheme() { themeValid = false; }
    CPanelTheme theme;
    CPanelLegend::Style legendStyle;
    const CUiResource* themeSource = nullptr;
    int themeName = -1;
    QFont themeWidgetFont;
    bool themeValid = false;

    // Paint caches, cleared on resize, pixel-ratio and theme change.
    CTextImageCache textCache;
    PanelCrossInputs crossInputs;
    PanelCrossLayout crossCache;
    bool crossCached = false;
    // What the cross covers for the layout above: a move reads it before and after.
    PanelCrossRects crossRects;
    bool crossRectsValid = false;
    // Texts of the cross labels met so far: by row for the axis range and area
    // they were read on, by bar for the sessions and bar count.
    QHash<int, QString> valueTexts;
    QPair<double, double> valueTextsRange{0.0, 0.0};
    QRect valueTextsArea;
    QVector<QString> clockTexts;
    QVector<int> clockWidths; // their widths in the time axis font, -1 where not yet measured
    QVector<QPair<int, int>> clockSessions;
    PanelTimelineInputs timelineInputs;
    CWideDataViewItemWidget::TimelineLayout timeline;
    QVector<qint64> timelineKey; // what the kept image of the strip is painted from
    bool timelineCached = false;
};

// Takes the data object's frame for one event or paint and lets it go after:
// within a scope already open the frame stays, unless `fresh` (a paint takes its own).
class PanelFrameScope
{
public:
    PanelFrameScope(CWideDataViewItemWidgetPrivate& d, const CWideDataViewData* data, bool fresh = false);
    ~PanelFrameScope();
    PanelFrameScope(const PanelFrameScope&) = delete;
    PanelFrameScope& operator=(const PanelFrameScope&) = delete;

private:
    CWideDataViewItemWidgetPrivate& d;
    const CWideDataViewData* data;
    ChartFramePtr outer;
};

} // namespace QV
