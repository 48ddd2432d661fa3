// SPDX-License-Identifier: MIT
#pragma once
// The module's log lines: logger "KQStdFile" at INFO, written only when the
// logger is enabled for INFO, as "[<object address>] [<location>] <message>"
// with the caller's file, full function signature and line as location.
// Internal to the module: neither exported nor installed.
//
// Messages are UTF-8 whatever the process's locale. No log call throws: an
// appender that fails (a full disk, a closed stream) is reported once on
// standard error, and again only after a write has succeeded in between.
#include <log4cxx/logger.h>

#include <string>

namespace HostLog {
log4cxx::LoggerPtr logger();
bool infoEnabled();
std::string formatLine(const void* object, const char* location, const std::string& message);
void writeInfo(const void* object, const char* location, const std::string& message,
               const log4cxx::spi::LocationInfo& where) noexcept;
} // namespace HostLog

// The message expression is evaluated only when the line is written.
#define WDV_LOG_INFO(object, location, message)                                                  \
    do {                                                                                         \
        if (HostLog::infoEnabled())                                                              \
            HostLog::writeInfo((object), (location), (message), LOG4CXX_LOCATION);               \
    } while (0)
