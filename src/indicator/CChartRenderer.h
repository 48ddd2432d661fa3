// SPDX-License-Identifier: MIT
#pragma once
// Paints the chart of an indicator panel from a render state only: the cache
// (border, dotted grid, value axis, outputs) and the newest bars over it.
// Every paint is a function of the state it is given, so nothing it reads can
// be left over from an older state.
//
// Not shared between threads: it keeps the painters' scratch buffers, so each
// thread that paints at the same time as another has its own renderer.
#include "CChartRenderState.h"

#include <memory>

class CDrawStyle;
class QColor;
class QImage;
class QPen;
class QPainter;

namespace QV {
class CTextImageCache;

class CChartRenderer
{
public:
    CChartRenderer();
    ~CChartRenderer();
    CChartRenderer(const CChartRenderer&) = delete;
    CChartRenderer& operator=(const CChartRenderer&) = delete;

    // Paints the whole cache for the chart `rect` into `image` (of the
    // state's size and ratio) and answers the last bar it holds. `texts`
    // keeps the axis labels between paints; null off the GUI thread (a
    // layout holds its thread's font engines).
    int paintCache(QImage& image, const CChartRenderState& state, const QRect& rect, CTextImageCache* texts) const;
    // The newest bars over a cache that holds bars through state.cachedThrough.
    void paintOverlay(QPainter* painter, const CChartRenderState& state, const QRect& area) const;
    // Outputs from bar `from` to `to`; texts of bars from `textFrom` only, and
    // the newest-bar label only when `newestText`.
    void paintOutputs(QPainter* painter, const CChartRenderState& state, const QRect& area, int from, int to, int last,
                      int textFrom, bool newestText) const;
    void paintValueAxis(QPainter* painter, const CChartRenderState& state, CTextImageCache* texts) const;

    // The last bar a full repaint leaves in the cache, for `bars` bars.
    static int fullCacheThrough(int bars);
    // The first bar the overlay draws.
    static int overlayFrom(int bars, int cachedThrough);
    // Where the overlay from bar `from` can draw within `area`.
    static QRect overlayBand(const QMap<CFormulaKey, RPCFormulaResultCache>& results, int leftMargin, double plotWidth,
                             int barCount, const QRect& area, int from);
    // The text of a value-axis label of panel type `type`.
    static QString axisLabelText(int type, double value);
    // A double to int that never converts a value outside the int range.
    static int clampToInt(double v);
    // The 1-pixel pen of the cache's lines.
    static QPen linePen(const QColor& colour);

private:
    void paintBorder(QPainter* painter, const CChartRenderState& state, const QRect& rect) const;
    // The ground, outline and labels of the value-axis column, kept as an
    // image while what they show stays.
    void paintAxisColumn(QPainter* painter, const QImage& target, const CChartRenderState& state, const QRect& rect,
                         CTextImageCache* texts) const;
    void paintDottedGrid(QPainter* painter, const CChartRenderState& state, int height) const;

    std::unique_ptr<CDrawStyle> style;
    struct AxisColumn;
    std::unique_ptr<AxisColumn> axisColumn;
};

} // namespace QV
