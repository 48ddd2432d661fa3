// SPDX-License-Identifier: MIT
#include "CDrawStyle.h"

#include "CDrawStyleScale.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "FormatNumber.h"
#include "IndexBaseData.h"
#include "ScopedPainterSave.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Paints one output of a formula result in a given style (lines, dots, sticks, candles, texts,
// numbers, arrows) and finds the value bounds of a chart. A draw method looks up the output's
// series, limits the bars, maps bar and value to pixels with a CDrawStyleScale and paints under a
// ScopedPlotClip, which gives the painter back as it was. Range holds the largest value first and
// the smallest second. The point, line and rectangle buffers are members reused from call to call,
// so one object must not draw on two threads at once.
const char* const fallbackColorKeyPrefix = "ic_clr_wide_data_item_widet_graph_index_";
constexpr int fallbackColorCount = 4;
const char* const riseColorKey = "ic_clr_index_default_rise";
const char* const fallColorKey = "ic_clr_index_default_fall";
const char* const textFontKey = "fnt_graph_axis_text";
const char* const invalidNumberText = "非法值";

constexpr int numberDecimals = 2;
constexpr int kLineSeriesCount = 4;      // open, high, low, close
constexpr int fillAlpha = 48;            // shade under a filled line
constexpr double stickBodyShare = 0.6;   // share of a bar slot a volume bar covers
constexpr double dotSlotShare = 0.8;
constexpr double dotMinDiameter = 3.0;
constexpr double dotMaxDiameter = 7.0;
constexpr double tickSlotShare = 0.4;    // open/close ticks of the stick K-line
constexpr double tickMaxLength = 4.0;
constexpr double textGap = 1.0;          // between a value and a number above it
// Up arrow, in pixels at width 1.
constexpr double arrowHeight = 9.0;
constexpr double arrowHeadHeight = 4.0;
constexpr double arrowHeadHalfWidth = 3.5;
constexpr double arrowStemHalfWidth = 1.0;
constexpr int arrowPointCount = 7;

// Saves the painter, clips it to the painter's rectangle and restores both.
// Measured: thin aliased polylines also draw several times faster clipped.
class ScopedPlotClip
{
public:
    ScopedPlotClip(QPainter* painter, const QRect& clip)
        : m_save(painter)
    {
        // Intersecting keeps a clip the painter already has, such as the region of a partial
        // repaint; replacing it would allow painting outside that region.
        painter->setClipRect(clip, Qt::IntersectClip);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }

private:
    UF::ScopedPainterSave m_save;
};

// Bars first ... last, both included; empty when last < first.
struct BarSpan
{
    int first;
    int last;
    bool empty() const { return last < first; }
};

// Bars from ... to + 1, within the series and the day's bar slots.
BarSpan barSpan(int from, int to, int length, int lastSlot)
{
    // Summed in 64 bits, since to + 1 would overflow for the largest int. With from 0, to 9, 8
    // values and last slot 240 the end is min(10, 7, 240) = 7, so bars 0 to 7 are drawn. A last
    // slot below 1 counts as 1.
    const long long end = std::min<long long>({static_cast<long long>(to) + 1, static_cast<long long>(length) - 1,
                                               static_cast<long long>(std::max(lastSlot, 1))});
    // An empty series gives an end of -1, and any lower end is raised to it so that it fits an
    // int. The first bar is at least 0, so the span is then empty.
    return BarSpan{std::max(from, 0), static_cast<int>(std::max<long long>(end, -1))};
}

bool canDraw(const QPainter* painter, const QRect& rect)
{
    return painter && painter->isActive() && !rect.isEmpty();
}

const QVector<double>* valueSeries(const RPCFormulaResultCache& cache, int index)
{
    const auto& values = cache.result.values;
    // The pointer leads into the cache, so it holds only while the cache's values stay unchanged.
    // Null stands for an index outside the result, and the draw methods then paint nothing.
    return index >= 0 && index < values.size() ? &values[index] : nullptr;
}

bool valueAt(const QVector<double>& series, int bar, double& value)
{
    // Negative bars are refused too: drawColorStick() asks for the bar before the current one,
    // which is -1 at bar 0. On false the caller's value is untouched.
    if (bar < 0 || bar >= series.size() || isMissingValue(series[bar]))
        return false;
    value = series[bar];
    return true;
}

bool scaledValueAt(const QVector<double>& series, int bar, double scale, double& value)
{
    // The missing test comes before the scaling, because a missing marker times a scale could look
    // like an ordinary number. If the product is not finite the result is false, yet value has
    // been overwritten.
    if (!valueAt(series, bar, value))
        return false;
    value *= scale;
    return std::isfinite(value);
}

QColor themeColor(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(key);
}

QFont textFont()
{
    return *CSingletonT<CUiResource>::instance()->getFont(QString::fromLatin1(textFontKey));
}

int penWidth(int width)
{
    return std::max(width, 1);
}

QPen linePen(const QColor& colour, int width, Qt::PenStyle style)
{
    return QPen(colour, penWidth(width), style, Qt::SquareCap, Qt::BevelJoin);
}

// Width of a bar's body: a share of its slot, at least one pixel.
double bodyWidth(double step, double share, double widest)
{
    // A slot of 7 pixels with share 0.6 gives floor(4.2) = 4; one of 1.5 pixels gives floor(0.9) =
    // 0, raised to 1. At 1 appendBar() switches to lines.
    return std::max(1.0, std::min(std::floor(step * share), widest));
}

// Sorts one bar into the batches that drawBars() paints: a line when it is one pixel wide, else a
// rectangle centred on x. The two ends may come in either order. For x 10, ends 100 and 60 and
// width 4 the rectangle starts at (8, 60) and measures 4 by 40. A rectangle of no height still
// gets one pixel, so a value at its base stays visible.
void appendBar(QVector<QRectF>& rects, QVector<QLineF>& lines, double x, double y1, double y2, double width)
{
    const double top = std::min(y1, y2);
    const double bottom = std::max(y1, y2);
    if (width <= 1.0)
        lines.append(QLineF(x, top, x, bottom));
    else
        rects.append(QRectF(x - width / 2.0, top, width, std::max(bottom - top, 1.0)));
}

// Paints each batch with one call. The width applies to the lines alone: hollow rectangles have a
// one-pixel outline and filled ones none. Pen and brush stay changed on return, so callers hold a
// ScopedPlotClip around it.
void drawBars(QPainter* painter, const QColor& colour, const QVector<QRectF>& rects, const QVector<QLineF>& lines,
              bool hollow, int width)
{
    if (!lines.isEmpty()) {
        painter->setPen(linePen(colour, width, Qt::SolidLine));
        painter->drawLines(lines);
    }
    if (rects.isEmpty())
        return;
    if (hollow) {
        painter->setPen(linePen(colour, 1, Qt::SolidLine));
        painter->setBrush(Qt::NoBrush);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
    }
    painter->drawRects(rects);
}

// A text box of `size` centred on (x, y), moved inside `rect`.
QRectF placeText(const QRect& rect, double x, double y, const QSizeF& size)
{
    QRectF box(x - size.width() / 2.0, y - size.height() / 2.0, size.width(), size.height());
    // left + width is used because QRect::right() is one less. The left and top edges are
    // corrected last, so they win when the text is larger than the rectangle. A 40-pixel text
    // centred at 95 in a rectangle from 0 to 100 would span 75 to 115 and moves to 60 to 100.
    if (box.right() > rect.left() + rect.width())
        box.moveRight(rect.left() + rect.width());
    if (box.left() < rect.left())
        box.moveLeft(rect.left());
    if (box.bottom() > rect.top() + rect.height())
        box.moveBottom(rect.top() + rect.height());
    if (box.top() < rect.top())
        box.moveTop(rect.top());
    return box;
}

// The points of one unbroken run, written straight into a reused buffer that
// is sized once per call for the most points the call can collect: a
// full-day line then costs no capacity check or copy per bar.
class RunPoints
{
public:
    // The raw pointer into the buffer is kept, so the buffer must not be resized while the run is
    // in use.
    RunPoints(QPolygonF& buffer, int capacity)
        : m_data(sized(buffer, capacity))
    {
    }

    // There is no bounds check: the capacity given at construction must cover every point appended
    // between two calls of clear(). first() and last() need at least one point.
    void append(const QPointF& point) { m_data[m_count++] = point; }
    void clear() { m_count = 0; }
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const QPointF* data() const { return m_data; }
    const QPointF& first() const { return m_data[0]; }
    const QPointF& last() const { return m_data[m_count - 1]; }

private:
    static QPointF* sized(QPolygonF& buffer, int capacity)
    {
        // The buffer only grows here, so it may be longer than the run; size() tells how many
        // points count.
        if (buffer.size() < capacity)
            buffer.resize(capacity);
        return buffer.data();
    }

    QPointF* m_data;
    int m_count = 0;
};

// Sum of the stacked outputs before `index` at `bar`.
double stackBase(const RPCFormulaResultCache& cache, int index, int bar)
{
    // The sum is in values, not pixels, and skips missing values and outputs of other styles. With
    // stacked outputs 0 and 1 at 5 and 3, output 2 starts at 8.
    double base = 0.0;
    const auto& outputs = cache.meta.outputs;
    const auto& values = cache.result.values;
    for (int j = 0; j < index && j < values.size(); ++j) {
        double v = 0.0;
        if (j < outputs.size() && outputs[j].style == CDrawStyle::StyleStackVolStick && valueAt(values[j], bar, v))
            base += v;
    }
    return base;
}

bool isKLineStyle(int style)
{
    return style == CDrawStyle::StyleKLine || style == CDrawStyle::StyleStickKLine;
}

int outputStyle(const RPCFormulaResultCache& cache, int index)
{
    const auto& outputs = cache.meta.outputs;
    return index >= 0 && index < outputs.size() ? outputs[index].style : 0;
}

// Open, high, low and close of a K-line bar, scaled; false unless all four exist.
bool kLineBar(const RPCFormulaResultCache& cache, int index, int bar, double scale, double (&ohlc)[kLineSeriesCount])
{
    // Subtracting from the size, rather than adding to the index, cannot overflow for a large
    // index. With fewer than four series the limit is negative and no index passes.
    if (index < 0 || index > cache.result.values.size() - kLineSeriesCount)
        return false;
    // The prices are four neighbouring outputs starting at index. On false the array may be partly
    // filled.
    for (int k = 0; k < kLineSeriesCount; ++k) {
        const QVector<double>* series = valueSeries(cache, index + k);
        if (!series || !scaledValueAt(*series, bar, scale, ohlc[k]))
            return false;
    }
    return true;
}

int kLineLength(const RPCFormulaResultCache& cache, int index)
{
    if (index < 0 || index > cache.result.values.size() - kLineSeriesCount)
        return 0;
    int length = 0;
    for (int k = 0; k < kLineSeriesCount; ++k) {
        const QVector<double>* series = valueSeries(cache, index + k);
        if (!series)
            return 0;
        // The shortest of the four series decides: lengths of 240, 240, 239 and 240 give 239.
        length = k == 0 ? series->size() : std::min(length, static_cast<int>(series->size()));
    }
    return length;
}

// Widens (largest, smallest) by `value`; a bound at the largest double is unset.
void widen(double& largest, double& smallest, double value)
{
    // An infinite value would stretch the bounds until other values could not be told apart, and a
    // NaN could settle in an unset bound.
    if (!std::isfinite(value))
        return;
    // The first value has to set both bounds, so the two tests are independent and not an else-if
    // chain.
    if (isMissingValue(largest) || value > largest)
        largest = value;
    if (isMissingValue(smallest) || value < smallest)
        smallest = value;
}

} // namespace

CDrawStyle::CDrawStyle() = default;
CDrawStyle::~CDrawStyle() = default;

QColor CDrawStyle::outputColor(const RPCFormulaResultCache& cache, int index)
{
    const auto& colors = cache.meta.colors;
    if (index >= 0 && index < colors.size()) {
        // The low byte is red, then green, then blue: 0x336699 becomes red 153, green 102, blue
        // 51.
        const int packed = colors[index];
        return QColor(packed & 0xff, (packed >> 8) & 0xff, (packed >> 16) & 0xff);
    }
    // The remainder is taken twice so that a negative index also lands in 1 to 4: index 5 gives 2,
    // and -1 gives 4.
    const int n = ((index % fallbackColorCount) + fallbackColorCount) % fallbackColorCount + 1;
    return themeColor(QString::fromLatin1(fallbackColorKeyPrefix) + QString::number(n));
}

// Draws the series as unbroken runs: points are collected until a missing value or the end, then
// flush() paints them as one polyline. A run of a single bar has no line and is not shown. solid
// overrides the pen style, and scale multiplies each value before it is mapped.
void CDrawStyle::drawSimpleLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                                Qt::PenStyle penStyle, int index, int from, int to, int last, int width,
                                bool solid, bool fill, double scale, bool stepped, bool)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    const QColor colour = outputColor(cache, index);
    ScopedPlotClip state(painter, rect);
    const QPen pen = linePen(colour, width, solid ? Qt::SolidLine : penStyle);
    QColor shade = colour;
    shade.setAlpha(fillAlpha);

    const double* const values = series->constData();
    // A stepped line adds a corner before each point of a run but the first, hence at most twice
    // the number of bars.
    RunPoints run(m_points, (span.last - span.first + 1) * (stepped ? 2 : 1));
    const auto flush = [&]() {
        if (run.size() >= 2) {
            if (fill) {
                const int n = run.size();
                // The area needs its own buffer, because the run holds a pointer into m_points.
                // Two more points on the bottom edge, below the last and the first bar, close the
                // shape.
                m_area.resize(n + 2);
                std::copy(run.data(), run.data() + n, m_area.begin());
                m_area[n] = QPointF(run.last().x(), map.bottom());
                m_area[n + 1] = QPointF(run.first().x(), map.bottom());
                painter->setPen(Qt::NoPen);
                painter->setBrush(shade);
                painter->drawPolygon(m_area);
                painter->setBrush(Qt::NoBrush);
            }
            // The fill switched the pen off, so it is set again; the line then lies over the
            // shade.
            painter->setPen(pen);
            painter->drawPolyline(run.data(), run.size());
        }
        run.clear();
    };

    painter->setPen(pen);
    // The span lies within the series, so each bar is read without a bounds check.
    for (int bar = span.first; bar <= span.last; ++bar) {
        const double raw = values[bar];
        const double v = raw * scale;
        // A gap ends the run, so no line is drawn across bars without a value. The missing test
        // looks at the raw number, because scaling would change the marker.
        if (isMissingValue(raw) || !std::isfinite(v)) {
            flush();
            continue;
        }
        const QPointF point(map.x(bar), map.y(v));
        // The corner keeps the previous height at the new x: values 2 then 5 go level at 2 to the
        // second bar, then straight up to 5.
        if (stepped && !run.isEmpty())
            run.append(QPointF(point.x(), run.last().y()));
        run.append(point);
    }
    flush();
}

void CDrawStyle::drawCircleDot(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                               int index, int from, int to, int width, bool filled, int last, bool)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    const QColor colour = outputColor(cache, index);
    ScopedPlotClip state(painter, rect);
    painter->setPen(linePen(colour, 1, Qt::SolidLine));
    painter->setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    // At width 1 a slot of 5 pixels gives a diameter of 4 and a radius of 2; a slot of 2 pixels
    // gives 1.6, raised to 3, so a radius of 1.5.
    const double radius = std::clamp(map.step() * dotSlotShare, dotMinDiameter, dotMaxDiameter) * penWidth(width) / 2.0;
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (valueAt(*series, bar, v))
            painter->drawEllipse(QPointF(map.x(bar), map.y(v)), radius, radius);
    }
}

// Sorts the sticks into three batches by colour, then paints each batch with one pen. Real-time
// volume compares a bar with the one before it; otherwise the sign decides when colourBySign is
// set, and without it the output's own colour is used. Zero values get a stick only as real-time
// volume.
void CDrawStyle::drawColorStick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                                Qt::PenStyle penStyle, int index, int from, int to, int width, bool fromZero, int last,
                                bool realtimeVolume, bool colourBySign)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    const double baseY = fromZero && !realtimeVolume ? map.y(0.0) : map.bottom();
    // The buffers still hold what the last call left; without emptying them, sticks of another
    // output would be drawn again.
    m_lines.resize(0);
    m_riseLines.resize(0);
    m_fallLines.resize(0);
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (!valueAt(*series, bar, v))
            continue;
        const double y = map.y(v);
        const QLineF stick(map.x(bar), baseY, map.x(bar), y);
        if (realtimeVolume) {
            double previous = 0.0;
            // Only a value below the previous bar's counts as dropped: 5, 8, 8, 6 gives rise,
            // rise, rise, fall. The first bar, or one after a missing value, goes to the rises.
            const bool dropped = valueAt(*series, bar - 1, previous) && v < previous;
            (dropped ? m_fallLines : m_riseLines).append(stick);
        } else if (v == 0.0) {
            continue;
        } else if (colourBySign) {
            (v > 0.0 ? m_riseLines : m_fallLines).append(stick);
        } else {
            m_lines.append(stick);
        }
    }
    ScopedPlotClip state(painter, rect);
    const auto draw = [&](const QVector<QLineF>& lines, const QColor& colour) {
        if (lines.isEmpty())
            return;
        painter->setPen(linePen(colour, width, penStyle));
        painter->drawLines(lines);
    };
    draw(m_lines, outputColor(cache, index));
    if (!m_riseLines.isEmpty())
        draw(m_riseLines, themeColor(QString::fromLatin1(riseColorKey)));
    if (!m_fallLines.isEmpty())
        draw(m_fallLines, themeColor(QString::fromLatin1(fallColorKey)));
}

void CDrawStyle::drawVolStick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                              int index, int from, int to, int width, bool hollow, bool, int last,
                              double base, bool fromBase)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    // A value may lie below the base, in which case the bar hangs down from it; appendBar() sorts
    // the two ends.
    const double baseY = fromBase ? map.y(base) : map.bottom();
    const double barWidth = bodyWidth(map.step(), stickBodyShare, map.step());
    m_rects.resize(0);
    m_lines.resize(0);
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (valueAt(*series, bar, v))
            appendBar(m_rects, m_lines, map.x(bar), baseY, map.y(v), barWidth);
    }
    ScopedPlotClip state(painter, rect);
    drawBars(painter, outputColor(cache, index), m_rects, m_lines, hollow, width);
}

// Draws candles from the four outputs beginning at index, in the colour of the first. Shadows and
// flat bodies go to m_lines, filled bodies to m_rects and hollow ones to m_hollowRects, so that
// the pen changes once per batch and not per bar. A bar lacking one of its four prices is left
// out.
void CDrawStyle::drawKLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                           int index, int from, int to, int last, int width, int maxBodyWidth, bool hollowRise,
                           double scale, int gap)
{
    if (!canDraw(painter, rect) || index < 0)
        return;
    const BarSpan span = barSpan(from, to, kLineLength(cache, index), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    // At a slot of 8.6 pixels, gap 2 and widest body 12 the body is min(8 - 2, 12) = 6. At 2.4
    // pixels it is 0, raised to 1, and each candle shrinks to a single line.
    const double body = std::max(1.0, std::min(std::floor(map.step()) - std::max(gap, 0),
                                               static_cast<double>(std::max(maxBodyWidth, 1))));
    m_lines.resize(0);
    m_rects.resize(0);
    m_hollowRects.resize(0);
    for (int bar = span.first; bar <= span.last; ++bar) {
        double ohlc[kLineSeriesCount];
        if (!kLineBar(cache, index, bar, scale, ohlc))
            continue;
        const double x = map.x(bar);
        const double yOpen = map.y(ohlc[0]);
        const double yClose = map.y(ohlc[3]);
        // Extended to the open and close, so that the stroke covers the body even where the high
        // or low given lies inside it.
        const double yHigh = std::min(map.y(ohlc[1]), std::min(yOpen, yClose));
        const double yLow = std::max(map.y(ohlc[2]), std::max(yOpen, yClose));
        const double bodyTop = std::min(yOpen, yClose);
        const double bodyBottom = std::max(yOpen, yClose);
        if (body <= 1.0) {
            m_lines.append(QLineF(x, yHigh, x, yLow));
            continue;
        }
        // The shadows stop at the body instead of crossing it, or they would show through a hollow
        // candle.
        if (yHigh < bodyTop)
            m_lines.append(QLineF(x, yHigh, x, bodyTop));
        if (yLow > bodyBottom)
            m_lines.append(QLineF(x, bodyBottom, x, yLow));
        const QRectF candle(x - body / 2.0, bodyTop, body, bodyBottom - bodyTop);
        // Here open and close are less than a pixel apart, so a horizontal stroke marks the price
        // where a rectangle would have almost no height.
        if (candle.height() < 1.0)
            m_lines.append(QLineF(candle.left(), bodyTop, candle.right(), bodyTop));
        else if (hollowRise && ohlc[3] > ohlc[0])
            m_hollowRects.append(candle);
        else
            m_rects.append(candle);
    }
    ScopedPlotClip state(painter, rect);
    const QColor colour = outputColor(cache, index);
    drawBars(painter, colour, m_rects, m_lines, false, width);
    if (!m_hollowRects.isEmpty()) {
        painter->setPen(linePen(colour, 1, Qt::SolidLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRects(m_hollowRects);
    }
}

void CDrawStyle::drawStickKline(QPainter* painter, QRect& rect, const Range& range, const RPCFormulaResultCache& cache,
                                int from, int to, int index, int width, bool, int last)
{
    if (!canDraw(painter, rect) || index < 0)
        return;
    const BarSpan span = barSpan(from, to, kLineLength(cache, index), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    // A 6-pixel slot gives floor(2.4) = 2; one of 20 pixels gives 8, cut to 4.
    const double tick = std::max(1.0, std::min(std::floor(map.step() * tickSlotShare), tickMaxLength));
    m_lines.resize(0);
    for (int bar = span.first; bar <= span.last; ++bar) {
        double ohlc[kLineSeriesCount];
        if (!kLineBar(cache, index, bar, 1.0, ohlc))
            continue;
        const double x = map.x(bar);
        const double yOpen = map.y(ohlc[0]);
        const double yClose = map.y(ohlc[3]);
        m_lines.append(QLineF(x, std::min(map.y(ohlc[1]), std::min(yOpen, yClose)), x,
                              std::max(map.y(ohlc[2]), std::max(yOpen, yClose))));
        // The open is marked left of the vertical stroke and the close right of it, which is how
        // the two are told apart.
        m_lines.append(QLineF(x - tick, yOpen, x, yOpen));
        m_lines.append(QLineF(x, yClose, x + tick, yClose));
    }
    if (m_lines.isEmpty())
        return;
    ScopedPlotClip state(painter, rect);
    painter->setPen(linePen(outputColor(cache, index), width, Qt::SolidLine));
    painter->drawLines(m_lines);
}

void CDrawStyle::drawText(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                          int index, int from, int to, int, int last)
{
    const QVector<double>* series = valueSeries(cache, index);
    const auto& texts = cache.result.texts;
    if (!canDraw(painter, rect) || !series || index >= texts.size())
        return;
    const QVector<QString>& labels = texts[index];
    // Labels and values run in parallel by bar, so the shorter of the two sets the limit.
    const BarSpan span = barSpan(from, to, std::min(series->size(), labels.size()), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    ScopedPlotClip state(painter, rect);
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    painter->setPen(outputColor(cache, index));
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        const QString& label = labels[bar];
        if (label.isEmpty() || !valueAt(*series, bar, v))
            continue;
        const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
        painter->drawText(placeText(rect, map.x(bar), map.y(v), size), Qt::AlignCenter, label);
    }
}

// Draws a single label, the newest that has both text and a value, against the right edge at the
// height of its value. The search runs back from the last usable bar and ends at the first hit.
void CDrawStyle::drawTextEx(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                            int index, int, int last)
{
    const QVector<double>* series = valueSeries(cache, index);
    const auto& texts = cache.result.texts;
    if (!canDraw(painter, rect) || !series || index >= texts.size())
        return;
    const QVector<QString>& labels = texts[index];
    // 100 values and 100 labels with last 240 give min(100, 100, 241) - 1 = 99. An empty list
    // gives -1, and the loop does not run.
    const int newest = static_cast<int>(std::min<long long>({series->size(), labels.size(),
                                                             static_cast<long long>(std::max(last, 1)) + 1}) - 1);
    for (int bar = newest; bar >= 0; --bar) {
        double v = 0.0;
        const QString& label = labels[bar];
        if (label.isEmpty() || !valueAt(*series, bar, v))
            continue;
        const UF::CDrawStyleScale map(rect, last, range.first, range.second);
        ScopedPlotClip state(painter, rect);
        const QFont font = textFont();
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
        const double rightEdge = rect.left() + rect.width();
        painter->setFont(font);
        painter->setPen(outputColor(cache, index));
        painter->drawText(placeText(rect, rightEdge - size.width() / 2.0, map.y(v), size),
                          Qt::AlignRight | Qt::AlignVCenter, label);
        return;
    }
}

void CDrawStyle::drawNumber(QPainter* painter, QRect& rect, const Range& range, const RPCFormulaResultCache& cache,
                            int from, int to, int index, int, bool above, int last)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    ScopedPlotClip state(painter, rect);
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const QString invalid = QString::fromUtf8(invalidNumberText);
    painter->setFont(font);
    painter->setPen(outputColor(cache, index));
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (!valueAt(*series, bar, v))
            continue;
        const QString label = formatDoubleNumber(v, numberDecimals, FormatPlain, false, invalid);
        const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
        // With above set, the box ends one pixel over the value: at y 50 and a height of 12 the
        // centre is 50 - 1 - 6 = 43 and the box runs from 37 to 49. Near the top edge placeText()
        // pushes it back down.
        const double y = above ? map.y(v) - textGap - size.height() / 2.0 : map.y(v);
        painter->drawText(placeText(rect, map.x(bar), y, size), Qt::AlignCenter, label);
    }
}

// Marks each bar whose value is present and not zero with an upward arrow. imageKey is looked up
// as a theme colour, and the arrow is built from points. width scales the whole shape: at 2 it is
// 18 pixels high.
void CDrawStyle::drawIcon(QPainter* painter, QRect& rect, const QString& imageKey, const Range& range,
                          const RPCFormulaResultCache& cache, int from, int to, int index, int width, int last)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    const QColor colour = themeColor(imageKey);
    const double size = penWidth(width);
    const double height = arrowHeight * size;
    const double headHeight = arrowHeadHeight * size;
    const double headHalf = arrowHeadHalfWidth * size;
    const double stemHalf = arrowStemHalfWidth * size;
    ScopedPlotClip state(painter, rect);
    painter->setPen(linePen(colour, 1, Qt::SolidLine));
    painter->setBrush(colour);
    // drawPolygon() takes every point in the buffer, so it must hold exactly the arrow's seven; an
    // earlier line may have left it longer.
    m_points.resize(arrowPointCount);
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (!valueAt(*series, bar, v) || v == 0.0)
            continue;
        const double x = map.x(bar);
        // Tip at the value; the stem goes down, lifted when it would leave the rectangle.
        const double tip = std::min(map.y(v), map.bottom() - height);
        m_points[0] = QPointF(x, tip);
        m_points[1] = QPointF(x + headHalf, tip + headHeight);
        m_points[2] = QPointF(x + stemHalf, tip + headHeight);
        m_points[3] = QPointF(x + stemHalf, tip + height);
        m_points[4] = QPointF(x - stemHalf, tip + height);
        m_points[5] = QPointF(x - stemHalf, tip + headHeight);
        m_points[6] = QPointF(x - headHalf, tip + headHeight);
        painter->drawPolygon(m_points);
    }
}

// The value serves only as a flag: any number but zero gives a line over the full height at that
// bar.
void CDrawStyle::drawVertLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                              Qt::PenStyle penStyle, int index, int from, int to, int width, int last)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    m_lines.resize(0);
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (valueAt(*series, bar, v) && v != 0.0)
            m_lines.append(QLineF(map.x(bar), map.top(), map.x(bar), map.bottom()));
    }
    if (m_lines.isEmpty())
        return;
    ScopedPlotClip state(painter, rect);
    painter->setPen(linePen(outputColor(cache, index), width, penStyle));
    painter->drawLines(m_lines);
}

// Draws an on/off line: any nonzero value, negative ones included, is the upper level and zero the
// lower. The caller's range is not used, as the scale is fixed at 1 to 0 over the rectangle.
void CDrawStyle::drawBoolLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range&,
                              Qt::PenStyle penStyle, int index, int from, int to, int width, int last)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, 1.0, 0.0);
    ScopedPlotClip state(painter, rect);
    painter->setPen(linePen(outputColor(cache, index), width, penStyle));
    painter->setBrush(Qt::NoBrush);
    const double* const values = series->constData();
    RunPoints run(m_points, 2 * (span.last - span.first + 1));
    const auto flush = [&]() {
        if (run.size() >= 2)
            painter->drawPolyline(run.data(), run.size());
        run.clear();
    };
    const double high = map.y(1.0);
    const double low = map.y(0.0);
    for (int bar = span.first; bar <= span.last; ++bar) {
        const double v = values[bar];
        if (isMissingValue(v)) {
            flush();
            continue;
        }
        const QPointF point(map.x(bar), v != 0.0 ? high : low);
        // On a change the line stays level up to the new bar and then jumps: 0, 0, 1 gives three
        // low points and one high, the last two at the same x. That is why the run has room for
        // two points per bar.
        if (!run.isEmpty() && run.last().y() != point.y())
            run.append(QPointF(point.x(), run.last().y()));
        run.append(point);
    }
    flush();
}

// Draws a level line for each stretch of equal neighbouring values and leaves the stretches
// unconnected. 5, 5, 7 gives one from bar 0 to bar 1 at 5, and one for bar 2 alone at 7.
void CDrawStyle::drawSegmentLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                                 int index, int from, int to, int last, int width, bool dashed)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    ScopedPlotClip state(painter, rect);
    painter->setPen(linePen(outputColor(cache, index), width, dashed ? Qt::DashLine : Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    m_points.resize(2);
    int runFirst = -1;
    double level = 0.0;
    const auto flush = [&](int runLast) {
        if (runFirst < 0)
            return;
        const double y = map.y(level);
        // A single bar would give a line of no length; half a slot on each side makes it one slot
        // wide.
        const double half = runLast == runFirst ? map.step() / 2.0 : 0.0;
        m_points[0] = QPointF(map.x(runFirst) - half, y);
        m_points[1] = QPointF(map.x(runLast) + half, y);
        painter->drawPolyline(m_points);
        runFirst = -1;
    };
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (!valueAt(*series, bar, v)) {
            flush(bar - 1);
            continue;
        }
        // flush() sets runFirst back to -1, so the next test starts a new run at this same bar.
        if (runFirst >= 0 && v != level)
            flush(bar - 1);
        if (runFirst < 0) {
            runFirst = bar;
            level = v;
        }
    }
    // Paints the stretch still open at the end; after a missing last bar there is none, and the
    // call does nothing.
    flush(span.last);
}

// Draws one output's own part of a stack; the parts below it are only summed, so each stacked
// output needs its own call. With fromZero set, 5 and 3 below and a value of 4, the bar runs from
// 8 to 12.
void CDrawStyle::drawStackVolstick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                                   int index, int from, int to, int width, bool filled, int last, bool fromZero)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!canDraw(painter, rect) || !series)
        return;
    const BarSpan span = barSpan(from, to, series->size(), last);
    if (span.empty())
        return;
    const UF::CDrawStyleScale map(rect, last, range.first, range.second);
    // An unset lower bound cannot serve as a start, so the stack then begins at zero.
    const double start = fromZero || isMissingValue(range.second) ? 0.0 : range.second;
    const double barWidth = bodyWidth(map.step(), stickBodyShare, map.step());
    m_rects.resize(0);
    m_lines.resize(0);
    for (int bar = span.first; bar <= span.last; ++bar) {
        double v = 0.0;
        if (!valueAt(*series, bar, v))
            continue;
        const double base = start + stackBase(cache, index, bar);
        appendBar(m_rects, m_lines, map.x(bar), map.y(base), map.y(base + v), barWidth);
    }
    ScopedPlotClip state(painter, rect);
    drawBars(painter, outputColor(cache, index), m_rects, m_lines, !filled, width);
}

// Measures a single output and replaces both bounds, unlike the other overload, which widens them.
// If no bar has a usable value they stay as they were, so a caller can preset them. to is a bar
// index, and the bar after it is included as in barSpan(), but without the day's slot limit.
void CDrawStyle::calcMaxMin(double& largest, double& smallest, int from, int to, const RPCFormulaResultCache& cache,
                            int index, const QRect&)
{
    const QVector<double>* series = valueSeries(cache, index);
    if (!series)
        return;
    const int style = outputStyle(cache, index);
    const bool kLine = isKLineStyle(style);
    const int length = kLine ? kLineLength(cache, index) : series->size();
    const int first = std::max(from, 0);
    const long long end = std::min<long long>(static_cast<long long>(to) + 1, length - 1);
    double hi = RPCFormulaResultCache::unset();
    double lo = RPCFormulaResultCache::unset();
    for (int bar = first; bar <= end; ++bar) {
        if (kLine) {
            double ohlc[kLineSeriesCount];
            if (kLineBar(cache, index, bar, 1.0, ohlc))
                for (double v : ohlc)
                    widen(hi, lo, v);
            continue;
        }
        double v = 0.0;
        if (!valueAt(*series, bar, v))
            continue;
        // The top of the stacked bar is measured, not its own height: 8 below and a value of 4
        // give 12.
        if (style == StyleStackVolStick)
            v += stackBase(cache, index, bar);
        widen(hi, lo, v);
    }
    if (isMissingValue(hi) || isMissingValue(lo))
        return;
    largest = hi;
    smallest = lo;
}

// Measures the outputs together and widens the bounds passed in, so a fresh measurement must start
// from unset ones. barCount is a number of bars, not an index: from 10 with 5 covers bars 10 to
// 14.
void CDrawStyle::calcMaxMin(double& largest, double& smallest, int from, int barCount, const RPCFormulaResultCache& cache,
                            const QRect&, bool axisOutputsOnly, bool, double scale, bool absolute)
{
    const auto& values = cache.result.values;
    const auto& outputs = cache.meta.outputs;
    int length = 0;
    for (const auto& series : values)
        length = std::max(length, static_cast<int>(series.size()));
    const int first = std::max(from, 0);
    const long long end = std::min<long long>(static_cast<long long>(first) + std::max(barCount, 0), length);
    for (int bar = first; bar < end; ++bar) {
        double stacked = 0.0;
        for (int i = 0; i < values.size(); ++i) {
            double v = 0.0;
            if (!valueAt(values[i], bar, v))
                continue;
            if (i < outputs.size() && outputs[i].style == StyleStackVolStick) {
                // A running sum per bar gives the same tops as stackBase() without adding the
                // lower outputs again each time: 5 and 3 become 5 and 8. It comes before the axis
                // test, so an output left off the axis still lifts those above it.
                stacked += v;
                v = stacked;
            }
            if (axisOutputsOnly && !IndexBaseData::isNeedYAxis(cache, i))
                continue;
            v *= scale;
            // With absolute set, -3 and 2 count as 3 and 2, so unset bounds become 3 and 2.
            widen(largest, smallest, absolute ? std::fabs(v) : v);
        }
    }
}
