// SPDX-License-Identifier: MIT
#include "PeerPlot.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <qcustomplot.h>

#include <QTime>

namespace Bench {

namespace {
constexpr int minutesPerTick = 30;
constexpr int titleLeft = 8;
constexpr int legendTop = 27;           // below the title row, as in our panel
constexpr int legendRowBottom = 52;
constexpr int legendRightGap = 10;
constexpr int legendEntryWidth = 120;
constexpr int boxPadding = 3;

// The resource's pointer is dereferenced at once, so the key must name a colour the resource can
// supply.
QColor color(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}

QFont font(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getFont(QString::fromLatin1(key));
}

// The minute is counted from midnight: 570 becomes 09:30.
QString clockText(int bar)
{
    const int minute = minuteOfBar(bar);
    return QTime(minute / 60, minute % 60).toString(QStringLiteral("hh:mm"));
}

// Graphs and legend names both pick their colour by series index modulo lineOutputs, which keeps a
// name in the colour of its line.
const char* const seriesColours[lineOutputs] = {"ic_clr_wide_data_item_widet_graph_index_1",
                                                "ic_clr_wide_data_item_widet_graph_index_2",
                                                "ic_clr_wide_data_item_widet_graph_index_3",
                                                "ic_clr_wide_data_item_widet_graph_index_4"};
// Tells how many paint buffers the plot keeps; they are not public.
class BufferCountingPlot : public QCustomPlot
{
public:
    int paintBuffers() const { return mPaintBuffers.size(); }
};
} // namespace

// The order matters: the axes come before the graphs, whose rescaling adjusts the ranges, and the
// mouse signal is connected last because its handler dereferences the cross items.
PeerPlot::PeerPlot(const BenchDay& day, bool labelled)
    : m_day(day)
    , m_labelled(labelled)
    , m_plot(new BufferCountingPlot)
{
    m_plot->setNotAntialiasedElements(QCP::aeAll);
    // This must be off before the graphs are added, since QCustomPlot consults it while adding
    // each plottable.
    m_plot->setAutoAddPlottableToLegend(false);
    m_plot->legend->setVisible(false);
    m_plot->setBackground(color("ic_clr_realtime_graph_bg"));
    // The new row pushes the axis rect down to row 1 and frees cell (0, 0) for the title.
    m_plot->plotLayout()->insertRow(0);
    auto* title = new QCPTextElement(m_plot, QStringLiteral("涨跌家数变化"), font("fnt_wide_data_item_widet_title_text"));
    title->setTextColor(color("ic_clr_wide_data_item_widet_title_text"));
    title->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    title->setMargins(QMargins(titleLeft, 0, 0, 0));
    m_plot->plotLayout()->addElement(0, 0, title);
    setUpAxes();
    setUpGraphs();
    setUpLegend();
    setUpCross();
    connect(m_plot, &QCustomPlot::mouseMove, this, &PeerPlot::onMouseMove);
}

PeerPlot::~PeerPlot()
{
    // The plot is created without a parent, so it is deleted here. It owns its layers, graphs and
    // items, and the raw pointers to them held by this class need no deletion of their own.
    delete m_plot;
}

int PeerPlot::paintBuffers() const
{
    // The downcast holds because the constructor creates the plot as a BufferCountingPlot.
    return static_cast<const BufferCountingPlot*>(m_plot)->paintBuffers();
}

void PeerPlot::setUpAxes()
{
    // The axis takes a share in the ticker, which keeps it alive after this method returns.
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    for (int bar = 0; bar < dayBars; bar += minutesPerTick)
        ticker->addTick(bar, clockText(bar));
    // The last bar gets its label separately, because steps of 30 from zero need not land on it.
    ticker->addTick(dayBars - 1, clockText(dayBars - 1));
    m_plot->xAxis->setTicker(ticker);
    m_plot->xAxis->setRange(0, dayBars - 1);
    m_plot->xAxis->setTickLabelFont(font("fnt_timeline_text_default"));
    m_plot->yAxis->setTickLabelFont(font("fnt_graph_axis_text"));
    // Room for the legend row between the title and the plot.
    m_plot->axisRect()->setMinimumMargins(QMargins(0, legendRowBottom - legendTop, 0, 0));
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis}) {
        axis->setTickLabelColor(color("ic_clr_timeline_text"));
        axis->setBasePen(QPen(color("ic_clr_realtime_axis_line_border")));
        axis->setTickPen(QPen(color("ic_clr_timeline_time_scale")));
        axis->setSubTickPen(QPen(color("ic_clr_timeline_time_scale")));
        axis->grid()->setPen(QPen(color("ic_clr_realtime_axis_line"), 1, Qt::DotLine));
        axis->grid()->setVisible(true);
    }
}

void PeerPlot::setUpGraphs()
{
    // The x coordinate is simply the bar's index, which lets the mouse handler turn a rounded
    // coordinate straight into an array index.
    QVector<double> keys(m_day.times.size());
    for (int k = 0; k < keys.size(); ++k)
        keys[k] = k;
    for (int i = 0; i < m_day.values.size(); ++i) {
        QCPGraph* graph = m_plot->addGraph();
        graph->setPen(QPen(color(seriesColours[i % lineOutputs]), 1));
        // The final argument tells QCustomPlot that the keys are already ascending, so it skips
        // sorting them.
        graph->setData(keys, m_day.values[i], true);
    }
    // Rescaling fits both axes to the data. The x range is then set back to the whole day, so a
    // day that is still incomplete leaves its remaining bars blank on the right.
    m_plot->rescaleAxes();
    m_plot->xAxis->setRange(0, dayBars - 1);
}

// The legend names are static; their values change with the cross.
void PeerPlot::setUpLegend()
{
    // Entries are laid out leftwards from x = 523. With four names they start at 43, 163, 283 and
    // 403.
    const int right = 533 - legendRightGap; // the panel width of every chart case
    for (int i = 0; i < m_day.names.size(); ++i) {
        auto* name = new QCPItemText(m_plot);
        // The legend row lies above the axis rect, so clipping to that rect would hide the text.
        // Absolute positions are widget pixels and stay put when the axis ranges change.
        name->setClipToAxisRect(false);
        name->position->setType(QCPItemPosition::ptAbsolute);
        name->position->setCoords(right - (m_day.names.size() - i) * legendEntryWidth, legendTop);
        name->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        name->setFont(font("fnt_wide_data_item_widet_title_text"));
        name->setColor(color(seriesColours[i % lineOutputs]));
        name->setText(m_day.names[i] + QStringLiteral(": "));
    }
}

void PeerPlot::setUpCross()
{
    // The plot's own top layer, buffered already: a layer of our own between
    // "main" and "axes" would split the rest in two and cost two buffers more.
    m_overlay = m_plot->layer(QStringLiteral("overlay"));
    // A buffered layer has its own paint buffer, which is what lets the mouse handler replot it
    // without redrawing the graphs.
    m_overlay->setMode(QCPLayer::lmBuffered);
    // New items join the current layer, so everything created from here until the switch back to
    // "main" belongs to the overlay.
    m_plot->setCurrentLayer(m_overlay);

    const QPen pen(color("ic_clr_realtime_cross_line"), 1.0);
    m_vertical = new QCPItemStraightLine(m_plot);
    m_horizontal = new QCPItemStraightLine(m_plot);
    // Both lines start out as verticals at x = -10, left of the visible range that begins at 0, so
    // no cross shows before the first mouse move.
    for (QCPItemStraightLine* line : {m_vertical, m_horizontal}) {
        line->setPen(pen);
        line->point1->setCoords(-10, -10);
        line->point2->setCoords(-10, -11);
    }
    if (m_labelled) {
        auto makeBox = [this](const char* fontKey) {
            auto* box = new QCPItemText(m_plot);
            box->setClipToAxisRect(false);
            box->position->setType(QCPItemPosition::ptAbsolute);
            box->setFont(font(fontKey));
            box->setColor(color("ic_clr_realtime_cross_line_text"));
            box->setBrush(QBrush(color("ic_clr_realtime_cross_line_bg")));
            box->setPadding(QMargins(boxPadding, boxPadding, boxPadding, boxPadding));
            return box;
        };
        m_valueBox = makeBox("fnt_graph_axis_text");
        m_valueBox->setPositionAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_timeBox = makeBox("fnt_timeline_text_default");
        m_timeBox->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
        const int right = 533 - legendRightGap;
        // Each value ends 4 pixels before the next name starts: the first of four has its right
        // edge at 523 - 360 - 4 = 159, and the second name begins at 163.
        for (int i = 0; i < m_day.names.size(); ++i) {
            auto* value = new QCPItemText(m_plot);
            value->setClipToAxisRect(false);
            value->position->setType(QCPItemPosition::ptAbsolute);
            value->position->setCoords(right - (m_day.names.size() - i - 1) * legendEntryWidth - 4, legendTop);
            value->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
            value->setFont(font("fnt_wide_data_item_widet_title_text"));
            value->setColor(color("ic_clr_wide_data_item_widet_title_rise"));
            m_legendValues.append(value);
        }
    }
    // Later items should not land on the overlay by accident, so the usual layer is made current
    // again.
    m_plot->setCurrentLayer(QStringLiteral("main"));
}

void PeerPlot::onMouseMove(QMouseEvent* event)
{
    const int bars = m_day.times.size();
    // The pointer snaps to the nearest bar, 118.6 becoming 119, and is clamped to the bars that
    // have data. The day must hold at least one bar for this range to exist.
    const int index = qBound(0, qRound(m_plot->xAxis->pixelToCoord(event->pos().x())), bars - 1);
    const double value = m_plot->yAxis->pixelToCoord(event->pos().y());
    // A straight line runs on through its two points without end, so two points sharing an x span
    // the plot's full height whatever the y range is. The horizontal line works the same way with
    // a shared y.
    m_vertical->point1->setCoords(index, 0);
    m_vertical->point2->setCoords(index, 1);
    m_horizontal->point1->setCoords(0, value);
    m_horizontal->point2->setCoords(1, value);
    if (m_labelled) {
        const QRect plotRect = m_plot->axisRect()->rect();
        // The box is right-aligned, so its text extends leftwards from the plot's edge over the
        // axis labels, level with the pointer.
        m_valueBox->position->setCoords(plotRect.left() - 1, event->pos().y());
        m_valueBox->setText(QString::number(value, 'f', 0));
        // The position comes from the snapped bar rather than the pointer, which keeps the box
        // centred under the vertical line.
        m_timeBox->position->setCoords(m_plot->xAxis->coordToPixel(index), plotRect.bottom() + 1);
        m_timeBox->setText(clockText(index));
        // The legend values were appended in the order of the names, so index i picks the matching
        // series.
        for (int i = 0; i < m_legendValues.size(); ++i)
            m_legendValues[i]->setText(QString::number(m_day.values[i][index], 'f', 0));
    }
    // Replotting the overlay alone leaves the buffer holding graphs, grids and axes as it was, and
    // this is the cost the cross case measures.
    m_overlay->replot();
}

} // namespace Bench
