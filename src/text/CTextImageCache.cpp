// SPDX-License-Identifier: MIT
#include "text/CTextImageCache.h"

#include "text/CGlyphRunCache.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace QV {

namespace {
// Texts drawn once, remembered to be kept when they come back; beyond this the memory starts again.
constexpr int maxSeenTexts = 256;
// When a font's map is full, advance() empties it whole rather than tracking which width is
// oldest.
constexpr int maxWidthsPerFont = 512;
constexpr qreal unboundedLine = 0x01000000; // as drawText lays out a line that does not wrap
// Turns dots per inch into the dots per metre QImage stores: 96 / 0.0254 rounds to 3780.
constexpr double metresPerInch = 0.0254;

// Whether every pixel of `image` covers what is under it.
bool coversFully(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    // Both 32-bit formats keep alpha in the same byte, so qAlpha() reads either; other formats are
    // converted first.
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

// An image that covers what is under it is copied, not blended: the same
// pixels for less work.
void copyImage(QPainter* painter, const QPoint& at, const QImage& image, const QRect& source, bool opaque)
{
    // With an opacity below 1 the result must mix with what is below, so the image goes through
    // the painter's own blending.
    if (!opaque || painter->opacity() != 1.0) {
        painter->drawImage(at, image, source);
        return;
    }
    // The painter belongs to the caller, so its mode is put back afterwards.
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(at, image, source);
    painter->setCompositionMode(mode);
}
} // namespace

// The hash may collide, so equality compares the whole key. A new field that changes the pixels
// must be added here, or one text would be shown with another's image.
bool CTextImageCache::Key::operator==(const Key& o) const
{
    return text == o.text && font == o.font && pen == o.pen && background == o.background && part == o.part
        && box == o.box && flags == o.flags && ratio == o.ratio && format == o.format && fill == o.fill;
}

// Equal keys must hash alike, so this may use only fields that operator== compares.
uint qHash(const CTextImageCache::Key& key, uint seed)
{
    // Unsigned throughout: a fuzzed box or part may be of any size or sign.
    auto u = [](int v) { return static_cast<uint>(v); };
    uint h = qHash(key.text, seed) ^ (u(key.font) * 2654435761u);
    h ^= u(key.pen) * 131u + u(key.background) * 7u;
    h ^= (u(key.part.x()) * 73856093u) ^ (u(key.part.y()) * 19349663u) ^ (u(key.part.width()) << 16) ^ u(key.part.height());
    h ^= (u(key.box.width()) * 83492791u) ^ (u(key.box.height()) << 8) ^ (u(key.flags) << 3) ^ (u(key.ratio) << 24)
        ^ (u(key.format) << 20) ^ u(key.fill);
    return h;
}

// The index stands for the font in the keys of texts, seen, widths and lines. It stays valid
// because fonts are only appended, until clear() empties those containers together with the list.
int CTextImageCache::fontId(const QFont& font)
{
    for (int i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font)
            return i;
    }
    fonts.append(font);
    return fonts.size() - 1;
}

// Properties not set in the font come from deviceFont. Marking them all as resolved afterwards
// keeps a later resolve from replacing them.
QFont CTextImageCache::resolvedFont(const QFont& font, const QFont& deviceFont)
{
    QFont f = font.resolve(deviceFont);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    f.setResolveMask(QFont::AllPropertiesResolved);
#else
    f.resolve(QFont::AllPropertiesResolved);
#endif
    return f;
}

// Asks the glyph tables first; a negative answer means they cannot tell, and the width is then
// measured once and remembered by font and text.
int CTextImageCache::advance(const QFont& font, const QString& text)
{
    const int fromGlyphs = CGlyphRunCache::advance(font, text);
    if (fromGlyphs >= 0)
        return fromGlyphs;
    QHash<QString, int>& known = widths[fontId(font)];
    const auto it = known.constFind(text);
    if (it != known.cend())
        return *it;
    // At 512 widths the map is emptied and starts again with this one.
    if (known.size() >= maxWidthsPerFont)
        known.clear();
    const int w = QFontMetrics(font).horizontalAdvance(text);
    known.insert(text, w);
    return w;
}

// A copy is exact only onto a raster image, at a whole pixel ratio and a
// whole-pixel offset.
bool CTextImageCache::canCopy(QPainter* painter, int& ratio, QImage::Format& format)
{
    // ratio and format are written only on success, so a caller that gets false keeps the values
    // it passed in.
    QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice* target = engine->paintDevice();
    if (!target || target->devType() != QInternal::Image)
        return false;
    // The painter's whole mapping to device pixels: a whole scale (the pixel
    // ratio of the target, which may differ from the widget's) and a
    // whole-pixel offset.
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    const qreal r = t.m11();
    // 1.25 is refused and 3 is taken: with a fractional ratio, image pixels would not fall one to
    // one on device pixels.
    if (r < 1 || r != std::floor(r))
        return false;
    ratio = static_cast<int>(r);
    format = static_cast<QImage*>(target)->format();
    return true;
}

bool CTextImageCache::copiesExactly(QPainter* painter)
{
    int ratio = 1;
    QImage::Format format = QImage::Format_Invalid;
    return canCopy(painter, ratio, format);
}

// The size is in logical pixels: 120 by 20 at ratio 2 gives 240 by 40. The pixels start undefined,
// so the caller has to fill or paint the whole image.
QImage CTextImageCache::newImage(QPainter* painter, const QSize& size, int ratio, QImage::Format format)
{
    QImage image(size * ratio, format);
    image.setDevicePixelRatio(ratio);
    // Fonts sized in points scale with the device's resolution.
    const QPaintDevice* device = painter->device();
    image.setDotsPerMeterX(qRound(device->logicalDpiX() / metresPerInch));
    image.setDotsPerMeterY(qRound(device->logicalDpiY() / metresPerInch));
    return image;
}


// Returns a shared pointer, so a line being drawn survives its entry leaving the cache.
std::shared_ptr<const CTextImageCache::KeptLine> CTextImageCache::keptLine(const QFont& font, const QString& text)
{
    const QPair<int, QString> key(fontId(font), text);
    if (const std::shared_ptr<const KeptLine>* known = lines.find(key))
        return *known;
    auto kept = std::make_shared<KeptLine>();
    kept->layout = std::make_unique<QTextLayout>(text, font);
    QTextLayout& layout = *kept->layout;
    layout.setCacheEnabled(true);
    const QFontMetricsF fm(font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // At this width the line does not wrap, so more than one line comes from a break in the
        // text itself, which drawLine() hands to drawText.
        line.setLineWidth(unboundedLine);
        // Whole-pixel line position, as drawText places its first line.
        line.setPosition(QPointF(0, std::ceil(-fm.leading() + fm.leading())));
        kept->height = line.ascent() + line.descent(); // not rounded up, as drawText measures it
        kept->width = line.naturalTextWidth();
        kept->advance = line.horizontalAdvance();
    }
    layout.endLayout();
    // insert() does not let go of the entry it just added, so the returned reference is good to
    // copy from.
    return lines.insert(key, kept);
}

// Tries three ways in turn: glyph tables, a kept layout, and the painter's own drawText for what
// the first two do not handle.
void CTextImageCache::drawLine(QPainter* painter, const QRect& box, int flags, const QString& text)
{
    if (CGlyphRunCache::draw(painter, box, flags, text))
        return;
    // drawText may treat a newline, an ampersand or a tab specially, depending on the flags, and
    // right-to-left layout changes what the alignments mean; the kept line knows none of this.
    if (text.isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('&')) || text.contains(QLatin1Char('\t'))
        || painter->layoutDirection() == Qt::RightToLeft) {
        painter->drawText(box, flags, text);
        return;
    }
    const std::shared_ptr<const KeptLine> line = keptLine(painter->font(), text);
    const KeptLine& kept = *line;
    if (kept.layout->lineCount() != 1) {
        painter->drawText(box, flags, text);
        return;
    }
    // Left and top are the defaults; a line larger than its box gives negative offsets, which the
    // clip test below catches.
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = box.height() - kept.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (box.height() - kept.height) / 2;
    qreal xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = box.width() - kept.width;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - kept.width) / 2;
    // drawText clips to the box when the text is larger than it.
    const bool clip = !QRectF(box).contains(QRectF(box.x() + xoff, box.y() + yoff, kept.width, kept.height));
    if (clip) {
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
    }
    // The bounds decided the clip, the advance decides the place: right aligned in a box 80 wide,
    // a width of 33 and an advance of 30 give bounds from 47 but a line drawn at 50.
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = box.width() - kept.advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - kept.advance) / 2;
    kept.layout->lineAt(0).draw(painter, QPointF(box.x() + xoff, box.y() + yoff));
    if (clip)
        painter->restore();
}

// Chooses between glyphs, direct drawing and a kept image. An unstable text is not remembered or
// kept as an image. When fill is false the box must already hold `background`, since the glyph
// copies and kept images carry that colour with them.
void CTextImageCache::drawText(QPainter* painter, const QRect& box, int flags, const QString& text, const QColor& background,
                               const QRect& visible, bool fill, bool stable)
{
    // Only the visible part is kept as an image, so a long text mostly scrolled out costs little.
    const QRect part = box & visible;
    int ratio = 1;
    QImage::Format format = QImage::Format_Invalid;
    // Numbers drawn from glyphs cost no image and no layout, seen before or not.
    if (CGlyphRunCache::drawable(painter, flags, text)) {
        if (fill)
            painter->fillRect(box, background);
        // The result can be ignored: drawOver() makes the same checks drawable() just passed, and
        // the fill between them changes none of the state they read.
        CGlyphRunCache::drawOver(painter, box, flags, text, background);
        return;
    }
    // fillRect() covers the whole box here, while the kept image below covers only the visible
    // part.
    if (!stable || part.isEmpty() || !canCopy(painter, ratio, format)) {
        if (fill)
            painter->fillRect(box, background);
        drawLine(painter, box, flags, text);
        return;
    }
    const QFont font = painter->font();
    // The part is stored relative to the box, so a text that moves finds its image again: box
    // (100, 50) with part (110, 50) gives (10, 0), and so does box (300, 50) with part (310, 50).
    const Key key{text, fontId(font), painter->pen().color().rgba(), background.rgba(), part.translated(-box.topLeft()),
                  box.size(), flags, ratio, int(format), fill};
    const QImage* kept = texts.find(key);
    // The first sight records the key and draws directly; the second makes the image. When the set
    // is full it is emptied, and those texts count as new again.
    if (!kept && !seen.contains(key)) {
        // Kept as an image once it comes back: a text seen once (a number
        // under a moving cross) would only cost an image more.
        if (seen.size() >= maxSeenTexts)
            seen.clear();
        seen.insert(key);
        if (fill)
            painter->fillRect(box, background);
        drawLine(painter, box, flags, text);
        return;
    }
    if (!kept) {
        // The key leaves seen as its image is made, so a text whose image is later dropped has to
        // come twice again before it gets another.
        seen.remove(key);
        QImage image = newImage(painter, part.size(), ratio, format);
        image.fill(background);
        {
            // The block ends the painter before the image goes into the cache; a copy taken while
            // it is still being painted would cost a second set of pixels.
            QPainter p(&image);
            // A new painter starts with defaults, so what affects the text is carried over from
            // the caller's.
            p.setRenderHints(painter->renderHints());
            p.setLayoutDirection(painter->layoutDirection());
            p.setFont(font);
            p.setPen(painter->pen());
            // Lets drawLine() use the caller's coordinates: a part starting at (110, 50) lands at
            // (0, 0) of the image.
            p.translate(-part.topLeft());
            drawLine(&p, box, flags, text);
        }
        // The cost is in bytes: 100 by 20 at ratio 2 with 4 bytes a pixel is 32000.
        const qint64 bytes = image.sizeInBytes();
        // Points into the cache, so it is good only until texts changes again; it is used at once
        // below.
        kept = &texts.insert(key, image, bytes);
    }
    // Filled with an opaque background, the image covers its part whole.
    copyImage(painter, part.topLeft(), *kept, kept->rect(), background.alpha() == 255);
}

// Keeps one image for a rectangle and repaints it when the key changes, so the key must hold
// whatever the painting depends on. `paint` may get the caller's painter or one on the image, in
// the same coordinates. Pen and brush are not carried over to the latter, so it must set its own.
void CTextImageCache::drawLayer(QPainter* painter, const QRect& rect, const QVector<qint64>& key,
                                const std::function<void(QPainter*)>& paint)
{
    int ratio = 1;
    QImage::Format format = QImage::Format_Invalid;
    if (rect.isEmpty() || !canCopy(painter, ratio, format)) {
        paint(painter);
        return;
    }
    QVector<qint64> fullKey = key;
    // A key of {7} at ratio 2 becomes {7, 2, format}, so moving to a target of another ratio or
    // format repaints the layer.
    fullKey << ratio << int(format);
    Layer* layer = nullptr;
    for (Layer& l : layers) {
        if (l.rect == rect)
            layer = &l;
    }
    if (!layer) {
        // `layer` points into layers, so `paint` must not call back into drawLayer() or clear() on
        // this object.
        layers.append(Layer{rect, {}, {}});
        layer = &layers.last();
    }
    if (layer->image.isNull() || layer->key != fullKey) {
        layer->image = newImage(painter, rect.size(), ratio, format);
        layer->key = fullKey;
        QPainter p(&layer->image);
        p.setRenderHints(painter->renderHints());
        p.setLayoutDirection(painter->layoutDirection());
        p.setFont(painter->font());
        p.translate(-rect.topLeft());
        paint(&p);
        // Painting must end before the pixels are read for coverage, which is worked out once a
        // repaint and reused by later draws.
        p.end();
        layer->opaque = coversFully(layer->image);
    }
    copyImage(painter, rect.topLeft(), layer->image, layer->image.rect(), layer->opaque);
}

int CTextImageCache::keptLineCount() const
{
    return lines.size();
}

int CTextImageCache::keptImageCount() const
{
    return texts.size();
}

qint64 CTextImageCache::keptImageBytes() const
{
    return texts.cost();
}

// Counts texts seen once plus the widths of each font; kept images and lines have their own
// counts.
int CTextImageCache::rememberedTextCount() const
{
    int n = seen.size();
    for (const QHash<QString, int>& known : widths)
        n += known.size();
    return n;
}

// Widths and fonts stay, so font indexes remain valid, and the layers are left as they are.
void CTextImageCache::dropTextImages()
{
    texts.clear();
    seen.clear();
    lines.clear();
}

// The fonts go together with what is keyed by their index; a width left behind under index 0 would
// be read for whichever font is added first afterwards.
void CTextImageCache::clear()
{
    texts.clear();
    seen.clear();
    widths.clear();
    lines.clear();
    fonts.clear();
    layers.clear();
}

} // namespace QV
