#include "panel/CPanelCross.h"

#include "indicator/CWideDataViewData.h"

namespace QV {

void CPanelCross::placeAtPointer(CWideDataViewData& d, const QPoint& pos, bool toggle)
{
    if (toggle)
        d.crossVisible = !d.crossVisible;
    d.crossY = pos.y();
    d.crossIndex = d.indexAtX(pos.x());
    d.crossX = d.xAtIndex(d.crossIndex);
    onValue = false;
}

void CPanelCross::placeAtBar(CWideDataViewData& d, int index, const QRect& graph, bool value)
{
    d.crossVisible = true;
    d.crossIndex = index;
    d.crossX = d.xAtIndex(index);
    if (value) {
        d.crossY = d.yAtIndex(index, graph);
        range = d.axisRange();
        height = graph.height();
    }
    onValue = value;
}

void CPanelCross::hide(CWideDataViewData& d)
{
    d.crossVisible = false;
    d.crossX = -1;
}

void CPanelCross::leave(CWideDataViewData& d)
{
    d.crossY = -1;
    d.crossX = -1;
    onValue = false;
}

void CPanelCross::follow(CWideDataViewData& d, const QRect& graph)
{
    // A cross the pointer took away stays away.
    if (d.crossIndex < 0 || d.crossX < 0)
        return;
    d.crossX = d.xAtIndex(d.crossIndex);
    if (!onValue)
        return;
    const QPair<double, double> now = d.axisRange();
    if (now == range && graph.height() == height)
        return;
    range = now;
    height = graph.height();
    d.crossY = d.yAtIndex(d.crossIndex, graph);
}

int CPanelCross::legendBar(const CWideDataViewData& d)
{
    // A cross line placed by the pointer or the keys has an x; leaving and
    // Escape take it.
    return d.crossX >= 0 ? d.crossIndex : -1;
}

} // namespace QV
