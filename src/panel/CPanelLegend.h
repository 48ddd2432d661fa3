// SPDX-License-Identifier: MIT
#pragma once
// The legend row of an indicator panel: one layout for the one-line legend
// (entries leftwards from the right edge, swatch, name and value) and the
// two-line one (columns rightwards from the left edge, names over values),
// one drawEntry, and entryAt() over what was last painted, so that a press
// acts on what the user sees now. Told which bar to show; its entries are
// read from the frame the panel paints.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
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

    // Lays out and paints `entries` in `row`; `plainRow` when the row lies
    // over the panel's plain ground only (texts may then come from kept images).
    void paint(QPainter* painter, const QRect& row, const QVector<Entry>& entries, const Style& style, bool plainRow,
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
    }

private:
    struct Placed
    {
        int entry = 0;
        QString label;     // as shown, elided where the row is too narrow
        QRect nameBox, valueBox, swatch, hit;
        bool plainGround = false;
    };
    QVector<Placed> layout(const QRect& row, const QVector<Entry>& entries, const Style& style, bool plainRow,
                           CTextImageCache& texts);
    void drawEntry(QPainter* painter, const Placed& placed, const Entry& entry, const Style& style, const QRect& row,
                   CTextImageCache& texts) const;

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
};

} // namespace QV
