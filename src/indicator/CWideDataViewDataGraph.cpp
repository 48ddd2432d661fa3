// Graph rendering into the cache and the coordinate operations.
#include "CWideDataViewData.h"

#include "CDrawStyle.h"
#include "CDrawStyleScale.h"
#include "CSingletonT.h"
#include "ExchangeTime.h"
#include "CUiResource.h"
#include "FormatNumber.h"
#include "IndicatorCatalogue.h"
#include "ScopedPainterSave.h"
#include "text/CTextImageCache.h"

#include <boost/thread/lock_guard.hpp>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QThread>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace QV {

namespace {
using Lock = boost::lock_guard<boost::recursive_mutex>;

constexpr double epsilon = valueTolerance;
constexpr double tickSpacingInFonts = 3.2;
constexpr int axisLabelWidth = 48;
constexpr double magnitudeThreshold = 100000;
constexpr int plotInsetTop = 3;
constexpr int plotInsetHeight = 5;
// The painters draw through bar `to` + 1, so a cache drawn to n - 3 ends at
// bar n - 2 and the paint-time overlay (to n - 2) adds the newest bar n - 1.
constexpr int newestBarsDrawnOver = 3;

const QString keyBackground = QStringLiteral("ic_clr_realtime_graph_bg");
const QString keyBorder = QStringLiteral("ic_clr_realtime_axis_line_border");
const QString keyGrid = QStringLiteral("ic_clr_realtime_axis_line");
const QString keyAxisFont = QStringLiteral("fnt_graph_axis_text");
const QString keyAxisSingle = QStringLiteral("ic_clr_realtime_axis_text");
const QString keyAxisRise = QStringLiteral("ic_clr_index_default_rise");
const QString keyAxisFall = QStringLiteral("ic_clr_index_default_fall");
const QString keyAxisMiddle = QStringLiteral("ic_clr_realtime_axis_default_text");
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

QColor colorOf(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(key);
}

QFont fontOf(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getFont(key);
}

QPen cachePen(const QString& key)
{
    QPen pen(colorOf(key));
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

int axisFontHeight()
{
    return QFontMetrics(fontOf(keyAxisFont)).height();
}

// A double to int that never converts a value outside the int range.
int clampToInt(double v)
{
    constexpr double lowest = std::numeric_limits<int>::min() / 2;
    constexpr double highest = std::numeric_limits<int>::max() / 2;
    if (!(v == v))
        return 0;
    return static_cast<int>(std::trunc(std::min(highest, std::max(lowest, v))));
}
} // namespace

void CWideDataViewData::recreateCache()
{
    const QSize pixels(qRound(graphRect.width() * cacheRatio), qRound(graphRect.height() * cacheRatio));
    graphCache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    graphCache.setDevicePixelRatio(cacheRatio);
}

void CWideDataViewData::setGraphRect(const QRect& rect)
{
    Lock lock(mutex);
    graphRect = rect;
    // The bar coordinates follow the width even when no chart fits below the
    // legend: the time axis and the cross still use them.
    if (rect.width() > 0) {
        plotWidth = rect.width() - rightMargin - leftMargin;
        updateGridX(graphRect);
    }
    if (rect.width() == 0 || rect.height() == 0)
        return;
    recreateCache();
    updateYTicks(graphRect);
    noteChange(CacheChange::Resize);
}

void CWideDataViewData::setDevicePixelRatio(qreal ratio)
{
    Lock lock(mutex);
    if (!(ratio > 0) || qFuzzyCompare(ratio, cacheRatio))
        return;
    cacheRatio = ratio;
    if (graphRect.width() <= 0 || graphRect.height() <= 0)
        return;
    recreateCache();
    noteChange(CacheChange::PixelRatio);
}

CWideDataViewData::Range CWideDataViewData::axisRange() const
{
    Lock lock(mutex);
    return shownRange;
}

CWideDataViewData::Range CWideDataViewData::currentAxisRange() const
{
    Lock lock(mutex);
    // Without ranges nothing is drawn: the shared range left from a cancelled
    // request must not reach the axis or the cross label.
    if (ranges.isEmpty())
        return qMakePair(0.0, 0.0);
    return qMakePair(std::max(maxValue, 0.0), std::min(minValue, 0.0));
}

bool CWideDataViewData::needsRefit() const
{
    Lock lock(mutex);
    return isRangeExceeded() || shownRange != currentAxisRange();
}

void CWideDataViewData::updateYTicks(const QRect& rect)
{
    Lock lock(mutex);
    yTicks.clear();
    // The labels, the lines and the cross all read this one range until the next layout.
    shownRange = currentAxisRange();
    const Range axis = shownRange;
    const double hi = axis.first;
    const double lo = axis.second;
    // An empty range has one zero line, not a column of equal labels.
    if (CDrawStyleScale::isFlatRange(hi, lo)) {
        yTicks.append(qMakePair(0.0, rect.height() / 2));
        return;
    }
    const int fh = axisFontHeight();
    int n = fh > 0 ? static_cast<int>(rect.height() / (fh * tickSpacingInFonts)) : 0;
    if (n % 2 != 0)
        n -= 1;
    if (n < 2) {
        // Room for one label: at half height, so it reads the middle of the range.
        yTicks.append(qMakePair((hi + lo) / 2, rect.height() / 2));
        return;
    }
    for (int i = 0; i < n; ++i)
        yTicks.append(qMakePair(hi - i * (hi - lo) / n, (rect.height() * i) / n));
}

void CWideDataViewData::updateGridX(const QRect& /*rect*/)
{
    Lock lock(mutex);
    constexpr int gridStepBars = 30;
    gridX.clear();
    int m = 0;
    for (int i = 0; i < sessions.size(); ++i) {
        int s = sessions[i].first;
        const int e = sessions[i].second;
        if (i > 0)
            s -= 1;
        while (e - s > gridStepBars) {
            m += gridStepBars;
            gridX.append(xAtIndex(m));
            s += gridStepBars;
        }
        if (e > s) {
            m += e - s;
            if (i != sessions.size() - 1)
                gridX.append(xAtIndex(m));
        }
    }
}

void CWideDataViewData::rebuildCache(const QRect& rect)
{
    Lock lock(mutex);
    if (rect.isEmpty() || graphCache.isNull())
        return;
    ++cacheVersion;
    QPainter painter;
    if (!painter.begin(&graphCache))
        return;

    painter.fillRect(graphRect, colorOf(keyBackground));
    drawBorder(&painter, rect);

    drawValueAxis(&painter, graphRect);

    QPen dotted = cachePen(keyGrid);
    dotted.setDashPattern({1, 1});
    drawDottedGrid(&painter, dotted, rect.height());

    painter.setPen(cachePen(keyGrid));
    for (const auto& tick : qAsConst(yTicks))
        painter.drawLine(leftMargin, tick.second, rect.width(), tick.second);

    // The newest bar stays out of the cache: a live bar that rewrites it does
    // not repaint the cache, and the old state would show under the new one.
    // drawGraph draws it over the cache at every paint.
    cachedThrough = fullCacheThrough();
    if (cachedThrough >= 0)
        paintOutputs(&painter, rect, 0, cachedThrough - 1, barCount - 1, 0, false);
    painter.end();
    markCacheCurrent();
}

// At one device pixel per pixel the 1-pixel outline is its four edges,
// filled rather than stroked.
int CWideDataViewData::fullCacheThrough() const
{
    Lock lock(mutex);
    const int n = results.isEmpty() ? 0 : maxBarCount();
    return n >= newestBarsDrawnOver ? n - newestBarsDrawnOver + 1 : -1;
}

void CWideDataViewData::drawBorder(QPainter* painter, const QRect& rect)
{
    const QPen pen = cachePen(keyBorder);
    if (cacheRatio != 1.0 || rect.width() < 2 || rect.height() < 2) {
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
void CWideDataViewData::drawDottedGrid(QPainter* painter, const QPen& pen, int height)
{
    if (gridX.isEmpty())
        return;
    const int ratio = static_cast<int>(cacheRatio);
    if (ratio != cacheRatio || ratio < 1) {
        painter->setPen(pen);
        for (int x : qAsConst(gridX))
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
    for (int x : qAsConst(gridX))
        painter->drawImage(QPoint(x - 1, 0), column);
}

void CWideDataViewData::refreshCache()
{
    Lock lock(mutex);
    rebuildCache(graphRect);
}

void CWideDataViewData::drawValueAxis(QPainter* painter, const QRect& /*rect*/)
{
    Lock lock(mutex);
    ScopedPainterSave state(painter);
    painter->setFont(fontOf(keyAxisFont));
    // The same labels come back at every repaint: laid out once, on the GUI
    // thread only (a text layout holds font engines of the thread that made it).
    const QCoreApplication* app = QCoreApplication::instance();
    const bool guiThread = app && QThread::currentThread() == app->thread();
    if (guiThread && !axisTexts)
        axisTexts = std::make_shared<CTextImageCache>();
    auto label = [&](const QRect& box, int flags, const QString& text) {
        if (guiThread)
            axisTexts->drawLine(painter, box, flags, text);
        else
            painter->drawText(box, flags, text);
    };
    const int fh = axisFontHeight();
    const int c = yTicks.size();
    for (int i = 0; i < c; ++i) {
        const double v = yTicks[i].first;
        const int y = yTicks[i].second;
        const QString text = axisLabelText(v);

        if (c < 2) {
            painter->setPen(colorOf(keyAxisSingle));
            label(QRect(0, y - fh, axisLabelWidth, 2 * fh), Qt::AlignRight | Qt::AlignVCenter, text);
            continue;
        }
        const QString& key = i < c / 2 ? keyAxisRise : (i > c / 2 ? keyAxisFall : keyAxisMiddle);
        painter->setPen(colorOf(key));
        if (i == 0)
            label(QRect(0, y, axisLabelWidth, fh), Qt::AlignRight | Qt::AlignTop, text);
        else if (i == c - 1)
            label(QRect(0, y - fh, axisLabelWidth, fh), Qt::AlignRight | Qt::AlignBottom, text);
        else
            label(QRect(0, y - fh, axisLabelWidth, 2 * fh), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

QString CWideDataViewData::axisLabelText(double value) const
{
    int flags = FormatPlain;
    if (isPercentPanel(type))
        flags = FormatPercent;
    else if (std::fabs(value) - magnitudeThreshold > epsilon)
        flags = FormatMagnitude;
    return formatDoubleNumber(value, 2, flags, false, invalidValueText());
}

void CWideDataViewData::drawOutputs(QPainter* painter, const QRect& area, int from, int to, int last)
{
    paintOutputs(painter, area, from, to, last, from, true);
}

void CWideDataViewData::paintOutputs(QPainter* painter, const QRect& area, int from, int to, int last, int textFrom,
                                     bool newestText)
{
    Lock lock(mutex);
    if (!drawStyle)
        return;
    const QRect plot(leftMargin + 1, area.top() + plotInsetTop, static_cast<int>(plotWidth - 2),
                     area.height() - plotInsetHeight);
    // The shared outputs follow the axis, which always includes 0.
    const Range shared = axisRange();

    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        QRect rect = plot;
        const RPCFormulaResultCache& cache = it.value();
        const bool realtimeVolume = it.key().name.contains(realtimeVolumeMark);
        for (int i = 0; i < cache.meta.outputs.size(); ++i) {
            const RPCFormulaOutput& output = cache.meta.outputs[i];
            if (hiddenOutputs.contains(output.name))
                continue;
            Range range = shared;
            if (!IndexBaseData::isNeedYAxis(cache, i)) {
                Range own = range;
                CDrawStyle::calcMaxMin(own.first, own.second, 0, to, cache, i, area);
                range = own;
            }
            CDrawStyle* s = drawStyle;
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

void CWideDataViewData::drawGraph(QPainter* painter, const QRect& area)
{
    drawGraph(painter, area, QRegion(area));
}

void CWideDataViewData::drawGraph(QPainter* painter, const QRect& area, const QRegion& region)
{
    Lock lock(mutex);
    // A panel too short for a chart shows none: the cache is of an older size.
    if (graphCache.isNull() || area.isEmpty() || graphRect.isEmpty())
        return;
    const QSize shown = graphRect.size().boundedTo(area.size());
    const int ratio = static_cast<int>(cacheRatio);
    const int n = maxBarCount();
    // A partial repaint (a cross-line move) copies the chart with its newest
    // bars from a kept frame, rather than drawing those bars again.
    if (ratio == cacheRatio && ratio >= 1 && area.size() == graphRect.size()
        && !QRegion(area).subtracted(region).isEmpty()) {
        const quint64 stamp = frameStamp();
        if (graphFrame.isNull() || stamp != graphFrameStamp) {
            graphFrame = graphCache.copy();
            graphFrame.setDevicePixelRatio(cacheRatio);
            graphFrameStamp = stamp;
            if (n >= 2) {
                QPainter framePainter(&graphFrame);
                framePainter.setRenderHints(painter->renderHints());
                // Drawn where the panel draws them, so the same pixels result.
                framePainter.translate(-area.topLeft());
                framePainter.setClipRect(area);
                paintOutputs(&framePainter, area, overlayFrom(n), n - 2, barCount - 1, cachedThrough + 1, true);
            }
        }
        // One rectangle at a time: a rectangular clip takes the engine's fast copy.
        ScopedPainterSave state(painter);
        for (const QRect& r : region & area) {
            const QRect source = r.translated(-area.topLeft());
            painter->setClipRect(r);
            painter->drawImage(r.topLeft(), graphFrame, QRect(source.topLeft() * ratio, source.size() * ratio));
        }
        return;
    }
    if (ratio == cacheRatio && ratio >= 1) {
        // Only the parts being repainted: the copy is the same pixel for pixel.
        for (const QRect& r : region & QRect(area.topLeft(), shown)) {
            const QRect source = r.translated(-area.topLeft());
            painter->drawImage(r.topLeft(), graphCache, QRect(source.topLeft() * ratio, source.size() * ratio));
        }
    } else if (shown == graphRect.size()) {
        painter->drawImage(area.topLeft(), graphCache);
    } else {
        const QSize pixels(qRound(shown.width() * cacheRatio), qRound(shown.height() * cacheRatio));
        painter->drawImage(QRect(area.topLeft(), shown), graphCache, QRect(QPoint(0, 0), pixels));
    }
    if (n >= 2 && overlayMeets(region, area, overlayFrom(n))) {
        // The newest bars stay inside the chart, off the legend and time axis.
        ScopedPainterSave state(painter);
        painter->setClipRect(area, Qt::IntersectClip);
        // Texts the cache holds are not drawn again: antialiased twice they look bold.
        paintOutputs(painter, area, overlayFrom(n), n - 2, barCount - 1, cachedThrough + 1, true);
    }
}

// The first bar the overlay draws: the newest bars, and every bar after the
// last one the cache holds, should bars have arrived since it was painted
// (under a fast feed the cache is repainted at most once per update event).
int CWideDataViewData::overlayFrom(int n) const
{
    return std::max(0, std::min(n - newestBarsDrawnOver, cachedThrough - 1));
}

// What the newest-bar overlay draws from: the cache and the newest bars.
quint64 CWideDataViewData::frameStamp() const
{
    quint64 h = cacheVersion * 1000003u + static_cast<quint64>(cachedThrough + 2);
    auto mix = [&h](quint64 v) { h = (h ^ v) * 0x100000001b3ull; };
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const RPCFormulaResult& r = it->result;
        mix(static_cast<quint64>(r.times.size()));
        for (int s = 0; s < r.values.size(); ++s) {
            const QVector<double>& series = r.values[s];
            mix(static_cast<quint64>(series.size()));
            for (int k = std::max(0, static_cast<int>(series.size()) - newestBarsDrawnOver - 1); k < series.size(); ++k) {
                quint64 bits = 0;
                std::memcpy(&bits, &series[k], sizeof bits);
                mix(bits);
            }
            if (s < r.texts.size()) {
                const QVector<QString>& texts = r.texts[s];
                for (int k = std::max(0, static_cast<int>(texts.size()) - newestBarsDrawnOver - 1); k < texts.size(); ++k)
                    mix(qHash(texts[k]));
            }
        }
    }
    return h;
}

void CWideDataViewData::dropFrame()
{
    Lock lock(mutex);
    graphFrame = QImage();
}

// Whether the newest-bar overlay from bar `from` can reach `region`: bars
// are drawn about their x, a few pixels wide; texts may lie anywhere.
bool CWideDataViewData::overlayMeets(const QRegion& region, const QRect& area, int from) const
{
    return region.intersects(overlayBand(area, from));
}

// Where the newest-bar overlay from bar `from` can draw: bars are drawn about
// their x, a few pixels wide; texts may lie anywhere.
QRect CWideDataViewData::overlayBand(const QRect& area, int from) const
{
    Lock lock(mutex);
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

QRect CWideDataViewData::newestBarsBand(const QRect& area) const
{
    Lock lock(mutex);
    const int n = maxBarCount();
    return n >= 2 ? overlayBand(area, overlayFrom(n)) : QRect();
}

quint64 CWideDataViewData::cacheStamp() const
{
    Lock lock(mutex);
    return cacheVersion;
}

bool CWideDataViewData::isOutputHidden(const QString& name) const
{
    Lock lock(mutex);
    return hiddenOutputs.contains(name);
}

void CWideDataViewData::toggleOutputHidden(const QString& name)
{
    Lock lock(mutex);
    if (hiddenOutputs.contains(name))
        hiddenOutputs.remove(name);
    else
        hiddenOutputs.insert(name, true);
}

double CWideDataViewData::barStep() const
{
    if (barCount <= 1)
        return 0;
    return (plotWidth - 2) / (barCount - 1);
}

int CWideDataViewData::indexAtX(int x) const
{
    const double s = barStep();
    // Too narrow for one pixel per bar: everything is bar 0.
    if (!(s > 0))
        return 0;
    const int index = clampToInt(((x - leftMargin) + s / 2) / s);
    if (index < 0)
        return 0;
    if (index >= barCount)
        return barCount - 1;
    return index;
}

int CWideDataViewData::xAtIndex(int index) const
{
    const double s = barStep();
    if (!(s > 0))
        return leftMargin;
    const int x = leftMargin + clampToInt(s * index);
    const int right = leftMargin + clampToInt(plotWidth - 1);
    return std::min(std::max(x, leftMargin), right);
}

double CWideDataViewData::valueAtY(int y, const QRect& area) const
{
    Lock lock(mutex);
    const Range axis = axisRange();
    const double hi = axis.first;
    const double lo = axis.second;
    const double h = area.height();
    const double d = y - area.top();
    if (CDrawStyleScale::isFlatRange(hi, lo) || h <= 0)
        return lo;
    return (h - d) * (hi - lo) / h + lo;
}

int CWideDataViewData::yAtIndex(int index, const QRect& area) const
{
    Lock lock(mutex);
    if (index < 0)
        return -1;
    const Range axis = axisRange();
    const double hi = axis.first;
    const double lo = axis.second;
    const double h = area.height();
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (!ranges.contains(it.key()))
            continue;
        const auto& values = it->result.values;
        if (values.isEmpty() || values.first().size() <= index)
            continue;
        const double v = values.first()[index];
        if (isMissingValue(v))
            return -1;
        // A flat range draws its series at half height, as the painters do.
        if (CDrawStyleScale::isFlatRange(hi, lo))
            return area.top() + clampToInt(h / 2);
        return area.top() + clampToInt(h - h / (hi - lo) * (v - lo));
    }
    return -1;
}

int CWideDataViewData::maxBarCount() const
{
    Lock lock(mutex);
    int n = 0;
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        n = std::max(n, static_cast<int>(it->result.times.size()));
    return n;
}

QDateTime CWideDataViewData::timeAtIndex(int index) const
{
    // The bar slots are the exchange's clock, on its trading date.
    const QDate today = ExchangeTime::today();
    if (index < 0 || barCount <= 0)
        return ExchangeTime::at(today, QTime(0, 0));
    int k = std::min(index, barCount - 1);
    for (const auto& session : sessions) {
        const int bars = session.second - session.first + 1;
        if (k < bars) {
            const int minute = session.first + k;
            return ExchangeTime::at(today, QTime(minute / 60, minute % 60));
        }
        k -= bars;
    }
    return ExchangeTime::at(today, QTime(0, 0));
}

QString CWideDataViewData::clockTextAtIndex(int index) const
{
    int minute = 0;
    if (index >= 0 && barCount > 0) {
        int k = std::min(index, barCount - 1);
        for (const auto& session : sessions) {
            const int bars = session.second - session.first + 1;
            if (k < bars) {
                minute = session.first + k;
                break;
            }
            k -= bars;
        }
    }
    constexpr int minutesPerDay = 24 * 60;
    if (minute < 0 || minute >= minutesPerDay)
        return QString(); // as an invalid clock time prints
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, zero).arg(minute % 60, 2, 10, zero);
}

QList<CWideDataViewData::LegendItem> CWideDataViewData::legendItems() const
{
    Lock lock(mutex);
    QList<LegendItem> items;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const RPCFormulaResultCache& cache = it.value();
        const RPCFormulaResult& r = cache.result;
        for (int i = 0; i < cache.meta.outputs.size(); ++i) {
            const RPCFormulaOutput& output = cache.meta.outputs[i];
            if (output.columns.isEmpty())
                continue;
            const int c = output.columns.first();
            if (c < 0 || c >= r.columnKinds.size() || c >= r.columnSeries.size())
                continue;
            const int s = r.columnSeries[c];
            if (s < 0 || s >= r.values.size())
                continue;
            int idx = crossIndex;
            if (idx < 0 || idx >= r.times.size())
                idx = r.times.size() - 1;
            if (idx < 0 || r.values[s].size() <= idx)
                continue;
            LegendItem item;
            item.name = output.name;
            item.label = QStringLiteral("%1: ").arg(output.name);
            item.value = r.values[s][idx];
            item.output = i;
            item.color = i < cache.meta.colors.size() ? cache.meta.colors[i] : 0;
            items.append(item);
        }
    }
    return items;
}

QList<CWideDataViewData::LegendEntry> CWideDataViewData::legendEntries() const
{
    QList<LegendEntry> entries;
    for (const LegendItem& item : legendItems())
        entries.append(qMakePair(item.label, item.value));
    return entries;
}

} // namespace QV
