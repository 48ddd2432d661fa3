#pragma once
// Time range of a market-data request.
#include <cstdint>

struct TRegionInfo
{
    int64_t start = 0;        // ms since the epoch
    int64_t end = 0;          // ms since the epoch, inclusive
    int32_t count = 0;        // records wanted
};
