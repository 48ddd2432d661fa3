// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One instrument of the directory. Market and code come first: sector
/// members are keyed by market followed by code.
#include <string>

/// One instrument of the directory.
///
/// @since 0.3
struct CInstrumentDetail
{
    std::string market;   ///< "SH", "SZ"
    std::string code;     ///< "600000"
    std::string name;     ///< display name (UTF-8)
    int type = 0;         ///< host instrument class
};
