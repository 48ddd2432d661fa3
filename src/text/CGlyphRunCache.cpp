// SPDX-License-Identifier: MIT
#include "text/CGlyphRunCache.h"

#include "text/CGlyphAtlas.h"
#include "text/CGlyphTable.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QV {

namespace {
// Keeps two most-recently-used-first lists, glyph tables by font and atlases by table, pen,
// background and image format, and draws or measures short texts from them. A draw goes through
// drawingTable(), which checks flags, painter state and device mapping, fetches the font's table,
// then asks it whether it covers the text and paints it exactly. A null table means the caller
// lays the text out itself. Measuring needs the font's table but no painter. The lists are plain
// statics without a lock, so table() turns other threads away before it touches them.
std::vector<std::shared_ptr<const CGlyphTable>>& tables();
std::vector<std::unique_ptr<CGlyphAtlas>>& atlases();

// The tables hold font engines: let go of them while the application ends, before its fonts go.
void releaseAll()
{
    // The atlases are made from tables, so they go first.
    atlases().clear();
    tables().clear();
}

void releaseWithTheApplication()
{
    // The static initialiser runs once, so releaseAll is registered a single time however many
    // tables are made later.
    static const bool registered = (qAddPostRoutine(releaseAll), true);
    Q_UNUSED(registered)
}

std::vector<std::shared_ptr<const CGlyphTable>>& tables()
{
    // Most recently used first. Reached from the GUI thread only.
    static std::vector<std::shared_ptr<const CGlyphTable>> kept;
    return kept;
}

std::vector<std::unique_ptr<CGlyphAtlas>>& atlases()
{
    // Most recently used first. Reached from the GUI thread only.
    static std::vector<std::unique_ptr<CGlyphAtlas>> kept;
    return kept;
}

bool onGuiThread()
{
    // Without an application object the answer is false, so no table is made before the
    // application exists.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Fonts whose text the tables place as drawText does: sized in pixels (the size is then that
// of every device), without lines drawn along the text.
bool tabledFont(const QFont& font)
{
    // pixelSize() is -1 for a font sized in points, which refuses it here.
    return font.pixelSize() > 0 && !font.underline() && !font.overline() && !font.strikeOut();
}

// A raster image at a whole pixel ratio and a whole-pixel offset: the device and mapping the
// probes check. Returns the ratio, 0 for another painter.
int wholeRatio(QPainter* painter, QImage::Format& format)
{
    QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return 0;
    QPaintDevice* target = engine->paintDevice();
    if (!target || target->devType() != QInternal::Image)
        return 0;
    const QTransform t = painter->deviceTransform();
    // Rotation, shear and projection rank above TxScale. An offset of 10.5 fails, since its floor
    // is 10.
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return 0;
    // A scale of 2 passes, 1.5 fails against its floor, and a mirrored scale of -1 fails the lower
    // bound.
    const qreal r = t.m11();
    if (r < 1 || r != std::floor(r) || r > 16)
        return 0;
    format = static_cast<QImage*>(target)->format();
    return static_cast<int>(r);
}
} // namespace

// A font whose table turned out unusable keeps its entry too, so its layouts are not tried again
// while it stays in the list.
std::shared_ptr<const CGlyphTable> CGlyphRunCache::table(const QFont& font)
{
    if (!tabledFont(font) || !onGuiThread())
        return nullptr;
    auto& kept = tables();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if ((*it)->font() == font) {
            // Moves the hit to the front and the ones before it back by one: A, B, C with a hit on
            // C becomes C, A, B.
            if (it != kept.begin())
                std::rotate(kept.begin(), it, it + 1);
            return kept.front();
        }
    }
    releaseWithTheApplication();
    // Room is made before the insert, so the list stays within maxTables. A caller still holding
    // the dropped table keeps it alive through its shared_ptr.
    if (int(kept.size()) >= maxTables)
        kept.pop_back();
    kept.insert(kept.begin(), std::make_shared<const CGlyphTable>(font));
    return kept.front();
}

// The cheap tests come first; drawsExactly() is last because its first answer for a ratio and
// format paints images.
std::shared_ptr<const CGlyphTable> CGlyphRunCache::drawingTable(QPainter* painter, int flags, const QString& text)
{
    if (text.isEmpty() || !CGlyphTable::plainFlags(flags) || painter->layoutDirection() == Qt::RightToLeft
        || painter->pen().style() == Qt::NoPen || painter->backgroundMode() == Qt::OpaqueMode)
        return nullptr;
    QImage::Format format = QImage::Format_Invalid;
    const int ratio = wholeRatio(painter, format);
    if (ratio == 0)
        return nullptr;
    std::shared_ptr<const CGlyphTable> t = table(painter->font());
    if (!t || !t->covers(text) || !t->drawsExactly(ratio, format))
        return nullptr;
    return t;
}

// Takes the same path as draw(), so the first call for a font may build its table and run a probe.
bool CGlyphRunCache::drawable(QPainter* painter, int flags, const QString& text)
{
    return drawingTable(painter, flags, text) != nullptr;
}

bool CGlyphRunCache::draw(QPainter* painter, const QRect& box, int flags, const QString& text)
{
    const std::shared_ptr<const CGlyphTable> t = drawingTable(painter, flags, text);
    if (!t)
        return false;
    t->draw(painter, box, flags, text);
    return true;
}

bool CGlyphRunCache::drawOver(QPainter* painter, const QRect& box, int flags, const QString& text, const QColor& background)
{
    const std::shared_ptr<const CGlyphTable> t = drawingTable(painter, flags, text);
    if (!t)
        return false;
    // Placed once; the atlas and the table below both paint this same run.
    const CGlyphTable::Run run = t->place(box, flags, text);
    // Copies stand for blending at one device pixel per pixel, in the plain way of painting.
    const QTransform m = painter->deviceTransform();
    const QImage::Format format = static_cast<QImage*>(painter->paintEngine()->paintDevice())->format();
    const QBrush& brush = painter->pen().brush();
    // A copied pixel replaces what is under it, so anything that would make blending give another
    // result (opacity, another mode, a translucent pen or background) rules copies out.
    const bool copyable = m.type() <= QTransform::TxTranslate && background.alpha() == 255 && painter->opacity() == 1.0
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver && brush.style() == Qt::SolidPattern
        && brush.isOpaque() && (painter->renderHints() & QPainter::TextAntialiasing)
        && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied);
    if (copyable) {
        const QRgb pen = brush.color().rgba();
        auto& kept = atlases();
        auto it = std::find_if(kept.begin(), kept.end(), [&](const std::unique_ptr<CGlyphAtlas>& a) {
            return a->matches(t.get(), pen, background.rgba(), format);
        });
        if (it == kept.end()) {
            if (int(kept.size()) >= maxAtlases)
                kept.pop_back();
            kept.insert(kept.begin(), std::make_unique<CGlyphAtlas>(t, pen, background.rgba(), format));
        } else if (it != kept.begin()) {
            std::rotate(kept.begin(), it, it + 1);
        }
        // The atlas may decline the run; the table then paints it, so false is returned only when
        // there was no table.
        if (kept.front()->draw(painter, box, run))
            return true;
    }
    t->draw(painter, box, run);
    return true;
}

int CGlyphRunCache::atlasCount()
{
    return int(atlases().size());
}

// Also -1 off the GUI thread or for a font table() refuses; callers must test the sign before
// using the width.
int CGlyphRunCache::advance(const QFont& font, const QString& text)
{
    const std::shared_ptr<const CGlyphTable> t = table(font);
    return t ? t->advance(text) : -1;
}

int CGlyphRunCache::tableCount()
{
    return int(tables().size());
}

} // namespace QV
