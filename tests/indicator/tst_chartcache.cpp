// SPDX-License-Identifier: MIT
// The chart cache keeps the newest bars painted into its one image for
// partial repaints; the plain cache must come back from it unchanged.
#include "indicator/CChartCache.h"
#include "indicator/CChartPixelPool.h"

#include <QPainter>
#include <QtTest>

using QV::CChartCache;

namespace {
// Opaque colours that differ from each other and from the white ground in drawn(), so one pixel
// tells whether the plain chart, the overlay or nothing was painted there.
const QColor plainColour(10, 20, 30);
const QColor overlayColour(200, 0, 0);
const QSize chartSize(60, 40);

// A cache of chartSize at `ratio`, painted plain.
void paintPlain(CChartCache& cache, qreal ratio)
{
    // The image size is in device pixels, 120 x 80 at ratio 2, while bands stay in chart
    // coordinates.
    cache.recreate(chartSize * ratio, ratio);
    cache.beginRepaint().fill(plainColour);
    cache.endRepaint(1, -1);
}

// Paints `band` (chart coordinates) as the overlay would.
void paintOverlay(CChartCache& cache, const QRect& band)
{
    // Version 2 and the chart area form the key that hasOverlay is asked for later. The band may
    // be empty or reach past the area.
    QImage& image = cache.beginOverlay(band, 2, QRect(QPoint(0, 0), chartSize));
    QPainter painter(&image);
    painter.fillRect(band, overlayColour);
}

bool allPixels(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != colour)
                return false;
        }
    }
    return true;
}

QImage drawn(const CChartCache& cache, qreal ratio, bool withOverlay)
{
    QImage screen(chartSize * ratio, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(ratio);
    // White is neither test colour, so a pixel the cache leaves out fails allPixels.
    screen.fill(Qt::white);
    QPainter painter(&screen);
    const QRegion all(QRect(QPoint(0, 0), chartSize));
    if (withOverlay)
        cache.drawWithOverlay(&painter, all, QPoint(0, 0));
    else
        cache.drawPlain(&painter, all, QPoint(0, 0));
    painter.end();
    return screen;
}
} // namespace

class TestChartCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plainCacheUnderOverlay_data();
    void plainCacheUnderOverlay();
    void overlayKeyedByVersionAndArea();
    void newImageForgetsOverlay_data();
    void newImageForgetsOverlay();
    void freedPicturesAreReused_data();
    void freedPicturesAreReused();
    void recreatedCacheShowsNoEarlierPicture();
};

void TestChartCache::plainCacheUnderOverlay_data()
{
    QTest::addColumn<QRect>("band");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("repainted"); // a second overlay over the first
    QTest::newRow("right band") << QRect(40, 0, 20, 40) << 1.0 << false;
    QTest::newRow("right band, ratio 2") << QRect(40, 0, 20, 40) << 2.0 << false;
    QTest::newRow("whole chart") << QRect(0, 0, 60, 40) << 1.0 << false;
    QTest::newRow("band past the edge") << QRect(50, 0, 30, 60) << 2.0 << false;
    QTest::newRow("empty band") << QRect() << 1.0 << false;
    // The first overlay covers columns 50 to 59, this one 30 to 59. Had the second kept the pixels
    // beneath it without the first being undone, columns 50 to 59 would come back in the overlay
    // colour.
    QTest::newRow("overlay painted again, wider") << QRect(30, 0, 30, 40) << 1.0 << true;
    QTest::newRow("overlay painted again, ratio 2") << QRect(30, 0, 30, 40) << 2.0 << true;
}

void TestChartCache::plainCacheUnderOverlay()
{
    QFETCH(QRect, band);
    QFETCH(qreal, ratio);
    QFETCH(bool, repainted);
    CChartCache cache;
    paintPlain(cache, ratio);
    if (repainted)
        paintOverlay(cache, QRect(50, 0, 10, 40));
    paintOverlay(cache, band);

    QVERIFY(allPixels(cache.plainCopy(), plainColour));
    QVERIFY(allPixels(drawn(cache, ratio, false), plainColour));
    const QImage framed = drawn(cache, ratio, true);
    // Band (50, 0, 30, 60) is cut to (50, 0, 10, 40); its centre (54, 19) is device pixel (108,
    // 38) at ratio 2. An empty band skips both pixel checks and leaves only the plain ones.
    const QRect inside = band & QRect(QPoint(0, 0), chartSize);
    if (!inside.isEmpty())
        QCOMPARE(framed.pixelColor(inside.center() * ratio), overlayColour);
    if (inside.left() > 0)
        QCOMPARE(framed.pixelColor(0, 0), plainColour);
    // picture() is the image itself, so the kept pixels must be written back before it is read.
    cache.dropOverlay();
    QVERIFY(allPixels(cache.picture(), plainColour));
}

void TestChartCache::overlayKeyedByVersionAndArea()
{
    CChartCache cache;
    paintPlain(cache, 1.0);
    const QRect area(QPoint(0, 0), chartSize);
    QVERIFY(!cache.hasOverlay(2, area));
    paintOverlay(cache, QRect(40, 0, 20, 40));
    QVERIFY(cache.hasOverlay(2, area));
    // Either half of the key is enough to reject the overlay: newer data, or the same data over a
    // moved area.
    QVERIFY(!cache.hasOverlay(3, area));
    QVERIFY(!cache.hasOverlay(2, area.translated(0, 10)));
    // Starting a repaint already forgets the overlay; the check does not wait for endRepaint.
    cache.beginRepaint();
    QVERIFY(!cache.hasOverlay(2, area));
}

void TestChartCache::newImageForgetsOverlay_data()
{
    QTest::addColumn<bool>("swapped"); // else recreated smaller
    QTest::newRow("recreated smaller") << false;
    QTest::newRow("picture swapped in") << true;
}

// The pixels kept under the overlay belong to the old image: written into a
// new one they would show old bars, or write past a smaller image.
void TestChartCache::newImageForgetsOverlay()
{
    QFETCH(bool, swapped);
    CChartCache cache;
    paintPlain(cache, 2.0);
    // Covers the whole chart, so the kept pixels fill 120 x 80 device pixels, far more than the 20
    // x 10 image of the second case could hold.
    paintOverlay(cache, QRect(0, 0, 60, 40));
    const QColor fresh(0, 90, 0);
    if (swapped) {
        QImage picture = cache.backBuffer();
        picture.fill(fresh);
        // Exchanges the two images: the cache now shows the fresh one and picture holds the old
        // one, still with its overlay.
        cache.swapIn(picture, 3, -1);
        QCOMPARE(picture.pixelColor(0, 0), overlayColour); // the old one, for the caller to free
    } else {
        cache.recreate(QSize(20, 10), 1.0);
        cache.beginRepaint().fill(fresh);
        cache.endRepaint(3, -1);
    }
    QVERIFY(!cache.hasOverlay(2, QRect(QPoint(0, 0), chartSize)));
    // With the overlay forgotten this must write nothing, or old pixels would land in the fresh
    // image.
    cache.dropOverlay();
    QVERIFY(allPixels(cache.plainCopy(), fresh));
    QVERIFY(allPixels(cache.picture(), fresh));
    QCOMPARE(cache.version(), quint64(3));
}

void TestChartCache::freedPicturesAreReused_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("sameBlock");

    QTest::newRow("same size") << chartSize << chartSize << true << true;
    QTest::newRow("another width") << chartSize << QSize(61, 40) << true << false;
    QTest::newRow("another height") << chartSize << QSize(60, 41) << true << false;
    // Larger than the spares may hold together: given back at once.
    QTest::newRow("too large to keep") << QSize(2048, 1100) << QSize(2048, 1100) << false << false;
}

void TestChartCache::freedPicturesAreReused()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    QFETCH(bool, kept);
    QFETCH(bool, sameBlock);
    QV::CChartPixelPool& pool = QV::CChartPixelPool::instance();
    pool.clear();
    const uchar* freed = nullptr;
    {
        QImage picture = CChartCache::newImage(first, 1.0);
        picture.fill(plainColour);
        freed = picture.constBits();
    }
    QCOMPARE(pool.spareBlocks(), kept ? 1 : 0);
    QImage next = CChartCache::newImage(second, 1.0);
    QCOMPARE(next.size(), second);
    // The system may map a block given back at the same place again.
    if (kept)
        QCOMPARE(next.constBits() == freed, sameBlock);
    // Painting over it all is what a repaint does.
    next.fill(overlayColour);
    QVERIFY(allPixels(next, overlayColour));
}

void TestChartCache::recreatedCacheShowsNoEarlierPicture()
{
    QV::CChartPixelPool& pool = QV::CChartPixelPool::instance();
    pool.clear();
    {
        QImage picture = CChartCache::newImage(chartSize, 1.0);
        picture.fill(plainColour);
    }
    QCOMPARE(pool.spareBlocks(), 1);
    CChartCache cache;
    cache.recreate(chartSize, 1.0);
    // Unpainted, it shows nothing of the picture whose block it took.
    QCOMPARE(pool.spareBlocks(), 0);
    QVERIFY(allPixels(cache.picture(), QColor(Qt::black)));

    // However many pictures go, the spares stay few.
    {
        QVector<QImage> pictures;
        for (int i = 0; i < 3 * QV::CChartPixelPool::maxSpareBlocks; ++i)
            pictures.append(CChartCache::newImage(chartSize, 1.0));
    }
    QCOMPARE(pool.spareBlocks(), QV::CChartPixelPool::maxSpareBlocks);
    QVERIFY(pool.spareBytes() <= QV::CChartPixelPool::maxSpareBytes);
}

QTEST_MAIN(TestChartCache)
#include "tst_chartcache.moc"
