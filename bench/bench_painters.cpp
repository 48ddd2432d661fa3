// Chart repaint cost: a full day of four line outputs into a panel-sized
// image, the three-bar overlay of every panel repaint, and the same full day
// drawn by a general-purpose plotting library as a yardstick.
#include "CDrawStyle.h"
#include "RPCFormulaResultCache.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

#ifdef WDV_BENCH_PLOT_PEER
#include <qcustomplot.h>
#endif

namespace {

constexpr int dayBars = 241;
constexpr int lineOutputs = 4;
const QSize imageSize(600, 300);
// The chart's plot area inside a cache of that size (value labels on the left).
const QRect plotArea(51, 3, 548, 295);
const QRgb colours[lineOutputs] = {0x30c2f2, 0xff9b3d, 0xd055e4, 0xe8e8e8};

// Four wandering series of a full day, packed the way the chart stores them.
RPCFormulaResultCache fullDay()
{
    RPCFormulaResultCache cache;
    for (int i = 0; i < lineOutputs; ++i) {
        cache.meta.outputs.append(RPCFormulaOutput{QStringLiteral("OUT%1").arg(i), 0, {i}});
        const QColor c(colours[i]);
        cache.meta.colors.append(c.red() | (c.green() << 8) | (c.blue() << 16));
        cache.meta.flags.append(1);
        QVector<double> values;
        values.reserve(dayBars);
        for (int b = 0; b < dayBars; ++b)
            values.append(3.0 * std::sin(b / (9.0 + 4.0 * i)) + std::cos(b * 0.37 + i) + i * 0.5);
        cache.result.values.append(values);
    }
    for (int b = 0; b < dayBars; ++b)
        cache.result.times.append(1700000000000LL + 60000LL * b);
    return cache;
}

const CDrawStyle::Range dayRange{6.0, -5.0};

void drawLines(CDrawStyle& style, QPainter& painter, const RPCFormulaResultCache& cache, int from, int to,
               Qt::PenStyle pen)
{
    for (int i = 0; i < lineOutputs; ++i) {
        QRect rect = plotArea;
        style.drawSimpleLine(&painter, rect, cache, dayRange, pen, i, from, to, dayBars - 1, 1, pen == Qt::SolidLine,
                             false, 1.0, false, pen == Qt::SolidLine);
    }
}

// The cache rebuild: clear the image, then every bar of every output.
void BM_FullDayLines(benchmark::State& state)
{
    const Qt::PenStyle pen = state.range(0) ? Qt::DotLine : Qt::SolidLine;
    const RPCFormulaResultCache cache = fullDay();
    CDrawStyle style;
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        drawLines(style, painter, cache, 0, dayBars - 2, pen);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * lineOutputs * dayBars);
    state.SetLabel(pen == Qt::SolidLine ? "solid" : "dotted");
}
BENCHMARK(BM_FullDayLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the full day costs before any line: clearing the image.
void BM_ClearImage(benchmark::State& state)
{
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ClearImage)->Unit(benchmark::kMicrosecond);

// Each panel repaint: the newest bars of every output over the copied cache.
void BM_ThreeBarOverlay(benchmark::State& state)
{
    const RPCFormulaResultCache cache = fullDay();
    CDrawStyle style;
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (auto _ : state) {
        drawLines(style, painter, cache, dayBars - 3, dayBars - 2, Qt::SolidLine);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * lineOutputs);
}
BENCHMARK(BM_ThreeBarOverlay)->Unit(benchmark::kMicrosecond);

#ifdef WDV_BENCH_PLOT_PEER
// The same four lines, no axes or margins, aliased like the chart, rendered
// offscreen into an image of the same size.
void BM_FullDayLinesPlotPeer(benchmark::State& state)
{
    const RPCFormulaResultCache cache = fullDay();
    QCustomPlot plot;
    plot.resize(imageSize);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.axisRect()->setAutoMargins(QCP::msNone);
    plot.axisRect()->setMargins(QMargins(plotArea.left(), plotArea.top(), imageSize.width() - plotArea.right() - 1,
                                         imageSize.height() - plotArea.bottom() - 1));
    plot.xAxis->setVisible(false);
    plot.yAxis->setVisible(false);
    plot.xAxis->grid()->setVisible(false);
    plot.yAxis->grid()->setVisible(false);
    plot.xAxis->setRange(0, dayBars - 1);
    plot.yAxis->setRange(dayRange.second, dayRange.first);
    QVector<double> keys;
    for (int b = 0; b < dayBars; ++b)
        keys.append(b);
    for (int i = 0; i < lineOutputs; ++i) {
        QCPGraph* graph = plot.addGraph();
        graph->setPen(QPen(QColor(colours[i]), 1));
        graph->setData(keys, cache.result.values[i], true);
    }
    plot.setBackground(Qt::black); // its own fill stands for the chart's
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QCPPainter painter(&image);
        plot.toPainter(&painter, imageSize.width(), imageSize.height());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * lineOutputs * dayBars);
}
BENCHMARK(BM_FullDayLinesPlotPeer)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
