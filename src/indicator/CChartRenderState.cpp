// SPDX-License-Identifier: MIT
#include "CChartRenderState.h"

#include "CSingletonT.h"
#include "CUiResource.h"

namespace QV {

namespace {
// Fills the theme part of a render state by value, so that painting from the state needs no
// further theme lookup. takeTheme fetches the current theme once and reads each colour through
// colorOf; the axis font comes from the same theme object.
QColor colorOf(const CUiResource& theme, const QString& key)
{
    return *theme.getColor(key);
}
} // namespace

// Data and layout fields are left alone. The renderer compares the background, border, axis label
// colours and font with those of its kept label column, so a changed one repaints that column.
void CChartRenderState::takeTheme()
{
    const CUiResource& theme = *CSingletonT<CUiResource>::instance();
    background = colorOf(theme, QStringLiteral("ic_clr_realtime_graph_bg"));
    border = colorOf(theme, QStringLiteral("ic_clr_realtime_axis_line_border"));
    grid = colorOf(theme, QStringLiteral("ic_clr_realtime_axis_line"));
    axisSingle = colorOf(theme, QStringLiteral("ic_clr_realtime_axis_text"));
    axisRise = colorOf(theme, QStringLiteral("ic_clr_index_default_rise"));
    axisFall = colorOf(theme, QStringLiteral("ic_clr_index_default_fall"));
    axisMiddle = colorOf(theme, QStringLiteral("ic_clr_realtime_axis_default_text"));
    axisFont = *theme.getFont(QStringLiteral("fnt_graph_axis_text"));
}

} // namespace QV
