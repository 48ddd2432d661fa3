// SPDX-License-Identifier: MIT
#pragma once
// What a panel shows, as one immutable value: the chart picture and the
// version of the state it shows, the axis, the layout, what the newest-bar
// overlay and the legend read, and what changed since the previous frame.
//
// The data object builds one under its mutex after each change and hands it
// out as a shared pointer to a const frame; the GUI thread takes it once per
// event and once per paint and paints from it alone, so that nothing it
// shows can come from two states. The coordinate functions of the panel are
// functions of a frame.
#include "CChartRenderState.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>

namespace QV {

class CChartCache;
class CTimeAxis;

struct CChartFrame
{
    using Range = CChartRenderState::Range;

    // What differs from the frame published before this one.
    enum Change {
        ChartChanged = 1,  // another picture, or the same one showing another version
        AxisChanged = 2,   // range or ticks
        LayoutChanged = 4, // rect, margins, plot width, bar count, sessions or ratio
        DataChanged = 8,   // results or hidden outputs: the overlay and the legend read them
        StateChanged = 16, // a repaint or refit fell due, or was done
    };

    // One legend entry with the output it stands for, so that a legend can
    // key and colour it by the output rather than by its position.
    struct LegendItem
    {
        QString name;   // the output name as the meta result gives it
        QString label;  // name + ": "
        double value = 0;
        int output = 0; // index of the output within its result
        int color = 0;  // packed colour of that output (red | green << 8 | blue << 16)
    };

    quint64 serial = 0; // frames built so far by the data object
    // The picture: shared by every frame that shows it and never painted over
    // (a repaint makes a new one). Only the newest-bar overlay kept inside it
    // for partial repaints changes, under the data object's mutex.
    std::shared_ptr<CChartCache> chart;
    quint64 chartSerial = 0;  // which picture: one more for each put in place
    quint64 chartVersion = 0; // version of the state the picture shows (0: none)
    quint64 dataVersion = 0;  // changes of the series and hidden outputs so far
    bool repaintDue = false;  // the picture is older than the state it has to show
    bool refitDue = false;    // a range lies outside the axis, or the axis is of another range
    // Everything a chart paint reads, the overlay's inputs among them: results,
    // hidden outputs, axis range and ticks, grid, layout, ratio, the bars of the
    // longest series and the last one the picture holds, the theme.
    CChartRenderState state;
    QMap<CFormulaKey, Range> ranges; // the recorded ranges: which series follow the axis
    int rightMargin = 0;
    QVector<QPair<int, int>> sessions;
    std::shared_ptr<const CTimeAxis> timeAxis; // of these sessions and bar count; never null from the data object
    int changes = 0; // Change bits against the previous frame

    // The picture shows the stored state: no repaint and no refit is due.
    bool isCurrent() const { return !repaintDue && !refitDue; }
    Range axis() const { return state.axis; }

    // Bar coordinates of this layout.
    int indexAtX(int x) const { return indexAtX(state.leftMargin, state.plotWidth, state.barCount, x); }
    int xAtIndex(int index) const { return xAtIndex(state.leftMargin, state.plotWidth, state.barCount, index); }
    // The value at row `y` of `area` on this axis.
    double valueAtY(int y, const QRect& area) const;
    // The row of bar `index`'s value of the first series on the axis, -1 for none.
    int yAtIndex(int index, const QRect& area) const;
    // What the newest-bar overlay covers of `area`.
    QRect newestBarsBand(const QRect& area) const;
    // The legend of bar `bar`: the newest bar where a series has none there.
    QList<LegendItem> legendItems(int bar) const;

    // The same for any layout: one definition each.
    static int indexAtX(int leftMargin, double plotWidth, int barCount, int x);
    static int xAtIndex(int leftMargin, double plotWidth, int barCount, int index);
    // Change bits of `now` against `before` (all of them without one); `before`
    // may be a summary without picture and series.
    static int changesBetween(const CChartFrame* before, const CChartFrame& now);
};

using ChartFramePtr = std::shared_ptr<const CChartFrame>;

} // namespace QV
