#pragma once
/// @file
/// Small indicator helpers of the host.
#include "wdv_host_export.h"

#include "CInstrumentDetail.h"

#include <QString>

#include <memory>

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
