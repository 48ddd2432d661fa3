// Painting of the indicator panel: title, time axis, chart, cross line, legend.
#include "panel/CWideDataViewItemWidget.h"
#include "panel/CWideDataViewItemWidget_p.h"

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
constexpr int labelGap = 48;            // free pixels between time axis labels
constexpr int timeLabelBaseline = 8;    // from the strip's bottom
constexpr int tickLength = 4;
constexpr int minutesPerLabel = 30;
constexpr int crossLabelHeight = 20;
constexpr int crossLineBottomGap = 20;  // the horizontal line stays above the time axis
constexpr int timeLabelPadding = 10;
constexpr int legendTop = 5;
constexpr int legendRightGap = 10;
constexpr int legendTextPadding = 5;
constexpr int legendEntryGap = 5;
constexpr int valueLineGap = 15;        // two-line legend: name to value
constexpr double riseThreshold = valueTolerance;
constexpr int percentFlags = FormatPercent;
constexpr int magnitudeFlags = FormatMagnitude;
constexpr double crossTickStep = 0.01;
constexpr int maxCrossDecimals = 6;
constexpr int pixelLimit = 1 << 24;    // far beyond any screen
const char* const clockFormat = "hh:mm";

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

constexpr int unlimited = std::numeric_limits<int>::max();

constexpr int elidedNameKeeps = 2;   // characters an elided name keeps before "…"

// A legend label within `cap` pixels: the whole label, or the name elided
// with "…" (keeping at least its first two characters) followed by the label's ": ".
QString fittedLabel(const QFontMetrics& fm, const QString& name, const QString& label, int cap, int labelWidth)
{
    if (cap == unlimited || name.size() <= elidedNameKeeps || labelWidth <= cap)
        return label;
    const QString separator = label.mid(name.size());
    const QString shortest = name.left(elidedNameKeeps) + QChar(0x2026);
    QString shown = fm.elidedText(name, Qt::ElideRight, std::max(0, cap - fm.horizontalAdvance(separator)));
    if (fm.horizontalAdvance(shown) < fm.horizontalAdvance(shortest))
        shown = shortest;
    // Elided to no gain: the whole name reads better.
    if (fm.horizontalAdvance(shown) >= fm.horizontalAdvance(name))
        return label;
    return shown + separator;
}

// Which entries of a legend are shown and how long their names may be.
struct LegendFit
{
    int shown = 0;         // entries from this one on are left out
    int cap = unlimited;   // widest name label, in pixels
};

// The first fit that `fits(shown, cap)` accepts and whose labels
// `distinct(shown, cap)` tells apart: all entries at full length; else names
// shortened alike; else whole entries left out from the end of the output
// order, never one cut. The first entry is what a trader reads first, so it
// stays even where nothing fits. `longest` is the widest full label.
template <typename Fits, typename Distinct>
LegendFit fitLegend(int count, int longest, Fits fits, Distinct distinct)
{
    for (int shown = count; shown > 0; --shown) {
        if (fits(shown, unlimited))
            return LegendFit{shown, unlimited};
        if (!fits(shown, 0))
            continue;
        int lo = 0;          // fits
        int hi = longest;    // does not
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (fits(shown, mid) ? lo : hi) = mid;
        }
        if (distinct(shown, lo))
            return LegendFit{shown, lo};
    }
    return LegendFit{std::min(count, 1), 0};
}

// Whether the first `shown` labels, each shortened by `label(j)`, all read differently.
template <typename Label>
bool labelsDistinct(int shown, Label label)
{
    QSet<QString> seen;
    for (int j = 0; j < shown; ++j) {
        const QString text = label(j);
        if (seen.contains(text))
            return false;
        seen.insert(text);
    }
    return true;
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
    // Over the graph area, where the axis and the lines are: the time strip
    // below it carries no values.
    const double v = viewData->valueAtY(viewData->crossY, graphArea());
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
    PanelCrossInputs inputs;
    inputs.area = area;
    inputs.index = v.crossIndex;
    inputs.x = v.crossX;
    inputs.y = v.crossY;
    inputs.visible = v.crossVisible;
    inputs.plotWidth = v.plotWidth;
    inputs.range = inputs.visible && inputs.y >= 0 ? v.axisRange() : qMakePair(0.0, 0.0);
    if (d->crossCached && inputs == d->crossInputs)
        return d->crossCache;
    d->crossInputs = inputs;
    d->crossCached = true;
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
    c.valueBox = QRect(0, boxY, v.leftMargin, crossLabelHeight);
    c.valueText = crossValueText();

    c.timeText = v.clockTextAtIndex(v.crossIndex);
    const int w = d->textCache.advance(themeFont("fnt_timeline_text_default"), c.timeText) + timeLabelPadding;
    // Held inside the plot, whose right edge is leftMargin + plotWidth.
    const int plotRight = v.leftMargin + truncated(v.plotWidth, -pixelLimit, pixelLimit);
    int x = v.crossX - w / 2;
    if (x + w > plotRight)
        x = plotRight - w;
    if (x < 0)
        x = 0;
    c.timeBox = QRect(x, c.bottom - timelineHeight, w, timelineHeight);
    return c;
}

void CWideDataViewItemWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!graphVisible)
        return;
    // Only what meets the region is painted: the rest would be clipped away.
    const QRegion& region = event->region();
    QPainter painter(this);
    // The strips and the chart are opaque copies: the ground goes only where they are not.
    QRegion ground = region & rect();
    ground -= titleRect();
    if (viewData) {
        ground -= timelineRect();
        if (viewData->currentGraphRect().size() == graphArea().size())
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
        viewData->drawGraph(&painter, graphArea(), region);
        if (QRegion(graphArea()).subtracted(region).isEmpty()) {
            d->paintedCacheStamp = viewData->cacheStamp();
            d->paintedRange = viewData->axisRange();
        }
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

// The time axis depends on the sessions and the plot's width only.
void CWideDataViewItemWidget::drawTimelineStrip(QPainter* painter)
{
    const CWideDataViewData& v = *viewData;
    const QRect strip = timelineRect();
    double plot = v.plotWidth;
    qint64 plotBits = 0;
    std::memcpy(&plotBits, &plot, sizeof plotBits);
    QVector<qint64> key{strip.width(),
                        v.leftMargin,
                        plotBits,
                        v.barCount,
                        themeColor("ic_clr_account_report_timeline_bg").rgba(),
                        themeColor("ic_clr_timeline_text").rgba(),
                        themeColor("ic_clr_timeline_time_scale").rgba(),
                        d->textCache.fontId(themeFont("fnt_timeline_text_default"))};
    for (const auto& session : v.sessions)
        key << session.first << session.second;
    // Labels under the cross time tag are left out while it shows.
    const TimelineLayout layout = timelineLayout(strip);
    const QVector<int> under = labelsUnderTag(layout, crossTimeTag());
    key << -1;
    for (int i : under)
        key << i;
    d->textCache.drawLayer(painter, strip, key, [this, strip, layout, under](QPainter* p) { drawTimeline(p, strip, layout, under); });
}

QString CWideDataViewItemWidget::shownTitle() const
{
    // As much room on the right as on the left.
    const QFontMetrics fm(themeFont("fnt_wide_data_item_widet_title_text"));
    return fm.elidedText(panelTitle(type), Qt::ElideRight, std::max(0, width() - 2 * titleLeft));
}

void CWideDataViewItemWidget::drawTitle(QPainter* painter)
{
    ScopedPainterSave state(painter);
    const QFont f = themeFont("fnt_wide_data_item_widet_title_text");
    const QString title = shownTitle();
    painter->setFont(panelFont("fnt_wide_data_item_widet_title_text"));
    painter->setPen(themeColor("ic_clr_wide_data_item_widet_title_text"));
    painter->drawText(QRect(titleLeft, 0, QFontMetrics(f).horizontalAdvance(title), titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
}

CWideDataViewItemWidget::TimelineLayout CWideDataViewItemWidget::timelineLayout(const QRect& strip) const
{
    TimelineLayout layout;
    const CWideDataViewData& v = *viewData;
    const int top = strip.top();
    const int h = strip.height();
    const int left = v.leftMargin;
    const QFontMetrics fm(themeFont("fnt_timeline_text_default"));
    auto label = [&](int x, const QString& text) {
        layout.labels.append(TimelineLabel{QRect(x, top, fm.horizontalAdvance(text), h), text});
    };
    auto tick = [&](int x) { layout.ticks.append(x); };

    double right = left;
    int m = 0;
    const int sessionCount = v.sessions.size();
    for (int i = 0; i < sessionCount; ++i) {
        int s = v.sessions[i].first;
        const int e = v.sessions[i].second;
        const bool lastSession = i == sessionCount - 1;
        if (i == 0) {
            const QString text = v.clockTextAtIndex(0);
            label(static_cast<int>(left + 1.0), text);
            right = left + fm.horizontalAdvance(text) + labelGap;
            tick(left);
        } else {
            s = s - 1;
        }
        while (e - s > minutesPerLabel) {
            const int k = m + minutesPerLabel;
            const int x = v.xAtIndex(k);
            const QString text = v.clockTextAtIndex(k);
            const int half = fm.horizontalAdvance(text) / 2;
            if (x - half >= right) {
                label(x - half, text);
                right = x + half + labelGap;
            }
            tick(x);
            s += minutesPerLabel;
            m += minutesPerLabel;
        }
        if (e > s && (e - s == minutesPerLabel || lastSession)) {
            const int k = m + (e - s);
            const int x = v.xAtIndex(k);
            const QString text = v.clockTextAtIndex(k);
            const int w = fm.horizontalAdvance(text);
            if (lastSession) {
                // The close ends two pixels left of its tick.
                if (x - w >= right) {
                    label(x - w - 2, text);
                    right = x + w + labelGap;
                }
            } else if (x - w / 2 >= right) {
                label(x - w / 2, text);
                right = x + w / 2 + labelGap;
            }
            tick(x);
        }
        if (e > s)
            m += e - s;
    }
    return layout;
}

QRect CWideDataViewItemWidget::crossTimeTag() const
{
    if (!viewData)
        return QRect();
    const PanelCrossLayout& c = crossLayout(crossArea());
    return c.labels ? c.timeBox : QRect();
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
    const TimelineLayout layout = timelineLayout(timelineRect());
    for (int i : labelsUnderTag(layout, crossTimeTag()))
        region += layout.labels[i].rect;
    return region;
}

void CWideDataViewItemWidget::drawTimeline(QPainter* painter, const QRect& strip)
{
    drawTimeline(painter, strip, timelineLayout(strip), QVector<int>());
}

void CWideDataViewItemWidget::drawTimeline(QPainter* painter, const QRect& strip, const TimelineLayout& layout,
                                           const QVector<int>& leftOut)
{
    ScopedPainterSave state(painter);
    const int top = strip.top();
    const int h = strip.height();
    const int baseline = top + h - timeLabelBaseline;

    painter->fillRect(strip, themeColor("ic_clr_account_report_timeline_bg"));
    painter->setFont(panelFont("fnt_timeline_text_default"));
    painter->setClipRect(QRect(viewData->leftMargin, top, strip.width(), h));

    painter->setPen(themeColor("ic_clr_timeline_text"));
    for (int i = 0; i < layout.labels.size(); ++i) {
        if (!leftOut.contains(i))
            painter->drawText(layout.labels[i].rect.left(), baseline, layout.labels[i].text);
    }
    painter->setPen(themeColor("ic_clr_timeline_time_scale"));
    for (int x : layout.ticks)
        painter->drawLine(x, top + h - tickLength, x, top + h - 1);
}

void CWideDataViewItemWidget::drawCrossLine(QPainter* painter, const QRect& area)
{
    ScopedPainterSave state(painter);
    painter->setClipRect(area);
    const CWideDataViewData& v = *viewData;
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
                painter->fillRect(QRect(QPoint(v.leftMargin, c.lineY), QPoint(width() - v.rightMargin, c.lineY)), colour);
            painter->fillRect(QRect(QPoint(v.crossX, c.top), QPoint(v.crossX, c.bottom)), colour);
        } else {
            painter->setPen(pen);
            if (c.lineY >= 0)
                painter->drawLine(v.leftMargin, c.lineY, width() - v.rightMargin, c.lineY);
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
    ScopedPainterSave state(painter);
    d->legendPaintedIndex = viewData->crossIndex;
    d->legendTakesPresses = !hasTwoLineLegend(type);
    painter->setClipRect(row);
    if (hasTwoLineLegend(type))
        drawTwoLineLegend(painter, row);
    else
        drawOneLineLegend(painter, row);
}

void CWideDataViewItemWidget::drawOneLineLegend(QPainter* painter, const QRect& row)
{
    const QFont f = themeFont("fnt_wide_data_item_widet_title_text");
    painter->setFont(panelFont("fnt_wide_data_item_widet_title_text"));
    const QFontMetrics fm(f);
    const int fh = fm.height();
    const int y0 = row.top() + legendTop;
    int xr = row.right() - legendRightGap;
    // Texts are copied from kept images only over the plain ground of the row.
    const bool plainGround = !timelineRect().intersects(row);
    const QColor ground = themeColor("ic_clr_wide_data_item_widet_graph_bg");

    const QList<CWideDataViewData::LegendItem> items = viewData->legendItems();
    const int count = items.size();
    QVector<QString> valueTexts(count);
    QVector<int> valueWidths(count);
    QVector<int> labelWidths(count);
    int longest = 0;
    // Entries run leftwards from xr and must not pass the row's left edge.
    const int room = xr - row.left();
    QVector<QString> labels(count);
    for (int j = 0; j < count; ++j) {
        valueTexts[j] = legendValueText(items.at(j).value);
        valueWidths[j] = d->textCache.advance(f, valueTexts[j]) + legendTextPadding;
        labels[j] = items.at(j).label;
        labelWidths[j] = d->textCache.advance(f, labels[j]);
        longest = std::max(longest, labelWidths[j]);
    }
    QVector<int> fitWidths = valueWidths;
    fitWidths.append(room);
    if (!d->legendFitValid || labels != d->legendFitInput || fitWidths != d->legendFitWidths) {
        auto labelAt = [&](int j, int cap) {
            return fittedLabel(fm, items.at(j).name, items.at(j).label, cap, labelWidths[j]);
        };
        const LegendFit fit = fitLegend(
            count, longest,
            [&](int shown, int cap) {
                int w = 0;
                for (int j = 0; j < shown; ++j) {
                    w += fh + d->textCache.advance(f, labelAt(j, cap)) + legendTextPadding + valueWidths[j];
                    if (j > 0)
                        w += legendEntryGap;
                }
                return w <= room;
            },
            [&](int shown, int cap) { return labelsDistinct(shown, [&](int j) { return labelAt(j, cap); }); });
        d->legendFitValid = true;
        d->legendFitInput = labels;
        d->legendFitWidths = fitWidths;
        d->legendFitShown = fit.shown;
        d->legendFitLabels.resize(count);
        for (int j = 0; j < count; ++j)
            d->legendFitLabels[j] = fittedLabel(fm, items.at(j).name, items.at(j).label, fit.cap, labelWidths[j]);
    }

    d->paintedLegend.clear();
    const QColor cancel = themeColor("ic_clr_wide_data_item_widet_title_cancel");
    for (int j = d->legendFitShown - 1; j >= 0; --j) {
        const CWideDataViewData::LegendItem& item = items.at(j);
        // Keyed by the output's own name: that is what the chart tests when it hides one.
        const QString& key = item.name;
        const bool hidden = viewData->isOutputHidden(key);

        const QString& valueText = valueTexts[j];
        const int vw = valueWidths[j];
        xr -= vw;
        painter->setPen(hidden ? cancel
                               : themeColor(item.value > riseThreshold ? "ic_clr_wide_data_item_widet_title_rise"
                                                                  : "ic_clr_wide_data_item_widet_title_fall"));
        drawLegendText(painter, QRect(xr, y0, vw, legendHeight), valueText, ground, row, plainGround, true);

        const QString& label = d->legendFitLabels[j];
        const int nw = d->textCache.advance(f, label) + legendTextPadding;
        xr -= nw;
        painter->setPen(hidden ? cancel : themeColor("ic_clr_wide_data_item_widet_title_text"));
        drawLegendText(painter, QRect(xr, y0, nw, legendHeight), label, ground, row, plainGround, true);

        xr -= fh;
        const QRect swatch(xr, y0 + (legendHeight - fh) / 2, fh, fh);
        // The colour the intake gave this output, whatever its place in the legend.
        painter->fillRect(swatch, hidden ? cancel : *CSingletonT<CUiResource>::instance()->getColor(graphIndexColorKey(item.output)));

        const QRect hit(swatch.left(), swatch.top(), fh + nw + vw, fh);
        d->paintedLegend.append(LegendPaint{key, label, hit});
        xr -= legendEntryGap;
    }
}

void CWideDataViewItemWidget::drawLegendText(QPainter* painter, const QRect& box, const QString& text, const QColor& ground,
                                             const QRect& row, bool plainGround, bool stable)
{
    if (plainGround)
        d->textCache.drawText(painter, box, Qt::AlignCenter, text, ground, row, false, stable);
    else
        d->textCache.drawLine(painter, box, Qt::AlignCenter, text);
}

void CWideDataViewItemWidget::drawTwoLineLegend(QPainter* painter, const QRect& row)
{
    const QFont nameFont = themeFont("fnt_wide_data_item_widet_title_text1");
    const QFont valueFont = themeFont("fnt_wide_data_item_widet_title_text2");
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics valueMetrics(valueFont);
    const int y0 = row.top() + legendTop;
    const int xr = row.right() - legendRightGap;
    int x = row.left();
    const QColor ground = themeColor("ic_clr_wide_data_item_widet_graph_bg");
    const bool plainRow = !timelineRect().intersects(row);

    const QList<CWideDataViewData::LegendItem> items = viewData->legendItems();
    const int count = items.size();
    QVector<QString> valueTexts(count);
    QVector<int> valueWidths(count);
    QVector<int> labelWidths(count);
    int longest = 0;
    for (int j = 0; j < count; ++j) {
        valueTexts[j] = legendValueText(items.at(j).value);
        valueWidths[j] = d->textCache.advance(valueFont, valueTexts[j]) + legendTextPadding;
        labelWidths[j] = d->textCache.advance(nameFont, items.at(j).label);
        longest = std::max(longest, labelWidths[j]);
    }
    // Columns go rightwards from the row's left edge, the last entry first;
    // what would pass the right edge gives way as in the one-line legend.
    const int rowEnd = row.right() + 1;
    auto labelAt = [&](int j, int cap) {
        return fittedLabel(nameMetrics, items.at(j).name, items.at(j).label, cap, labelWidths[j]);
    };
    const LegendFit fit = fitLegend(
        count, longest,
        [&](int shown, int cap) {
            int at = row.left();
            for (int j = shown - 1; j >= 0; --j) {
                const int nw = d->textCache.advance(nameFont, labelAt(j, cap)) + legendTextPadding;
                if (at < row.left() || at + std::max(nw, valueWidths[j]) > rowEnd)
                    return false;
                at = at + nw + (xr - 3 * nw) / 2;
            }
            return true;
        },
        [&](int shown, int cap) { return labelsDistinct(shown, [&](int j) { return labelAt(j, cap); }); });

    d->paintedLegend.clear();
    QRegion drawn;
    for (int j = fit.shown - 1; j >= 0; --j) {
        const CWideDataViewData::LegendItem& item = items.at(j);
        const QString label = labelAt(j, fit.cap);
        const int nw = d->textCache.advance(nameFont, label) + legendTextPadding;
        const QRect nameBox(x, y0, nw, nameMetrics.height());
        const QRect valueBox(x, y0 + nameMetrics.height() + valueLineGap, valueWidths[j], valueMetrics.height());
        // Columns that overlap draw text over text: no kept images there.
        const bool plainGround = plainRow && !drawn.intersects(nameBox | valueBox);
        painter->setFont(panelFont("fnt_wide_data_item_widet_title_text1"));
        painter->setPen(themeColor("ic_clr_wide_data_item_widet_title_text"));
        drawLegendText(painter, nameBox, label, ground, row, plainGround, true);

        painter->setFont(panelFont("fnt_wide_data_item_widet_title_text2"));
        painter->setPen(themeColor(item.value > riseThreshold ? "ic_clr_wide_data_item_widet_title_rise"
                                                         : "ic_clr_wide_data_item_widet_title_fall"));
        drawLegendText(painter, valueBox, valueTexts[j], ground, row, plainGround, true);
        d->paintedLegend.append(LegendPaint{item.name, label, nameBox | valueBox});
        drawn += nameBox | valueBox;

        x = x + nw + (xr - 3 * nw) / 2;
    }
}

} // namespace QV
