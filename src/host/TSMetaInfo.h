// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What a market-data request asks for.
#include <cstdint>
#include <string>

/// What a market-data request asks for.
///
/// @since 0.3
struct TSMetaInfo
{
    std::string market;       ///< "SH", "SZ"
    std::string code;         ///< instrument code or pattern; "xxxxxx" = every instrument
    int32_t dataKind = 0;     ///< kind of data; 2999 = end-of-day quote snapshot
    int64_t period = 0;       ///< period in milliseconds
};
