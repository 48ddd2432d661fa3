// SPDX-License-Identifier: MIT
#include "CChartFrame.h"

#include "CChartRenderer.h"
#include "CDrawStyleScale.h"

#include <algorithm>

namespace QV {

namespace {
// The distance between neighbouring bars. The first and last bar stand plotWidth - 2 apart, so 101
// bars on a width of 202 are 200 / 100 = 2 pixels apart. A width below 2 gives a negative step,
// which is why callers test for a step above 0.
double barStep(double plotWidth, int barCount)
{
    if (barCount <= 1)
        return 0;
    return (plotWidth - 2) / (barCount - 1);
}
} // namespace

int CChartFrame::indexAtX(int leftMargin, double plotWidth, int barCount, int x)
{
    const double s = barStep(plotWidth, barCount);
    // Too narrow for one pixel per bar: everything is bar 0.
    if (!(s > 0))
        return 0;
    // Half a step is added so that a bar's zone begins midway to its left neighbour: with step 4
    // and margin 10, bar 1 stands at 14 and x = 12 already gives (2 + 2) / 4 = 1.
    const int index = CChartRenderer::clampToInt(((x - leftMargin) + s / 2) / s);
    if (index < 0)
        return 0;
    // Positions beside the plot snap to the nearest end bar, so the result is a valid index
    // whenever there are bars.
    if (index >= barCount)
        return barCount - 1;
    return index;
}

int CChartFrame::xAtIndex(int leftMargin, double plotWidth, int barCount, int index)
{
    const double s = barStep(plotWidth, barCount);
    if (!(s > 0))
        return leftMargin;
    const int x = leftMargin + CChartRenderer::clampToInt(s * index);
    // The last bar stands at plotWidth - 2, so an index past it stops at most one pixel further
    // right.
    const int right = leftMargin + CChartRenderer::clampToInt(plotWidth - 1);
    return std::min(std::max(x, leftMargin), right);
}

double CChartFrame::valueAtY(int y, const QRect& area) const
{
    const double hi = state.axis.first;
    const double lo = state.axis.second;
    const double h = area.height();
    const double d = y - area.top();
    if (UF::CDrawStyleScale::isFlatRange(hi, lo) || h <= 0)
        return lo;
    // The inverse of yAtIndex(): the top row gives the upper end of the axis. With an axis from 10
    // to 20, height 100 and a row 25 below the top, 75 * 10 / 100 + 10 = 17.5. Rows outside the
    // area extrapolate.
    return (h - d) * (hi - lo) / h + lo;
}

int CChartFrame::yAtIndex(int index, const QRect& area) const
{
    if (index < 0)
        return -1;
    const double hi = state.axis.first;
    const double lo = state.axis.second;
    const double h = area.height();
    for (auto it = state.results.cbegin(); it != state.results.cend(); ++it) {
        // A series without a recorded range does not follow the axis, so its value has no row on
        // it.
        if (!ranges.contains(it.key()))
            continue;
        // A series too short for this bar passes the question on to the next one, whereas a
        // missing value at the bar ends the search with -1.
        const auto& values = it->result.values;
        if (values.isEmpty() || values.first().size() <= index)
            continue;
        const double v = values.first()[index];
        if (isMissingValue(v))
            return -1;
        // A flat range draws its series at half height, as the painters do.
        if (UF::CDrawStyleScale::isFlatRange(hi, lo))
            return area.top() + CChartRenderer::clampToInt(h / 2);
        // Rows grow downwards, hence the subtraction: 17.5 on an axis from 10 to 20 with height
        // 100 gives 100 - 10 * 7.5 = 25 below the top.
        return area.top() + CChartRenderer::clampToInt(h - h / (hi - lo) * (v - lo));
    }
    return -1;
}

QRect CChartFrame::newestBarsBand(const QRect& area) const
{
    const int n = state.bars;
    if (n < 2)
        return QRect();
    return CChartRenderer::overlayBand(state.results, state.leftMargin, state.plotWidth, state.barCount, area,
                                       CChartRenderer::overlayFrom(n, state.cachedThrough));
}

QList<CChartFrame::LegendItem> CChartFrame::legendItems(int bar) const
{
    QList<LegendItem> items;
    for (auto it = state.results.cbegin(); it != state.results.cend(); ++it) {
        const RPCFormulaResultCache& cache = it.value();
        const RPCFormulaResult& r = cache.result;
        for (int i = 0; i < cache.meta.outputs.size(); ++i) {
            const RPCFormulaOutput& output = cache.meta.outputs[i];
            if (output.columns.isEmpty())
                continue;
            // An output is represented by its first column, which columnSeries maps to a value
            // series: column 3 with columnSeries[3] = 1 reads values[1]. Both indexes are checked,
            // as the arrays can differ in length.
            const int c = output.columns.first();
            if (c < 0 || c >= r.columnKinds.size() || c >= r.columnSeries.size())
                continue;
            const int s = r.columnSeries[c];
            if (s < 0 || s >= r.values.size())
                continue;
            // A bar outside the times becomes the newest one, and empty times give -1. A series
            // that ends before the chosen bar gets no entry at all.
            int idx = bar;
            if (idx < 0 || idx >= r.times.size())
                idx = r.times.size() - 1;
            if (idx < 0 || r.values[s].size() <= idx)
                continue;
            LegendItem item;
            item.name = output.name;
            item.label = QStringLiteral("%1: ").arg(output.name);
            // A missing value is passed on as it is, so the reader has to test it with
            // isMissingValue().
            item.value = r.values[s][idx];
            item.output = i;
            item.color = i < cache.meta.colors.size() ? cache.meta.colors[i] : 0;
            items.append(item);
        }
    }
    return items;
}

int CChartFrame::changesBetween(const CChartFrame* before, const CChartFrame& now)
{
    if (!before)
        return ChartChanged | AxisChanged | LayoutChanged | DataChanged | StateChanged;
    const CChartRenderState& a = before->state;
    const CChartRenderState& b = now.state;
    int changes = 0;
    // Painting the overlay into the same picture alters neither number and so sets no bit here.
    if (before->chartSerial != now.chartSerial || before->chartVersion != now.chartVersion)
        changes |= ChartChanged;
    if (a.axis != b.axis || a.yTicks != b.yTicks)
        changes |= AxisChanged;
    if (a.graphRect != b.graphRect || a.leftMargin != b.leftMargin || before->rightMargin != now.rightMargin
        || a.plotWidth != b.plotWidth || a.barCount != b.barCount || before->sessions != now.sessions
        || a.pixelRatio != b.pixelRatio || a.gridX != b.gridX)
        changes |= LayoutChanged;
    // The version stands in for comparing the series themselves, which lets `before` come without
    // them.
    if (before->dataVersion != now.dataVersion || a.hiddenOutputs != b.hiddenOutputs || a.bars != b.bars)
        changes |= DataChanged;
    if (before->repaintDue != now.repaintDue || before->refitDue != now.refitDue)
        changes |= StateChanged;
    return changes;
}

} // namespace QV
