// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Framework event codes of the module, declared once: the data object sends
/// them, the indicator panel receives them.

namespace QV {

/// The events a panel's data object delivers to its panel.
enum DataEvent {
    DataUpdatedEvent = 3029,   ///< results merged, cache repainted if needed
    RangeExceededEvent = 3151, ///< a recorded range lies outside the shared range
};

} // namespace QV
