// SPDX-License-Identifier: MIT
#pragma once
// The chart image a data object's next repaint paints into: the picture the
// last frame let go of, painted over again, rather than new pages faulted in
// and filled at every repaint. Holds at most one image, and none once the
// panel has been quiet, so that a panel at rest keeps one chart image.
//
// Given to from whichever thread drops the last frame of a picture, taken
// from by the thread that repaints: its own leaf mutex, nothing called under it.
#include <QImage>

#include <mutex>

namespace QV {

class CChartImagePool
{
public:
    // An image of `pixels` at `ratio`: the kept one when it fits, else a new one.
    QImage take(const QSize& pixels, qreal ratio);
    // Keeps `image` for the next repaint if nothing else shares it.
    void give(QImage image);
    // Lets the kept image go.
    void clear();

private:
    std::mutex mutex;
    QImage spare;
};

} // namespace QV
