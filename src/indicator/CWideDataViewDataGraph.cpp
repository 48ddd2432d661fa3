// SPDX-License-Identifier: MIT
// Graph rendering into the cache and the coordinate operations.
#include "CWideDataViewData.h"

#include "CSingletonT.h"
#include "ExchangeTime.h"
#include "CUiResource.h"
#include "IndicatorCatalogue.h"
#include "ScopedPainterSave.h"
#include "CValueAxis.h"
#include "text/CTextImageCache.h"

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/locks.hpp>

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

const QString keyAxisFont = QStringLiteral("fnt_graph_axis_text");

QFont fontOf(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getFont(key);
}

int axisFontHeight()
{
    // Read anew on each call, so an axis layout follows the font the resources hold at that
    // moment.
    return QFontMetrics(fontOf(keyAxisFont)).height();
}
} // namespace

void CWideDataViewData::recreateCache()
{
    Lock lock(mutex);
    auto fresh = std::make_shared<CChartCache>();
    fresh->recreate(QSize(qRound(graphRect.width() * cacheRatio), qRound(graphRect.height() * cacheRatio)), cacheRatio);
    cache = std::move(fresh);
    ++picturesShown;
    invalidateFrame();
}

void CWideDataViewData::showPicture(QImage& picture, quint64 version, int cachedThrough)
{
    Lock lock(mutex);
    auto shown = std::make_shared<CChartCache>();
    shown->swapIn(picture, version, cachedThrough);
    cache = std::move(shown);
    ++picturesShown;
    invalidateFrame();
}

bool CWideDataViewData::repaintDueLocked() const
{
    Lock lock(mutex);
    return cache->version() < dueVersion;
}

void CWideDataViewData::invalidateFrame()
{
    Lock lock(mutex);
    if (!published)
        return;
    // What its change bits need, without a share of the series or the
    // picture: a merge would copy the series it shares, and the picture
    // would outlive its replacement.
    auto summary = std::make_shared<CChartFrame>(*published);
    summary->chart.reset();
    summary->state.results.clear();
    summary->ranges.clear();
    previous = std::move(summary);
    std::atomic_store(&published, ChartFramePtr());
}

void CWideDataViewData::dataWillChange()
{
    Lock lock(mutex);
    ++dataVersion;
    invalidateFrame();
    dropParkedFrames();
}

void CWideDataViewData::dropParkedFrames() const
{
    std::vector<ChartFramePtr> gone;
    {
        std::lock_guard<std::mutex> parked(parkedMutex);
        gone.swap(parkedFrames);
    }
}

void CWideDataViewData::releaseFrame(ChartFramePtr& taken) const
{
    boost::unique_lock<boost::recursive_mutex> lock(mutex, boost::try_to_lock);
    if (lock.owns_lock()) {
        taken.reset();
        return;
    }
    std::lock_guard<std::mutex> parked(parkedMutex);
    parkedFrames.push_back(std::move(taken));
}

ChartFramePtr CWideDataViewData::frame() const
{
    // The GUI thread takes the published frame without waiting for a merge.
    if (ChartFramePtr shown = std::atomic_load(&published))
        return shown;
    Lock lock(mutex);
    if (published)
        return published;
    dropParkedFrames();
    auto next = std::make_shared<CChartFrame>();
    next->serial = ++framesBuilt;
    next->chart = cache;
    next->chartSerial = picturesShown;
    next->chartVersion = cache->version();
    next->dataVersion = dataVersion;
    next->repaintDue = repaintDueLocked();
    next->refitDue = needsRefit();
    next->state = renderState();
    next->ranges = series.ranges();
    next->rightMargin = rightMargin;
    next->sessions = sessions;
    next->timeAxis = timeAxis;
    next->changes = CChartFrame::changesBetween(previous.get(), *next);
    // Only its change bits need the one before: its picture may go.
    previous.reset();
    ChartFramePtr shown = std::move(next);
    std::atomic_store(&published, shown);
    return shown;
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
    invalidateFrame();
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
    invalidateFrame();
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
    // The ranges are compared exactly. shownRange only moves when the axis is laid out, so a
    // shared range that has changed since then shows up here as a difference.
    return isRangeExceeded() || shownRange != currentAxisRange();
}

void CWideDataViewData::updateYTicks(const QRect& rect)
{
    Lock lock(mutex);
    invalidateFrame();
    // The labels, the lines and the cross all read this one range until the next layout.
    shownRange = currentAxisRange();
    yTicks = CValueAxis::ticks(shownRange, rect.height(), axisFontHeight());
}

void CWideDataViewData::updateGridX(const QRect& /*rect*/)
{
    Lock lock(mutex);
    invalidateFrame();
    gridX = timeAxis->gridX([this](int bar) { return xAtIndex(bar); });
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
    state.cachedThrough = cache->cachedThrough();
    state.takeTheme();
    return state;
}

void CWideDataViewData::touch()
{
    Lock lock(mutex);
    ++changeVersion;
    invalidateFrame();
}

void CWideDataViewData::rebuildCache(const QRect& /*rect*/)
{
    noteChange(CacheChange::Requested);
}

void CWideDataViewData::repaintLocked(const QRect& rect)
{
    Lock lock(mutex);
    if (rect.isEmpty() || cache->isNull())
        return;
    // Every repaint shows a version of its own, so that the panel sees it.
    touch();
    const CChartRenderState state = renderState();
    // Into a new picture: a frame taken before keeps showing the old one whole.
    QImage picture = CChartCache::newImage(cache->pixelSize(), cacheRatio);
    const int through = renderer.paintCache(picture, state, rect, guiTexts());
    showPicture(picture, changeVersion, through);
}

int CWideDataViewData::fullCacheThrough() const
{
    Lock lock(mutex);
    return CChartRenderer::fullCacheThrough(series.isEmpty() ? 0 : series.maxBarCount());
}

void CWideDataViewData::refreshCache()
{
    noteChange(CacheChange::Requested);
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
    // With the whole area as region nothing is left out, so this call does not take the
    // partial-repaint path.
    drawGraph(painter, area, QRegion(area));
}

void CWideDataViewData::drawGraph(QPainter* painter, const QRect& area, const QRegion& region)
{
    Lock lock(mutex);
    drawGraph(painter, *frame(), area, region);
}

void CWideDataViewData::drawGraph(QPainter* painter, const CChartFrame& frame, const QRect& area, const QRegion& region)
{
    // All it reads is the frame's; the overlay kept inside the picture is
    // painted and copied under its own lock, so that a merge on a service
    // thread never waits for a copy of the chart.
    std::lock_guard<std::mutex> overlay(overlayMutex);
    const CChartRenderState& state = frame.state;
    CChartCache& picture = *frame.chart;
    // A panel too short for a chart shows none: the picture is of an older size.
    if (picture.isNull() || area.isEmpty() || state.graphRect.isEmpty())
        return;
    const QSize shown = state.graphRect.size().boundedTo(area.size());
    const int ratio = static_cast<int>(state.pixelRatio);
    const int n = state.bars;
    const QRect band = n >= 2 ? frame.newestBarsBand(area) : QRect();
    // A partial repaint (a cross-line move) copies the chart with its newest
    // bars from the picture, where they are kept painted in, rather than
    // drawing those bars again.
    if (ratio == state.pixelRatio && ratio >= 1 && area.size() == state.graphRect.size()
        && !QRegion(area).subtracted(region).isEmpty()) {
        if (!picture.hasOverlay(frame.serial, area)) {
            QImage& image = picture.beginOverlay(band.translated(-area.topLeft()), frame.serial, area);
            if (n >= 2) {
                QPainter framePainter(&image);
                framePainter.setRenderHints(painter->renderHints());
                // Drawn where the panel draws them, so the same pixels result;
                // kept inside the band, whose plain pixels the cache keeps.
                framePainter.translate(-area.topLeft());
                framePainter.setClipRect(area & band);
                overlayRenderer.paintOverlay(&framePainter, state, area);
            }
        }
        picture.drawWithOverlay(painter, region & area, area.topLeft());
        return;
    }
    if (ratio == state.pixelRatio && ratio >= 1) {
        // Only the parts being repainted: the copy is the same pixel for pixel.
        picture.drawPlain(painter, region & QRect(area.topLeft(), shown), area.topLeft());
    } else {
        picture.dropOverlay();
        if (shown == state.graphRect.size()) {
            painter->drawImage(area.topLeft(), picture.picture());
        } else {
            const QSize pixels(qRound(shown.width() * state.pixelRatio), qRound(shown.height() * state.pixelRatio));
            painter->drawImage(QRect(area.topLeft(), shown), picture.picture(), QRect(QPoint(0, 0), pixels));
        }
    }
    if (n >= 2 && region.intersects(band)) {
        // The newest bars stay inside the chart, off the legend and time axis.
        UF::ScopedPainterSave saved(painter);
        painter->setClipRect(area, Qt::IntersectClip);
        overlayRenderer.paintOverlay(painter, state, area);
    }
}

void CWideDataViewData::dropFrame()
{
    Lock lock(mutex);
    std::lock_guard<std::mutex> overlay(overlayMutex);
    cache->dropOverlay();
}

QRect CWideDataViewData::newestBarsBand(const QRect& area) const
{
    Lock lock(mutex);
    return frame()->newestBarsBand(area);
}

quint64 CWideDataViewData::cacheStamp() const
{
    Lock lock(mutex);
    return cache->version();
}

bool CWideDataViewData::isOutputHidden(const QString& name) const
{
    Lock lock(mutex);
    // Being in the hash is what hides an output; the stored bool is not looked at.
    return hiddenOutputs.contains(name);
}

void CWideDataViewData::toggleOutputHidden(const QString& name)
{
    Lock lock(mutex);
    dataWillChange();
    if (hiddenOutputs.contains(name))
        hiddenOutputs.remove(name);
    else
        hiddenOutputs.insert(name, true);
    touch();
    noteChange(CacheChange::Visibility);
}

int CWideDataViewData::indexAtX(int x) const
{
    return CChartFrame::indexAtX(leftMargin, plotWidth, barCount, x);
}

int CWideDataViewData::xAtIndex(int index) const
{
    return CChartFrame::xAtIndex(leftMargin, plotWidth, barCount, index);
}

double CWideDataViewData::valueAtY(int y, const QRect& area) const
{
    Lock lock(mutex);
    return frame()->valueAtY(y, area);
}

int CWideDataViewData::yAtIndex(int index, const QRect& area) const
{
    Lock lock(mutex);
    return frame()->yAtIndex(index, area);
}

int CWideDataViewData::maxBarCount() const
{
    Lock lock(mutex);
    return series.maxBarCount();
}

QDateTime CWideDataViewData::timeAtIndex(int index) const
{
    return timeAxis->timeAt(index);
}

QString CWideDataViewData::clockTextAtIndex(int index) const
{
    return timeAxis->clockText(index);
}

QList<CWideDataViewData::LegendItem> CWideDataViewData::legendItems() const
{
    return legendItems(crossIndex);
}

QList<CWideDataViewData::LegendItem> CWideDataViewData::legendItems(int bar) const
{
    Lock lock(mutex);
    return frame()->legendItems(bar);
}

QList<CWideDataViewData::LegendEntry> CWideDataViewData::legendEntries() const
{
    QList<LegendEntry> entries;
    // No lock is taken here: legendItems() holds it while it builds the list, and the loop walks
    // that copy.
    for (const LegendItem& item : legendItems())
        entries.append(qMakePair(item.label, item.value));
    return entries;
}

} // namespace QV
