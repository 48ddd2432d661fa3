// SPDX-License-Identifier: MIT
#pragma once
// Short texts of digits and units (values, times, axis labels) drawn and
// measured from the glyph table of their font, which Qt's own glyph cache
// then paints: a text costs the same whether or not it was seen before, and
// what is kept is a table of characters a font, a few fonts in all, shared
// by every panel. Where a table would not give the pixels of
// QPainter::drawText (another device, a transform, a character outside the
// table, a font that kerns), the caller lays the text out as before.
//
// Used on the GUI thread only (the tables hold its font engines); on other
// threads nothing is drawn or measured from them.
#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QRect;

namespace QV {

class CGlyphTable;

class CGlyphRunCache
{
public:
    // painter->drawText(box, flags, text) from the glyph table of the painter's font, when
    // that paints the same pixels; false, having drawn nothing, when it would not.
    static bool draw(QPainter* painter, const QRect& box, int flags, const QString& text);
    // draw() over a box that holds only `background`: at one device pixel per pixel, from
    // copies of the glyphs painted once in the pen's colour over that background.
    static bool drawOver(QPainter* painter, const QRect& box, int flags, const QString& text, const QColor& background);
    // Whether draw() would draw `text` with these flags through `painter` now.
    static bool drawable(QPainter* painter, int flags, const QString& text);
    // QFontMetrics(font).horizontalAdvance(text) from the table; -1 when it cannot tell.
    static int advance(const QFont& font, const QString& text);

    // Fonts whose tables are kept, the least recently used going first.
    static constexpr int maxTables = 16;
    static int tableCount();
    // Pen and background colours whose glyph copies are kept, a font each.
    static constexpr int maxAtlases = 12;
    static int atlasCount();

private:
    static std::shared_ptr<const CGlyphTable> table(const QFont& font);
    static std::shared_ptr<const CGlyphTable> drawingTable(QPainter* painter, int flags, const QString& text);
};

} // namespace QV
