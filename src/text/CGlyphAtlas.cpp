// SPDX-License-Identifier: MIT
#include "text/CGlyphAtlas.h"

#include <QPainter>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>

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
    exact = probe();
}

bool CGlyphAtlas::matches(const CGlyphTable* t, QRgb p, QRgb b, QImage::Format f) const
{
    return table.get() == t && pen == p && background == b && format == f;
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

// The pixels two neighbours both cover, as the pair paints them, the first glyph first.
const CGlyphAtlas::Junction* CGlyphAtlas::junction(const Cell& first, const Cell& second, const QPoint& step,
                                                   const QRect& shared)
{
    const auto slotOf = [this](const Cell& c) { return quint64(&c - cells.data()); };
    const quint64 key = slotOf(first) | (slotOf(second) << 8) | (quint64(quint32(step.x())) << 16)
        | (quint64(quint32(step.y()) & 0xffff) << 48);
    const auto it = junctions.find(key);
    if (it != junctions.end())
        return &it->second;
    if (int(junctions.size()) >= maxJunctions)
        return nullptr;
    const int line = qCeil(CGlyphTable::pixels(table->height())) + 2;
    const int origin = 2 * line;
    const QPointF a(origin + qreal(first.fraction[0]) / fixedOne, origin + qreal(first.fraction[1]) / fixedOne);
    const QPointF b = a + QPointF(qreal(step.x()) / fixedOne, qreal(step.y()) / fixedOne);
    const QImage pair = paint({{first.slot, a}, {second.slot, b}}, pen, background, 8 * line);
    Junction& j = junctions[key];
    j.shared = shared;
    j.image = pair.copy(shared.translated(origin, origin));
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
    QVarLengthArray<QPoint, maxRunGlyphs> fixed(n);
    for (int i = 0; i < n; ++i) {
        const int px = run.origin[0] + qRound(run.offsets[i].x() * fixedOne);
        const int py = run.origin[1] + qRound(run.offsets[i].y() * fixedOne);
        fixed[i] = QPoint(px, py);
        whole[i] = QPoint(floorDiv(px, fixedOne), floorDiv(py, fixedOne));
        const Cell* c = cell(run.chars[i], px - whole[i].x() * fixedOne, py - whole[i].y() * fixedOne);
        if (!c)
            return false;
        used[i] = c;
        rects[i] = c->touched.translated(whole[i]);
        // Over the plain box only; only neighbours may cover the same pixels.
        if (!rects[i].isEmpty() && !box.contains(rects[i]))
            return false;
        for (int j = 0; j + 1 < i; ++j) {
            if (rects[j].intersects(rects[i]))
                return false;
        }
    }
    QVarLengthArray<const Junction*, maxRunGlyphs> shared(n);
    for (int i = 0; i + 1 < n; ++i) {
        shared[i] = nullptr;
        const QRect both = rects[i] & rects[i + 1];
        if (both.isEmpty())
            continue;
        shared[i] = junction(*used[i], *used[i + 1], fixed[i + 1] - fixed[i], both.translated(-whole[i]));
        if (!shared[i] || shared[i]->shared != both.translated(-whole[i]))
            return false;
    }
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < n; ++i) {
        if (!used[i]->image.isNull())
            painter->drawImage(rects[i].topLeft(), used[i]->image);
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (shared[i])
            painter->drawImage(whole[i] + shared[i]->shared.topLeft(), shared[i]->image);
    }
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
