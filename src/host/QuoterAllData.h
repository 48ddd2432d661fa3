// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The full quote snapshot. A price, volume or amount equal to the largest
/// double is missing (a feed without it, or a field not yet known).
#include "QuoterBase.h"

#include <cstdint>
#include <limits>
#include <string>

/// The full quote snapshot. Prices equal to the largest double are missing.
///
/// @since 0.3
class WDV_HOST_EXPORT QuoterAllData : public QuoterBase
{
public:
    /// Ends the snapshot.
    ~QuoterAllData() override;

    /// Whether the instrument trades.
    enum SuspendStatus : int32_t { Trading = 0, Suspended = 1 };

    /// Instrument name (UTF-8); risk-warning stocks carry "ST".
    std::string name;
    /// Last price.
    double lastPrice = std::numeric_limits<double>::max();
    /// Previous close.
    double preClose = std::numeric_limits<double>::max();
    /// A SuspendStatus value.
    int32_t suspendStatus = Trading;
    /// The day so far: first trade.
    double open = std::numeric_limits<double>::max();
    /// Highest trade of the day so far.
    double high = std::numeric_limits<double>::max();
    /// Lowest trade of the day so far.
    double low = std::numeric_limits<double>::max();
    double volume = std::numeric_limits<double>::max(); ///< shares
    double amount = std::numeric_limits<double>::max(); ///< yuan
};
