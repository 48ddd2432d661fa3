#pragma once
// The full quote snapshot. A price, volume or amount equal to the largest
// double is missing (a feed without it, or a field not yet known).
#include "QuoterBase.h"

#include <cstdint>
#include <limits>
#include <string>

class WDV_HOST_EXPORT QuoterAllData : public QuoterBase
{
public:
    ~QuoterAllData() override;

    enum SuspendStatus : int32_t { Trading = 0, Suspended = 1 };

    std::string name;
    double lastPrice = std::numeric_limits<double>::max();
    double preClose = std::numeric_limits<double>::max();
    int32_t suspendStatus = Trading;
    // The day so far: first trade, highest and lowest trade.
    double open = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::max();
    double low = std::numeric_limits<double>::max();
    double volume = std::numeric_limits<double>::max(); // shares
    double amount = std::numeric_limits<double>::max(); // yuan
};
