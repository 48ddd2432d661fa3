// SPDX-License-Identifier: MIT
#pragma once
// Texts of a panel painted once and kept as images, and text widths
// measured once, so that repaints (every cross-line move) do not lay the
// same strings out again.
//
// An image holds a text exactly as QPainter::drawText(box, flags, text)
// paints it over a box of one colour, so copying it gives the same pixels;
// callers guarantee that colour under the box. Where a copy could not be
// exact (a scaled painter, a fractional pixel ratio, a device that is not
// an image), the text is drawn directly. A text becomes an image the
// second time it is drawn. Numbers (digits, signs, units) are drawn and
// measured from glyph tables of their font instead (CGlyphRunCache), which
// cost no image, no layout and no width per text. Images and layouts are kept up to a small fixed
// number each, the least recently used going first, so that a pointer
// sweeping over new numbers costs no memory beyond that. The owner clears
// the cache on resize, pixel-ratio and theme change.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

#include "text/CLruCache.h"

#include <functional>
#include <memory>

class QPainter;
class QTextLayout;

namespace QV {

class CTextImageCache
{
public:
    // The font as `painter` would use it, with every property fixed, so that
    // an image painter resolves it to the same font.
    static QFont resolvedFont(const QFont& font, const QFont& deviceFont);

    // Whether a kept image copied through `painter` gives the pixels painting would.
    static bool copiesExactly(QPainter* painter);

    // Width of `text` in `font` (QFontMetrics::horizontalAdvance), measured once.
    int advance(const QFont& font, const QString& text);

    // drawText(box, flags, text) with the painter's font and pen, over a box
    // of `background`; only the part of the box inside `visible` is kept.
    // With `fill` the box is filled with `background` first. A `stable` text
    // (one that comes back at most paints) is kept as an image; others keep
    // only their layout, so that a changing number costs no image.
    void drawText(QPainter* painter, const QRect& box, int flags, const QString& text, const QColor& background,
                  const QRect& visible, bool fill, bool stable);
    // drawText(box, flags, text) for a single line, from a layout made once
    // per text and font: the same glyphs at the same places, anywhere.
    void drawLine(QPainter* painter, const QRect& box, int flags, const QString& text);

    // Paints `rect` with `paint` once and copies it afterwards, while `key`
    // stays the same. `paint` must cover the whole rectangle opaquely.
    void drawLayer(QPainter* painter, const QRect& rect, const QVector<qint64>& key,
                   const std::function<void(QPainter*)>& paint);

    // A small number that stands for `font` while the cache lives.
    int fontId(const QFont& font);

    // What is kept, whatever passes through: every move of the cross brings new numbers (values
    // under it, legend values), so the bounds are what a panel costs in the end. A panel's few
    // steady texts (legend names and values, the two cross labels) fit several times over; the
    // rest churns through, drawn from a layout made again.
    static constexpr int maxKeptImages = 32;
    static constexpr qint64 maxKeptImageBytes = 256 * 1024;
    static constexpr int maxKeptLines = 64;
    int keptLineCount() const;
    int keptImageCount() const;
    qint64 keptImageBytes() const;
    // Texts remembered besides images and layouts: those drawn once and the widths measured.
    int rememberedTextCount() const;

    // Lets go of the text images and layouts (the widths and strips stay).
    void dropTextImages();
    void clear();

private:
    struct Key
    {
        QString text;
        int font;
        QRgb pen;
        QRgb background;
        QRect part;   // relative to the box
        QSize box;
        int flags;
        int ratio;
        int format;
        bool fill;
        bool operator==(const Key& o) const;
    };
    friend uint qHash(const Key& key, uint seed);

    struct Layer
    {
        QRect rect;
        QVector<qint64> key;
        QImage image;
        bool opaque = false;
    };

    static bool canCopy(QPainter* painter, int& ratio, QImage::Format& format);
    static QImage newImage(QPainter* painter, const QSize& size, int ratio, QImage::Format format);

    struct KeptLine
    {
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;   // natural width of the line
        qreal height = 0;
        qreal advance = 0;
    };
    std::shared_ptr<const KeptLine> keptLine(const QFont& font, const QString& text);

    CLruCache<Key, QImage> texts{maxKeptImages, maxKeptImageBytes};
    QSet<Key> seen;                                             // drawn once, not yet kept
    QVector<QFont> fonts;                                       // by id
    CLruCache<QPair<int, QString>, std::shared_ptr<const KeptLine>> lines{maxKeptLines, maxKeptLines}; // (font id, text)
    QHash<int, QHash<QString, int>> widths;     // font id -> text -> width
    QVector<Layer> layers;
};

} // namespace QV
