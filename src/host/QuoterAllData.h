#pragma once
// The full quote snapshot. Prices equal to the largest double are missing.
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
};
