// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Time range of a market-data request.
#include <cstdint>

/// Time range of a market-data request.
///
/// @since 0.3
struct TRegionInfo
{
    int64_t start = 0;        ///< ms since the epoch
    int64_t end = 0;          ///< ms since the epoch, inclusive
    int32_t count = 0;        ///< records wanted
};
