// SPDX-License-Identifier: MIT
#include "panel/CPanelLegend.h"

#include "indicator/CChartFrame.h"
#include "indicator/IndicatorCatalogue.h"
#include "text/CTextImageCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace QV {

namespace {
constexpr int legendTop = 5;
constexpr int legendRightGap = 10;
constexpr int legendTextPadding = 5;
constexpr int legendEntryGap = 5;
constexpr int valueLineGap = 15;     // two-line legend: name to value
constexpr int unlimited = std::numeric_limits<int>::max();
constexpr int elidedNameKeeps = 2;   // characters an elided name keeps before "…"
constexpr int inkReach = 2;          // how far a text's pixels may reach past its advance
constexpr int maxSlotDigits = 18;    // powers of ten a value slot is measured at
constexpr double slotRoundingStep = 1e-12; // just below a power of ten: its text rounds up to it

// A legend label within `cap` pixels: the whole label, or the name elided
// with "…" (keeping at least its first two characters) followed by the label's ": ".
QString fittedLabel(const QFontMetrics& fm, const QString& name, const QString& label, int cap, int labelWidth)
{
    if (cap == unlimited || name.size() <= elidedNameKeeps || labelWidth <= cap)
        return label;
    const QString separator = label.mid(name.size());
    const QString shortest = name.left(elidedNameKeeps) + QChar(0x2026);
    QString shown = fm.elidedText(name, Qt::ElideRight, std::max(0, cap - fm.horizontalAdvance(separator)));
    if (fm.horizontalAdvance(shown) < fm.horizontalAdvance(shortest))
        shown = shortest;
    // Elided to no gain: the whole name reads better.
    if (fm.horizontalAdvance(shown) >= fm.horizontalAdvance(name))
        return label;
    return shown + separator;
}

// Whether `region` holds every pixel of `rect`; mostly one of its rectangles does.
bool covers(const QRegion& region, const QRect& rect)
{
    for (const QRect& r : region) {
        if (r.contains(rect))
            return true;
    }
    return rect.isEmpty() || QRegion(rect).subtracted(region).isEmpty();
}

// Which entries of a legend are shown and how long their names may be.
struct LegendFit
{
    int shown = 0;         // entries from this one on are left out
    int cap = unlimited;   // widest name label, in pixels
};

// The first fit that `fits(shown, cap)` accepts and whose labels
// `distinct(shown, cap)` tells apart: all entries at full length; else names
// shortened alike; else whole entries left out from the end of the output
// order, never one cut. The first entry is what a trader reads first, so it
// stays even where nothing fits. `longest` is the widest full label.
template <typename Fits, typename Distinct>
LegendFit fitLegend(int count, int longest, Fits fits, Distinct distinct)
{
    for (int shown = count; shown > 0; --shown) {
        if (fits(shown, unlimited))
            return LegendFit{shown, unlimited};
        if (!fits(shown, 0))
            continue;
        int lo = 0;          // fits
        int hi = longest;    // does not
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (fits(shown, mid) ? lo : hi) = mid;
        }
        if (distinct(shown, lo))
            return LegendFit{shown, lo};
    }
    return LegendFit{std::min(count, 1), 0};
}

// Whether the first `shown` labels, each shortened by `label(j)`, all read differently.
template <typename Label>
bool labelsDistinct(int shown, Label label)
{
    QSet<QString> seen;
    for (int j = 0; j < shown; ++j) {
        const QString text = label(j);
        if (seen.contains(text))
            return false;
        seen.insert(text);
    }
    return true;
}
} // namespace

QVector<CPanelLegend::Placed> CPanelLegend::layout(const Shown& in, const Style& style, CTextImageCache& texts)
{
    const QRect& row = in.row;
    const QVector<Entry>& entries = in.entries;
    const bool plainRow = in.plainRow;
    const int count = entries.size();
    QVector<QString> labels(count);
    QVector<int> valueWidths(count);
    for (int j = 0; j < count; ++j) {
        labels[j] = entries.at(j).label;
        valueWidths[j] = texts.advance(style.valueFont, entries.at(j).value) + legendTextPadding;
    }
    // One line: every value in its slot where that leaves every entry whole.
    if (!style.twoLines && in.slot > 0 && count > 0) {
        QVector<int> slotted(count);
        for (int j = 0; j < count; ++j)
            slotted[j] = std::max(in.slot, valueWidths[j]);
        if (slotsFit(row, labels, slotted, style, texts))
            valueWidths = slotted;
    }
    QVector<int> widths = valueWidths;
    widths << row.left() << row.right();
    // The same labels and value widths in the same row: the places of the last paint.
    if (fitValid && placedValid && fitTwoLines == style.twoLines && labels == fitInput && widths == fitWidths
        && placedRow == row && placedRowHeight == style.rowHeight && placedPlain == plainRow)
        return placedLast;

    const QFontMetrics nameMetrics(style.nameFont);
    const QFontMetrics valueMetrics(style.valueFont);
    const int fh = nameMetrics.height();
    const int y0 = row.top() + legendTop;
    const int xr = row.right() - legendRightGap;
    QVector<int> labelWidths(count);
    int longest = 0;
    for (int j = 0; j < count; ++j) {
        labelWidths[j] = texts.advance(style.nameFont, labels[j]);
        longest = std::max(longest, labelWidths[j]);
    }
    auto labelAt = [&](int j, int cap) { return fittedLabel(nameMetrics, entries.at(j).name, labels[j], cap, labelWidths[j]); };
    // One line: entries leftwards from xr, never past the row's left edge.
    // Two lines: columns rightwards from the left edge, the last entry first.
    auto fits = [&](int shown, int cap) {
        if (!style.twoLines) {
            int w = 0;
            for (int j = 0; j < shown; ++j) {
                w += fh + texts.advance(style.nameFont, labelAt(j, cap)) + legendTextPadding + valueWidths[j];
                if (j > 0)
                    w += legendEntryGap;
            }
            return w <= xr - row.left();
        }
        int at = row.left();
        for (int j = shown - 1; j >= 0; --j) {
            const int nw = texts.advance(style.nameFont, labelAt(j, cap)) + legendTextPadding;
            if (at < row.left() || at + std::max(nw, valueWidths[j]) > row.right() + 1)
                return false;
            at = at + nw + (xr - 3 * nw) / 2;
        }
        return true;
    };
    if (!fitValid || fitTwoLines != style.twoLines || labels != fitInput || widths != fitWidths) {
        const LegendFit fit = fitLegend(count, longest, fits, [&](int shown, int cap) {
            return labelsDistinct(shown, [&](int j) { return labelAt(j, cap); });
        });
        fitValid = true;
        fitTwoLines = style.twoLines;
        fitInput = labels;
        fitWidths = widths;
        fitShown = fit.shown;
        fitLabels.resize(count);
        for (int j = 0; j < count; ++j)
            fitLabels[j] = labelAt(j, fit.cap);
    }

    QVector<Placed> placed;
    QRegion drawn;
    int x = style.twoLines ? row.left() : xr;
    for (int j = fitShown - 1; j >= 0; --j) {
        Placed p;
        p.entry = j;
        p.label = fitLabels.at(j);
        const int nw = texts.advance(style.nameFont, p.label) + legendTextPadding;
        const int vw = valueWidths[j];
        if (style.twoLines) {
            p.nameBox = QRect(x, y0, nw, nameMetrics.height());
            p.valueBox = QRect(x, y0 + nameMetrics.height() + valueLineGap, vw, valueMetrics.height());
            p.hit = p.nameBox | p.valueBox;
            // Columns that overlap draw text over text: no kept images there.
            p.plainGround = plainRow && !drawn.intersects(p.hit);
            drawn += p.hit;
            x = x + nw + (xr - 3 * nw) / 2;
        } else {
            x -= vw;
            p.valueBox = QRect(x, y0, vw, style.rowHeight);
            x -= nw;
            p.nameBox = QRect(x, y0, nw, style.rowHeight);
            x -= fh;
            p.swatch = QRect(x, y0 + (style.rowHeight - fh) / 2, fh, fh);
            p.hit = QRect(p.swatch.left(), p.swatch.top(), fh + nw + vw, fh);
            p.plainGround = plainRow;
            x -= legendEntryGap;
        }
        placed.append(p);
    }
    placedLast = placed;
    placedValid = true;
    placedRow = row;
    placedRowHeight = style.rowHeight;
    placedPlain = plainRow;
    return placed;
}

bool CPanelLegend::slotsFit(const QRect& row, const QVector<QString>& labels, const QVector<int>& widths,
                           const Style& style, CTextImageCache& texts)
{
    if (slotFitValid && slotFitRow == row && slotFitLabels == labels && slotFitWidths == widths)
        return slotFitResult;
    const int fh = QFontMetrics(style.nameFont).height();
    int w = 0;
    for (int j = 0; j < labels.size(); ++j) {
        w += fh + texts.advance(style.nameFont, labels[j]) + legendTextPadding + widths[j];
        if (j > 0)
            w += legendEntryGap;
    }
    slotFitResult = w <= row.right() - legendRightGap - row.left();
    slotFitValid = true;
    slotFitRow = row;
    slotFitLabels = labels;
    slotFitWidths = widths;
    return slotFitResult;
}

int CPanelLegend::valueSlot(const Style& style, double largest, double smallest, CTextImageCache& texts)
{
    if (slotValid && largest == slotLargest && smallest == slotSmallest)
        return slotWidth;
    const double hi = std::max(largest, smallest);
    const double lo = std::min(largest, smallest);
    // A value's text widens where the value passes a power of ten, or a
    // unit's step (万, 亿) at one: the widest text lies at an end of the axis
    // or just below such a power inside it, and rounds up to it.
    QVector<double> values{lo, hi};
    double power = 1;
    for (int k = 1; k <= maxSlotDigits; ++k) {
        power *= 10;
        const double below = power * (1 - slotRoundingStep);
        if (below <= hi)
            values << below;
        if (-below >= lo)
            values << -below;
    }
    // Digits are measured as the font's widest one, so that any value of
    // as many digits fits.
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c) {
        if (texts.advance(style.valueFont, QString(QLatin1Char(c))) > texts.advance(style.valueFont, QString(widest)))
            widest = QLatin1Char(c);
    }
    int width = 0;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        QString text = style.valueText ? style.valueText(v) : QString::number(v);
        for (QChar& c : text) {
            if (c.isDigit())
                c = widest;
        }
        width = std::max(width, texts.advance(style.valueFont, text) + legendTextPadding);
    }
    slotValid = true;
    slotLargest = largest;
    slotSmallest = smallest;
    slotWidth = width;
    return width;
}

bool CPanelLegend::Placed::operator==(const Placed& o) const
{
    return entry == o.entry && label == o.label && nameBox == o.nameBox && valueBox == o.valueBox && swatch == o.swatch
        && hit == o.hit && plainGround == o.plainGround;
}

QVector<QRect> CPanelLegend::changesTo(const Shown& in, const QVector<Placed>& placed) const
{
    if (!lastValid || lastRow != in.row || lastPlaced.size() != placed.size())
        return {in.row};
    QVector<QRect> rects;
    for (int k = 0; k < placed.size(); ++k) {
        const Placed& a = lastPlaced.at(k);
        const Placed& b = placed.at(k);
        const Entry& was = lastEntries.at(a.entry);
        const Entry& now = in.entries.at(b.entry);
        // A two-line legend's value box takes the value's width and moves
        // nothing else; in a one-line one another width moves the names.
        const bool valueOnly = a.entry == b.entry && a.label == b.label && a.nameBox == b.nameBox && a.swatch == b.swatch
            && a.plainGround == b.plainGround && a.valueBox.topLeft() == b.valueBox.topLeft()
            && a.valueBox.height() == b.valueBox.height() && was.name == now.name && was.hidden == now.hidden
            && was.swatch == now.swatch;
        if (!valueOnly)
            return {in.row};
        if (was.value != now.value || was.rises != now.rises)
            rects.append((a.valueBox | b.valueBox) & in.row);
    }
    return rects;
}

QVector<QRect> CPanelLegend::changes(const Shown& in, const Style& style, CTextImageCache& texts)
{
    return changesTo(in, layout(in, style, texts));
}

void CPanelLegend::draw(QPainter* painter, const Shown& in, const QVector<Placed>& placed, const Style& style,
                        const QRegion& region, CTextImageCache& texts) const
{
    // Only what meets the region: the rest of the row is as it was.
    auto meets = [&region](const QRect& box) { return region.intersects(box.adjusted(-inkReach, 0, inkReach, 0)); };
    auto text = [&](const Placed& p, const QRect& box, const QString& s) {
        if (p.plainGround)
            texts.drawText(painter, box, Qt::AlignCenter, s, style.ground, in.row, false, true);
        else
            texts.drawLine(painter, box, Qt::AlignCenter, s);
    };
    const QFont* font = nullptr;
    QColor pen;
    auto use = [&](const QFont& f, const QColor& c) {
        if (font != &f) {
            painter->setFont(f);
            font = &f;
        }
        if (c != pen || !pen.isValid()) {
            painter->setPen(c);
            pen = c;
        }
    };
    // Values, then names, then swatches, each in one font: no two boxes of a
    // one-line legend overlap, and a two-line legend's names and values lie
    // on rows of their own, so that the order within each is all that counts.
    for (const Placed& p : placed) {
        const Entry& e = in.entries.at(p.entry);
        // Held at the start of its slot, right after the name.
        const int own = texts.advance(style.valueFont, e.value) + legendTextPadding;
        const QRect box(p.valueBox.left(), p.valueBox.top(), std::min(own, p.valueBox.width()), p.valueBox.height());
        if (!meets(box))
            continue;
        use(style.valueDrawFont, e.hidden ? style.cancel : (e.rises ? style.rise : style.fall));
        text(p, box, e.value);
    }
    for (const Placed& p : placed) {
        const Entry& e = in.entries.at(p.entry);
        if (!meets(p.nameBox))
            continue;
        use(style.nameDrawFont, e.hidden ? style.cancel : style.text);
        text(p, p.nameBox, p.label);
    }
    if (style.twoLines)
        return;
    for (const Placed& p : placed) {
        const Entry& e = in.entries.at(p.entry);
        if (meets(p.swatch))
            painter->fillRect(p.swatch, e.hidden ? style.cancel : e.swatch);
    }
}

QVector<QRect> CPanelLegend::paint(QPainter* painter, const Shown& in, const Style& style, const QRegion& region,
                                   CTextImageCache& texts)
{
    presses = !style.twoLines;
    const QVector<Placed> placed = layout(in, style, texts);
    QVector<QRect> missed;
    for (const QRect& r : changesTo(in, placed)) {
        if (!covers(region, r))
            missed.append(r);
    }
    draw(painter, in, placed, style, region, texts);
    shown.clear();
    for (const Placed& p : placed)
        shown.append(Painted{in.entries.at(p.entry).name, p.label, p.hit});
    lastValid = true;
    lastRow = in.row;
    lastEntries = in.entries;
    lastPlaced = placed;
    return missed;
}

QVector<CPanelLegend::Entry> CPanelLegend::entriesAt(const CChartFrame& frame, int bar, const Style& style)
{
    QVector<Entry> entries;
    for (const CChartFrame::LegendItem& item : frame.legendItems(bar)) {
        Entry e;
        // Keyed by the output's own name: that is what the chart tests when it hides one.
        e.name = item.name;
        e.label = item.label;
        e.value = style.valueText ? style.valueText(item.value) : QString::number(item.value);
        e.rises = item.value > valueTolerance;
        // Two-line legends show no hidden state.
        e.hidden = !style.twoLines && frame.state.hiddenOutputs.contains(item.name);
        // The colour of the output's place in its result, as the chart draws it.
        e.swatch = style.swatches.isEmpty() ? QColor() : style.swatches.at(item.output % style.swatches.size());
        entries.append(e);
    }
    return entries;
}

const CPanelLegend::Painted* CPanelLegend::entryAt(const QPoint& pos) const
{
    if (!presses)
        return nullptr;
    for (const Painted& entry : shown) {
        if (entry.bounds.contains(pos))
            return &entry;
    }
    return nullptr;
}

} // namespace QV
