// SPDX-License-Identifier: MIT
#pragma once
// Seams for the data object's tests, called at fixed points of a repaint.
// Not installed; null in every program but a test.
#include <functional>

namespace QV {

class CWideDataViewData;

namespace IndicatorTestHooks {
// Called by a repaint off the mutex once its picture is painted, before it is
// put in place: a test changes the state here, as another thread would.
extern std::function<void(CWideDataViewData&)> beforePictureShown;
} // namespace IndicatorTestHooks

} // namespace QV
