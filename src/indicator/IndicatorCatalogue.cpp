// SPDX-License-Identifier: MIT
#include "IndicatorCatalogue.h"

namespace QV {

// Maps a panel type or an output position to fixed texts by plain lookup, holding no state, so
// calls need no order. Types arrive as int, and a value outside the enum lands in each lookup's
// fallback instead of failing.
bool isPercentPanel(int type)
{
    return type == PanelScaleVane || type == PanelStrongStocks;
}

QString invalidValueText()
{
    return QStringLiteral("非法值");
}

QString panelTitle(int type)
{
    switch (type) {
    case PanelScaleVane: return QStringLiteral("规模风向标");
    case PanelRiseDown: return QStringLiteral("涨跌分布");
    case PanelStrongStocks: return QStringLiteral("强势股持续热度");
    case PanelRiseFallCount: return QStringLiteral("涨跌家数变化");
    case PanelFundFlow: return QStringLiteral("全市场资金流向");
    case PanelBullBear: return QStringLiteral("多空对比");
    case PanelNorthbound: return QStringLiteral("沪深港通监控 - 北向");
    case PanelSouthbound: return QStringLiteral("沪深港通监控 - 南向");
    default: return QStringLiteral("未知");
    }
}

// Not interchangeable with panelTitle(): the two agree for types 0, 2, 4 and 5 but differ for 1,
// 3, 6 and 7, so a formula looked up by its title would miss those.
QString panelFormulaName(int type)
{
    switch (type) {
    case PanelScaleVane: return QStringLiteral("规模风向标");
    case PanelRiseDown: return QStringLiteral("widedatatest2");
    case PanelStrongStocks: return QStringLiteral("强势股持续热度");
    case PanelRiseFallCount: return QStringLiteral("涨停家数变化");
    case PanelFundFlow: return QStringLiteral("全市场资金流向");
    case PanelBullBear: return QStringLiteral("多空对比");
    case PanelNorthbound: return QStringLiteral("陆港通监控");
    case PanelSouthbound: return QStringLiteral("沪深港通监控");
    default: return QString();
    }
}

// Four colours repeat in turn, and the key's suffix is one above the remainder: j = 3 gives 4, j =
// 4 gives 1 again. The spelling "widet" is part of the key.
QString graphIndexColorKey(int j)
{
    switch (j % 4) {
    case 0: return QStringLiteral("ic_clr_wide_data_item_widet_graph_index_1");
    case 1: return QStringLiteral("ic_clr_wide_data_item_widet_graph_index_2");
    case 2: return QStringLiteral("ic_clr_wide_data_item_widet_graph_index_3");
    default: return QStringLiteral("ic_clr_wide_data_item_widet_graph_index_4");
    }
}

} // namespace QV
