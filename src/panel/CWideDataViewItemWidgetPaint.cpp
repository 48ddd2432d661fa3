// Painting of the indicator panel: title, time axis, chart, cross line, legend.
#include "panel/CWideDataViewItemWidget.h"

#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "ScopedPainterSave.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "FormatNumber.h"
#include "IndicatorUtils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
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
constexpr double riseThreshold = 0.00001;
constexpr int percentFlags = FormatPercent;
constexpr int magnitudeFlags = FormatMagnitude;
constexpr double crossTickStep = 0.01;
constexpr int maxCrossDecimals = 6;
constexpr int pixelLimit = 1 << 24;    // far beyond any screen
const char* const invalidText = "非法值";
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

bool isPercentPanel(int type)
{
    return type == PanelScaleVane || type == PanelStrongStocks;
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
    return formatDoubleNumber(value, decimals, flags, false, QString::fromUtf8(invalidText));
}

constexpr int unlimited = std::numeric_limits<int>::max();

// A legend label within `cap` pixels: the whole label, or the name elided
// with "…" (keeping at least its first character) followed by the label's ": ".
QString fittedLabel(const QFontMetrics& fm, const QString& name, const QString& label, int cap)
{
    if (cap == unlimited || name.size() <= 1 || fm.horizontalAdvance(label) <= cap)
        return label;
    const QString separator = label.mid(name.size());
    const QString shortest = name.left(1) + QChar(0x2026);
    QString shown = fm.elidedText(name, Qt::ElideRight, std::max(0, cap - fm.horizontalAdvance(separator)));
    if (fm.horizontalAdvance(shown) < fm.horizontalAdvance(shortest))
        shown = shortest;
    return shown + separator;
}

// Which entries of a legend are shown and how long their names may be.
struct LegendFit
{
    int first = 0;         // entries before it are left out
    int cap = unlimited;   // widest name label, in pixels
};

// The first fit that `fits(first, cap)` accepts: all entries at full length;
// else names shortened alike; else whole entries left out from the start,
// never one cut. `longest` is the widest full label.
template <typename Fits>
LegendFit fitLegend(int count, int longest, Fits fits)
{
    for (int first = 0; first < count; ++first) {
        if (fits(first, unlimited))
            return LegendFit{first, unlimited};
        if (!fits(first, 0))
            continue;
        int lo = 0;          // fits
        int hi = longest;    // does not
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (fits(first, mid) ? lo : hi) = mid;
        }
        return LegendFit{first, lo};
    }
    return LegendFit{count, unlimited};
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

CWideDataViewItemWidget::CrossLayout CWideDataViewItemWidget::crossLayout(const QRect& area) const
{
    CrossLayout c;
    const CWideDataViewData& d = *viewData;
    c.top = area.top();
    c.bottom = area.bottom();
    c.lines = d.crossVisible && d.crossIndex >= 0;
    if (c.lines && d.crossY >= 0)
        c.lineY = qMin(qMax(d.crossY, c.top), c.bottom - crossLineBottomGap);
    c.labels = c.lines && d.crossY >= 0;
    if (!c.labels)
        return c;

    const int boxY = qMin(qMax(d.crossY - crossLabelHeight, c.top), c.bottom);
    c.valueBox = QRect(0, boxY, d.leftMargin, crossLabelHeight);
    c.valueText = crossValueText();

    c.timeText = d.timeAtIndex(d.crossIndex).toString(QString::fromLatin1(clockFormat));
    const int w = QFontMetrics(themeFont("fnt_timeline_text_default")).horizontalAdvance(c.timeText) + timeLabelPadding;
    // Held inside the plot, whose right edge is leftMargin + plotWidth.
    const int plotRight = d.leftMargin + truncated(d.plotWidth, -pixelLimit, pixelLimit);
    int x = d.crossX - w / 2;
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
    QPainter painter(this);
    painter.fillRect(rect(), themeColor("ic_clr_wide_data_item_widet_graph_bg"));
    painter.fillRect(titleRect(), themeColor("ic_clr_wide_data_item_widet_title_graph_bg"));
    drawTitle(&painter);
    if (!viewData)
        return;
    drawTimeline(&painter, timelineRect());
    painter.setClipRect(rect());
    viewData->drawGraph(&painter, graphArea());
    drawCrossLine(&painter, crossArea());
    drawLegend(&painter, legendRect());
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
    painter->setFont(f);
    painter->setPen(themeColor("ic_clr_wide_data_item_widet_title_text"));
    painter->drawText(QRect(titleLeft, 0, QFontMetrics(f).horizontalAdvance(title), titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
}

void CWideDataViewItemWidget::drawTimeline(QPainter* painter, const QRect& strip)
{
    ScopedPainterSave state(painter);
    const CWideDataViewData& d = *viewData;
    const int top = strip.top();
    const int h = strip.height();
    const int left = d.leftMargin;
    const int baseline = top + h - timeLabelBaseline;
    const QString format = QString::fromLatin1(clockFormat);

    painter->fillRect(strip, themeColor("ic_clr_account_report_timeline_bg"));
    const QFont f = themeFont("fnt_timeline_text_default");
    painter->setFont(f);
    const QFontMetrics fm(f);
    painter->setClipRect(QRect(left, top, strip.width(), h));

    const QColor textColor = themeColor("ic_clr_timeline_text");
    const QColor tickColor = themeColor("ic_clr_timeline_time_scale");
    auto label = [&](int x, const QString& text) {
        painter->setPen(textColor);
        painter->drawText(x, baseline, text);
    };
    auto tick = [&](int x) {
        painter->setPen(tickColor);
        painter->drawLine(x, top + h - tickLength, x, top + h - 1);
    };

    double right = left;
    int m = 0;
    const int sessionCount = d.sessions.size();
    for (int i = 0; i < sessionCount; ++i) {
        int s = d.sessions[i].first;
        const int e = d.sessions[i].second;
        const bool lastSession = i == sessionCount - 1;
        if (i == 0) {
            const QString text = d.timeAtIndex(0).toString(format);
            label(static_cast<int>(left + 1.0), text);
            right = left + fm.horizontalAdvance(text) + labelGap;
            tick(left);
        } else {
            s = s - 1;
        }
        while (e - s > minutesPerLabel) {
            const int k = m + minutesPerLabel;
            const int x = d.xAtIndex(k);
            const QString text = d.timeAtIndex(k).toString(format);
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
            const int x = d.xAtIndex(k);
            const QString text = d.timeAtIndex(k).toString(format);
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
}

void CWideDataViewItemWidget::drawCrossLine(QPainter* painter, const QRect& area)
{
    ScopedPainterSave state(painter);
    painter->setClipRect(area);
    const CWideDataViewData& d = *viewData;
    const CrossLayout c = crossLayout(area);
    if (c.lines) {
        painter->setPen(crossPen());
        if (c.lineY >= 0)
            painter->drawLine(d.leftMargin, c.lineY, width() - d.rightMargin, c.lineY);
        painter->drawLine(d.crossX, c.top, d.crossX, c.bottom);
    }
    if (!c.labels)
        return;
    const QColor boxColor = themeColor("ic_clr_realtime_cross_line_bg");
    const QColor textColor = themeColor("ic_clr_realtime_cross_line_text");

    painter->setFont(themeFont("fnt_graph_axis_text"));
    painter->fillRect(c.valueBox, boxColor);
    painter->setPen(textColor);
    painter->drawText(c.valueBox, Qt::AlignCenter, c.valueText);

    painter->setFont(themeFont("fnt_timeline_text_default"));
    painter->fillRect(c.timeBox, boxColor);
    painter->setPen(textColor);
    painter->drawText(c.timeBox, Qt::AlignCenter, c.timeText);
}

void CWideDataViewItemWidget::drawLegend(QPainter* painter, const QRect& row)
{
    ScopedPainterSave state(painter);
    painter->setClipRect(row);
    if (hasTwoLineLegend(type))
        drawTwoLineLegend(painter, row);
    else
        drawOneLineLegend(painter, row);
}

void CWideDataViewItemWidget::drawOneLineLegend(QPainter* painter, const QRect& row)
{
    const QFont f = themeFont("fnt_wide_data_item_widet_title_text");
    painter->setFont(f);
    const QFontMetrics fm(f);
    const int fh = fm.height();
    const int y0 = row.top() + legendTop;
    int xr = row.right() - legendRightGap;

    const QList<CWideDataViewData::LegendItem> items = viewData->legendItems();
    const int count = items.size();
    QVector<QString> valueTexts(count);
    QVector<int> valueWidths(count);
    int longest = 0;
    for (int j = 0; j < count; ++j) {
        valueTexts[j] = legendValueText(items.at(j).value);
        valueWidths[j] = fm.horizontalAdvance(valueTexts[j]) + legendTextPadding;
        longest = std::max(longest, fm.horizontalAdvance(items.at(j).label));
    }
    // Entries run leftwards from xr and must not pass the row's left edge.
    const int room = xr - row.left();
    const LegendFit fit = fitLegend(count, longest, [&](int first, int cap) {
        int w = 0;
        for (int j = first; j < count; ++j) {
            const CWideDataViewData::LegendItem& item = items.at(j);
            w += fh + fm.horizontalAdvance(fittedLabel(fm, item.name, item.label, cap)) + legendTextPadding + valueWidths[j];
            if (j > first)
                w += legendEntryGap;
        }
        return w <= room;
    });

    paintedLegend.clear();
    for (int j = count - 1; j >= fit.first; --j) {
        const CWideDataViewData::LegendItem& item = items.at(j);
        // Keyed by the output's own name: that is what the chart tests when it hides one.
        const QString& key = item.name;
        const bool hidden = viewData->isOutputHidden(key);
        const QColor cancel = themeColor("ic_clr_wide_data_item_widet_title_cancel");

        const QString& valueText = valueTexts[j];
        const int vw = valueWidths[j];
        xr -= vw;
        painter->setPen(hidden ? cancel
                               : themeColor(item.value > riseThreshold ? "ic_clr_wide_data_item_widet_title_rise"
                                                                  : "ic_clr_wide_data_item_widet_title_fall"));
        painter->drawText(QRect(xr, y0, vw, legendHeight), Qt::AlignCenter, valueText);

        const QString label = fittedLabel(fm, item.name, item.label, fit.cap);
        const int nw = fm.horizontalAdvance(label) + legendTextPadding;
        xr -= nw;
        painter->setPen(hidden ? cancel : themeColor("ic_clr_wide_data_item_widet_title_text"));
        painter->drawText(QRect(xr, y0, nw, legendHeight), Qt::AlignCenter, label);

        xr -= fh;
        const QRect swatch(xr, y0 + (legendHeight - fh) / 2, fh, fh);
        // The colour the intake gave this output, whatever its place in the legend.
        painter->fillRect(swatch, hidden ? cancel : *CSingletonT<CUiResource>::instance()->getColor(graphIndexColorKey(item.output)));

        legendRects.insert(key, QRect(swatch.left(), swatch.top(), fh + nw + vw, fh));
        paintedLegend.append(LegendPaint{key, label, legendRects.value(key)});
        xr -= legendEntryGap;
    }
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

    const QList<CWideDataViewData::LegendItem> items = viewData->legendItems();
    const int count = items.size();
    QVector<QString> valueTexts(count);
    QVector<int> valueWidths(count);
    int longest = 0;
    for (int j = 0; j < count; ++j) {
        valueTexts[j] = legendValueText(items.at(j).value);
        valueWidths[j] = valueMetrics.horizontalAdvance(valueTexts[j]) + legendTextPadding;
        longest = std::max(longest, nameMetrics.horizontalAdvance(items.at(j).label));
    }
    // Columns go rightwards from the row's left edge, the last entry first;
    // what would pass the right edge gives way as in the one-line legend.
    const int rowEnd = row.right() + 1;
    const LegendFit fit = fitLegend(count, longest, [&](int first, int cap) {
        int at = row.left();
        for (int j = count - 1; j >= first; --j) {
            const CWideDataViewData::LegendItem& item = items.at(j);
            const int nw = nameMetrics.horizontalAdvance(fittedLabel(nameMetrics, item.name, item.label, cap)) + legendTextPadding;
            if (at < row.left() || at + std::max(nw, valueWidths[j]) > rowEnd)
                return false;
            at = at + nw + (xr - 3 * nw) / 2;
        }
        return true;
    });

    paintedLegend.clear();
    for (int j = count - 1; j >= fit.first; --j) {
        const CWideDataViewData::LegendItem& item = items.at(j);
        const QString label = fittedLabel(nameMetrics, item.name, item.label, fit.cap);
        const int nw = nameMetrics.horizontalAdvance(label) + legendTextPadding;
        const QRect nameBox(x, y0, nw, nameMetrics.height());
        painter->setFont(nameFont);
        painter->setPen(themeColor("ic_clr_wide_data_item_widet_title_text"));
        painter->drawText(nameBox, Qt::AlignCenter, label);

        const QString& valueText = valueTexts[j];
        const QRect valueBox(x, y0 + nameMetrics.height() + valueLineGap, valueWidths[j], valueMetrics.height());
        painter->setFont(valueFont);
        painter->setPen(themeColor(item.value > riseThreshold ? "ic_clr_wide_data_item_widet_title_rise"
                                                         : "ic_clr_wide_data_item_widet_title_fall"));
        painter->drawText(valueBox, Qt::AlignCenter, valueText);
        paintedLegend.append(LegendPaint{item.name, label, nameBox | valueBox});

        x = x + nw + (xr - 3 * nw) / 2;
    }
}

} // namespace QV
