// SPDX-License-Identifier: MIT
// Texts laid out once and kept: what they paint is what QPainter::drawText
// paints, pixel for pixel.
#include "text/CLruCache.h"
#include "text/CTextImageCache.h"

#include <QPainter>
#include <QtTest>

using QV::CTextImageCache;

namespace {

// The size is set in pixels, not points, so the layout does not follow the screen's dpi. If the
// family is not installed, Qt substitutes another; the comparisons still hold because the expected
// and the cached painting both take their font from here.
QFont testFont(int pixelSize)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The size passed in is logical: a ratio of 2.0 gives 320 x 120 device pixels that a painter still
// addresses as 160 x 60. The fill has to stay equal to the `ground` colour given to the cache in
// keptTextsPaintAsDrawText, or the kept images would show a different background.
QImage blank(qreal ratio)
{
    QImage image(QSize(160, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(14, 16, 20));
    return image;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus `_data`. Each test builds its own cache, so nothing kept in one can affect another.
class tst_TextImageCache : public QObject
{
    Q_OBJECT

private slots:
    void keptTextsPaintAsDrawText_data();
    void keptTextsPaintAsDrawText();
    void layerRepaintsOnlyForANewKey();
    void widthsAsMeasured();
    void layoutsOfNewNumbersStayBounded();
    void usedEntriesOutliveTheChurn_data();
    void usedEntriesOutliveTheChurn();
};

void tst_TextImageCache::keptTextsPaintAsDrawText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<qreal>("ratio");
    // The flags column is declared as int, and QTest requires the streamed type to match the
    // column exactly. Hence the int constants here and the int() casts around the combined flags
    // in the rows below.
    const int centre = Qt::AlignCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("legend name with its trailing space") << QStringLiteral("大盘股: ") << centre << QRect(7, 5, 61, 30) << 1.0;
    QTest::newRow("legend value with a unit") << QStringLiteral("-12.34亿") << centre << QRect(9, 3, 50, 30) << 1.0;
    QTest::newRow("cross time label") << QStringLiteral("10:30") << centre << QRect(20, 10, 41, 20) << 1.0;
    QTest::newRow("right-aligned axis label") << QStringLiteral("0.52%") << right << QRect(0, 12, 48, 28) << 1.0;
    QTest::newRow("top-aligned axis label") << QStringLiteral("1,234") << int(Qt::AlignRight | Qt::AlignTop) << QRect(0, 0, 48, 14) << 1.0;
    QTest::newRow("bottom-aligned axis label") << QStringLiteral("-8") << int(Qt::AlignRight | Qt::AlignBottom) << QRect(0, 30, 48, 14) << 1.0;
    // Without Qt::TextDontClip, drawText cuts the text at the box, so the cache has to cut at the
    // same pixels.
    QTest::newRow("wider than its box: clipped") << QStringLiteral("300,000,000,000") << centre << QRect(4, 20, 50, 20) << 1.0;
    QTest::newRow("taller than its box: clipped") << QStringLiteral("港股通(沪): ") << centre << QRect(4, 20, 90, 9) << 1.0;
    QTest::newRow("twice the pixels") << QStringLiteral("大盘股: ") << centre << QRect(7, 5, 61, 30) << 2.0;
    QTest::newRow("twice the pixels, clipped") << QStringLiteral("300,000,000,000") << centre << QRect(4, 20, 50, 20) << 2.0;
}

// The kept layout, and the kept image over a plain ground (also its second,
// copied use, and one limited to a visible part), paint as drawText does.
void tst_TextImageCache::keptTextsPaintAsDrawText()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QRect, box);
    QFETCH(qreal, ratio);
    const QColor ground(14, 16, 20);
    const QColor pen(242, 194, 48);
    // Each size starts with an empty cache, which then serves both rounds, so the second round
    // draws with entries already kept.
    for (int pixelSize : {12, 14, 17}) {
        const QFont font = testFont(pixelSize);
        QImage expected = blank(ratio);
        {
            // The inner scope ends the painter before the image is read for comparison.
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(pen);
            p.drawText(box, flags, text);
        }
        CTextImageCache cache;
        // Two pixels come off the top and the bottom: a box at y 5 with height 30 leaves y 7 with
        // height 26.
        const QRect visible = box.adjusted(0, 2, 0, -2);
        QImage expectedPart = blank(ratio);
        {
            QPainter p(&expectedPart);
            p.setClipRect(visible);
            p.setFont(font);
            p.setPen(pen);
            p.drawText(box, flags, text);
        }
        for (int round = 0; round < 2; ++round) {
            QImage line = blank(ratio);
            QImage kept = blank(ratio);
            QImage part = blank(ratio);
            {
                QPainter p(&line);
                p.setFont(font);
                p.setPen(pen);
                cache.drawLine(&p, box, flags, text);
            }
            {
                QPainter p(&kept);
                p.setFont(font);
                p.setPen(pen);
                // The visible rectangle is the whole logical image, so it cuts nothing off; only
                // the text box limits the painting.
                cache.drawText(&p, box, flags, text, ground, QRect(0, 0, 160, 60), false, true);
            }
            {
                QPainter p(&part);
                // The same clip was set for expectedPart, so both sides lose the same rows at the
                // edges.
                p.setClipRect(visible);
                p.setFont(font);
                p.setPen(pen);
                cache.drawText(&p, box, flags, text, ground, visible, false, true);
            }
            QVERIFY2(line == expected, qPrintable(QStringLiteral("layout, %1 px, round %2").arg(pixelSize).arg(round)));
            QVERIFY2(kept == expected, qPrintable(QStringLiteral("image, %1 px, round %2").arg(pixelSize).arg(round)));
            QVERIFY2(part == expectedPart, qPrintable(QStringLiteral("visible part, %1 px, round %2").arg(pixelSize).arg(round)));
        }
    }
}

void tst_TextImageCache::layerRepaintsOnlyForANewKey()
{
    CTextImageCache cache;
    int paints = 0;
    QImage target = blank(1.0);
    const QRect strip(10, 40, 100, 20);
    auto paint = [&paints, strip](QPainter* p) {
        ++paints;
        // The opaque fill covers whatever an earlier call left in the strip. That is why several
        // drawLayer calls on `target` can end with the same pixels as the single direct paint.
        p->fillRect(strip, QColor(19, 22, 27));
        p->drawText(strip, Qt::AlignCenter, QStringLiteral("09:30"));
    };
    QImage direct = blank(1.0);
    {
        QPainter p(&direct);
        paint(&p);
    }
    // The direct paint above has already raised the counter to 1; from here on it counts only the
    // paints the cache asks for.
    paints = 0;
    QPainter p(&target);
    cache.drawLayer(&p, strip, {1, 2}, paint);
    cache.drawLayer(&p, strip, {1, 2}, paint);
    QCOMPARE(paints, 1);
    cache.drawLayer(&p, strip, {1, 3}, paint);
    QCOMPARE(paints, 2);
    // The key {1, 3} was painted just before, so the third paint shows that clear() forgets a
    // layer even when its key has not changed.
    cache.clear();
    cache.drawLayer(&p, strip, {1, 3}, paint);
    QCOMPARE(paints, 3);
    // This painter lives until the end of the function, so it must be ended explicitly before
    // `target` is compared.
    p.end();
    QCOMPARE(target, direct);
}

void tst_TextImageCache::widthsAsMeasured()
{
    CTextImageCache cache;
    const QFont font = testFont(14);
    for (const QString& text : {QStringLiteral("大盘股: "), QStringLiteral("-12.34亿"), QString()}) {
        // Asked twice on purpose: a repeated request must give the same width as the first.
        QCOMPARE(cache.advance(font, text), QFontMetrics(font).horizontalAdvance(text));
        QCOMPARE(cache.advance(font, text), QFontMetrics(font).horizontalAdvance(text));
    }
}

// Day after day new numbers pass through a panel: the layouts kept for them never exceed a day's
// numbers instead of growing with the days, and what is drawn after the cache started again still
// paints as drawText.
void tst_TextImageCache::layoutsOfNewNumbersStayBounded()
{
    CTextImageCache cache;
    QImage target(80, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter p(&target);
    p.setFont(testFont(12));
    p.setPen(Qt::black);
    constexpr int days = 10, numbersPerDay = 300;
    for (int n = 0; n < days * numbersPerDay; ++n) {
        // The 3000 texts run from "0.00" to "29.99" and all differ, so each one is new to the
        // cache. They pile up on `target`, whose pixels are never compared; only the count matters
        // here.
        cache.drawLine(&p, target.rect(), Qt::AlignCenter, QString::number(n * 0.01, 'f', 2));
        QVERIFY2(cache.keptLineCount() <= numbersPerDay, qPrintable(QString::number(cache.keptLineCount())));
    }
    p.end();
    QImage direct(target.size(), target.format());
    direct.fill(Qt::white);
    // Copied while still blank; QImage detaches on painting, so the two images do not affect each
    // other.
    QImage drawn = direct;
    {
        QPainter d(&direct);
        d.setFont(testFont(12));
        d.setPen(Qt::black);
        d.drawText(direct.rect(), Qt::AlignCenter, QStringLiteral("29.99"));
        QPainter c(&drawn);
        c.setFont(testFont(12));
        c.setPen(Qt::black);
        cache.drawLine(&c, drawn.rect(), Qt::AlignCenter, QStringLiteral("29.99"));
    }
    QCOMPARE(drawn, direct);
}

void tst_TextImageCache::usedEntriesOutliveTheChurn_data()
{
    QTest::addColumn<int>("maxEntries");
    QTest::addColumn<qint64>("maxCost");
    QTest::addColumn<qint64>("cost");   // of each new entry
    QTest::addColumn<int>("kept");      // entries at the end
    // Eight entries of cost 1 are far below 1000, so the number decides.
    QTest::newRow("bounded by number") << 8 << qint64(1000) << qint64(1) << 8;
    // The steady entry costs min(10, 40 / 4) = 10, so it and three new ones fill the 40 exactly.
    QTest::newRow("bounded by cost") << 100 << qint64(40) << qint64(10) << 4;
    // A cost of 50 can never fit into 40, so each insert pushes out everything else, including the
    // steady entry.
    QTest::newRow("an entry over the cost stays alone") << 8 << qint64(40) << qint64(50) << 1;
}

// Steady texts (legend names) are used at every paint while new numbers pass
// through: the bounds hold, the steady entry stays, and the oldest new one goes first.
void tst_TextImageCache::usedEntriesOutliveTheChurn()
{
    QFETCH(int, maxEntries);
    QFETCH(qint64, maxCost);
    QFETCH(qint64, cost);
    QFETCH(int, kept);
    QV::CLruCache<QString, int> cache(maxEntries, maxCost);
    cache.insert(QStringLiteral("steady"), -1, qMin(cost, maxCost / 4));
    for (int n = 0; n < 1000; ++n) {
        QCOMPARE(cache.insert(QString::number(n), n, cost), n);
        QVERIFY(cache.size() <= maxEntries);
        // A single entry may exceed the cost bound, since the newest one is kept even when it is
        // too large by itself.
        QVERIFY(cache.size() == 1 || cache.cost() <= maxCost);
        // This lookup is also the use that keeps the steady entry recent. Without it, that entry
        // would become the oldest and be dropped.
        if (cost <= maxCost)
            QVERIFY(cache.find(QStringLiteral("steady")));
    }
    QCOMPARE(cache.size(), kept);
    // Besides the steady entry, the newest ones.
    const int newest = cost <= maxCost ? kept - 1 : 1;
    // With 8 kept, 7 are new: 993 to 999 must be found and 992 must be gone. With 4 kept, they are
    // 997 to 999, and 996 is gone.
    for (int n = 1000 - newest; n < 1000; ++n)
        QVERIFY(cache.find(QString::number(n)));
    QVERIFY(!cache.find(QString::number(999 - newest)));
}

// Supplies main() with the application object that fonts need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_TextImageCache)
#include "tst_textimagecache.moc"
