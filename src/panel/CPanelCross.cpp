// SPDX-License-Identifier: MIT
#include "panel/CPanelCross.h"

#include "indicator/CChartFrame.h"
#include "indicator/CWideDataViewData.h"

namespace QV {

// Ties the cross to a bar index and derives x from it through the frame. A negative crossX marks
// that no bar is pointed at: hide() and leave() set it, follow() and legendBar() test it, and the
// next placing call replaces it. The onValue flag decides whether follow() may also move y.
void CPanelCross::placeAtPointer(CWideDataViewData& d, const CChartFrame& f, const QPoint& pos, bool toggle)
{
    if (toggle)
        d.crossVisible = !d.crossVisible;
    d.crossY = pos.y();
    d.crossIndex = f.indexAtX(pos.x());
    d.crossX = f.xAtIndex(d.crossIndex);
    onValue = false;
}

void CPanelCross::placeAtBar(CWideDataViewData& d, const CChartFrame& f, int index, const QRect& graph, bool value)
{
    d.crossVisible = true;
    d.crossIndex = index;
    d.crossX = f.xAtIndex(index);
    if (value) {
        d.crossY = f.yAtIndex(index, graph);
        range = f.axis();
        height = graph.height();
    }
    onValue = value;
}

// Only x is reset, so placeAtBar() without a value can later reuse crossY.
void CPanelCross::hide(CWideDataViewData& d)
{
    d.crossVisible = false;
    d.crossX = -1;
}

// crossVisible is untouched, so a returning pointer needs no toggle.
void CPanelCross::leave(CWideDataViewData& d)
{
    d.crossY = -1;
    d.crossX = -1;
    onValue = false;
}

void CPanelCross::follow(CWideDataViewData& d, const CChartFrame& f, const QRect& graph)
{
    // A cross the pointer took away stays away.
    if (d.crossIndex < 0 || d.crossX < 0)
        return;
    d.crossX = f.xAtIndex(d.crossIndex);
    if (!onValue)
        return;
    const QPair<double, double> now = f.axis();
    // Same axis and height give the same y, so only x is refreshed.
    if (now == range && graph.height() == height)
        return;
    range = now;
    height = graph.height();
    d.crossY = f.yAtIndex(d.crossIndex, graph);
}

int CPanelCross::legendBar(const CWideDataViewData& d)
{
    // A cross line placed by the pointer or the keys has an x; leaving and
    // Escape take it.
    return d.crossX >= 0 ? d.crossIndex : -1;
}

} // namespace QV
