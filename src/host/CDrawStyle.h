#pragma once
// The graph painters: one operation per output drawing style.
//
// Every painter draws output `index` of `cache` into `rect`: values scaled
// from `range` (largest, smallest) to the rectangle's height, `last` + 1 bar
// slots spread across its width, in the output's colour from the meta
// result's colour list. Missing values (the largest double) are skipped and
// break a line. Bars: a painter given `from` and `to` draws through bar
// `to` + 1 where it exists (lines their segments i -> i + 1 for i = from ...
// to; sticks, dots and texts the bars from ... to + 1), because callers pass
// to = n - 2 for n stored bars and the newest bar must show. Each index is
// bounded by the length of the series it reads.
#include "wdv_host_export.h"

#include "RPCFormulaResultCache.h"

#include <QPair>
#include <QRect>
#include <QString>

class QPainter;

class WDV_HOST_EXPORT CDrawStyle
{
public:
    using Range = QPair<double, double>; // (largest, smallest)

    CDrawStyle();
    virtual ~CDrawStyle();

    void drawSimpleLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                        Qt::PenStyle penStyle, int index, int from, int to, int last, int width,
                        bool solid, bool fill, double scale, bool stepped, bool connectGaps);
    void drawCircleDot(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                       int index, int from, int to, int width, bool filled, int last, bool hollowMissing);
    void drawColorStick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                        Qt::PenStyle penStyle, int index, int from, int to, int width, bool fromZero, int last,
                        bool realtimeVolume, bool colourBySign);
    void drawVolStick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                      int index, int from, int to, int width, bool hollow, bool colourByBar, int last,
                      double base, bool fromBase);
    void drawKLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                   int index, int from, int to, int last, int width, int maxBodyWidth, bool hollowRise,
                   double scale, int wickWidth);
    void drawStickKline(QPainter* painter, QRect& rect, const Range& range, const RPCFormulaResultCache& cache,
                        int from, int to, int index, int width, bool hollowRise, int last);
    void drawText(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                  int index, int from, int to, int width, int last);
    void drawTextEx(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                    int index, int width, int last);
    void drawNumber(QPainter* painter, QRect& rect, const Range& range, const RPCFormulaResultCache& cache,
                    int from, int to, int index, int width, bool above, int last);
    void drawIcon(QPainter* painter, QRect& rect, const QString& imageKey, const Range& range,
                  const RPCFormulaResultCache& cache, int from, int to, int index, int width, int last);
    void drawVertLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                      Qt::PenStyle penStyle, int index, int from, int to, int width, int last);
    void drawBoolLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                      Qt::PenStyle penStyle, int index, int from, int to, int width, int last);
    void drawSegmentLine(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                         int index, int from, int to, int last, int width, bool dashed);
    void drawStackVolstick(QPainter* painter, QRect& rect, const RPCFormulaResultCache& cache, const Range& range,
                           int index, int from, int to, int width, bool filled, int last, bool fromZero);

    // Own range of one output over bars from ... to (+ 1, as the painters draw).
    // Leaves largest and smallest as given when the output has no value there.
    static void calcMaxMin(double& largest, double& smallest, int from, int to, const RPCFormulaResultCache& cache,
                           int index, const QRect& rect);
    // Range over every output that shares the axis, from bar `from` on, over at
    // most `barCount` bars. Start both at the largest double: they stay there
    // ("unset") when every value is missing.
    static void calcMaxMin(double& largest, double& smallest, int from, int barCount, const RPCFormulaResultCache& cache,
                           const QRect& rect, bool axisOutputsOnly, bool includeHidden, double scale, bool absolute);
};
