// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The graph painters: one operation per output drawing style.
///
/// Every painter draws output `index` of `cache` into `rect`: values scaled
/// from `range` (largest, smallest) to the rectangle's height, `last` + 1 bar
/// slots spread across its width (see UF::CDrawStyleScale), in the output's colour
/// from the meta result's colour list (packed red | green << 8 | blue << 16;
/// when the list is too short, the theme's graph colour of that position,
/// "ic_clr_wide_data_item_widet_graph_index_1" to "..._4"). Missing values (the
/// largest double, NaN, infinities) are skipped and break a line. Bars: a
/// painter given `from` and `to` draws through bar `to` + 1 where it exists
/// (lines their segments i -> i + 1 for i = from ... to; sticks, dots and texts
/// the bars from ... to + 1), because callers pass to = n - 2 for n stored bars
/// and the newest bar must show. Each index is bounded by the length of the
/// series it reads. Nothing is drawn outside `rect`: every painter clips to it
/// and restores the painter's state when it returns. Shapes are drawn without
/// antialiasing, so redrawing the newest bars over a cached chart leaves the
/// same pixels.
///
/// Data of the styles that read more than one series:
/// - K-line and stick K-line: open, high, low and close are the value series
///   of outputs index, index + 1, index + 2 and index + 3; a bar is drawn only
///   when all four are present.
/// - text and text-ex: the text of result.texts[index] at the bar, placed at
///   the output's value; bars without text or value are skipped.
/// - stacked volume sticks: output index is stacked on the sum of the earlier
///   outputs of the same style at that bar.
///
/// Flags that a caller passes but that change nothing here are named
/// `unused...` below; they are kept so callers can use the full call form.
///
/// Threads: callers serialise the calls on one object (the data object's
/// mutex); the painters reuse member buffers so a full-day repaint does not
/// allocate per bar. calcMaxMin is static and keeps no state.
#include "wdv_host_export.h"

#include "RPCFormulaResultCache.h"

#include <QColor>
#include <QLineF>
#include <QPair>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

/// The graph painters: one operation per output drawing style.
class WDV_HOST_EXPORT CDrawStyle
{
public:
    using Range = QPair<double, double>; ///< (largest, smallest)

    /// Output style codes that the painters or ranges treat specially.
    enum StyleCode {
        StyleKLine = 12,
        StyleStickKLine = 36,
        StyleBoolLine = 37,
        StyleStackVolStick = 42,
    };

    CDrawStyle();
    virtual ~CDrawStyle();

    /// A polyline per unbroken run. `solid` draws solid whatever `penStyle`
    /// says; `fill` shades the area under the line; every value is multiplied
    /// by `scale`; `stepped` holds each value until the next bar.
    void drawSimpleLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                        Qt::PenStyle penStyle, int index, int from, int to, int last, int width,
                        bool solid, bool fill, double scale, bool stepped, bool unusedFlag);
    /// A dot at each value, `width` times the base size, filled or outlined.
    void drawCircleDot(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                       int index, int from, int to, int width, bool filled, int last, bool unusedFlag);
    /// A stick per bar from the zero line (from the bottom unless `fromZero`).
    /// `colourBySign`: rise colour up, fall colour down. `realtimeVolume`: the
    /// sticks stand on the bottom and take the rise colour when the value did
    /// not drop against the previous bar, the fall colour when it did.
    void drawColorStick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                        Qt::PenStyle penStyle, int index, int from, int to, int width, bool fromZero, int last,
                        bool realtimeVolume, bool colourBySign);
    /// A volume bar per bar, standing on the bottom, or on the level of `base`
    /// when `fromBase`; `hollow` draws outlines only.
    void drawVolStick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                      int index, int from, int to, int width, bool hollow, bool unusedFlag, int last,
                      double base, bool fromBase);
    /// Candles: a wick from high to low and a body from open to close, at most
    /// `maxBodyWidth` wide and `gap` pixels narrower than a bar slot; rising
    /// bodies are outlined when `hollowRise`; values are multiplied by `scale`.
    void drawKLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                   int index, int from, int to, int last, int width, int maxBodyWidth, bool hollowRise,
                   double scale, int gap);
    /// Bar chart: a line from high to low, the open as a tick to the left and
    /// the close as a tick to the right.
    void drawStickKline(QPainter* painter, QRect& rect, const Range& range, const RPCFormulaResultCache& cache,
                        int from, int to, int index, int width, bool unusedFlag, int last);
    /// Each bar's text centred on its value.
    void drawText(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                  int index, int from, int to, int width, int last);
    /// Only the newest text, right-aligned at the rectangle's right edge.
    void drawTextEx(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                    int index, int width, int last);
    /// Each value as a number with two decimals, centred on it, or just above
    /// it when `above`.
    void drawNumber(QPainter* painter, QRect& rect, const Range& range, const RPCFormulaResultCache& cache,
                    int from, int to, int index, int width, bool above, int last);
    /// An up arrow with its tip at each non-zero value, in the colour of
    /// `imageKey`.
    void drawIcon(QPainter* painter, QRect& rect, const QString& imageKey, const Range& range,
                  const RPCFormulaResultCache& cache, int from, int to, int index, int width, int last);
    /// A full-height line at each bar whose value is non-zero.
    void drawVertLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                      Qt::PenStyle penStyle, int index, int from, int to, int width, int last);
    /// A step line over the full height: non-zero at the top, zero at the
    /// bottom; `range` is not used.
    void drawBoolLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                      Qt::PenStyle penStyle, int index, int from, int to, int width, int last);
    /// A level line: each run of equal values is one horizontal segment, with
    /// no riser to the next level; a bar of its own gets a segment one slot
    /// wide.
    void drawSegmentLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                         int index, int from, int to, int last, int width, bool dashed);
    /// Volume bars stacked on the earlier outputs of this style, from the zero
    /// line (from the range's smallest value unless `fromZero`).
    void drawStackVolstick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                           int index, int from, int to, int width, bool filled, int last, bool fromZero);

    /// Own range of one output over bars from ... to + 1 (as the painters draw;
    /// a K-line over its four series, a stacked stick over its stacked total).
    /// Replaces largest and smallest by it; leaves them as given when the
    /// output has no value there.
    static void calcMaxMin(double& largest, double& smallest, int from, int to, const RPCFormulaResultCache& cache,
                           int index, const QRect& rect);
    /// Widens (largest, smallest) over every output, or with `axisOutputsOnly`
    /// over those for which IndexBaseData::isNeedYAxis() holds, from bar
    /// `from` on, over at most `barCount` bars; each value is multiplied by
    /// `scale` and taken as its magnitude when `absolute`. A bound equal to the
    /// largest double counts as unset: start both there, and both stay there
    /// when every value is missing.
    static void calcMaxMin(double& largest, double& smallest, int from, int barCount, const RPCFormulaResultCache& cache,
                           const QRect& rect, bool axisOutputsOnly, bool unusedIncludeHidden, double scale, bool absolute);

    /// The colour output `index` is drawn in.
    static QColor outputColor(const RPCFormulaResultCache& cache, int index);

private:
    QPolygonF m_points;              ///< the run being collected
    QPolygonF m_area;                ///< area under a filled run
    QVector<QLineF> m_lines;         ///< sticks, wicks and ticks of one colour
    QVector<QLineF> m_riseLines;
    QVector<QLineF> m_fallLines;
    QVector<QRectF> m_rects;         ///< bodies and bars of one kind
    QVector<QRectF> m_hollowRects;
};
