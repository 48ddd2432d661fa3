// SPDX-License-Identifier: MIT
#include "CachePolicy.h"

#include "CChartFrame.h"

namespace QV {

CacheAction cacheAction(CacheChange change, const CacheState& state)
{
    switch (change) {
    case CacheChange::RenewedLastBar:
        // The newest bars are never in the cache.
        return CacheAction::Overlay;
    case CacheChange::AppendedBars:
    case CacheChange::RangeGrew:
        // An output on an axis of its own is scaled to all its bars: a new
        // bar may rescale what the cache holds. The overlay stays short.
        if (state.exists && state.sharedAxisOnly && state.barsOver <= state.maxBarsOver)
            return CacheAction::Overlay;
        return CacheAction::RepaintLater;
    case CacheChange::RangeExceeded:
        return CacheAction::Refit;
    case CacheChange::History:
        return CacheAction::RepaintLater;
    case CacheChange::HistoryRange:
        // The history has set the shared range itself: the axis follows it.
        return CacheAction::Relayout;
    case CacheChange::Resize:
    case CacheChange::PixelRatio:
    case CacheChange::Theme:
    case CacheChange::Visibility:
    case CacheChange::Requested:
        return CacheAction::RepaintNow;
    case CacheChange::Cleared:
        // Nothing follows to repaint it: the old lines would stay.
        return CacheAction::RefitNow;
    case CacheChange::Quiet:
        // Bars over an older cache are stacked in another order than a full repaint stacks them.
        return state.behind ? CacheAction::RepaintLater : CacheAction::Nothing;
    }
    return CacheAction::Nothing;
}

ShownChart ShownChart::of(const CChartFrame& frame)
{
    return ShownChart{true, frame.chartVersion, frame.axis(), frame.state.graphRect.size(), frame.state.pixelRatio};
}

bool newestBarsOnly(const ShownChart& shown, const CChartFrame& frame, const QSize& area)
{
    return shown.valid && frame.isCurrent() && shown.version == frame.chartVersion && shown.axis == frame.axis()
        && shown.size == frame.state.graphRect.size() && shown.ratio == frame.state.pixelRatio && shown.size == area;
}

} // namespace QV
