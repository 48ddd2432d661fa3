// SPDX-License-Identifier: MIT
#include "CChartCache.h"

#ifdef Q_OS_UNIX
#include "CChartPixelPool.h"
#endif

#include "ScopedPainterSave.h"

#include <QPainter>

#include <cstring>
#include <new>


namespace QV {

namespace {
constexpr QImage::Format cacheFormat = QImage::Format_RGB32;
constexpr int bytesPerPixel = 4;

// Draws `rects` of `source` 1:1, each from `sourceOrigin` + its offset to `origin`.
void drawPixels(QPainter* painter, const QImage& source, const QRegion& rects, const QPoint& origin,
                const QPoint& sourceOrigin, int ratio)
{
    for (const QRect& r : rects) {
        // Target rectangles are logical, source rectangles are device pixels. With origin x 10,
        // source origin x 50 and ratio 2, a target at x 70 reads from (70 - 10 - 50) * 2 = 20.
        const QRect from = r.translated(-origin - sourceOrigin);
        painter->drawImage(r.topLeft(), source, QRect(from.topLeft() * ratio, from.size() * ratio));
    }
}
} // namespace

#ifdef Q_OS_UNIX
namespace {
// The image's cleanup callback receives one pointer, while munmap needs both the address and the
// length.
struct MappedPixels
{
    void* data;
    size_t length;
};

void returnPixels(void* info)
{
    auto* pixels = static_cast<MappedPixels*>(info);
    CChartPixelPool::instance().give(pixels->data, pixels->length);
    delete pixels;
}

// A chart image is repainted into a new one off the GUI thread: from the heap,
// each freed one raises the C library's mmap threshold past its size and later
// ones stay resident behind smaller blocks. Blocks of their own go back whole,
// through the pool that keeps a spare or two for the next repaint.
QImage mappedImage(const QSize& pixels, bool cleared)
{
    if (pixels.isEmpty())
        return QImage();
    const int bytesPerLine = pixels.width() * bytesPerPixel;
    const size_t length = size_t(bytesPerLine) * size_t(pixels.height());
    CChartPixelPool& pool = CChartPixelPool::instance();
    bool reused = false;
    void* data = pool.take(length, &reused);
    if (!data)
        return QImage(pixels, cacheFormat);
    auto* info = new (std::nothrow) MappedPixels{data, length};
    if (!info) {
        pool.give(data, length);
        return QImage(pixels, cacheFormat);
    }
    if (cleared && reused)
        std::memset(data, 0, length);
    return QImage(static_cast<uchar*>(data), pixels.width(), pixels.height(), bytesPerLine, cacheFormat, returnPixels,
                  info);
}
} // namespace
#endif

namespace {
QImage chartImage(const QSize& pixels, qreal ratio, bool cleared)
{
#ifdef Q_OS_UNIX
    QImage picture = mappedImage(pixels, cleared);
#else
    Q_UNUSED(cleared);
    QImage picture(pixels, cacheFormat);
#endif
    picture.setDevicePixelRatio(ratio);
    return picture;
}
} // namespace

QImage CChartCache::newImage(const QSize& pixels, qreal ratio)
{
    return chartImage(pixels, ratio, false);
}

void CChartCache::recreate(const QSize& size, qreal ratio)
{
    // Shown as it is until painted: none of an earlier picture's pixels.
    image = chartImage(size, ratio, true);
    shownVersion = 0;
    // The kept pixels are of the old image.
    band = QImage();
    overlaid = false;
}

QImage CChartCache::backBuffer() const
{
    return newImage(image.size(), image.devicePixelRatio());
}

QImage& CChartCache::beginRepaint()
{
    band = QImage();
    overlaid = false;
    return image;
}

void CChartCache::endRepaint(quint64 version, int cachedThrough)
{
    shownVersion = version;
    through = cachedThrough;
}

void CChartCache::swapIn(QImage& picture, quint64 version, int cachedThrough)
{
    // Only the image handles are exchanged, no pixels are copied.
    image.swap(picture);
    band = QImage();
    overlaid = false;
    endRepaint(version, cachedThrough);
}

bool CChartCache::hasOverlay(quint64 version, const QRect& area) const
{
    return overlaid && overlayVersion == version && overlayArea == area;
}

QRect CChartCache::devicePixels(const QRect& rect) const
{
    // At ratio 2 the rectangle at (10, 5) of 30 x 20 becomes (20, 10) of 60 x 40.
    const int ratio = static_cast<int>(image.devicePixelRatio());
    return QRect(rect.topLeft() * ratio, rect.size() * ratio);
}

QImage& CChartCache::beginOverlay(const QRect& bandInChart, quint64 version, const QRect& area)
{
    // The old overlay has to go first, or its pixels would be saved as if they belonged to the
    // plain chart.
    dropOverlay();
    const qreal ratio = image.devicePixelRatio();
    // The band is clipped to the image because restoreBand() copies raw rows and checks no bounds.
    const QRect chart(QPoint(0, 0), QSize(qRound(image.width() / ratio), qRound(image.height() / ratio)));
    bandRect = bandInChart & chart;
    // A null rectangle would copy the whole image.
    if (!bandRect.isEmpty()) {
        band = image.copy(devicePixels(bandRect));
        band.setDevicePixelRatio(ratio);
    }
    // Set even when the clipped band is empty: hasOverlay() then still answers true, and the
    // restoring steps skip the null band.
    overlaid = true;
    overlayVersion = version;
    overlayArea = area;
    return image;
}

void CChartCache::restoreBand(QImage& target) const
{
    const QRect pixels = devicePixels(bandRect);
    const size_t rowBytes = static_cast<size_t>(band.width()) * bytesPerPixel;
    for (int y = 0; y < band.height(); ++y)
        std::memcpy(target.scanLine(pixels.top() + y) + pixels.left() * bytesPerPixel, band.constScanLine(y), rowBytes);
}

void CChartCache::dropOverlay()
{
    if (overlaid && !band.isNull())
        restoreBand(image);
    band = QImage();
    overlaid = false;
}

void CChartCache::drawPlain(QPainter* painter, const QRegion& region, const QPoint& origin) const
{
    const int ratio = static_cast<int>(image.devicePixelRatio());
    if (!overlaid) {
        drawPixels(painter, image, region, origin, QPoint(0, 0), ratio);
        return;
    }
    // Under the overlay the kept pixels stand in for the image's.
    const QRegion under = region & bandRect.translated(origin);
    // The region is split so that no pixel is drawn twice: outside the band from the image, inside
    // it from the kept pixels, whose first pixel lies at the band's top left.
    drawPixels(painter, image, region.subtracted(under), origin, QPoint(0, 0), ratio);
    drawPixels(painter, band, under, origin, bandRect.topLeft(), ratio);
}

void CChartCache::drawWithOverlay(QPainter* painter, const QRegion& region, const QPoint& origin) const
{
    const int ratio = static_cast<int>(image.devicePixelRatio());
    // One rectangle at a time: a rectangular clip takes the engine's fast copy.
    UF::ScopedPainterSave state(painter);
    for (const QRect& r : region) {
        const QRect source = r.translated(-origin);
        painter->setClipRect(r);
        painter->drawImage(r.topLeft(), image, QRect(source.topLeft() * ratio, source.size() * ratio));
    }
}

QImage CChartCache::plainCopy() const
{
    // A deep copy, so putting the band back below leaves the overlay in the held image.
    QImage copy = image.copy();
    if (overlaid && !band.isNull())
        restoreBand(copy);
    return copy;
}

} // namespace QV
