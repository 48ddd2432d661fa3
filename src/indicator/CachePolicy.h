// SPDX-License-Identifier: MIT
#pragma once
// The one decision on the chart cache: what a change asks of it.
//
// Every place that learns of a change (the intake, the panel's events, its
// resizes, theme and legend presses, the quiet timer) asks cacheAction()
// through CWideDataViewData::noteChange() and does what it answers; none
// decides on its own, and nothing else repaints the cache.

#include <QPair>
#include <QSize>

namespace QV {

struct CChartFrame;

enum class CacheChange {
    AppendedBars,   // live bars appended
    RenewedLastBar, // the last bar rewritten
    RangeGrew,      // a live bar grew a recorded range, still inside the axis
    RangeExceeded,  // a recorded range lies outside the axis, or the axis was laid out for another range
    History,        // series replaced by a history
    HistoryRange,   // series replaced by a history that moved the shared range
    Resize,
    PixelRatio,
    Theme,
    Visibility,     // an output hidden or shown
    Quiet,          // no data came for a while
    Cleared,        // the results were withdrawn: the axis goes back to what is left
    Requested,      // a caller asks for the chart to be painted again
};

enum class CacheAction {
    Nothing,       // the cache shows it already
    Overlay,       // drawn over the cache at each paint
    RepaintLater,  // repainted once, off the GUI thread, where the update event is raised
    RepaintNow,    // repainted at once by the caller
    Relayout,      // the axis laid out again for the shared range, then repainted later
    Refit,         // shared range and axis again, then repainted later
    RefitNow,      // shared range and axis again, repainted at once by the caller
};

struct CacheState
{
    bool exists = false;        // a cache of the current size and ratio
    bool behind = false;        // holds fewer bars than a full repaint would
    int barsOver = 0;           // bars the overlay draws past the cache
    int maxBarsOver = 0;        // how many it may draw before the cache is repainted
    bool sharedAxisOnly = true; // every output follows the shared axis
};

CacheAction cacheAction(CacheChange change, const CacheState& state);

// The chart a panel last painted whole, as the frame it came from gave it.
struct ShownChart
{
    bool valid = false;
    quint64 version = 0;
    QPair<double, double> axis{0.0, 0.0};
    QSize size;
    qreal ratio = 1.0;

    static ShownChart of(const CChartFrame& frame);
};

// The one decision on an update event: whether `frame`, at a chart area of
// `area`, shows what `shown` put on screen but for the newest bars, so that
// repainting those, the legend and the value label is enough.
bool newestBarsOnly(const ShownChart& shown, const CChartFrame& frame, const QSize& area);

} // namespace QV
