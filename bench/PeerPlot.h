#pragma once
// The peer: the same day as a QCustomPlot, set up as its users run it.
// A QCustomPlot widget with its axes, grids and automatic margins, a title
// element, four QCPGraph lines, and the cross on its own buffered layer that
// the plot's mouseMove signal moves and replots alone. Labelled, the cross
// layer also carries the value and time boxes and the four legend values as
// QCPItemText, changed at every move like ours.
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

private:
    void setUpAxes();
    void setUpGraphs();
    void setUpLegend();
    void setUpCross();
    void onMouseMove(QMouseEvent* event);

    BenchDay m_day;
    bool m_labelled = false;
    QCustomPlot* m_plot = nullptr;
    QCPLayer* m_crossLayer = nullptr;
    QCPItemStraightLine* m_vertical = nullptr;
    QCPItemStraightLine* m_horizontal = nullptr;
    QCPItemText* m_valueBox = nullptr;
    QCPItemText* m_timeBox = nullptr;
    QVector<QCPItemText*> m_legendValues;
};

} // namespace Bench
