// SPDX-License-Identifier: MIT
#pragma once
// The peer: the same day as a QCustomPlot, set up as a competent user runs it.
// A QCustomPlot widget with its axes, grids and automatic margins, a title
// element, four QCPGraph lines, nothing antialiased (our panel antialiases
// no line either), no built-in legend (it would not be drawn), and the cross
// on the plot's own buffered "overlay" layer, which the plot's mouseMove
// signal moves and replots alone: two paint buffers in all. Labelled, the
// overlay layer also carries the value and time boxes and the four legend
// values as QCPItemText, changed at every move like ours.
#include "BenchDay.h"

#include <QObject>

class QCustomPlot;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QMouseEvent;

namespace Bench {

class PeerPlot : public QObject
{
public:
    PeerPlot(const BenchDay& day, bool labelled);
    ~PeerPlot() override;

    QCustomPlot* widget() const { return m_plot; }
    bool isLabelled() const { return m_labelled; }
    // The paint buffers the plot composites at every paint.
    int paintBuffers() const;

private:
    void setUpAxes();
    void setUpGraphs();
    void setUpLegend();
    void setUpCross();
    void onMouseMove(QMouseEvent* event);

    BenchDay m_day;
    bool m_labelled = false;
    QCustomPlot* m_plot = nullptr;
    QCPLayer* m_overlay = nullptr;
    QCPItemStraightLine* m_vertical = nullptr;
    QCPItemStraightLine* m_horizontal = nullptr;
    QCPItemText* m_valueBox = nullptr;
    QCPItemText* m_timeBox = nullptr;
    QVector<QCPItemText*> m_legendValues;
};

} // namespace Bench
