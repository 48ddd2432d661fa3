// SPDX-License-Identifier: MIT
// Painting of the indicator panel: title, time axis, chart, cross line, legend.
#include "panel/CWideDataViewItemWidget.h"
#include "panel/CWideDataViewItemWidget_p.h"
#include "panel/CPanelLegend.h"
#include "panel/PanelTestHooks.h"

#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "ScopedPainterSave.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "FormatNumber.h"
#include "IndicatorUtils.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace QV {

namespace {
constexpr int titleLeft = 8;
constexpr int timeLabelBaseline = 8;    // from the strip's bottom
constexpr int tickLength = 4;
constexpr int labelInkMargin = CTimeAxis::labelGap / 4; // beyond a label's advance, still clear of the next
constexpr int crossLabelHeight = 20;
constexpr int crossLineBottomGap = 20;  // the horizontal line stays above the time axis
constexpr int timeLabelPadding = 10;
constexpr int percentFlags = FormatPercent;
constexpr int magnitudeFlags = FormatMagnitude;
constexpr double crossTickStep = 0.01;
constexpr int maxCrossDecimals = 6;
constexpr int pixelLimit = 1 << 24;    // far beyond any screen
constexpr int maxKeptCrossTexts = 4096; // rows or bars: far more than a screen has
constexpr int lineMargin = 1;   // a 1-pixel line and its neighbours
constexpr int labelMargin = 1;

// What a label under the cross time tag is covered with: wide enough for any
// glyph's overhang, never as far as the next label.
QRect labelPatch(const QRect& label, const QRect& plotPart)
{
    return label.adjusted(-labelInkMargin, 0, labelInkMargin, 0) & plotPart;
}

// For these two types drawLegend() picks separate name and value fonts and passes no hidden state.
bool hasTwoLineLegend(int type)
{
    return type == PanelNorthbound || type == PanelSouthbound;
}

// Truncates toward zero without converting a double an int cannot hold.
int truncated(double v, int lo, int hi)
{
    // Written as a negated comparison so that NaN, for which each comparison is false, ends at lo.
    // With the range 0 to 6, 2.9 gives 2, 7.5 gives 6, and -1 and NaN give 0.
    if (!(v >= lo))
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(v);
}

QString formatted(double value, int decimals, int flags)
{
    return formatDoubleNumber(value, decimals, flags, false, invalidValueText());
}

QString legendValueTextOf(int type, double value)
{
    if (isPercentPanel(type))
        return formatted(value, 2, percentFlags);
    return formatted(value, 0, magnitudeFlags);
}

// The rows of `r` outside every band of `bands`, each band as wide as the
// panel: the layout stacks title, legend, chart and time axis, so that what
// one leaves of a repainted rectangle is a few whole rectangles.
template <typename Each>
void forRowsOutside(const QRect& r, std::initializer_list<QRect> bands, Each each)
{
    int y = r.top();
    while (y <= r.bottom()) {
        int next = r.bottom() + 1;
        bool inside = false;
        for (const QRect& band : bands) {
            if (band.isEmpty())
                continue;
            if (band.top() <= y && y <= band.bottom()) {
                y = band.bottom() + 1;
                inside = true;
                break;
            }
            if (band.top() > y)
                next = std::min(next, band.top());
        }
        if (inside)
            continue;
        each(QRect(r.left(), y, r.width(), next - y));
        y = next;
    }
}

// Whether `region` holds every pixel of `rect`: one of its rectangles
// mostly does, and only otherwise is the region's own arithmetic needed.
bool covers(const QRegion& region, const QRect& rect)
{
    for (const QRect& r : region) {
        if (r.contains(rect))
            return true;
    }
    return rect.isEmpty() || QRegion(rect).subtracted(region).isEmpty();
}

// Lends a paint's region to the painting helpers while the paint lasts.
class RegionLoan
{
public:
    RegionLoan(const QRegion*& slot, const QRegion& region)
        : slot(slot)
    {
        slot = &region;
    }
    ~RegionLoan() { slot = nullptr; }
    RegionLoan(const RegionLoan&) = delete;
    RegionLoan& operator=(const RegionLoan&) = delete;

private:
    const QRegion*& slot;
};

} // namespace

const CPanelTheme& CWideDataViewItemWidgetPrivate::themeFor(const QFont& widgetFont, int type)
{
    const CUiResource* source = CSingletonT<CUiResource>::instance();
    const int name = source->theme();
    if (themeValid && source == themeSource && name == themeName && widgetFont == themeWidgetFont)
        return theme;
    theme = CPanelTheme::of(*source, widgetFont, hasTwoLineLegend(type));
    legendStyle = CPanelLegend::Style();
    legendStyle.twoLines = hasTwoLineLegend(type);
    legendStyle.nameFont = theme.legendName.measured;
    legendStyle.valueFont = theme.legendValue.measured;
    legendStyle.nameDrawFont = theme.legendName.drawn;
    legendStyle.valueDrawFont = theme.legendValue.drawn;
    legendStyle.text = theme.legendText;
    legendStyle.rise = theme.rise;
    legendStyle.fall = theme.fall;
    legendStyle.cancel = theme.cancel;
    legendStyle.ground = theme.ground;
    legendStyle.swatches = theme.swatches;
    legendStyle.valueText = [type](double value) { return legendValueTextOf(type, value); };
    // What was laid out or kept in the old fonts and colours.
    legendEntriesValid = false;
    clockWidths.fill(-1);
    timelineCached = false;
    crossCached = false;
    legend.clearFit();
    themeSource = source;
    themeName = name;
    themeWidgetFont = widgetFont;
    themeValid = true;
    return theme;
}

CPanelLegend::Shown CWideDataViewItemWidgetPrivate::legendShown(int bar, const QRect& row, bool plainRow)
{
    const CChartFrame& f = *frame;
    if (!legendEntriesValid || legendEntriesFrame != f.serial || legendEntriesBar != bar) {
        legendEntries = CPanelLegend::entriesAt(f, bar, legendStyle);
        legendEntriesFrame = f.serial;
        legendEntriesBar = bar;
        legendEntriesValid = true;
    }
    CPanelLegend::Shown shown;
    shown.row = row;
    shown.entries = legendEntries;
    shown.plainRow = plainRow;
    shown.slot = legend.valueSlot(legendStyle, f.axis().first, f.axis().second, textCache);
    return shown;
}

QVector<QRect> CWideDataViewItemWidgetPrivate::legendChanges(const CWideDataViewItemWidget& panel)
{
    const QRect row = panel.legendRect();
    const CPanelLegend::Style& style = legendStyleFor(panel.font(), panel.type, panel.legendHeight);
    const CPanelLegend::Shown shown = legendShown(CPanelCross::legendBar(*panel.viewData), row, !panel.timelineRect().intersects(row));
    return legend.changes(shown, style, textCache);
}

QString CWideDataViewItemWidget::legendValueText(double value) const
{
    return legendValueTextOf(type, value);
}

QString CWideDataViewItemWidget::crossValueText() const
{
    if (!viewData)
        return QString();
    PanelFrameScope scope(*d, viewData.get());
    // Over the graph area, where the axis and the lines are: the time strip
    // below it carries no values.
    const double v = d->frame->valueAtY(viewData->crossY, graphArea());
    if (isPercentPanel(type))
        return formatted(v, 2, percentFlags);
    const int decimals = truncated(getGraphShowTick(v, crossTickStep), 0, maxCrossDecimals);
    return formatted(v, decimals, magnitudeFlags);
}

const PanelCrossLayout& CWideDataViewItemWidgetPrivate::crossLayout(const QRect& area)
{
    const CWideDataViewData& v = *q->viewData;
    const CChartFrame& f = *frame;
    PanelCrossInputs inputs;
    inputs.area = area;
    inputs.index = v.crossIndex;
    inputs.x = v.crossX;
    inputs.y = v.crossY;
    inputs.visible = v.crossVisible;
    inputs.plotWidth = f.state.plotWidth;
    inputs.leftMargin = f.state.leftMargin;
    inputs.range = inputs.visible && inputs.y >= 0 ? f.axis() : qMakePair(0.0, 0.0);
    if (crossCached && inputs == crossInputs)
        return crossCache;
    crossInputs = inputs;
    crossCached = true;
    crossRectsValid = false;
    PanelCrossLayout& c = crossCache;
    c = PanelCrossLayout();
    c.top = area.top();
    c.bottom = area.bottom();
    c.lines = v.crossVisible && v.crossIndex >= 0;
    if (c.lines && v.crossY >= 0)
        c.lineY = qMin(qMax(v.crossY, c.top), c.bottom - crossLineBottomGap);
    c.labels = c.lines && v.crossY >= 0;
    if (!c.labels)
        return c;
    // The value label reads the axis: the range above is all it depends on.

    const int boxY = qMin(qMax(v.crossY - crossLabelHeight, c.top), c.bottom);
    c.valueBox = QRect(0, boxY, f.state.leftMargin, crossLabelHeight);
    c.valueText = keptCrossValueText(inputs.range);

    c.timeText = keptClockText(v.crossIndex);
    // Measured once a bar: the text cache's widths churn with the legend's values.
    const QFont& timeFont = themeFor(q->font(), q->type).timeline.measured;
    int textWidth = -1;
    if (v.crossIndex >= 0 && v.crossIndex < clockWidths.size()) {
        int& known = clockWidths[v.crossIndex];
        if (known < 0)
            known = textCache.advance(timeFont, c.timeText);
        textWidth = known;
    } else {
        textWidth = textCache.advance(timeFont, c.timeText);
    }
    const int w = textWidth + timeLabelPadding;
    // Held inside the plot, whose right edge is leftMargin + plotWidth.
    const int plotRight = f.state.leftMargin + truncated(f.state.plotWidth, -pixelLimit, pixelLimit);
    int x = v.crossX - w / 2;
    if (x + w > plotRight)
        x = plotRight - w;
    if (x < 0)
        x = 0;
    c.timeBox = QRect(x, c.bottom - q->timelineHeight, w, q->timelineHeight);
    return c;
}

PanelCrossRects CWideDataViewItemWidgetPrivate::crossCover()
{
    if (!q->viewData)
        return PanelCrossRects();
    PanelFrameScope scope(*this, q->viewData.get());
    const QRect area = q->crossArea();
    const PanelCrossLayout& c = crossLayout(area);
    if (crossRectsValid)
        return crossRects;
    PanelCrossRects& r = crossRects;
    r = PanelCrossRects();
    if (c.lines) {
        r.lineX = q->viewData->crossX;
        if (c.lineY >= 0)
            r.horizontal = QRect(0, c.lineY - lineMargin, q->width(), 1 + 2 * lineMargin) & area;
        r.vertical = QRect(q->viewData->crossX - lineMargin, c.top, 1 + 2 * lineMargin, area.height()) & area;
    }
    if (c.labels) {
        // Texts are clipped to their boxes.
        r.valueBox = c.valueBox.adjusted(-labelMargin, -labelMargin, labelMargin, labelMargin) & area;
        r.timeBox = c.timeBox.adjusted(-labelMargin, -labelMargin, labelMargin, labelMargin) & area;
        const QRect strip = q->timelineRect();
        const TimelineLayout& layout = shownTimeline(strip);
        const QRect plotPart(frame->state.leftMargin, strip.top(), strip.width(), strip.height());
        for (int i : CWideDataViewItemWidget::labelsUnderTag(layout, c.timeBox & area))
            r.underTag.append(labelPatch(layout.labels[i].rect, plotPart));
    }
    crossRectsValid = true;
    return r;
}

// The same row over the same axis reads the same value.
QString CWideDataViewItemWidgetPrivate::keptCrossValueText(const QPair<double, double>& range)
{
    const QRect area = q->graphArea();
    if (range != valueTextsRange || area != valueTextsArea || valueTexts.size() >= maxKeptCrossTexts) {
        valueTexts.clear();
        valueTextsRange = range;
        valueTextsArea = area;
    }
    const int y = q->viewData->crossY;
    auto it = valueTexts.constFind(y);
    if (it == valueTexts.cend())
        it = valueTexts.insert(y, q->crossValueText());
    return *it;
}

QString CWideDataViewItemWidgetPrivate::keptClockText(int index)
{
    const CChartFrame& f = *frame;
    const int bars = f.state.barCount > 0 && f.state.barCount <= maxKeptCrossTexts ? f.state.barCount : 0;
    if (f.sessions != clockSessions || clockTexts.size() != bars) {
        clockSessions = f.sessions;
        clockTexts = QVector<QString>(bars);
        clockWidths = QVector<int>(bars, -1);
    }
    if (index < 0 || index >= bars)
        return f.timeAxis->clockText(index);
    QString& text = clockTexts[index];
    if (text.isNull())
        text = f.timeAxis->clockText(index);
    return text;
}

void CWideDataViewItemWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!graphVisible)
        return;
    // Only what meets the region is painted: the rest would be clipped away.
    const QRegion& region = event->region();
    QPainter painter(this);
    // One frame for the whole paint: everything below is painted from it.
    PanelFrameScope scope(*d, viewData.get(), true);
    const CPanelTheme& theme = d->themeFor(font(), type);
    const RegionLoan loan(d->paintRegion, region);
    // The strips and the chart are opaque copies: the ground goes only where they are not.
    const QRect timeline = viewData ? timelineRect() : QRect();
    const QRect chart = viewData && d->frame->state.graphRect.size() == graphArea().size() ? graphArea() : QRect();
    for (const QRect& r : region) {
        forRowsOutside(r & rect(), {titleRect(), timeline, chart},
                       [&painter, &theme](const QRect& part) { painter.fillRect(part, theme.ground); });
    }
    if (region.intersects(titleRect()))
        d->drawTitleStrip(&painter);
    if (!viewData)
        return;
    if (region.intersects(timelineRect()))
        d->drawTimelineStrip(&painter);
    painter.setClipRect(rect());
    if (region.intersects(graphArea())) {
        viewData->drawGraph(&painter, *d->frame, graphArea(), region);
        if (PanelTestHooks::afterChartPainted)
            PanelTestHooks::afterChartPainted(*this);
        // What the chart on screen is, whatever the data object holds by now.
        if (covers(region, graphArea()))
            d->painted = ShownChart::of(*d->frame);
    }
    if (region.intersects(crossArea()))
        drawCrossLine(&painter, crossArea());
    if (region.intersects(legendRect()))
        drawLegend(&painter, legendRect());
}

// The strip and its title, painted once while neither changes.
void CWideDataViewItemWidgetPrivate::drawTitleStrip(QPainter* painter)
{
    const CPanelTheme& theme = themeFor(q->font(), q->type);
    const QVector<qint64> key{q->width(), theme.titleGround.rgba(), theme.titleText.rgba(),
                              textCache.fontId(theme.title.measured), q->type};
    textCache.drawLayer(painter, q->titleRect(), key, [this, &theme](QPainter* p) {
        p->fillRect(q->titleRect(), theme.titleGround);
        drawTitle(p);
    });
}

// The time axis depends on the sessions and the plot's width only: one kept
// image of it, and the labels under the cross time tag covered again by their
// ground and ticks while it shows.
void CWideDataViewItemWidgetPrivate::drawTimelineStrip(QPainter* painter)
{
    const CChartFrame& v = *frame;
    const QRect strip = q->timelineRect();
    const TimelineLayout& layout = shownTimeline(strip);
    const QVector<int> under = CWideDataViewItemWidget::labelsUnderTag(layout, q->crossTimeTag());
    if (!CTextImageCache::copiesExactly(painter)) {
        drawTimeline(painter, strip, layout, under);
        return;
    }
    textCache.drawLayer(painter, strip, timelineKey, [this, strip, &layout](QPainter* p) {
        drawTimeline(p, strip, layout, QVector<int>());
    });
    if (under.isEmpty())
        return;
    UF::ScopedPainterSave state(painter);
    const QRect plotPart(v.state.leftMargin, strip.top(), strip.width(), strip.height());
    const QColor& ground = themeFor(q->font(), q->type).timelineGround;
    for (int i : under) {
        const QRect patch = labelPatch(layout.labels[i].rect, plotPart);
        painter->setClipRect(patch);
        painter->fillRect(patch, ground);
        drawTimelineTicks(painter, strip, layout, patch);
    }
}

QString CWideDataViewItemWidget::shownTitle() const
{
    // As much room on the right as on the left.
    const QFontMetrics fm(d->themeFor(font(), type).title.measured);
    return fm.elidedText(panelTitle(type), Qt::ElideRight, std::max(0, width() - 2 * titleLeft));
}

void CWideDataViewItemWidgetPrivate::drawTitle(QPainter* painter)
{
    UF::ScopedPainterSave state(painter);
    const CPanelTheme& theme = themeFor(q->font(), q->type);
    const QString title = q->shownTitle();
    painter->setFont(theme.title.drawn);
    painter->setPen(theme.titleText);
    painter->drawText(QRect(titleLeft, 0, QFontMetrics(theme.title.measured).horizontalAdvance(title), q->titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
}

CWideDataViewItemWidget::TimelineLayout CWideDataViewItemWidget::timelineLayout(const QRect& strip) const
{
    PanelFrameScope scope(*d, viewData.get());
    return d->shownTimeline(strip);
}

// Laid out again only when what it is made from changes; every cross move
// reads it (the labels under the time tag).
const CWideDataViewItemWidget::TimelineLayout& CWideDataViewItemWidgetPrivate::shownTimeline(const QRect& strip)
{
    const CChartFrame& v = *frame;
    const CPanelTheme& theme = themeFor(q->font(), q->type);
    PanelTimelineInputs inputs;
    inputs.strip = strip;
    inputs.leftMargin = v.state.leftMargin;
    inputs.plotWidth = v.state.plotWidth;
    inputs.barCount = v.state.barCount;
    inputs.sessions = v.sessions;
    inputs.font = theme.timeline.measured;
    if (!timelineCached || !(inputs == timelineInputs)) {
        timeline = layTimelineOut(strip, inputs.font);
        timelineInputs = inputs;
        timelineCached = true;
        crossRectsValid = false;
        // What the kept image of the strip is painted from.
        double plot = v.state.plotWidth;
        qint64 plotBits = 0;
        std::memcpy(&plotBits, &plot, sizeof plotBits);
        timelineKey = {strip.width(),
                          v.state.leftMargin,
                          plotBits,
                          v.state.barCount,
                          theme.timelineGround.rgba(),
                          theme.timelineText.rgba(),
                          theme.timelineTick.rgba(),
                          textCache.fontId(theme.timeline.measured)};
        for (const auto& session : v.sessions)
            timelineKey << session.first << session.second;
    }
    return timeline;
}

CWideDataViewItemWidget::TimelineLayout CWideDataViewItemWidgetPrivate::layTimelineOut(const QRect& strip, const QFont& font)
{
    const CChartFrame& f = *frame;
    const CTimeAxis::Layout axis = f.timeAxis->layOut(
        strip, f.state.leftMargin, [&f](int bar) { return f.xAtIndex(bar); },
        [this, &font](const QString& text) { return textCache.advance(font, text); });
    TimelineLayout layout;
    for (const CTimeAxis::Label& label : axis.labels)
        layout.labels.append(CWideDataViewItemWidget::TimelineLabel{label.rect, label.text});
    layout.ticks = axis.ticks;
    return layout;
}

QRect CWideDataViewItemWidget::crossTimeTag() const
{
    if (!viewData)
        return QRect();
    PanelFrameScope scope(*d, viewData.get());
    // Only the part the cross area shows: a panel shorter than its strips
    // clips the tag away, and the labels under it stay.
    const QRect area = crossArea();
    const PanelCrossLayout& c = d->crossLayout(area);
    return c.labels ? c.timeBox & area : QRect();
}

QVector<int> CWideDataViewItemWidget::labelsUnderTag(const TimelineLayout& layout, const QRect& tag)
{
    // A label partly under the tag would read as part of the tag's time.
    QVector<int> under;
    // An empty tag means that no time label shows, so no axis label gives way.
    if (tag.isEmpty())
        return under;
    for (int i = 0; i < layout.labels.size(); ++i) {
        const QRect& r = layout.labels[i].rect;
        // Only columns are compared, and both ends count because QRect::right() is the last column
        // inside. A label over 100 to 129 is hit by a tag starting at 129 but not at 130.
        if (r.left() <= tag.right() && tag.left() <= r.right())
            under.append(i);
    }
    return under;
}

void CWideDataViewItemWidget::drawTimeline(QPainter* painter, const QRect& strip)
{
    PanelFrameScope scope(*d, viewData.get());
    d->drawTimeline(painter, strip, d->shownTimeline(strip), QVector<int>());
}

void CWideDataViewItemWidgetPrivate::drawTimelineTicks(QPainter* painter, const QRect& strip, const TimelineLayout& layout,
                                                const QRect& within)
{
    const int bottom = strip.top() + strip.height();
    painter->setPen(themeFor(q->font(), q->type).timelineTick);
    for (int x : layout.ticks) {
        // A tick's pen reaches a pixel beyond its column at a scaled paint.
        if (x + 1 >= within.left() && x - 1 <= within.right())
            painter->drawLine(x, bottom - tickLength, x, bottom - 1);
    }
}

void CWideDataViewItemWidgetPrivate::drawTimeline(QPainter* painter, const QRect& strip, const TimelineLayout& layout,
                                           const QVector<int>& leftOut)
{
    UF::ScopedPainterSave state(painter);
    const CPanelTheme& theme = themeFor(q->font(), q->type);
    const int top = strip.top();
    const int h = strip.height();
    const int baseline = top + h - timeLabelBaseline;

    painter->fillRect(strip, theme.timelineGround);
    painter->setFont(theme.timeline.drawn);
    painter->setClipRect(QRect(frame->state.leftMargin, top, strip.width(), h));

    painter->setPen(theme.timelineText);
    for (int i = 0; i < layout.labels.size(); ++i) {
        if (!leftOut.contains(i))
            painter->drawText(layout.labels[i].rect.left(), baseline, layout.labels[i].text);
    }
    drawTimelineTicks(painter, strip, layout, strip);
}

void CWideDataViewItemWidget::drawCrossLine(QPainter* painter, const QRect& area)
{
    UF::ScopedPainterSave state(painter);
    painter->setClipRect(area);
    PanelFrameScope scope(*d, viewData.get());
    const CPanelTheme& theme = d->themeFor(font(), type);
    const CWideDataViewData& v = *viewData;
    const int leftMargin = d->frame->state.leftMargin;
    const int rightMargin = d->frame->rightMargin;
    const PanelCrossLayout& c = d->crossLayout(area);
    if (c.lines) {
        // At one device pixel per pixel a 1-pixel line along a row or column
        // covers just the pixels from end to end: filled, it is the same and
        // costs no stroking.
        const QTransform t = painter->deviceTransform();
        const bool whole = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
        if (whole) {
            const QColor colour = theme.crossPen.color();
            if (c.lineY >= 0)
                painter->fillRect(QRect(QPoint(leftMargin, c.lineY), QPoint(width() - rightMargin, c.lineY)), colour);
            painter->fillRect(QRect(QPoint(v.crossX, c.top), QPoint(v.crossX, c.bottom)), colour);
        } else {
            painter->setPen(theme.crossPen);
            if (c.lineY >= 0)
                painter->drawLine(leftMargin, c.lineY, width() - rightMargin, c.lineY);
            painter->drawLine(v.crossX, c.top, v.crossX, c.bottom);
        }
    }
    if (!c.labels)
        return;
    painter->setPen(theme.crossText);
    painter->setFont(theme.axis.drawn);
    d->textCache.drawText(painter, c.valueBox, Qt::AlignCenter, c.valueText, theme.crossBox, area, true, true);
    painter->setFont(theme.timeline.drawn);
    d->textCache.drawText(painter, c.timeBox, Qt::AlignCenter, c.timeText, theme.crossBox, area, true, true);
}

void CWideDataViewItemWidget::drawLegend(QPainter* painter, const QRect& row)
{
    UF::ScopedPainterSave state(painter);
    PanelFrameScope scope(*d, viewData.get());
    const int bar = CPanelCross::legendBar(*viewData);
    d->legendPaintedBar = bar;
    painter->setClipRect(row);
    const CPanelLegend::Style& style = d->legendStyleFor(font(), type, legendHeight);
    // Texts are copied from kept images only over the plain ground of the row.
    const CPanelLegend::Shown shown = d->legendShown(bar, row, !timelineRect().intersects(row));
    const QVector<QRect> missed = d->paintRegion ? d->legend.paint(painter, shown, style, *d->paintRegion, d->textCache)
                                                 : d->legend.paint(painter, shown, style, QRegion(row), d->textCache);
    // A frame newer than the one the repaint was asked for changed more.
    for (const QRect& r : missed)
        update(r);
}

} // namespace QV
