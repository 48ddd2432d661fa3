// SPDX-License-Identifier: MIT
#include "panel/CPanelLegend.h"

#include "indicator/CChartFrame.h"
#include "indicator/IndicatorCatalogue.h"
#include "text/CTextImageCache.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QSet>

#include <algorithm>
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

QVector<CPanelLegend::Placed> CPanelLegend::layout(const QRect& row, const QVector<Entry>& entries, const Style& style,
                                                   bool plainRow, CTextImageCache& texts)
{
    const int count = entries.size();
    QVector<QString> labels(count);
    QVector<int> valueWidths(count);
    for (int j = 0; j < count; ++j) {
        labels[j] = entries.at(j).label;
        valueWidths[j] = texts.advance(style.valueFont, entries.at(j).value) + legendTextPadding;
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

void CPanelLegend::drawEntry(QPainter* painter, const Placed& p, const Entry& e, const Style& style, const QRect& row,
                             CTextImageCache& texts) const
{
    auto text = [&](const QRect& box, const QString& s) {
        if (p.plainGround)
            texts.drawText(painter, box, Qt::AlignCenter, s, style.ground, row, false, true);
        else
            texts.drawLine(painter, box, Qt::AlignCenter, s);
    };
    const QColor valueColour = e.hidden ? style.cancel : (e.rises ? style.rise : style.fall);
    const QColor nameColour = e.hidden ? style.cancel : style.text;
    const auto drawName = [&] {
        painter->setFont(style.nameDrawFont);
        painter->setPen(nameColour);
        text(p.nameBox, p.label);
    };
    const auto drawValue = [&] {
        painter->setFont(style.valueDrawFont);
        painter->setPen(valueColour);
        text(p.valueBox, e.value);
    };
    if (style.twoLines) {
        drawName();
        drawValue();
        return;
    }
    drawValue();
    drawName();
    painter->fillRect(p.swatch, e.hidden ? style.cancel : e.swatch);
}

void CPanelLegend::paint(QPainter* painter, const QRect& row, const QVector<Entry>& entries, const Style& style, bool plainRow,
                         CTextImageCache& texts)
{
    presses = !style.twoLines;
    shown.clear();
    for (const Placed& p : layout(row, entries, style, plainRow, texts)) {
        drawEntry(painter, p, entries.at(p.entry), style, row, texts);
        shown.append(Painted{entries.at(p.entry).name, p.label, p.hit});
    }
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
        e.swatch = *CSingletonT<CUiResource>::instance()->getColor(graphIndexColorKey(item.output));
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
