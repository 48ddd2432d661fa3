#pragma once
/// @file
/// The full quote snapshot. Prices equal to the largest double are missing.
#include "QuoterBase.h"

#include <cstdint>
#include <limits>
#include <string>

/// The full quote snapshot. Prices equal to the largest double are missing.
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
};
