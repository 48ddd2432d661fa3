// SPDX-License-Identifier: MIT
#pragma once
// The indicator catalogue: titles and formulas of the eight panel types.
#include "WideDataViewExport.h"

#include <QString>

namespace QV {

enum PanelType {
    PanelScaleVane = 0,
    PanelRiseDown = 1,
    PanelStrongStocks = 2,
    PanelRiseFallCount = 3,
    PanelFundFlow = 4,
    PanelBullBear = 5,
    PanelNorthbound = 6,
    PanelSouthbound = 7,
    PanelTypeCount = 8,
};

// "未知" for any other type.
QString panelTitle(int type);
// Empty for any other type.
QString panelFormulaName(int type);
// Colour key of the output (or legend entry) at position j.
QString graphIndexColorKey(int j);

// Types 0 and 2: a range symmetric about zero, values as percentages.
bool isPercentPanel(int type);
// What a number that cannot be shown reads.
QString invalidValueText();
// Values closer than this are equal; a legend value above it rises.
constexpr double valueTolerance = 0.00001;

} // namespace QV
