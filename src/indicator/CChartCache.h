// SPDX-License-Identifier: MIT
#pragma once
// The chart cache of an indicator panel: one image and the version of the
// data object's state it shows.
//
// For partial repaints the image also carries the newest bars painted in (the
// overlay), keyed by the version they were painted from; the pixels the
// overlay covered are kept aside so that the plain cache can be drawn and the
// overlay painted again without a second full image.
//
// Painted on service threads too: an image, never a pixmap. Not locked
// itself: its owner's mutex guards it.
#include <QImage>
#include <QRect>
#include <QRegion>

class QPainter;

namespace QV {

class CChartCache
{
public:
    bool isNull() const { return image.isNull(); }
    QSize pixelSize() const { return image.size(); }
    // A new, unpainted image of `size` at `ratio`: it shows nothing yet.
    void recreate(const QSize& size, qreal ratio);
    // A new image of the same size and ratio, for a repaint off the mutex.
    QImage backBuffer() const;
    // An image of the cache's format for a repaint that covers all of it: its
    // pixels may be those of an earlier picture. Opaque, so that the panel's
    // copies of it are plain blits rather than blends.
    static QImage newImage(const QSize& pixels, qreal ratio);

    // The version of the state the plain cache shows (0: none), and the last
    // bar it holds.
    quint64 version() const { return shownVersion; }
    int cachedThrough() const { return through; }

    // For a repaint in place: the overlay goes, since all of it is painted over.
    QImage& beginRepaint();
    void endRepaint(quint64 version, int cachedThrough);
    // Puts a picture painted off the mutex in place; `picture` receives the
    // older one, for the caller to free once the mutex is released.
    void swapIn(QImage& picture, quint64 version, int cachedThrough);

    // Whether the image carries the overlay of `version` for `area`.
    bool hasOverlay(quint64 version, const QRect& area) const;
    // Takes the overlay out and sets aside the pixels under `band` (chart
    // coordinates) for a new one, of `version` for `area`; answers the image
    // to paint it into.
    QImage& beginOverlay(const QRect& band, quint64 version, const QRect& area);

    // Draws the plain cache (without the overlay) of `region` (chart
    // coordinates) at `origin`, pixel for pixel at whole-pixel ratios.
    void drawPlain(QPainter* painter, const QRegion& region, const QPoint& origin) const;
    // Draws the image with the overlay painted in.
    void drawWithOverlay(QPainter* painter, const QRegion& region, const QPoint& origin) const;
    // The image itself; without the overlay after dropOverlay().
    const QImage& picture() const { return image; }
    // A copy of the plain cache.
    QImage plainCopy() const;
    // Takes the overlay out: only the plain cache is kept.
    void dropOverlay();

private:
    QRect devicePixels(const QRect& rect) const;
    void restoreBand(QImage& target) const;

    QImage image;
    quint64 shownVersion = 0;
    int through = -1;
    // The overlay: the pixels it covers as the plain cache has them.
    QImage band;
    QRect bandRect; // chart coordinates
    bool overlaid = false;
    quint64 overlayVersion = 0;
    QRect overlayArea;
};

} // namespace QV
