// SPDX-License-Identifier: MIT
#pragma once
// The legend row of an indicator panel: one layout for the one-line legend
// (entries leftwards from the right edge, swatch, name and value) and the
// two-line one (columns rightwards from the left edge, names over values),
// and entryAt() over what was last painted, so that a press acts on what the
// user sees now. Told which bar to show; its entries are read from the frame
// the panel paints.
//
// A one-line legend gives every value a slot as wide as the widest value the
// chart's axis can show, where the row has room for that with every name
// whole: a value that changes then moves no name or swatch, and a cross move
// repaints only the value boxes (changes()). Where it has no room, the values
// take their own widths as they come (the names moving with them).
#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVector>

#include <functional>

class QPainter;

namespace QV {

class CTextImageCache;
struct CChartFrame;

class CPanelLegend
{
public:
    // What one legend paint is made of.
    struct Entry
    {
        QString name;   // the output name: the key a press hides
        QString label;  // name + ": "
        QString value;  // as the panel type formats it
        bool rises = false;
        bool hidden = false;
        QColor swatch;  // the output's colour
    };
    struct Style
    {
        bool twoLines = false;
        int rowHeight = 0;
        QFont nameFont, valueFont;         // measured in
        QFont nameDrawFont, valueDrawFont; // drawn in (resolved against the widget's font)
        QColor text, rise, fall, cancel, ground;
        QVector<QColor> swatches; // by an output's place in its result, in turn
        std::function<QString(double)> valueText; // as the panel type formats a value
    };
    // What one paint shows: the entries in `row`, over the panel's plain
    // ground only when `plainRow` (texts may then come from kept images),
    // with the value slot of a one-line legend (0 for none).
    struct Shown
    {
        QRect row;
        QVector<Entry> entries;
        bool plainRow = true;
        int slot = 0;
    };
    // One entry as the latest paint placed it.
    struct Painted
    {
        QString key;   // the output name
        QString label; // the name as shown, elided where the row is too narrow
        QRect bounds;  // one-line legend: its hit rectangle; two-line: name and value boxes
    };

    // The entries of bar `bar` of `frame` (the newest bar where a series has
    // none there, or for -1), each with its output's colour and hidden state.
    static QVector<Entry> entriesAt(const CChartFrame& frame, int bar, const Style& style);

    // The value slot for an axis from `largest` to `smallest`: the widest
    // text `style` gives any value between them, with its box's padding.
    int valueSlot(const Style& style, double largest, double smallest, CTextImageCache& texts);

    // What painting `shown` changes on screen against the latest paint: the
    // boxes of the values that changed where nothing else did, else the row.
    QVector<QRect> changes(const Shown& shown, const Style& style, CTextImageCache& texts);
    // Lays out `shown` and paints the parts of it that meet `region`, which
    // is assumed to hold what changes() gave; returns what it gives and the
    // region leaves out (the frame changed since the repaint was asked for).
    QVector<QRect> paint(QPainter* painter, const Shown& shown, const Style& style, const QRegion& region,
                         CTextImageCache& texts);
    // The entry painted at `pos`, or null: two-line legends take no presses.
    const Painted* entryAt(const QPoint& pos) const;
    const QVector<Painted>& painted() const { return shown; }
    bool takesPresses() const { return presses; }
    // The fit is kept for the texts and widths it was found for.
    void clearFit()
    {
        fitValid = false;
        placedValid = false;
        slotFitValid = false;
        slotValid = false;
        lastValid = false;
    }

private:
    struct Placed
    {
        int entry = 0;
        QString label;     // as shown, elided where the row is too narrow
        QRect nameBox, valueBox, swatch, hit; // valueBox: the value's slot, or its own box
        bool plainGround = false;
        bool operator==(const Placed& o) const;
    };
    QVector<Placed> layout(const Shown& shown, const Style& style, CTextImageCache& texts);
    bool slotsFit(const QRect& row, const QVector<QString>& labels, const QVector<int>& widths, const Style& style,
                  CTextImageCache& texts);
    QVector<QRect> changesTo(const Shown& shown, const QVector<Placed>& placed) const;
    void draw(QPainter* painter, const Shown& shown, const QVector<Placed>& placed, const Style& style,
              const QRegion& region, CTextImageCache& texts) const;

    QVector<Painted> shown;
    bool presses = false;
    bool fitValid = false;
    bool fitTwoLines = false;
    QVector<QString> fitInput;
    QVector<int> fitWidths;
    int fitShown = 0;   // entries shown, from the first
    QVector<QString> fitLabels; // each entry's label as the fit shortened it
    // The places the fit above gave, in the row they were found for.
    QVector<Placed> placedLast;
    bool placedValid = false;
    QRect placedRow;
    int placedRowHeight = 0;
    bool placedPlain = false;
    // Whether slots fit, for the labels, slot widths and row they were tried for.
    bool slotFitValid = false;
    bool slotFitResult = false;
    QVector<QString> slotFitLabels;
    QVector<int> slotFitWidths;
    QRect slotFitRow;
    // The slot of the axis it was measured for.
    bool slotValid = false;
    double slotLargest = 0, slotSmallest = 0;
    int slotWidth = 0;
    // What the latest paint showed, where.
    bool lastValid = false;
    QRect lastRow;
    QVector<Entry> lastEntries;
    QVector<Placed> lastPlaced;
};

} // namespace QV
