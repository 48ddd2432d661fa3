// SPDX-License-Identifier: MIT
#include "HostLog.h"

#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/level.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <exception>

namespace HostLog {

namespace {
// True from a failed write to the next successful one.
std::atomic<bool> failing{false};

const char* const moduleLogger = "KQStdFile";

void reportFailure(const log4cxx::LoggerPtr& log, const char* why) noexcept
{
    if (failing.exchange(true))
        return;
    std::string name;
    try {
        if (log)
            log4cxx::helpers::Transcoder::encodeUTF8(log->getName(), name);
    } catch (...) {
    }
    if (name.empty())
        name = moduleLogger;
    // Standard error is unbuffered: this costs no memory and cannot throw.
    std::fprintf(stderr, "log: a line to logger \"%s\" was lost: %s; the program goes on (further losses are not reported "
                         "until a line is written again)\n",
                 name.c_str(), why);
}

// Any logger, any level; the message is UTF-8.
void writeLine(const log4cxx::LoggerPtr& log, const log4cxx::LevelPtr& level, const std::string& message,
               const log4cxx::spi::LocationInfo& where) noexcept
{
    try {
        // Decoded as UTF-8, not by the locale: under the C locale every
        // non-ASCII character would become "?".
        log4cxx::LogString text;
        log4cxx::helpers::Transcoder::decodeUTF8(message, text);
        log->forcedLogLS(level, text, where);
        failing.store(false);
    } catch (const std::exception& e) {
        reportFailure(log, e.what());
    } catch (...) {
        reportFailure(log, "an appender threw an unknown exception");
    }
}
} // namespace

log4cxx::LoggerPtr logger()
{
    return log4cxx::Logger::getLogger(moduleLogger);
}

bool infoEnabled()
{
    return logger()->isInfoEnabled();
}

std::string formatLine(const void* object, const char* location, const std::string& message)
{
    char address[32];
    std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(object)));
    std::string line;
    line.reserve(message.size() + 64);
    line += '[';
    line += address;
    line += "] [";
    line += location;
    line += "] ";
    line += message;
    return line;
}

void writeInfo(const void* object, const char* location, const std::string& message, const log4cxx::spi::LocationInfo& where) noexcept
{
    log4cxx::LoggerPtr log;
    try {
        log = logger();
        if (!log->isInfoEnabled())
            return;
        writeLine(log, log4cxx::Level::getInfo(), formatLine(object, location, message), where);
    } catch (const std::exception& e) {
        // The line's own text could not be made (no memory).
        reportFailure(log, e.what());
    } catch (...) {
        reportFailure(log, "an unknown exception");
    }
}

} // namespace HostLog
