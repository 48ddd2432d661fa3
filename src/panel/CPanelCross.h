// SPDX-License-Identifier: MIT
#pragma once
// Where the cross line of a panel stands, and how it follows its bar.
//
// The cross state itself (index, x, y, visible) is held by the data object,
// where the painters read it; this class is the one place that writes it,
// from the coordinates of the frame the panel is showing.
// A cross placed by the keys stands on its bar's value and keeps standing on
// it when the axis moves; one placed by the mouse keeps the pointer's height.
// Both keep their bar when the panel is resized or the axis refitted.
// It also decides which bar the legend shows.
#include <QPair>
#include <QPoint>
#include <QRect>

namespace QV {

class CWideDataViewData;
struct CChartFrame;

class CPanelCross
{
public:
    // The pointer at `pos`; `toggle` shows or hides the cross (a double-click).
    void placeAtPointer(CWideDataViewData& d, const CChartFrame& f, const QPoint& pos, bool toggle);
    // Bar `index` shown; with `onValue` the line stands on the bar's value,
    // else it keeps its height.
    void placeAtBar(CWideDataViewData& d, const CChartFrame& f, int index, const QRect& graph, bool onValue);
    // Escape: the cross goes, and the legend back to the newest bar until the
    // pointer moves; the index and height stay for the keys.
    void hide(CWideDataViewData& d);
    // The pointer left: lines, labels and the legend's bar go; the index stays for the keys.
    void leave(CWideDataViewData& d);
    // After a resize or a refit: x from the bar index again, and y from the
    // bar's value when the cross stands on it.
    void follow(CWideDataViewData& d, const CChartFrame& f, const QRect& graph);

    // The bar whose values the legend shows, -1 for the newest of each result:
    // the cross's bar while the cross is shown, whose time its tag gives; with
    // the cross hidden, the pointer's bar while the pointer is over the panel.
    // Values of a bar that nothing on screen points at would read as live ones.
    static int legendBar(const CWideDataViewData& d);

private:
    bool onValue = false;
    QPair<double, double> range{0.0, 0.0}; // the axis and graph height y was computed on
    int height = -1;
};

} // namespace QV
