// SPDX-License-Identifier: MIT
#include "CValueAxis.h"

#include "CChartRenderState.h"
#include "CChartRenderer.h"
#include "CDrawStyleScale.h"
#include "FormatNumber.h"
#include "IndicatorCatalogue.h"
#include "ScopedPainterSave.h"
#include "text/CTextImageCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace QV {

namespace {
// Lays out the ticks of a value axis, words their labels by panel type and paints labels and
// lines. ticks() returns pairs of value and y, from the top down; the two painters read such pairs
// from state.yTicks and take a label's pen and box from its place in that list.
constexpr double tickSpacingInFonts = 3.2;
constexpr double magnitudeThreshold = 100000;
} // namespace

CValueAxis::Ticks CValueAxis::ticks(const Range& axis, int height, int fontHeight)
{
    Ticks ticks;
    const double hi = axis.first;
    const double lo = axis.second;
    // An empty range has one zero line, not a column of equal labels.
    if (UF::CDrawStyleScale::isFlatRange(hi, lo)) {
        ticks.append(qMakePair(0.0, height / 2));
        return ticks;
    }
    // For height 300 and fontHeight 12, 300 / 38.4 is cut to 7 and then made even, 6. A fontHeight
    // of 0 avoids the division and ends in the single label.
    int n = fontHeight > 0 ? static_cast<int>(height / (fontHeight * tickSpacingInFonts)) : 0;
    if (n % 2 != 0)
        n -= 1;
    if (n < 2) {
        // Room for one label: at half height, so it reads the middle of the range.
        ticks.append(qMakePair((hi + lo) / 2, height / 2));
        return ticks;
    }
    // The step is the range over n, not n - 1, so the smallest value gets no tick: hi 10, lo 0, n
    // 4 and height 200 give 10, 7.5, 5 and 2.5 at y 0, 50, 100 and 150.
    for (int i = 0; i < n; ++i)
        ticks.append(qMakePair(hi - i * (hi - lo) / n, (height * i) / n));
    return ticks;
}

QString CValueAxis::labelText(int type, double value)
{
    int flags = FormatPlain;
    // The panel type is asked first, so a percent panel keeps its format however large the value;
    // elsewhere the sign plays no part.
    if (isPercentPanel(type))
        flags = FormatPercent;
    else if (std::fabs(value) - magnitudeThreshold > valueTolerance)
        flags = FormatMagnitude;
    return formatDoubleNumber(value, 2, flags, false, invalidValueText());
}

void CValueAxis::paintLabels(QPainter* painter, const CChartRenderState& state, CTextImageCache* texts)
{
    UF::ScopedPainterSave saved(painter);
    painter->setFont(state.axisFont);
    auto label = [&](const QRect& box, int flags, const QString& text) {
        if (texts)
            texts->drawLine(painter, box, flags, text);
        else
            painter->drawText(box, flags, text);
    };
    const int fh = QFontMetrics(state.axisFont).height();
    const int c = state.yTicks.size();
    for (int i = 0; i < c; ++i) {
        const double v = state.yTicks[i].first;
        const int y = state.yTicks[i].second;
        const QString text = labelText(state.type, v);

        if (c < 2) {
            painter->setPen(state.axisSingle);
            label(QRect(0, y - fh, labelWidth, 2 * fh), Qt::AlignRight | Qt::AlignVCenter, text);
            continue;
        }
        // For c = 6, indexes 0 to 2 take axisRise, 3 takes axisMiddle, and 4 and 5 take axisFall.
        const QColor& colour = i < c / 2 ? state.axisRise : (i > c / 2 ? state.axisFall : state.axisMiddle);
        painter->setPen(colour);
        // The first label hangs below its tick, since a box centred on y 0 would start above the
        // chart; the last stands on its tick.
        if (i == 0)
            label(QRect(0, y, labelWidth, fh), Qt::AlignRight | Qt::AlignTop, text);
        else if (i == c - 1)
            label(QRect(0, y - fh, labelWidth, fh), Qt::AlignRight | Qt::AlignBottom, text);
        else
            label(QRect(0, y - fh, labelWidth, 2 * fh), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

// At one device pixel per pixel a 1-pixel line is filled rather than stroked: the same pixels.
void CValueAxis::paintTickLines(QPainter* painter, const CChartRenderState& state, const QRect& rect)
{
    if (state.pixelRatio != 1.0) {
        painter->setPen(CChartRenderer::linePen(state.grid));
        for (const auto& tick : qAsConst(state.yTicks))
            painter->drawLine(state.leftMargin, tick.second, rect.width(), tick.second);
        return;
    }
    // A QRect made of two points includes both, so equal y values give a height of one pixel.
    for (const auto& tick : qAsConst(state.yTicks))
        painter->fillRect(QRect(QPoint(state.leftMargin, tick.second), QPoint(rect.width(), tick.second)), state.grid);
}

} // namespace QV
