// SPDX-License-Identifier: MIT
#pragma once
// Seams for the panel's tests: called at fixed points of a paint. Not
// installed; null in every program but a test.
#include <functional>

namespace QV {

class CWideDataViewItemWidget;

namespace PanelTestHooks {
// Called by paintEvent right after the chart is painted, before anything
// about that paint is recorded: a test delivers data from another thread here.
extern std::function<void(CWideDataViewItemWidget&)> afterChartPainted;
} // namespace PanelTestHooks

} // namespace QV
