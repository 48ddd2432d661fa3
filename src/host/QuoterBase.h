// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A quote snapshot of one instrument. Polymorphic, so a receiver can tell the
/// full form (QuoterAllData) apart with std::dynamic_pointer_cast.
#include "wdv_host_export.h"

#include <string>

/// A quote snapshot of one instrument.
///
/// @since 0.3
class WDV_HOST_EXPORT QuoterBase
{
public:
    /// Ends the snapshot.
    virtual ~QuoterBase();

    /// Market: "SH" or "SZ".
    std::string market;
    /// Instrument code within the market.
    std::string code;
};
