// SPDX-License-Identifier: MIT
#pragma once
// The value axis of a chart: where its ticks go for a range and a height,
// the text of each label for a panel type, and how the labels and tick lines
// are painted from a render state.
#include <QPair>
#include <QString>
#include <QVector>

class QPainter;
class QRect;

namespace QV {

class CTextImageCache;
struct CChartRenderState;

class CValueAxis
{
public:
    using Range = QPair<double, double>;      // (largest, smallest)
    using Ticks = QVector<QPair<double, int>>; // (value, y)

    // The labels' boxes, right-aligned at their right edge, and room for a
    // glyph's overhang beyond it: no label paints right of the column.
    static constexpr int labelWidth = 48;
    static constexpr int columnWidth = labelWidth + 4;

    // The ticks of `axis` over a chart `height` high, labels `fontHeight`
    // high: an even number of them from the top, one in the middle where
    // there is room for one only or the range is flat.
    static Ticks ticks(const Range& axis, int height, int fontHeight);
    // The text of a label of panel type `type`.
    static QString labelText(int type, double value);
    // The labels, in the left margin. `texts` keeps their layouts between
    // paints; null off the GUI thread.
    static void paintLabels(QPainter* painter, const CChartRenderState& state, CTextImageCache* texts);
    // The solid line of each tick, across the plot of `rect`.
    static void paintTickLines(QPainter* painter, const CChartRenderState& state, const QRect& rect);
};

} // namespace QV
