// SPDX-License-Identifier: MIT
#pragma once
// A font's glyphs in one pen colour over one background, painted once each
// (for each fraction of a pixel they start at) and copied afterwards: a
// number drawn over a box of that background costs a copy of each glyph's
// pixels instead of blending them again. Where a few glyphs in a row touch
// the same pixels (a neighbour's edge, a digit reaching over a point), those
// are copied from the group painted once; a text where more do, or a glyph
// reaches out of its box, is left to the caller's glyph run.
#include "text/CGlyphTable.h"

#include <QImage>
#include <QPair>
#include <QPoint>
#include <QVector>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class QRect;

namespace QV {

class CGlyphAtlas
{
public:
    // For painting onto images of `format` at pixel ratio 1.
    CGlyphAtlas(std::shared_ptr<const CGlyphTable> table, QRgb pen, QRgb background, QImage::Format format);

    bool matches(const CGlyphTable* table, QRgb pen, QRgb background, QImage::Format format) const;
    // Paints `run` over `box` (which holds only the background) as the table would draw it,
    // from copies; false, having drawn nothing, where copies could not give the same pixels.
    bool draw(QPainter* painter, const QRect& box, const CGlyphTable::Run& run);

    // Glyph images kept, each a glyph at one fraction of a pixel, and the pixels groups of
    // glyphs in a row share.
    static constexpr int maxCells = 160;
    static constexpr int maxJunctions = 384;
    int cellCount() const { return int(cells.size()); }
    int junctionCount() const { return int(junctions.size()); }

private:
    struct Cell
    {
        int slot;
        int fraction[2];  // of the origin, in 1/64 pixel
        QRect touched;    // every pixel the glyph covers at all, from the origin's whole pixel
        QImage image;     // those pixels, the glyph alone over the background
    };
    struct Junction
    {
        QRect shared;     // from the first glyph's whole pixel
        QImage image;     // those pixels, the group over the background
    };
    // Glyphs in a row that touch the same pixels, painted together: at most this many.
    static constexpr int maxGroup = 4;
    const Cell* cell(int slot, int fx, int fy);
    const Junction* junction(const Cell* const* group, const QPoint* whole, int count, const QRect& shared);
    void findFractionClasses();
    QImage paint(const QVector<QPair<int, QPointF>>& glyphs, QRgb penColour, QRgb ground, int size) const;
    bool probe();

    std::shared_ptr<const CGlyphTable> table;
    QRgb pen;
    QRgb background;
    QImage::Format format;
    // For each 1/64 of a pixel a glyph may start at, the first one Qt paints the same as it,
    // across and down.
    int fractionClass[2][64];
    std::vector<Cell> cells;   // never beyond its first capacity: a draw holds pointers into it
    std::unordered_map<std::string, Junction> junctions;
    bool exact = false;
};

} // namespace QV
