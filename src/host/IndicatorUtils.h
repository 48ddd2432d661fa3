// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Small indicator helpers of the host.
#include "wdv_host_export.h"

#include "CInstrumentDetail.h"

#include <QString>

#include <memory>

namespace UF {
/// Market and code of an instrument as requests use them.
WDV_HOST_EXPORT QString getDetailQsMarket(const std::shared_ptr<CInstrumentDetail>& instrument);
/// The code of @p instrument as requests use it.
WDV_HOST_EXPORT QString getDetailQsCode(const std::shared_ptr<CInstrumentDetail>& instrument);

/// Folder of the Python formula files (no trailing separator).
WDV_HOST_EXPORT QString getPythonDir();
/// Sets the folder getPythonDir() answers.
WDV_HOST_EXPORT void setPythonDir(const QString& dir);

/// Milliseconds since the epoch as the local time number yyyyMMddhhmmss, for logs.
WDV_HOST_EXPORT long long millisecondsToTime(long long ms);

/// Decimals worth showing for `value` at a resolution of `step` (0 ... 6).
WDV_HOST_EXPORT double getGraphShowTick(const double& value, const double& step);
} // namespace UF

// The indicator utilities' names as the module calls them. Inline, so no
// global symbol exists for a client's function of the same name to replace.

/// UF::getDetailQsMarket().
inline QString getDetailQsMarket(const std::shared_ptr<CInstrumentDetail>& instrument)
{
    return UF::getDetailQsMarket(instrument);
}
/// UF::getDetailQsCode().
inline QString getDetailQsCode(const std::shared_ptr<CInstrumentDetail>& instrument)
{
    return UF::getDetailQsCode(instrument);
}
/// UF::getPythonDir().
inline QString getPythonDir()
{
    return UF::getPythonDir();
}
/// UF::millisecondsToTime().
inline long long millisecondsToTime(long long ms)
{
    return UF::millisecondsToTime(ms);
}
/// UF::getGraphShowTick().
inline double getGraphShowTick(const double& value, const double& step)
{
    return UF::getGraphShowTick(value, step);
}
