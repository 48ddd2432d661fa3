// SPDX-License-Identifier: MIT
#include "text/CGlyphTable.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>

namespace QV {

namespace {
// Builds, for one font, a table of glyph indexes and advances for a fixed set of characters, then
// measures and draws text by adding those advances up in 1/64 pixel. The constructor runs build(),
// which sets usable as its last step, so a failed check on the way leaves a table that covers()
// refuses. place() turns a text into a run and draw() hands the run to the painter; neither checks
// its input, so covers() and plainFlags() must have agreed first. drawsExactly() compares the
// result with drawText once for a ratio and format and remembers the answer.
constexpr qreal unboundedLine = 0x01000000; // as drawText lays out a line that does not wrap
constexpr int fixedOne = 64;                // text positions are kept in 1/64 pixel
constexpr int maxProbes = 8;                // pixel ratios and image formats asked about
// Qt::AlignCenter is AlignHCenter and AlignVCenter together, so it passes; word wrap, tab
// expansion and mnemonics do not.
constexpr int textFlagsAllowed = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom
    | Qt::AlignVCenter | Qt::AlignAbsolute | Qt::TextSingleLine;

// 1/64 pixel from a position as the text engine takes it (truncated, as its fixed-point type does).
int toFixed(qreal v)
{
    // 2.3 pixels is 147.2 and becomes 147. Rounding instead could put a glyph 1/64 pixel away from
    // where drawText has it.
    return static_cast<int>(v * fixedOne);
}

qreal fromFixed(int v)
{
    return qreal(v) / fixedOne;
}

int roundedPixels(int v)
{
    return qRound(fromFixed(v));
}

// One line of `text` in `font`, laid out as drawText lays out a line.
struct LaidOut
{
    QList<QGlyphRun> runs;
    int ascent = 0;
    int descent = 0;
    // Natural width reaches to the end of the last glyph's ink where that passes the advance; both
    // are in 1/64 pixel.
    int natural = 0;
    int advance = 0;
    bool oneLine = false;
};

// Sizes are rounded to 1/64 pixel, so build() can compare them as whole numbers. With no valid
// line they stay 0 and oneLine is false.
LaidOut layOut(const QFont& font, const QString& text)
{
    LaidOut out;
    QTextLayout layout(text, font);
    // Keeps the shaped glyphs after endLayout(), where glyphRuns() reads them.
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(unboundedLine);
        line.setPosition(QPointF(0, 0));
        out.ascent = qRound(line.ascent() * fixedOne);
        out.descent = qRound(line.descent() * fixedOne);
        out.natural = qRound(line.naturalTextWidth() * fixedOne);
        out.advance = qRound(line.horizontalAdvance() * fixedOne);
    }
    // A second createLine() is invalid when the first line took the whole text; it has to be asked
    // before endLayout().
    out.oneLine = line.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    out.runs = layout.glyphRuns();
    return out;
}
} // namespace

const QString& CGlyphTable::characters()
{
    // The order must match slot(), and the length (18) sizes the glyph array. A character added
    // here needs its case there.
    static const QString chars = QStringLiteral("0123456789.-+%:,万亿");
    return chars;
}

bool CGlyphTable::plainFlags(int flags)
{
    return (flags & ~textFlagsAllowed) == 0;
}

// Gives 7 for '7' and -1 for a character outside the table. Callers that index glyphs with the
// result unchecked rely on the text being covered.
int CGlyphTable::slot(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    switch (u) {
    case '.': return 10;
    case '-': return 11;
    case '+': return 12;
    case '%': return 13;
    case ':': return 14;
    case ',': return 15;
    case 0x4e07: return 16; // 万
    case 0x4ebf: return 17; // 亿
    default: return -1;
    }
}

CGlyphTable::CGlyphTable(const QFont& font)
    : tableFont(font)
    , glyphs(characters().size())
{
    build();
}

// The characters' glyphs and advances from a layout holding every pair of them: a character
// whose glyph or advance changes with its neighbour (kerning, a ligature) or that comes from
// another font leaves the table unusable, and drawing goes the way of laying out.
void CGlyphTable::build()
{
    // A single digit shows which raw font the layout really picks; the later layouts must come
    // from that same one.
    const LaidOut first = layOut(tableFont, QStringLiteral("0"));
    if (first.runs.size() != 1)
        return;
    raw = first.runs.first().rawFont();
    QString present;
    for (const QChar c : characters()) {
        // A character the font lacks is left out rather than failing the table: a font without 万
        // can still serve digits, where a fallback font would have split the run.
        if (raw.supportsCharacter(c))
            present += c;
    }
    // For the characters 0 and 1 this gives "00011011", in which both follow both. All 18
    // characters make 324 pairs, 648 characters.
    QString pairs;
    for (const QChar a : qAsConst(present)) {
        for (const QChar b : qAsConst(present))
            pairs += QString(a) + b;
    }
    const LaidOut all = layOut(tableFont, pairs);
    if (!all.oneLine || all.runs.size() != 1 || all.runs.first().rawFont() != raw)
        return;
    const QVector<quint32> indexes = all.runs.first().glyphIndexes();
    const QVector<QPointF> positions = all.runs.first().positions();
    // One glyph and one position for a character is what lets index i stand for pairs[i] below; a
    // ligature gives fewer glyphs and ends here.
    if (indexes.size() != pairs.size() || positions.size() != pairs.size())
        return;
    baseline = qRound(positions.first().y() * fixedOne);
    lineHeight = all.ascent + all.descent;
    QVector<bool> known(glyphs.size(), false);
    for (int i = 0; i < pairs.size(); ++i) {
        const int x = qRound(positions[i].x() * fixedOne);
        // The advance is the distance to the next glyph; the last one has no next, so the line's
        // end stands in. Positions 0 and 8.5 pixels give 544.
        const int next = i + 1 < pairs.size() ? qRound(positions[i + 1].x() * fixedOne) : all.advance;
        if (qRound(positions[i].y() * fixedOne) != baseline)
            return;
        Glyph& g = glyphs[slot(pairs[i])];
        // The first sight of a character records its glyph and advance; later ones must repeat
        // them exactly.
        if (!known[slot(pairs[i])]) {
            known[slot(pairs[i])] = true;
            g.index = indexes[i];
            g.advance = next - x;
        } else if (g.index != indexes[i] || g.advance != next - x) {
            return;
        }
    }
    // Alone, each character has the same glyph, advance and line; what it reaches past its
    // advance counts where it ends a text.
    const QFontMetrics metrics(tableFont);
    // Kept apart from usable: QFontMetrics may disagree with the layout while drawing is still
    // right. A return below can leave this true, so advance() asks covers() as well.
    measurable = true;
    for (const QChar c : qAsConst(present)) {
        const LaidOut one = layOut(tableFont, QString(c));
        Glyph& g = glyphs[slot(c)];
        if (!one.oneLine || one.runs.size() != 1 || one.runs.first().rawFont() != raw
            || one.runs.first().glyphIndexes() != QVector<quint32>{g.index} || one.advance != g.advance
            || one.ascent != all.ascent || one.descent != all.descent || one.natural < one.advance)
            return;
        // Not negative, since the check above refused a natural width below the advance. With 550
        // and 544 the overhang is 6.
        g.overhang = one.natural - one.advance;
        g.present = true;
        if (metrics.horizontalAdvance(QString(c)) != roundedPixels(g.advance))
            measurable = false;
    }
    int sum = 0;
    for (const QChar c : qAsConst(pairs))
        sum += glyphs[slot(c)].advance;
    // The advances must add up to the whole line and only the last glyph's overhang may count,
    // which is how place() computes a width.
    if (sum != all.advance || all.natural != sum + glyphs[slot(pairs.back())].overhang)
        return;
    if (metrics.horizontalAdvance(pairs) != roundedPixels(sum))
        measurable = false;
    usable = true;
}

bool CGlyphTable::covers(const QString& text) const
{
    if (!usable || text.isEmpty())
        return false;
    for (const QChar c : text) {
        const int s = slot(c);
        if (s < 0 || !glyphs[s].present)
            return false;
    }
    return true;
}

// Rounds once, after adding: three digits of 544 make 1632, or 25.5 pixels, which gives 26.
// Rounding each 8.5 first would give 27.
int CGlyphTable::advance(const QString& text) const
{
    if (!measurable || !covers(text))
        return -1;
    int sum = 0;
    for (const QChar c : text)
        sum += glyphs[slot(c)].advance;
    return roundedPixels(sum);
}

qreal CGlyphTable::pixels(int fixed)
{
    return fromFixed(fixed);
}

// The text must not be empty, as the last character's overhang is read below.
CGlyphTable::Run CGlyphTable::place(const QRect& box, int flags, const QString& text) const
{
    Run run;
    const int n = text.size();
    run.chars.resize(n);
    run.indexes.resize(n);
    run.offsets.resize(n);
    int x = 0;
    for (int i = 0; i < n; ++i) {
        const int s = slot(text[i]);
        run.chars[i] = s;
        run.indexes[i] = glyphs[s].index;
        run.offsets[i] = QPointF(fromFixed(x), 0);
        x += glyphs[s].advance;
    }
    // Placed as drawText places its one line: the bounds (which reach as far as the last glyph
    // does) decide the clip, the advance the horizontal place.
    const qreal advance = fromFixed(x);
    const qreal width = fromFixed(x + glyphs[run.chars[n - 1]].overhang);
    const qreal height = fromFixed(lineHeight);
    // Without a vertical flag the line stays at the top. A line taller than its box gets a
    // negative offset: 14 in a box of 10, centred, starts at -2.
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (box.height() - height) / 2;
    qreal xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = box.width() - width;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - width) / 2;
    const QRectF r(box);
    run.clip = !r.contains(QRectF(r.x() + xoff, r.y() + yoff, width, height));
    // Computed again from the advance, as the overhang widens the bounds but does not shift the
    // glyphs. In a box 100 wide, right aligned, an advance of 40 with 2 of overhang has bounds
    // from 58 and glyphs from 60.
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - advance) / 2;
    // The position is truncated before the baseline is added; adding first could carry a fraction
    // into the next 1/64.
    run.origin[0] = toFixed(r.x() + xoff);
    run.origin[1] = toFixed(r.y() + yoff) + baseline;
    return run;
}

void CGlyphTable::draw(QPainter* painter, const QRect& box, const Run& run) const
{
    QGlyphRun glyphRun;
    glyphRun.setRawFont(raw);
    // setRawData() does not copy, so the run's arrays must outlive the drawGlyphRun() call.
    glyphRun.setRawData(run.indexes.constData(), run.offsets.constData(), run.indexes.size());
    if (run.clip) {
        painter->save();
        // Intersecting keeps a narrower clip set by the caller in force.
        painter->setClipRect(QRectF(box), Qt::IntersectClip);
    }
    painter->drawGlyphRun(QPointF(fromFixed(run.origin[0]), fromFixed(run.origin[1])), glyphRun);
    if (run.clip)
        painter->restore();
}

void CGlyphTable::draw(QPainter* painter, const QRect& box, int flags, const QString& text) const
{
    draw(painter, box, place(box, flags, text));
}

// The slot is not checked: it must be from 0 to 17 and its character present.
void CGlyphTable::drawGlyph(QPainter* painter, int slot, const QPointF& at) const
{
    const quint32 index = glyphs[slot].index;
    const QPointF offset(0, 0);
    QGlyphRun glyphRun;
    glyphRun.setRawFont(raw);
    glyphRun.setRawData(&index, &offset, 1);
    painter->drawGlyphRun(at, glyphRun);
}

bool CGlyphTable::drawsExactly(int ratio, QImage::Format format) const
{
    if (!usable)
        return false;
    for (const Probe& p : qAsConst(probes)) {
        if (p.ratio == ratio && p.format == format)
            return p.exact;
    }
    // A full list is not cleared: a ninth pair of ratio and format is refused without a probe, and
    // the caller lays out instead.
    if (probes.size() >= maxProbes)
        return false;
    const bool exact = probe(ratio, format);
    probes.append(Probe{ratio, format, exact});
    return exact;
}

// Every character of the table, centred on half pixels, aligned to the bottom right and
// clipped on both sides, painted by drawText and from the table: the same pixels or none.
bool CGlyphTable::probe(int ratio, QImage::Format format) const
{
    QString text;
    for (const QChar c : characters()) {
        if (glyphs[slot(c)].present)
            text += c;
    }
    if (text.isEmpty())
        return false;
    int sum = 0;
    for (const QChar c : qAsConst(text))
        sum += glyphs[slot(c)].advance;
    // Rounded up by 2 pixels, so the unclipped boxes below hold the whole text.
    const int w = roundedPixels(sum) + 2;
    const int h = roundedPixels(lineHeight) + 2;
    struct Case
    {
        QRect box;
        int flags;
    };
    // The boxes are stacked so that no case paints over another: with h at 20 they start at 1, 26,
    // 52 and 74 in an image 100 high. The third is about half the text's width and lower than its
    // line, which forces the clip.
    const Case cases[] = {
        {QRect(1, 1, w + 3, h + 3), Qt::AlignCenter},
        {QRect(0, h + 6, w + 4, h + 2), int(Qt::AlignRight | Qt::AlignBottom)},
        {QRect(2, 2 * h + 12, w / 2 + 1, h - 4), Qt::AlignCenter},
        {QRect(3, 3 * h + 14, w, h), int(Qt::AlignLeft | Qt::AlignTop)},
    };
    QImage expected(QSize(w + 8, 4 * h + 20) * ratio, format);
    if (expected.isNull())
        return false;
    expected.setDevicePixelRatio(ratio);
    expected.fill(QColor(20, 24, 30));
    // Copied after the ratio and fill are set and before either is painted, so both start from the
    // same pixels.
    QImage drawn = expected;
    {
        // The block ends both painters before the images are compared.
        QPainter p(&expected);
        QPainter q(&drawn);
        for (QPainter* painter : {&p, &q}) {
            painter->setFont(tableFont);
            painter->setPen(QColor(236, 190, 60));
        }
        for (const Case& c : cases) {
            p.drawText(c.box, c.flags, text);
            draw(&q, c.box, c.flags, text);
        }
    }
    return drawn == expected;
}

} // namespace QV
