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

// What a label under the cross time tag is covered with: wide enough for any
// glyph's overhang, never as far as the next label.
QRect labelPatch(const QRect& label, const QRect& plotPart)
{
    return label.adjusted(-labelInkMargin, 0, labelInkMargin, 0) & plotPart;
}

QColor themeColor(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}

QFont themeFont(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getFont(QString::fromLatin1(key));
}

QPen crossPen()
{
    return QPen(QBrush(themeColor("ic_clr_realtime_cross_line")), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

bool hasTwoLineLegend(int type)
{
    return type == PanelNorthbound || type == PanelSouthbound;
}

// Truncates toward zero without converting a double an int cannot hold.
int truncated(double v, int lo, int hi)
{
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

} // namespace

QString CWideDataViewItemWidget::legendValueText(double value) const
{
    if (isPercentPanel(type))
        return formatted(value, 2, percentFlags);
    return formatted(value, 0, magnitudeFlags);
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

QFont CWideDataViewItemWidget::panelFont(const char* key) const
{
    return CTextImageCache::resolvedFont(themeFont(key), font());
}

const PanelCrossLayout& CWideDataViewItemWidget::crossLayout(const QRect& area) const
{
    const CWideDataViewData& v = *viewData;
    const CChartFrame& f = *d->frame;
    PanelCrossInputs inputs;
    inputs.area = area;
    inputs.index = v.crossIndex;
    inputs.x = v.crossX;
    inputs.y = v.crossY;
    inputs.visible = v.crossVisible;
    inputs.plotWidth = f.state.plotWidth;
    inputs.leftMargin = f.state.leftMargin;
    inputs.range = inputs.visible && inputs.y >= 0 ? f.axis() : qMakePair(0.0, 0.0);
    if (d->crossCached && inputs == d->crossInputs)
        return d->crossCache;
    d->crossInputs = inputs;
    d->crossCached = true;
    d->crossRegionValid = false;
    PanelCrossLayout& c = d->crossCache;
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
    const int w = d->textCache.advance(themeFont("fnt_timeline_text_default"), c.timeText) + timeLabelPadding;
    // Held inside the plot, whose right edge is leftMargin + plotWidth.
    const int plotRight = f.state.leftMargin + truncated(f.state.plotWidth, -pixelLimit, pixelLimit);
    int x = v.crossX - w / 2;
    if (x + w > plotRight)
        x = plotRight - w;
    if (x < 0)
        x = 0;
    c.timeBox = QRect(x, c.bottom - timelineHeight, w, timelineHeight);
    return c;
}

// The same row over the same axis reads the same value.
QString CWideDataViewItemWidget::keptCrossValueText(const QPair<double, double>& range) const
{
    const QRect area = graphArea();
    if (range != d->valueTextsRange || area != d->valueTextsArea || d->valueTexts.size() >= maxKeptCrossTexts) {
        d->valueTexts.clear();
        d->valueTextsRange = range;
        d->valueTextsArea = area;
    }
    const int y = viewData->crossY;
    auto it = d->valueTexts.constFind(y);
    if (it == d->valueTexts.cend())
        it = d->valueTexts.insert(y, crossValueText());
    return *it;
}

QString CWideDataViewItemWidget::keptClockText(int index) const
{
    const CChartFrame& f = *d->frame;
    const int bars = f.state.barCount > 0 && f.state.barCount <= maxKeptCrossTexts ? f.state.barCount : 0;
    if (f.sessions != d->clockSessions || d->clockTexts.size() != bars) {
        d->clockSessions = f.sessions;
        d->clockTexts = QVector<QString>(bars);
    }
    if (index < 0 || index >= bars)
        return f.timeAxis->clockText(index);
    QString& text = d->clockTexts[index];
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
    // The strips and the chart are opaque copies: the ground goes only where they are not.
    QRegion ground = region & rect();
    ground -= titleRect();
    if (viewData) {
        ground -= timelineRect();
        if (d->frame->state.graphRect.size() == graphArea().size())
            ground -= graphArea();
    }
    const QColor groundColour = themeColor("ic_clr_wide_data_item_widet_graph_bg");
    for (const QRect& r : ground)
        painter.fillRect(r, groundColour);
    if (region.intersects(titleRect()))
        drawTitleStrip(&painter);
    if (!viewData)
        return;
    if (region.intersects(timelineRect()))
        drawTimelineStrip(&painter);
    painter.setClipRect(rect());
    if (region.intersects(graphArea())) {
        viewData->drawGraph(&painter, *d->frame, graphArea(), region);
        if (PanelTestHooks::afterChartPainted)
            PanelTestHooks::afterChartPainted(*this);
        // What the chart on screen is, whatever the data object holds by now.
        if (QRegion(graphArea()).subtracted(region).isEmpty())
            d->painted = ShownChart::of(*d->frame);
    }
    if (region.intersects(crossArea()))
        drawCrossLine(&painter, crossArea());
    if (region.intersects(legendRect()))
        drawLegend(&painter, legendRect());
}

// The strip and its title, painted once while neither changes.
void CWideDataViewItemWidget::drawTitleStrip(QPainter* painter)
{
    const QColor ground = themeColor("ic_clr_wide_data_item_widet_title_graph_bg");
    const QVector<qint64> key{width(), ground.rgba(), themeColor("ic_clr_wide_data_item_widet_title_text").rgba(),
                              d->textCache.fontId(themeFont("fnt_wide_data_item_widet_title_text")), type};
    d->textCache.drawLayer(painter, titleRect(), key, [this, ground](QPainter* p) {
        p->fillRect(titleRect(), ground);
        drawTitle(p);
    });
}

// The time axis depends on the sessions and the plot's width only: one kept
// image of it, and the labels under the cross time tag covered again by their
// ground and ticks while it shows.
void CWideDataViewItemWidget::drawTimelineStrip(QPainter* painter)
{
    const CChartFrame& v = *d->frame;
    const QRect strip = timelineRect();
    const TimelineLayout& layout = shownTimeline(strip);
    const QVector<int> under = labelsUnderTag(layout, crossTimeTag());
    if (!CTextImageCache::copiesExactly(painter)) {
        drawTimeline(painter, strip, layout, under);
        return;
    }
    double plot = v.state.plotWidth;
    qint64 plotBits = 0;
    std::memcpy(&plotBits, &plot, sizeof plotBits);
    QVector<qint64> key{strip.width(),
                        v.state.leftMargin,
                        plotBits,
                        v.state.barCount,
                        themeColor("ic_clr_account_report_timeline_bg").rgba(),
                        themeColor("ic_clr_timeline_text").rgba(),
                        themeColor("ic_clr_timeline_time_scale").rgba(),
                        d->textCache.fontId(themeFont("fnt_timeline_text_default"))};
    for (const auto& session : v.sessions)
        key << session.first << session.second;
    d->textCache.drawLayer(painter, strip, key, [this, strip, &layout](QPainter* p) {
        drawTimeline(p, strip, layout, QVector<int>());
    });
    if (under.isEmpty())
        return;
    UF::ScopedPainterSave state(painter);
    const QRect plotPart(v.state.leftMargin, strip.top(), strip.width(), strip.height());
    const QColor ground = themeColor("ic_clr_account_report_timeline_bg");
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
    const QFontMetrics fm(themeFont("fnt_wide_data_item_widet_title_text"));
    return fm.elidedText(panelTitle(type), Qt::ElideRight, std::max(0, width() - 2 * titleLeft));
}

void CWideDataViewItemWidget::drawTitle(QPainter* painter)
{
    UF::ScopedPainterSave state(painter);
    const QFont f = themeFont("fnt_wide_data_item_widet_title_text");
    const QString title = shownTitle();
    painter->setFont(panelFont("fnt_wide_data_item_widet_title_text"));
    painter->setPen(themeColor("ic_clr_wide_data_item_widet_title_text"));
    painter->drawText(QRect(titleLeft, 0, QFontMetrics(f).horizontalAdvance(title), titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
}

CWideDataViewItemWidget::TimelineLayout CWideDataViewItemWidget::timelineLayout(const QRect& strip) const
{
    PanelFrameScope scope(*d, viewData.get());
    return shownTimeline(strip);
}

// Laid out again only when what it is made from changes; every cross move
// reads it (the labels under the time tag).
const CWideDataViewItemWidget::TimelineLayout& CWideDataViewItemWidget::shownTimeline(const QRect& strip) const
{
    const CChartFrame& v = *d->frame;
    PanelTimelineInputs inputs;
    inputs.strip = strip;
    inputs.leftMargin = v.state.leftMargin;
    inputs.plotWidth = v.state.plotWidth;
    inputs.barCount = v.state.barCount;
    inputs.sessions = v.sessions;
    inputs.font = themeFont("fnt_timeline_text_default");
    if (!d->timelineCached || !(inputs == d->timelineInputs)) {
        d->timeline = layTimelineOut(strip, inputs.font);
        d->timelineInputs = inputs;
        d->timelineCached = true;
        d->crossRegionValid = false;
    }
    return d->timeline;
}

CWideDataViewItemWidget::TimelineLayout CWideDataViewItemWidget::layTimelineOut(const QRect& strip, const QFont& font) const
{
    const CChartFrame& f = *d->frame;
    const CTimeAxis::Layout axis = f.timeAxis->layOut(
        strip, f.state.leftMargin, [&f](int bar) { return f.xAtIndex(bar); },
        [this, &font](const QString& text) { return d->textCache.advance(font, text); });
    TimelineLayout layout;
    for (const CTimeAxis::Label& label : axis.labels)
        layout.labels.append(TimelineLabel{label.rect, label.text});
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
    const PanelCrossLayout& c = crossLayout(area);
    return c.labels ? c.timeBox & area : QRect();
}

QVector<int> CWideDataViewItemWidget::labelsUnderTag(const TimelineLayout& layout, const QRect& tag)
{
    // A label partly under the tag would read as part of the tag's time.
    QVector<int> under;
    if (tag.isEmpty())
        return under;
    for (int i = 0; i < layout.labels.size(); ++i) {
        const QRect& r = layout.labels[i].rect;
        if (r.left() <= tag.right() && tag.left() <= r.right())
            under.append(i);
    }
    return under;
}

QRegion CWideDataViewItemWidget::timelineLabelsUnderTag() const
{
    QRegion region;
    if (!viewData)
        return region;
    PanelFrameScope scope(*d, viewData.get());
    const QRect strip = timelineRect();
    const TimelineLayout& layout = shownTimeline(strip);
    const QRect plotPart(d->frame->state.leftMargin, strip.top(), strip.width(), strip.height());
    for (int i : labelsUnderTag(layout, crossTimeTag()))
        region += labelPatch(layout.labels[i].rect, plotPart);
    return region;
}

void CWideDataViewItemWidget::drawTimeline(QPainter* painter, const QRect& strip)
{
    PanelFrameScope scope(*d, viewData.get());
    drawTimeline(painter, strip, shownTimeline(strip), QVector<int>());
}

void CWideDataViewItemWidget::drawTimelineTicks(QPainter* painter, const QRect& strip, const TimelineLayout& layout,
                                                const QRect& within)
{
    const int bottom = strip.top() + strip.height();
    painter->setPen(themeColor("ic_clr_timeline_time_scale"));
    for (int x : layout.ticks) {
        // A tick's pen reaches a pixel beyond its column at a scaled paint.
        if (x + 1 >= within.left() && x - 1 <= within.right())
            painter->drawLine(x, bottom - tickLength, x, bottom - 1);
    }
}

void CWideDataViewItemWidget::drawTimeline(QPainter* painter, const QRect& strip, const TimelineLayout& layout,
                                           const QVector<int>& leftOut)
{
    UF::ScopedPainterSave state(painter);
    const int top = strip.top();
    const int h = strip.height();
    const int baseline = top + h - timeLabelBaseline;

    painter->fillRect(strip, themeColor("ic_clr_account_report_timeline_bg"));
    painter->setFont(panelFont("fnt_timeline_text_default"));
    painter->setClipRect(QRect(d->frame->state.leftMargin, top, strip.width(), h));

    painter->setPen(themeColor("ic_clr_timeline_text"));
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
    const CWideDataViewData& v = *viewData;
    const int leftMargin = d->frame->state.leftMargin;
    const int rightMargin = d->frame->rightMargin;
    const PanelCrossLayout& c = crossLayout(area);
    if (c.lines) {
        const QPen pen = crossPen();
        // At one device pixel per pixel a 1-pixel line along a row or column
        // covers just the pixels from end to end: filled, it is the same and
        // costs no stroking.
        const QTransform t = painter->deviceTransform();
        const bool whole = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
        if (whole) {
            const QColor colour = pen.color();
            if (c.lineY >= 0)
                painter->fillRect(QRect(QPoint(leftMargin, c.lineY), QPoint(width() - rightMargin, c.lineY)), colour);
            painter->fillRect(QRect(QPoint(v.crossX, c.top), QPoint(v.crossX, c.bottom)), colour);
        } else {
            painter->setPen(pen);
            if (c.lineY >= 0)
                painter->drawLine(leftMargin, c.lineY, width() - rightMargin, c.lineY);
            painter->drawLine(v.crossX, c.top, v.crossX, c.bottom);
        }
    }
    if (!c.labels)
        return;
    const QColor boxColor = themeColor("ic_clr_realtime_cross_line_bg");
    const QColor textColor = themeColor("ic_clr_realtime_cross_line_text");

    painter->setFont(panelFont("fnt_graph_axis_text"));
    painter->setPen(textColor);
    d->textCache.drawText(painter, c.valueBox, Qt::AlignCenter, c.valueText, boxColor, area, true, true);

    painter->setFont(panelFont("fnt_timeline_text_default"));
    painter->setPen(textColor);
    d->textCache.drawText(painter, c.timeBox, Qt::AlignCenter, c.timeText, boxColor, area, true, true);
}

void CWideDataViewItemWidget::drawLegend(QPainter* painter, const QRect& row)
{
    UF::ScopedPainterSave state(painter);
    PanelFrameScope scope(*d, viewData.get());
    const CChartFrame& f = *d->frame;
    const int bar = CPanelCross::legendBar(*viewData);
    d->legendPaintedBar = bar;
    painter->setClipRect(row);
    const bool twoLines = hasTwoLineLegend(type);
    CPanelLegend::Style style;
    style.twoLines = twoLines;
    style.rowHeight = legendHeight;
    const char* nameKey = twoLines ? "fnt_wide_data_item_widet_title_text1" : "fnt_wide_data_item_widet_title_text";
    const char* valueKey = twoLines ? "fnt_wide_data_item_widet_title_text2" : "fnt_wide_data_item_widet_title_text";
    style.nameFont = themeFont(nameKey);
    style.valueFont = themeFont(valueKey);
    style.nameDrawFont = panelFont(nameKey);
    style.valueDrawFont = panelFont(valueKey);
    style.text = themeColor("ic_clr_wide_data_item_widet_title_text");
    style.rise = themeColor("ic_clr_wide_data_item_widet_title_rise");
    style.fall = themeColor("ic_clr_wide_data_item_widet_title_fall");
    style.cancel = themeColor("ic_clr_wide_data_item_widet_title_cancel");
    style.ground = themeColor("ic_clr_wide_data_item_widet_graph_bg");

    style.valueText = [this](double value) { return legendValueText(value); };
    const QVector<CPanelLegend::Entry> entries = CPanelLegend::entriesAt(f, bar, style);
    // Texts are copied from kept images only over the plain ground of the row.
    d->legend.paint(painter, row, entries, style, !timelineRect().intersects(row), d->textCache);
}

} // namespace QV
