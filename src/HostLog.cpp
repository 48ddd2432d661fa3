#include "HostLog.h"

#include <log4cxx/level.h>

#include <cinttypes>
#include <cstdio>

namespace HostLog {

log4cxx::LoggerPtr logger()
{
    return log4cxx::Logger::getLogger("KQStdFile");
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

void writeInfo(const void* object, const char* location, const std::string& message, const log4cxx::spi::LocationInfo& where)
{
    const log4cxx::LoggerPtr log = logger();
    if (!log->isInfoEnabled())
        return;
    log->forcedLog(log4cxx::Level::getInfo(), formatLine(object, location, message), where);
}

} // namespace HostLog
