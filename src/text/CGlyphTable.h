// SPDX-License-Identifier: MIT
#pragma once
// The glyphs of the few characters a panel's numbers are made of (digits,
// sign, decimal point, grouping comma, '%', ':', the units 万 and 亿), taken
// once for a font from a text layout, so that a number is drawn and measured
// without laying it out again: what that costs, in time and in memory,
// depends on the characters, not on which strings came before.
//
// A font's table is made only where these characters do not change one
// another (no kerning between them, no ligature, all from one font), and a
// table draws on images of a pixel ratio and format only after a probe
// painted exactly what QPainter::drawText paints there.
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <QVarLengthArray>
#include <QVector>

class QPainter;
class QRect;

namespace QV {

class CGlyphTable
{
public:
    // The characters a table can hold, in the order of its slots.
    static const QString& characters();
    // Flags drawText lays out as one line that the table places itself: the alignments.
    static bool plainFlags(int flags);

    // Made on the thread that paints with it: a raw font holds that thread's font engine.
    explicit CGlyphTable(const QFont& font);

    const QFont& font() const { return tableFont; }
    // Whether every character of `text` has its glyph in the table (never for an empty text).
    bool covers(const QString& text) const;
    // QFontMetrics(font()).horizontalAdvance(text) for a covered text; -1 where the table cannot tell.
    int advance(const QString& text) const;
    // Whether drawing from the table onto an image of `format` at `ratio` paints as drawText
    // does; probed the first time it is asked, then remembered.
    bool drawsExactly(int ratio, QImage::Format format) const;
    // Where drawText(box, flags, text) puts the glyphs of a covered text, for plain flags.
    struct Run
    {
        int origin[2];                        // baseline start, in 1/64 pixel
        QVarLengthArray<int, 32> chars;       // of the characters, in order
        QVarLengthArray<quint32, 32> indexes; // glyphs
        QVarLengthArray<QPointF, 32> offsets; // from the origin
        bool clip = false;                    // to the box, as drawText clips a text larger than it
    };
    Run place(const QRect& box, int flags, const QString& text) const;
    // The run as drawText paints it.
    void draw(QPainter* painter, const QRect& box, const Run& run) const;
    // painter->drawText(box, flags, text) for a covered text and plain flags, from the table.
    void draw(QPainter* painter, const QRect& box, int flags, const QString& text) const;
    // One glyph with its origin at `at` (in pixels), as a run paints it.
    void drawGlyph(QPainter* painter, int slot, const QPointF& at) const;
    static qreal pixels(int fixed);
    int height() const { return lineHeight; }

private:
    struct Glyph
    {
        quint32 index = 0;
        int advance = 0;    // in 1/64 pixel, as the layout advances past it
        int overhang = 0;   // in 1/64 pixel, how far it reaches past its advance at a line's end
        bool present = false;
    };
    struct Probe
    {
        int ratio;
        QImage::Format format;
        bool exact;
    };

    static int slot(QChar c);
    bool probe(int ratio, QImage::Format format) const;
    void build();

    QFont tableFont;
    QRawFont raw;
    QVector<Glyph> glyphs;   // by slot
    int baseline = 0;        // in 1/64 pixel below the line's top
    int lineHeight = 0;      // in 1/64 pixel, ascent and descent
    bool usable = false;
    bool measurable = false;
    mutable QVector<Probe> probes;
};

} // namespace QV
