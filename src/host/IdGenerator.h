#pragma once
/// @file
/// Request ids of formula subscriptions.
#include "wdv_host_export.h"

#include <string>

/// Request ids of formula subscriptions.
class WDV_HOST_EXPORT IdGenerator
{
public:
    /// Unique for the life of the process; safe from any thread.
    static std::string genId(int mainId, const std::string& formula, const std::string& code);
};
