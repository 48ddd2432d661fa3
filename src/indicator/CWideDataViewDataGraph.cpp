// Graph rendering into the cache and the coordinate operations.
#include "CWideDataViewData.h"

#include "CDrawStyleScale.h"
#include "CSingletonT.h"
#include "ExchangeTime.h"
#include "CUiResource.h"
#include "IndicatorCatalogue.h"
#include "ScopedPainterSave.h"
#include "text/CTextImageCache.h"

#include <boost/thread/lock_guard.hpp>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QThread>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace QV {

namespace {
using Lock = boost::lock_guard<boost::recursive_mutex>;

constexpr double tickSpacingInFonts = 3.2;
const QString keyAxisFont = QStringLiteral("fnt_graph_axis_text");

QFont fontOf(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getFont(key);
}

int axisFontHeight()
{
    return QFontMetrics(fontOf(keyAxisFont)).height();
}
} // namespace

void CWideDataViewData::recreateCache()
{
    cache.recreate(QSize(qRound(graphRect.width() * cacheRatio), qRound(graphRect.height() * cacheRatio)), cacheRatio);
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
    return series.axisRange();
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
    if (UF::CDrawStyleScale::isFlatRange(hi, lo)) {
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
        int s = sessions.at(i).first;
        const int e = sessions.at(i).second;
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

CTextImageCache* CWideDataViewData::guiTexts()
{
    // Laid out once, on the GUI thread only: a text layout holds font engines
    // of the thread that made it.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!axisTexts)
        axisTexts = std::make_shared<CTextImageCache>();
    return axisTexts.get();
}

CChartRenderState CWideDataViewData::renderState() const
{
    Lock lock(mutex);
    CChartRenderState state;
    state.type = type;
    state.results = series.results();
    state.hiddenOutputs = hiddenOutputs;
    state.axis = shownRange;
    state.yTicks = yTicks;
    state.gridX = gridX;
    state.leftMargin = leftMargin;
    state.barCount = barCount;
    state.plotWidth = plotWidth;
    state.graphRect = graphRect;
    state.pixelRatio = cacheRatio;
    state.bars = series.maxBarCount();
    state.cachedThrough = cache.cachedThrough();
    state.takeTheme();
    return state;
}

void CWideDataViewData::touch()
{
    Lock lock(mutex);
    ++changeVersion;
}

void CWideDataViewData::rebuildCache(const QRect& rect)
{
    Lock lock(mutex);
    if (rect.isEmpty() || cache.isNull())
        return;
    // Every repaint shows a version of its own, so that the panel sees it.
    touch();
    const CChartRenderState state = renderState();
    const int through = renderer.paintCache(cache.beginRepaint(), state, rect, guiTexts());
    cache.endRepaint(changeVersion, through);
}

int CWideDataViewData::fullCacheThrough() const
{
    Lock lock(mutex);
    return CChartRenderer::fullCacheThrough(series.isEmpty() ? 0 : series.maxBarCount());
}

void CWideDataViewData::refreshCache()
{
    Lock lock(mutex);
    rebuildCache(graphRect);
}

void CWideDataViewData::drawValueAxis(QPainter* painter, const QRect& /*rect*/)
{
    Lock lock(mutex);
    renderer.paintValueAxis(painter, renderState(), guiTexts());
}

QString CWideDataViewData::axisLabelText(double value) const
{
    return CChartRenderer::axisLabelText(type, value);
}

void CWideDataViewData::drawOutputs(QPainter* painter, const QRect& area, int from, int to, int last)
{
    Lock lock(mutex);
    renderer.paintOutputs(painter, renderState(), area, from, to, last, from, true);
}

void CWideDataViewData::drawGraph(QPainter* painter, const QRect& area)
{
    drawGraph(painter, area, QRegion(area));
}

void CWideDataViewData::drawGraph(QPainter* painter, const QRect& area, const QRegion& region)
{
    Lock lock(mutex);
    // A panel too short for a chart shows none: the cache is of an older size.
    if (cache.isNull() || area.isEmpty() || graphRect.isEmpty())
        return;
    const QSize shown = graphRect.size().boundedTo(area.size());
    const int ratio = static_cast<int>(cacheRatio);
    const int n = series.maxBarCount();
    // A partial repaint (a cross-line move) copies the chart with its newest
    // bars from the cache, where they are kept painted in, rather than
    // drawing those bars again.
    if (ratio == cacheRatio && ratio >= 1 && area.size() == graphRect.size()
        && !QRegion(area).subtracted(region).isEmpty()) {
        if (!cache.hasOverlay(changeVersion, area)) {
            const QRect band = n >= 2 ? overlayBand(area, overlayFrom(n)) : QRect();
            QImage& image = cache.beginOverlay(band.translated(-area.topLeft()), changeVersion, area);
            if (n >= 2) {
                QPainter framePainter(&image);
                framePainter.setRenderHints(painter->renderHints());
                // Drawn where the panel draws them, so the same pixels result;
                // kept inside the band, whose plain pixels the cache keeps.
                framePainter.translate(-area.topLeft());
                framePainter.setClipRect(area & band);
                renderer.paintOverlay(&framePainter, renderState(), area);
            }
        }
        cache.drawWithOverlay(painter, region & area, area.topLeft());
        return;
    }
    if (ratio == cacheRatio && ratio >= 1) {
        // Only the parts being repainted: the copy is the same pixel for pixel.
        cache.drawPlain(painter, region & QRect(area.topLeft(), shown), area.topLeft());
    } else {
        cache.dropOverlay();
        if (shown == graphRect.size()) {
            painter->drawImage(area.topLeft(), cache.picture());
        } else {
            const QSize pixels(qRound(shown.width() * cacheRatio), qRound(shown.height() * cacheRatio));
            painter->drawImage(QRect(area.topLeft(), shown), cache.picture(), QRect(QPoint(0, 0), pixels));
        }
    }
    if (n >= 2 && overlayMeets(region, area, overlayFrom(n))) {
        // The newest bars stay inside the chart, off the legend and time axis.
        UF::ScopedPainterSave state(painter);
        painter->setClipRect(area, Qt::IntersectClip);
        renderer.paintOverlay(painter, renderState(), area);
    }
}

int CWideDataViewData::overlayFrom(int n) const
{
    Lock lock(mutex);
    return CChartRenderer::overlayFrom(n, cache.cachedThrough());
}

void CWideDataViewData::dropFrame()
{
    Lock lock(mutex);
    cache.dropOverlay();
}

// Whether the newest-bar overlay from bar `from` can reach `region`.
bool CWideDataViewData::overlayMeets(const QRegion& region, const QRect& area, int from) const
{
    return region.intersects(overlayBand(area, from));
}

QRect CWideDataViewData::overlayBand(const QRect& area, int from) const
{
    Lock lock(mutex);
    return CChartRenderer::overlayBand(series.results(), leftMargin, plotWidth, barCount, area, from);
}

QRect CWideDataViewData::newestBarsBand(const QRect& area) const
{
    Lock lock(mutex);
    const int n = series.maxBarCount();
    return n >= 2 ? overlayBand(area, overlayFrom(n)) : QRect();
}

quint64 CWideDataViewData::cacheStamp() const
{
    Lock lock(mutex);
    return cache.version();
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
    touch();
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
    const int index = CChartRenderer::clampToInt(((x - leftMargin) + s / 2) / s);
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
    const int x = leftMargin + CChartRenderer::clampToInt(s * index);
    const int right = leftMargin + CChartRenderer::clampToInt(plotWidth - 1);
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
    if (UF::CDrawStyleScale::isFlatRange(hi, lo) || h <= 0)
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
    const auto& results = series.results();
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (!series.ranges().contains(it.key()))
            continue;
        const auto& values = it->result.values;
        if (values.isEmpty() || values.first().size() <= index)
            continue;
        const double v = values.first()[index];
        if (isMissingValue(v))
            return -1;
        // A flat range draws its series at half height, as the painters do.
        if (UF::CDrawStyleScale::isFlatRange(hi, lo))
            return area.top() + CChartRenderer::clampToInt(h / 2);
        return area.top() + CChartRenderer::clampToInt(h - h / (hi - lo) * (v - lo));
    }
    return -1;
}

int CWideDataViewData::maxBarCount() const
{
    Lock lock(mutex);
    return series.maxBarCount();
}

QDateTime CWideDataViewData::timeAtIndex(int index) const
{
    // The bar slots are the exchange's clock, on its trading date.
    const QDate today = UF::ExchangeTime::today();
    if (index < 0 || barCount <= 0)
        return UF::ExchangeTime::at(today, QTime(0, 0));
    int k = std::min(index, barCount - 1);
    for (const auto& session : sessions) {
        const int bars = session.second - session.first + 1;
        if (k < bars) {
            const int minute = session.first + k;
            return UF::ExchangeTime::at(today, QTime(minute / 60, minute % 60));
        }
        k -= bars;
    }
    return UF::ExchangeTime::at(today, QTime(0, 0));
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
    return legendItems(crossIndex);
}

QList<CWideDataViewData::LegendItem> CWideDataViewData::legendItems(int bar) const
{
    Lock lock(mutex);
    QList<LegendItem> items;
    const auto& results = series.results();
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
            int idx = bar;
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
