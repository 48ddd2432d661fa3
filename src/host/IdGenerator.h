// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Request ids of formula subscriptions.
#include "wdv_host_export.h"

#include <string>

namespace UF {
/// A request id unique for the life of the process; safe from any thread.
WDV_HOST_EXPORT std::string generateRequestId(int mainId, const std::string& formula, const std::string& code);
} // namespace UF

/// Request ids of formula subscriptions.
class IdGenerator
{
public:
    /// UF::generateRequestId(). Inline, so no global symbol exists for a
    /// client's class of the same name to replace.
    static std::string genId(int mainId, const std::string& formula, const std::string& code)
    {
        return UF::generateRequestId(mainId, formula, code);
    }
};
