// SPDX-License-Identifier: MIT
// Numbers drawn and measured from a font's glyph table paint and measure as
// QPainter::drawText and QFontMetrics do, pixel for pixel; where they could
// not, nothing is drawn from the table and the text is laid out as before.
#include "CSingletonT.h"
#include "CUiResource.h"
#include "text/CGlyphAtlas.h"
#include "text/CGlyphRunCache.h"
#include "text/CGlyphTable.h"
#include "text/CTextImageCache.h"

#include <QPainter>
#include <QPicture>
#include <QtTest>

#include <functional>
#include <iterator>

using QV::CGlyphRunCache;
using QV::CTextImageCache;

namespace {

// Each key must be known to the theme, as themeFont() dereferences the font it is given. The data
// functions below make their rows from this list, so a key added here runs through drawing,
// measuring and copying alike.
const char* const themeFontKeys[] = {
    "fnt_graph_axis_text",
    "fnt_timeline_text_default",
    "fnt_wide_data_item_widet_title_text",
    "fnt_wide_data_item_widet_title_text1",
    "fnt_wide_data_item_widet_title_text2",
};

QFont themeFont(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getFont(QString::fromLatin1(key));
}

const QColor ground(14, 16, 20);
const QColor pen(242, 194, 48);

QImage blank(int ratio, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    // The size is given in device pixels and the ratio set afterwards, so the same logical boxes
    // serve both ratios: 180x64 pixels at ratio 1, 360x128 at ratio 2.
    QImage image(QSize(180, 64) * ratio, format);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    return image;
}

// Boxes of both parities (half-pixel centres), every alignment, and boxes
// narrower and shorter than the text (clipped).
struct Placement
{
    QRect box;
    int flags;
};
// The first two boxes differ by one pixel in width and in height: whatever whole width the text
// has, centring it leaves half a pixel over in one of them. A text 38 wide starts 11.5 into the
// box of 61 and 11 into the box of 60. All boxes lie inside the 180x64 of blank().
const Placement placements[] = {
    {QRect(7, 5, 61, 30), Qt::AlignCenter},
    {QRect(8, 6, 60, 29), Qt::AlignCenter},
    {QRect(0, 12, 48, 28), int(Qt::AlignRight | Qt::AlignVCenter)},
    {QRect(0, 0, 48, 14), int(Qt::AlignRight | Qt::AlignTop)},
    {QRect(0, 30, 49, 14), int(Qt::AlignRight | Qt::AlignBottom)},
    {QRect(3, 20, 90, 13), int(Qt::AlignLeft | Qt::AlignVCenter)},
    {QRect(40, 2, 11, 30), Qt::AlignCenter},
    {QRect(4, 20, 90, 7), Qt::AlignCenter},
};

} // namespace

// Expected results come from QPainter::drawText and QFontMetrics in the same run, so no stored
// images are needed. CGlyphRunCache is used through static calls and keeps its tables and atlases
// from one test to the next, while each CTextImageCache is made on the spot and starts empty.
class tst_GlyphRunCache : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsDrawText_data();
    void drawsAsDrawText();
    void measuresAsFontMetrics_data();
    void measuresAsFontMetrics();
    void copiesPaintAsBlending_data();
    void copiesPaintAsBlending();
    void layoutWhereGlyphsWouldDiffer_data();
    void layoutWhereGlyphsWouldDiffer();
    void numbersKeepNoImagesNorLayouts();
    void tablesStayBounded();
};

void tst_GlyphRunCache::drawsAsDrawText_data()
{
    QTest::addColumn<QByteArray>("fontKey");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromGlyphs");
    struct Text
    {
        const char* name;
        QString text;
        // What draw() must return, checked both ways: a table that refuses one of its own texts
        // fails the test as much as one that takes a foreign text.
        bool fromGlyphs;
    };
    // One character outside the table turns the whole text away: 12.3x is not drawn as 12.3 with
    // the x laid out after it.
    const Text texts[] = {
        {"digits", QStringLiteral("0123456789"), true},
        {"negative, two decimals", QStringLiteral("-12.34"), true},
        {"ten-thousands", QStringLiteral("5.67万"), true},
        {"hundred-millions", QStringLiteral("-3.21亿"), true},
        {"percent", QStringLiteral("+0.52%"), true},
        {"clock", QStringLiteral("10:30"), true},
        {"grouped", QStringLiteral("300,000,000,000"), true},
        {"invalid value", QStringLiteral("--"), true},
        {"a letter outside the table", QStringLiteral("12.3x"), false},
        {"a space", QStringLiteral("1 2"), false},
        {"a legend name", QStringLiteral("大盘股: "), false},
    };
    // 5 fonts, 2 ratios and 11 texts give 110 rows; each is then drawn in 2 formats and 8
    // placements. All three parts go into the row's name to tell the rows apart.
    for (const char* key : themeFontKeys) {
        for (int ratio : {1, 2}) {
            for (const Text& t : texts) {
                QTest::addRow("%s, ratio %d, %s", key, ratio, t.name)
                    << QByteArray(key) << ratio << t.text << t.fromGlyphs;
            }
        }
    }
}

// In every place and format, the table draws what drawText draws, and draws the texts of its
// characters itself: in the fonts of the theme the probe finds it exact.
void tst_GlyphRunCache::drawsAsDrawText()
{
    QFETCH(QByteArray, fontKey);
    QFETCH(int, ratio);
    QFETCH(QString, text);
    QFETCH(bool, fromGlyphs);
    const QFont font = CTextImageCache::resolvedFont(themeFont(fontKey.constData()), QFont());
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        for (const Placement& at : placements) {
            // Three ways to paint the same text: drawText as the measure, the glyph table with
            // drawText as its fallback, and a line through CTextImageCache, which picks its way
            // itself.
            QImage expected = blank(ratio, format);
            QImage drawn = blank(ratio, format);
            QImage line = blank(ratio, format);
            bool drewGlyphs = false;
            {
                // The painters live in this block so that they have ended before the images are
                // compared.
                QPainter e(&expected);
                QPainter d(&drawn);
                QPainter l(&line);
                for (QPainter* p : {&e, &d, &l}) {
                    p->setFont(font);
                    p->setPen(pen);
                }
                e.drawText(at.box, at.flags, text);
                drewGlyphs = CGlyphRunCache::draw(&d, at.box, at.flags, text);
                // A refused draw must leave no mark: anything already painted would be blended a
                // second time here and make the images differ.
                if (!drewGlyphs)
                    d.drawText(at.box, at.flags, text);
                // New for each box, so the line cannot come from an image or layout kept for an
                // earlier one.
                CTextImageCache cache;
                cache.drawLine(&l, at.box, at.flags, text);
            }
            const QString where = QStringLiteral("format %1, box %2,%3 %4x%5, flags %6")
                                      .arg(int(format))
                                      .arg(at.box.x())
                                      .arg(at.box.y())
                                      .arg(at.box.width())
                                      .arg(at.box.height())
                                      .arg(at.flags, 0, 16);
            QCOMPARE(drewGlyphs, fromGlyphs);
            QVERIFY2(drawn == expected, qPrintable(where));
            QVERIFY2(line == expected, qPrintable(where));
        }
    }
}

void tst_GlyphRunCache::measuresAsFontMetrics_data()
{
    QTest::addColumn<QByteArray>("fontKey");
    for (const char* key : themeFontKeys)
        QTest::newRow(key) << QByteArray(key);
}

// Widths from the table are QFontMetrics' widths, for the theme's fonts as the panel passes
// them (not resolved against a device) and resolved.
void tst_GlyphRunCache::measuresAsFontMetrics()
{
    QFETCH(QByteArray, fontKey);
    const QFont theme = themeFont(fontKey.constData());
    for (const QFont& font : {theme, CTextImageCache::resolvedFont(theme, QFont())}) {
        const QFontMetrics metrics(font);
        for (const QString& text : {QStringLiteral("-12.34亿"), QStringLiteral("10:30"), QStringLiteral("1"),
                                    QStringLiteral("0.52%"), QStringLiteral("+98,765.43万"), QStringLiteral("--")}) {
            QCOMPARE(CGlyphRunCache::advance(font, text), metrics.horizontalAdvance(text));
            CTextImageCache cache;
            QCOMPARE(cache.advance(font, text), metrics.horizontalAdvance(text));
        }
        // -1 means the table cannot measure the text, for a foreign character as for an empty
        // string; a caller must test for it before using the result as a width.
        QCOMPARE(CGlyphRunCache::advance(font, QStringLiteral("非法值")), -1);
        QCOMPARE(CGlyphRunCache::advance(font, QString()), -1);
    }
}

void tst_GlyphRunCache::copiesPaintAsBlending_data()
{
    QTest::addColumn<QByteArray>("fontKey");
    QTest::addColumn<QByteArray>("penKey");
    QTest::addColumn<QByteArray>("groundKey");
    struct Colours
    {
        const char* name;
        const char* pen;
        const char* ground;
    };
    const Colours colours[] = {
        {"cross label", "ic_clr_realtime_cross_line_text", "ic_clr_realtime_cross_line_bg"},
        {"rising value", "ic_clr_wide_data_item_widet_title_rise", "ic_clr_wide_data_item_widet_graph_bg"},
        {"falling value", "ic_clr_wide_data_item_widet_title_fall", "ic_clr_wide_data_item_widet_graph_bg"},
    };
    for (const char* key : themeFontKeys) {
        for (const Colours& c : colours)
            QTest::addRow("%s, %s", key, c.name) << QByteArray(key) << QByteArray(c.pen) << QByteArray(c.ground);
    }
}

// Over a plain box, numbers copied from glyphs painted once (with the pixels neighbours share
// copied from the pair) are what drawText blends, in every place; those that fit their box are
// copied, and a text that cannot be is still drawn right.
void tst_GlyphRunCache::copiesPaintAsBlending()
{
    QFETCH(QByteArray, fontKey);
    QFETCH(QByteArray, penKey);
    QFETCH(QByteArray, groundKey);
    const QFont font = CTextImageCache::resolvedFont(themeFont(fontKey.constData()), QFont());
    CUiResource* theme = CSingletonT<CUiResource>::instance();
    const QColor textColour = *theme->getColor(QString::fromLatin1(penKey));
    const QColor boxColour = *theme->getColor(QString::fromLatin1(groundKey));
    // Shared by the atlas and the placing below: the positions from place() must belong to the
    // font whose glyphs the atlas copies.
    const auto table = std::make_shared<const QV::CGlyphTable>(font);
    const QString texts[] = {QStringLiteral("-12.34"), QStringLiteral("5.67万"), QStringLiteral("-3.21亿"),
                             QStringLiteral("+0.52%"), QStringLiteral("10:30"), QStringLiteral("1,234,567"),
                             QStringLiteral("--"), QStringLiteral("0.8")};
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        // The atlas is tied to one pair of colours and one format. It serves all texts and boxes
        // of that format, so later texts can reuse what earlier ones stored, and the bounds at the
        // end are checked after all of them.
        QV::CGlyphAtlas atlas(table, textColour.rgba(), boxColour.rgba(), format);
        int copied = 0;
        for (const QString& text : texts) {
            for (const Placement& at : placements) {
                QImage expected = blank(1, format);
                QImage drawn = blank(1, format);
                QImage cached = blank(1, format);
                {
                    QPainter e(&expected);
                    QPainter d(&drawn);
                    QPainter c(&cached);
                    for (QPainter* p : {&e, &d, &c}) {
                        p->setFont(font);
                        p->setPen(textColour);
                        // The box alone gets the box colour and the rest keeps that of blank(), so
                        // a copy reaching outside its box would show wherever the two colours
                        // differ.
                        p->fillRect(at.box, boxColour);
                    }
                    e.drawText(at.box, at.flags, text);
                    if (atlas.draw(&d, at.box, table->place(at.box, at.flags, text)))
                        ++copied;
                    else
                        d.drawText(at.box, at.flags, text);
                    CTextImageCache cache;
                    cache.drawText(&c, at.box, at.flags, text, boxColour, cached.rect(), true, true);
                }
                const QString where = QStringLiteral("%1 in %2,%3 %4x%5").arg(text).arg(at.box.x()).arg(at.box.y())
                                          .arg(at.box.width()).arg(at.box.height());
                QVERIFY2(drawn == expected, qPrintable(where));
                QVERIFY2(cached == expected, qPrintable(where));
            }
        }
        // In a box with room around it, each is copied.
        for (const QString& text : texts) {
            // The box covers pixels 4 to 173 across and 4 to 59 down, inside the 180x64 image. No
            // fallback is allowed here: a refusal fails at once.
            const QRect roomy(4, 4, 170, 56);
            QImage expected = blank(1, format);
            QImage drawn = blank(1, format);
            {
                QPainter e(&expected);
                QPainter d(&drawn);
                for (QPainter* p : {&e, &d}) {
                    p->setFont(font);
                    p->setPen(textColour);
                    p->fillRect(roomy, boxColour);
                }
                e.drawText(roomy, Qt::AlignCenter, text);
                QVERIFY2(atlas.draw(&d, roomy, table->place(roomy, Qt::AlignCenter, text)), qPrintable(text));
            }
            QVERIFY2(drawn == expected, qPrintable(text));
        }
        // Of the 64 draws in each format at least one must have been a copy; otherwise the loop
        // above could pass on drawText alone.
        QVERIFY(copied > 0);
        QVERIFY(atlas.cellCount() <= QV::CGlyphAtlas::maxCells);
        QVERIFY(atlas.junctionCount() <= QV::CGlyphAtlas::maxJunctions);
    }
}

void tst_GlyphRunCache::layoutWhereGlyphsWouldDiffer_data()
{
    // The number selects the case in the switch of the test, so the two lists must be kept in
    // step.
    QTest::addColumn<int>("row");
    // Each row changes the painter, the font or the flags in a way the probes do not cover.
    QTest::newRow("a painter scaled by 1.5") << 0;
    QTest::newRow("a painter rotated") << 1;
    QTest::newRow("a half-pixel offset") << 2;
    QTest::newRow("right to left") << 3;
    QTest::newRow("an opaque background") << 4;
    QTest::newRow("a font sized in points") << 5;
    QTest::newRow("an underlined font") << 6;
    QTest::newRow("word wrap") << 7;
    QTest::newRow("no pen") << 8;
}

// There the table draws nothing, and the cache's line still paints as drawText.
void tst_GlyphRunCache::layoutWhereGlyphsWouldDiffer()
{
    QFETCH(int, row);
    QFont font = CTextImageCache::resolvedFont(themeFont("fnt_timeline_text_default"), QFont());
    int flags = Qt::AlignCenter;
    // Changes the painter, or in rows 5 to 7 the shared font and flags, so it has to run before
    // setFont. It runs once for each painter, so a change must give the same result when made
    // twice.
    auto setUp = [&](QPainter& p) {
        switch (row) {
        case 0: p.scale(1.5, 1.5); break;
        case 1: p.rotate(7); break;
        case 2: p.translate(0.5, 0); break;
        case 3: p.setLayoutDirection(Qt::RightToLeft); break;
        case 4:
            p.setBackgroundMode(Qt::OpaqueMode);
            p.setBackground(QColor(60, 10, 10));
            break;
        case 5: font.setPointSizeF(9.5); break;
        case 6: font.setUnderline(true); break;
        case 7: flags |= Qt::TextWordWrap; break;
        // Returns early, since the setPen below the switch would put a pen back.
        case 8: p.setPen(Qt::NoPen); return;
        }
        p.setPen(pen);
    };
    const QRect box(7, 5, 61, 30);
    // The characters are all in the table and the box is one of the plain placements, so a refusal
    // is due to the row's change alone.
    const QString text = QStringLiteral("-12.34万");
    QImage expected = blank(1);
    QImage drawn = blank(1);
    {
        QPainter e(&expected);
        QPainter d(&drawn);
        for (QPainter* p : {&e, &d}) {
            setUp(*p);
            p->setFont(font);
        }
        e.drawText(box, flags, text);
        QVERIFY(!CGlyphRunCache::draw(&d, box, flags, text));
        CTextImageCache cache;
        cache.drawLine(&d, box, flags, text);
    }
    QCOMPARE(drawn, expected);

    // Onto a device that is not an image, neither.
    QPicture picture;
    // A QPicture records painter commands instead of holding pixels. In rows 0 to 4 and 8 the font
    // and flags are unchanged, so there the device alone accounts for the refusal.
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(pen);
    QVERIFY(!CGlyphRunCache::draw(&p, box, flags, text));
}

// A pointer sweeping over new numbers costs a panel no image and no layout: values, cross
// labels and axis labels of every bar, as kept texts and as lines, leave the cache as empty
// as it began, and still paint as drawText.
void tst_GlyphRunCache::numbersKeepNoImagesNorLayouts()
{
    CTextImageCache cache;
    const QFont font = CTextImageCache::resolvedFont(themeFont("fnt_wide_data_item_widet_title_text"), QFont());
    QImage target = blank(1);
    QPainter p(&target);
    p.setFont(font);
    p.setPen(pen);
    // The two boxes take pixel rows 3 to 32 and 34 to 53, so they do not overlap and can be
    // compared apart at the end.
    const QRect box(9, 3, 90, 30);
    const QRect axisBox(0, 34, 60, 20);
    QString last;
    for (int n = 0; n < 3000; ++n) {
        // Runs from -15000.00 at n = 0 to 6922.69万 at n = 2999, with the sign changing between n =
        // 2051 (-7.19万) and n = 2052 (0.12); the odd n carry the extra character.
        last = QString::number(-1.5e4 + n * 7.31, 'f', 2) + (n % 2 ? QStringLiteral("万") : QString());
        cache.drawText(&p, box, Qt::AlignCenter, last, ground, target.rect(), true, true);
        cache.drawLine(&p, axisBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(n));
        cache.advance(font, last);
        // Checked after each number, so that an entry kept for a while and dropped by a later
        // number is caught too.
        QCOMPARE(cache.keptImageCount(), 0);
        QCOMPARE(cache.keptLineCount(), 0);
        QCOMPARE(cache.rememberedTextCount(), 0);
    }
    p.end();
    QImage expected = blank(1);
    {
        QPainter e(&expected);
        e.setFont(font);
        e.setPen(pen);
        e.drawText(box, Qt::AlignCenter, last);
        e.drawText(axisBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(2999));
    }
    // Only the last of the numbers shows where they all went; the axis labels pile up.
    QImage axis = blank(1);
    {
        QPainter a(&axis);
        a.setFont(font);
        a.setPen(pen);
        // The edges of the labels blend over those already there, so every one has to be drawn
        // again, in the same order, to get the same pixels.
        for (int n = 0; n < 3000; ++n)
            a.drawText(axisBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(n));
    }
    QCOMPARE(target.copy(box), expected.copy(box));
    QCOMPARE(target.copy(axisBox), axis.copy(axisBox));
}

// However many fonts pass through, the tables kept stay within their bound, and a font whose
// table went is served again as before.
void tst_GlyphRunCache::tablesStayBounded()
{
    const QString text = QStringLiteral("-12.34亿");
    QFont first;
    // Three times as many pixel sizes as tables are allowed, each a font of its own, so tables
    // have to be dropped on the way.
    for (int size = 6; size < 6 + 3 * CGlyphRunCache::maxTables; ++size) {
        QFont font = CTextImageCache::resolvedFont(themeFont("fnt_graph_axis_text"), QFont());
        font.setPixelSize(size);
        if (size == 6)
            first = font;
        QCOMPARE(CGlyphRunCache::advance(font, text), QFontMetrics(font).horizontalAdvance(text));
        QVERIFY(CGlyphRunCache::tableCount() <= CGlyphRunCache::maxTables);
    }
    QImage expected = blank(2);
    QImage drawn = blank(2);
    {
        QPainter e(&expected);
        QPainter d(&drawn);
        for (QPainter* p : {&e, &d}) {
            p->setFont(first);
            p->setPen(pen);
        }
        e.drawText(QRect(7, 5, 61, 30), Qt::AlignCenter, text);
        // The result must be true: the returning font has to be drawn from a table again, and a
        // right picture by way of drawText would not do.
        QVERIFY(CGlyphRunCache::draw(&d, QRect(7, 5, 61, 30), Qt::AlignCenter, text));
    }
    QCOMPARE(drawn, expected);

    // Nor the copies of glyphs in many colours.
    QImage target = blank(1);
    QPainter p(&target);
    p.setFont(first);
    // Each pen colour needs copies of its own. Red grows by 5 a step and must not pass 255, so i
    // may reach 43, which leaves room for a maxAtlases of up to 14.
    for (int i = 0; i < 3 * CGlyphRunCache::maxAtlases; ++i) {
        p.setPen(QColor(40 + 5 * i, 200, 90));
        QVERIFY(CGlyphRunCache::drawOver(&p, QRect(7, 5, 61, 30), Qt::AlignCenter, text, ground));
        QVERIFY(CGlyphRunCache::atlasCount() <= CGlyphRunCache::maxAtlases);
    }
}

QTEST_MAIN(tst_GlyphRunCache)
#include "tst_glyphruncache.moc"
