// SPDX-License-Identifier: MIT
// Painting the chart from a render state: the cache and the newest bars.
#include "CChartRenderer.h"

#include "CDrawStyle.h"
#include "FormatNumber.h"
#include "IndexBaseData.h"
#include "IndicatorCatalogue.h"
#include "ScopedPainterSave.h"
#include "CValueAxis.h"
#include "text/CTextImageCache.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace QV {

namespace {
using Range = CChartRenderState::Range;

constexpr int plotInsetTop = 3;
constexpr int plotInsetHeight = 5;
// The painters draw through bar `to` + 1, so a cache drawn to n - 3 ends at
// bar n - 2 and the paint-time overlay (to n - 2) adds the newest bar n - 1.
constexpr int newestBarsDrawnOver = 3;

const QString keyArrowImage = QStringLiteral("ic_img_arrow_up");
const QString realtimeVolumeMark = QStringLiteral("REALTIMEVOL");

enum StyleCode {
    StyleLine = 0,
    StyleCircleDot = 1,
    StyleColorStick = 2,
    StyleDotLine = 4,
    StyleDashDotLine = 5,
    StyleDotLine2 = 6,
    StyleDotLine3 = 8,
    StyleVolStick = 10,
    StyleKLine = 12,
    StyleText = 13,
    StyleVertSolid = 14,
    StyleVertDot = 15,
    StyleVertDot2 = 16,
    StyleVertDashDot = 17,
    StyleVertDashDotDot = 18,
    StyleVertSolid2 = 19,
    StyleIcon = 26,
    StyleLine2 = 27,
    StyleNumber = 28,
    StyleTextEx = 31,
    StyleStickKLine = 36,
    StyleBoolLine = 37,
    StyleVolStickBase = 40,
    StyleSegmentLine = 41,
    StyleStackVolStick = 42,
};

QPen cachePen(const QColor& colour)
{
    return CChartRenderer::linePen(colour);
}

} // namespace

QPen CChartRenderer::linePen(const QColor& colour)
{
    QPen pen(colour);
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

int CChartRenderer::clampToInt(double v)
{
    constexpr double lowest = std::numeric_limits<int>::min() / 2;
    constexpr double highest = std::numeric_limits<int>::max() / 2;
    if (!(v == v))
        return 0;
    return static_cast<int>(std::trunc(std::min(highest, std::max(lowest, v))));
}

struct CChartRenderer::AxisColumn
{
    QVector<qint64> key;
    QFont font;
    QImage image;
};

CChartRenderer::CChartRenderer()
    : style(new CDrawStyle)
    , axisColumn(new AxisColumn)
{
}

CChartRenderer::~CChartRenderer() = default;

int CChartRenderer::fullCacheThrough(int bars)
{
    return bars >= newestBarsDrawnOver ? bars - newestBarsDrawnOver + 1 : -1;
}

// The newest bars, and every bar after the last one the cache holds, should
// bars have arrived since it was painted (under a fast feed the cache is
// repainted at most once per update event).
int CChartRenderer::overlayFrom(int bars, int cachedThrough)
{
    return std::max(0, std::min(bars - newestBarsDrawnOver, cachedThrough - 1));
}

// Bars are drawn about their x, a few pixels wide; texts may lie anywhere.
QRect CChartRenderer::overlayBand(const QMap<CFormulaKey, RPCFormulaResultCache>& results, int leftMargin,
                                  double plotWidth, int barCount, const QRect& area, int from)
{
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        for (const RPCFormulaOutput& output : it->meta.outputs) {
            if (output.style == StyleText || output.style == StyleNumber || output.style == StyleTextEx)
                return area;
        }
    }
    constexpr double barReach = 8; // sticks, dots and icons either side of their bar
    const int plotLeft = leftMargin + 1;
    const double step = static_cast<double>(static_cast<int>(plotWidth - 2)) / std::max(barCount - 1, 1);
    const int left = clampToInt(std::floor(plotLeft + from * step - barReach - 2 * std::fabs(step)));
    return QRect(QPoint(std::max(left, area.left()), area.top()), area.bottomRight());
}

QString CChartRenderer::axisLabelText(int type, double value)
{
    return CValueAxis::labelText(type, value);
}

int CChartRenderer::paintCache(QImage& image, const CChartRenderState& state, const QRect& rect,
                               CTextImageCache* texts) const
{
    QPainter painter;
    if (!painter.begin(&image))
        return -1;
    // A rectangular clip lets the engine write line pixels straight in
    // rather than blend them: the same pixels, in half the time.
    painter.setClipRect(QRect(QPoint(0, 0), state.graphRect.size()));

    painter.fillRect(state.graphRect, state.background);
    paintBorder(&painter, state, rect);
    paintAxisColumn(&painter, image, state, rect, texts);
    paintDottedGrid(&painter, state, rect.height());

    CValueAxis::paintTickLines(&painter, state, rect);

    // The newest bar stays out of the cache: a live bar that rewrites it does
    // not repaint the cache, and the old state would show under the new one.
    // The overlay draws it over the cache at every paint.
    const int through = fullCacheThrough(state.results.isEmpty() ? 0 : state.bars);
    if (through >= 0)
        paintOutputs(&painter, state, rect, 0, through - 1, state.barCount - 1, 0, false);
    painter.end();
    return through;
}

void CChartRenderer::paintOverlay(QPainter* painter, const CChartRenderState& state, const QRect& area) const
{
    const int n = state.bars;
    if (n < 2)
        return;
    // Texts the cache holds are not drawn again: antialiased twice they look bold.
    paintOutputs(painter, state, area, overlayFrom(n, state.cachedThrough), n - 2, state.barCount - 1,
                 state.cachedThrough + 1, true);
}

// At one device pixel per pixel the 1-pixel outline is its four edges,
// filled rather than stroked.
void CChartRenderer::paintBorder(QPainter* painter, const CChartRenderState& state, const QRect& rect) const
{
    const QPen pen = cachePen(state.border);
    if (state.pixelRatio != 1.0 || rect.width() < 2 || rect.height() < 2) {
        painter->setPen(pen);
        painter->drawRect(0, 0, rect.width() - 1, rect.height() - 1);
        return;
    }
    const QColor colour = pen.color();
    const int right = rect.width() - 1;
    const int bottom = rect.height() - 1;
    painter->fillRect(QRect(0, 0, rect.width(), 1), colour);
    painter->fillRect(QRect(0, bottom, rect.width(), 1), colour);
    painter->fillRect(QRect(0, 1, 1, bottom - 1), colour);
    painter->fillRect(QRect(right, 1, 1, bottom - 1), colour);
}

// Every dotted line runs from the top, so all are alike: one is dashed and
// the others are copies of it (a dashed pen is slow), at whole-pixel ratios.
void CChartRenderer::paintDottedGrid(QPainter* painter, const CChartRenderState& state, int height) const
{
    if (state.gridX.isEmpty())
        return;
    QPen pen = cachePen(state.grid);
    pen.setDashPattern({1, 1});
    const int ratio = static_cast<int>(state.pixelRatio);
    if (ratio != state.pixelRatio || ratio < 1) {
        painter->setPen(pen);
        for (int x : qAsConst(state.gridX))
            painter->drawLine(x, 0, x, height);
        return;
    }
    constexpr int columnWidth = 3; // the line and a pixel either side
    QImage column(QSize(columnWidth, height + 1) * ratio, QImage::Format_ARGB32_Premultiplied);
    column.setDevicePixelRatio(ratio);
    column.fill(Qt::transparent);
    {
        QPainter p(&column);
        p.setRenderHints(painter->renderHints());
        p.setPen(pen);
        p.drawLine(1, 0, 1, height);
    }
    for (int x : qAsConst(state.gridX))
        painter->drawImage(QPoint(x - 1, 0), column);
}

// The labels change with the axis, the size and the theme only, and most
// repaints are for new data: their column is painted once and copied, pixel
// for pixel at whole ratios, while those stay.
void CChartRenderer::paintAxisColumn(QPainter* painter, const QImage& target, const CChartRenderState& state,
                                     const QRect& rect, CTextImageCache* texts) const
{
    const qreal ratio = state.pixelRatio;
    const QRect column(0, 0, qMin(CValueAxis::columnWidth, rect.width()), rect.height());
    if (ratio < 1 || ratio != std::floor(ratio) || target.devicePixelRatio() != ratio || column.isEmpty()) {
        paintValueAxis(painter, state, texts);
        return;
    }
    QVector<qint64> key{rect.width(), rect.height(), state.type, qRound64(ratio), target.format(),
                        target.dotsPerMeterX(), target.dotsPerMeterY(), state.background.rgba(), state.border.rgba(),
                        state.axisSingle.rgba(), state.axisRise.rgba(), state.axisFall.rgba(),
                        state.axisMiddle.rgba()};
    for (const auto& tick : state.yTicks) {
        qint64 bits = 0;
        std::memcpy(&bits, &tick.first, sizeof bits);
        key << bits << tick.second;
    }
    AxisColumn& kept = *axisColumn;
    if (kept.image.isNull() || kept.key != key || kept.font != state.axisFont) {
        QImage image(column.size() * ratio, target.format());
        image.setDevicePixelRatio(ratio);
        image.setDotsPerMeterX(target.dotsPerMeterX());
        image.setDotsPerMeterY(target.dotsPerMeterY());
        QPainter p;
        if (!p.begin(&image)) {
            paintValueAxis(painter, state, texts);
            return;
        }
        // What the cache has under the labels, then the labels: the same
        // operations as painting them in place.
        p.setClipRect(column);
        p.fillRect(state.graphRect, state.background);
        paintBorder(&p, state, rect);
        paintValueAxis(&p, state, texts);
        p.end();
        kept.image = image;
        kept.key = key;
        kept.font = state.axisFont;
    }
    painter->drawImage(column.topLeft(), kept.image);
}

void CChartRenderer::paintValueAxis(QPainter* painter, const CChartRenderState& state, CTextImageCache* texts) const
{
    CValueAxis::paintLabels(painter, state, texts);
}

void CChartRenderer::paintOutputs(QPainter* painter, const CChartRenderState& state, const QRect& area, int from,
                                  int to, int last, int textFrom, bool newestText) const
{
    const QRect plot(state.leftMargin + 1, area.top() + plotInsetTop, static_cast<int>(state.plotWidth - 2),
                     area.height() - plotInsetHeight);
    // The shared outputs follow the axis, which always includes 0.
    const CChartRenderState::Range shared = state.axis;

    for (auto it = state.results.cbegin(); it != state.results.cend(); ++it) {
        QRect rect = plot;
        const RPCFormulaResultCache& cache = it.value();
        const bool realtimeVolume = it.key().name.contains(realtimeVolumeMark);
        for (int i = 0; i < cache.meta.outputs.size(); ++i) {
            const RPCFormulaOutput& output = cache.meta.outputs[i];
            if (state.hiddenOutputs.contains(output.name))
                continue;
            Range range = shared;
            if (!IndexBaseData::isNeedYAxis(cache, i)) {
                Range own = range;
                CDrawStyle::calcMaxMin(own.first, own.second, 0, to, cache, i, area);
                range = own;
            }
            CDrawStyle* s = style.get();
            switch (output.style) {
            case StyleLine:
            case StyleLine2:
                s->drawSimpleLine(painter, rect, cache, range, Qt::SolidLine, i, from, to, last, 1, true, false, 1.0, false, true);
                break;
            case StyleDotLine:
            case StyleDotLine2:
            case StyleDotLine3:
                s->drawSimpleLine(painter, rect, cache, range, Qt::DotLine, i, from, to, last, 1, false, false, 1.0, false, false);
                break;
            case StyleDashDotLine:
                s->drawSimpleLine(painter, rect, cache, range, Qt::DashDotLine, i, from, to, last, 1, false, false, 1.0, false, false);
                break;
            case StyleCircleDot:
                s->drawCircleDot(painter, rect, cache, range, i, from, to, 1, true, last, true);
                break;
            case StyleColorStick:
                s->drawColorStick(painter, rect, cache, range, Qt::SolidLine, i, from, to, 1, true, last, realtimeVolume, true);
                break;
            case StyleVolStick:
                s->drawVolStick(painter, rect, cache, range, i, from, to, 1, false, true, last, 0.0, true);
                break;
            case StyleVolStickBase:
                s->drawVolStick(painter, rect, cache, range, i, from, to, 1, false, true, last, 1.0, false);
                break;
            case StyleKLine:
                s->drawKLine(painter, rect, cache, range, i, from, to, last, 1, 60, false, 1.0, 2);
                break;
            case StyleText:
                s->drawText(painter, rect, cache, range, i, textFrom, to, 1, last);
                break;
            case StyleVertSolid:
            case StyleVertSolid2:
                s->drawVertLine(painter, rect, cache, range, Qt::SolidLine, i, from, to, 1, last);
                break;
            case StyleVertDot:
            case StyleVertDot2:
                s->drawVertLine(painter, rect, cache, range, Qt::DotLine, i, from, to, 1, last);
                break;
            case StyleVertDashDot:
                s->drawVertLine(painter, rect, cache, range, Qt::DashDotLine, i, from, to, 1, last);
                break;
            case StyleVertDashDotDot:
                s->drawVertLine(painter, rect, cache, range, Qt::DashDotDotLine, i, from, to, 1, last);
                break;
            case StyleBoolLine:
                s->drawBoolLine(painter, rect, cache, range, Qt::SolidLine, i, from, to, 1, last);
                break;
            case StyleIcon:
                s->drawIcon(painter, rect, keyArrowImage, range, cache, from, to, i, 1, last);
                break;
            case StyleNumber:
                s->drawNumber(painter, rect, range, cache, textFrom, to, i, 1, false, last);
                break;
            case StyleStickKLine:
                s->drawStickKline(painter, rect, range, cache, from, to, i, 1, false, last);
                break;
            case StyleTextEx:
                // Labels the newest bar only, so it belongs to the overlay.
                if (newestText)
                    s->drawTextEx(painter, rect, cache, range, i, 1, last);
                break;
            case StyleSegmentLine:
                s->drawSegmentLine(painter, rect, cache, range, i, from, to, last, 1, false);
                break;
            case StyleStackVolStick:
                s->drawStackVolstick(painter, rect, cache, range, i, from, to, 1, true, last, true);
                break;
            default:
                break; // no painter for this style
            }
        }
    }
}


} // namespace QV
