// SPDX-License-Identifier: MIT
#include "text/CGlyphAtlas.h"

#include <QPainter>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

namespace QV {

namespace {
constexpr int fixedOne = 64;
constexpr int maxRunGlyphs = 32;

int floorDiv(int v, int d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// The smallest rectangle holding every pixel of `image` that is not `ground`.
QRect changedPixels(const QImage& image, QRgb ground)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != ground) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

CGlyphAtlas::CGlyphAtlas(std::shared_ptr<const CGlyphTable> table, QRgb pen, QRgb background, QImage::Format format)
    : table(std::move(table))
    , pen(pen)
    , background(background)
    , format(format)
{
    cells.reserve(maxCells);
    findFractionClasses();
    exact = probe();
}

bool CGlyphAtlas::matches(const CGlyphTable* t, QRgb p, QRgb b, QImage::Format f) const
{
    return table.get() == t && pen == p && background == b && format == f;
}

// Qt paints a glyph at a few distinct fractions of a pixel only: fractions that paint a few
// glyphs alike share their cells.
void CGlyphAtlas::findFractionClasses()
{
    QVector<int> probeSlots;
    for (const QChar c : {QChar(u'0'), QChar(u'1'), QChar(u'7'), QChar(0x4e07)}) {
        if (table->covers(QString(c)))
            probeSlots.append(CGlyphTable::characters().indexOf(c));
    }
    const int line = qCeil(CGlyphTable::pixels(table->height())) + 2;
    const int origin = 2 * line;
    for (int axis = 0; axis < 2; ++axis) {
        QVector<QImage> first;   // of the class being extended
        int start = 0;
        for (int f = 0; f < fixedOne; ++f) {
            QVector<QImage> painted;
            for (int slot : qAsConst(probeSlots)) {
                const QPointF at(origin + (axis == 0 ? qreal(f) / fixedOne : 0), origin + (axis == 1 ? qreal(f) / fixedOne : 0));
                painted.append(paint({{slot, at}}, pen, background, 4 * line));
            }
            if (f == 0 || painted != first) {
                start = f;
                first = painted;
            }
            fractionClass[axis][f] = start;
        }
    }
}

// Glyphs (slot, origin) painted in order over `ground`, on a square canvas of `size`.
QImage CGlyphAtlas::paint(const QVector<QPair<int, QPointF>>& glyphs, QRgb penColour, QRgb ground, int size) const
{
    QImage canvas(size, size, format);
    canvas.fill(QColor::fromRgba(ground));
    QPainter p(&canvas);
    p.setFont(table->font());
    p.setPen(QColor::fromRgba(penColour));
    for (const auto& g : glyphs)
        table->drawGlyph(&p, g.first, g.second);
    return canvas;
}

// The glyph painted alone over the background at the fraction, as a run paints it; what it
// covers at all is found in white over black, where any coverage shows.
const CGlyphAtlas::Cell* CGlyphAtlas::cell(int slot, int fx, int fy)
{
    fx = fractionClass[0][fx];
    fy = fractionClass[1][fy];
    for (const Cell& c : cells) {
        if (c.slot == slot && c.fraction[0] == fx && c.fraction[1] == fy)
            return &c;
    }
    if (int(cells.size()) >= maxCells)
        return nullptr;
    const int line = qCeil(CGlyphTable::pixels(table->height())) + 2;
    const int origin = 2 * line;
    const QPointF at(origin + qreal(fx) / fixedOne, origin + qreal(fy) / fixedOne);
    const QImage mask = paint({{slot, at}}, qRgb(255, 255, 255), qRgb(0, 0, 0), 4 * line);
    const QRect touched = changedPixels(mask, reinterpret_cast<const QRgb*>(mask.constScanLine(0))[0]);
    const QImage canvas = paint({{slot, at}}, pen, background, 4 * line);
    cells.push_back(Cell{slot, {fx, fy}, touched.translated(-origin, -origin), canvas.copy(touched)});
    return &cells.back();
}

// The pixels a group of glyphs in a row covers more than once, as the group paints them in
// order. `whole` holds their origins' whole pixels; the first one's is the reference.
const CGlyphAtlas::Junction* CGlyphAtlas::junction(const Cell* const* group, const QPoint* whole, int count, const QRect& shared)
{
    std::string key;
    for (int i = 0; i < count; ++i) {
        const int step[2] = {whole[i].x() - whole[0].x(), whole[i].y() - whole[0].y()};
        key += char(group[i] - cells.data());
        key.append(reinterpret_cast<const char*>(step), sizeof step);
    }
    const auto it = junctions.find(key);
    if (it != junctions.end())
        return &it->second;
    if (int(junctions.size()) >= maxJunctions)
        return nullptr;
    const int line = qCeil(CGlyphTable::pixels(table->height())) + 2;
    const int origin = 2 * line;
    QVector<QPair<int, QPointF>> glyphs;
    for (int i = 0; i < count; ++i) {
        const QPoint step = whole[i] - whole[0];
        glyphs.append({group[i]->slot, QPointF(origin + step.x() + qreal(group[i]->fraction[0]) / fixedOne,
                                               origin + step.y() + qreal(group[i]->fraction[1]) / fixedOne)});
    }
    const int size = 4 * line + std::abs(whole[count - 1].x() - whole[0].x()) + 2;
    const QImage painted = paint(glyphs, pen, background, size);
    Junction& j = junctions[key];
    j.shared = shared;
    j.image = painted.copy(shared.translated(origin, origin));
    return &j;
}

bool CGlyphAtlas::draw(QPainter* painter, const QRect& box, const CGlyphTable::Run& run)
{
    const int n = run.indexes.size();
    if (!exact || n > maxRunGlyphs)
        return false;
    QVarLengthArray<const Cell*, maxRunGlyphs> used(n);
    QVarLengthArray<QRect, maxRunGlyphs> rects(n);
    QVarLengthArray<QPoint, maxRunGlyphs> whole(n);
    for (int i = 0; i < n; ++i) {
        const int px = run.origin[0] + qRound(run.offsets[i].x() * fixedOne);
        const int py = run.origin[1] + qRound(run.offsets[i].y() * fixedOne);
        whole[i] = QPoint(floorDiv(px, fixedOne), floorDiv(py, fixedOne));
        const Cell* c = cell(run.chars[i], px - whole[i].x() * fixedOne, py - whole[i].y() * fixedOne);
        if (!c)
            return false;
        used[i] = c;
        rects[i] = c->touched.translated(whole[i]);
        // Over the plain box only.
        if (!rects[i].isEmpty() && !box.contains(rects[i]))
            return false;
    }
    // Groups of glyphs in a row whose pixels touch; only within a group may two glyphs cover the
    // same pixel, and what the group shares touches no other glyph.
    struct Group
    {
        int first;
        int count;
        const Junction* junction;
    };
    QVarLengthArray<Group, maxRunGlyphs> groups;
    for (int i = 0; i < n;) {
        int end = i + 1;
        QRect shared;
        for (bool grew = true; grew && end < n;) {
            grew = false;
            for (int k = i; k < end; ++k) {
                if (rects[k].intersects(rects[end])) {
                    shared |= rects[k] & rects[end];
                    grew = true;
                }
            }
            if (grew)
                ++end;
        }
        const int count = end - i;
        if (count > 1) {
            if (count > maxGroup)
                return false;
            for (int k = 0; k < n; ++k) {
                if ((k < i || k >= end) && rects[k].intersects(shared))
                    return false;
            }
            const Junction* j = junction(used.constData() + i, whole.constData() + i, count, shared.translated(-whole[i]));
            if (!j || j->shared != shared.translated(-whole[i]))
                return false;
            groups.append(Group{i, count, j});
        }
        i = end;
    }
    // A glyph further on may still touch one before the group's start.
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            if (!rects[a].intersects(rects[b]))
                continue;
            const bool together = std::any_of(groups.cbegin(), groups.cend(), [&](const Group& g) {
                return a >= g.first && b < g.first + g.count;
            });
            if (!together)
                return false;
        }
    }
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < n; ++i) {
        if (!used[i]->image.isNull())
            painter->drawImage(rects[i].topLeft(), used[i]->image);
    }
    for (const Group& g : groups)
        painter->drawImage(whole[g.first] + g.junction->shared.topLeft(), g.junction->image);
    painter->setCompositionMode(mode);
    return true;
}

// Texts of every character of the table centred and aligned right in boxes of the background,
// painted by drawText and from copies (or as a glyph run where copies cannot be exact): the
// same pixels, or the atlas copies nothing.
bool CGlyphAtlas::probe()
{
    const int line = qCeil(CGlyphTable::pixels(table->height()));
    const QString texts[] = {QStringLiteral("0123456789"), QStringLiteral("-1.5+2%3:4,5"), QStringLiteral("6万7亿")};
    QImage expected(12 * line + 16, 3 * (2 * line + 4) + 4, format);
    if (expected.isNull())
        return false;
    expected.fill(QColor::fromRgba(background));
    QImage drawn = expected;
    exact = true;
    int copies = 0;
    {
        QPainter e(&expected);
        QPainter d(&drawn);
        for (QPainter* p : {&e, &d}) {
            p->setFont(table->font());
            p->setPen(QColor::fromRgba(pen));
        }
        int y = 2;
        for (const QString& text : texts) {
            if (!table->covers(text))
                continue;
            const QRect centred(3, y, 6 * line + 5, 2 * line + 1);
            const QRect right(6 * line + 10, y, 6 * line + 4, 2 * line);
            for (const QRect& box : {centred, right}) {
                const int flags = box == centred ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
                e.drawText(box, flags, text);
                const CGlyphTable::Run run = table->place(box, flags, text);
                if (draw(&d, box, run))
                    ++copies;
                else
                    table->draw(&d, box, run);
            }
            y += 2 * line + 4;
        }
    }
    exact = false;
    return copies > 0 && drawn == expected;
}

} // namespace QV
