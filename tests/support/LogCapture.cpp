// SPDX-License-Identifier: MIT
#include "LogCapture.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/level.h>
#include <log4cxx/spi/loggingevent.h>

namespace {

// Each logging event passes from the appender through append() of its owner, which stores it as a
// plain struct, so nothing refers to the event afterwards. The owner attaches the appender when it
// is made and detaches it when it dies. One mutex guards the stored lines, and readers get copies,
// so a test can read while other threads log.
class CaptureAppender : public log4cxx::AppenderSkeleton
{
public:
    explicit CaptureAppender(LogCapture* owner) : m_owner(owner) {}

    void close() override {}
    bool requiresLayout() const override { return false; }

protected:
    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override
    {
        CapturedLine line;
        line.message = event->getMessage();
        const log4cxx::spi::LocationInfo& where = event->getLocationInformation();
        line.fileName = where.getFileName();
        line.className = where.getClassName();
        line.functionName = where.getMethodName();
        line.lineNumber = where.getLineNumber();
        line.level = event->getLevel()->toInt();
        m_owner->append(line);
    }

private:
    LogCapture* m_owner;
};

} // namespace

LogCapture::LogCapture(const std::string& loggerName)
    : m_logger(log4cxx::Logger::getLogger(loggerName))
{
    // May be null when the logger inherits its level; the destructor puts back whatever was here.
    m_previousLevel = m_logger->getLevel();
    m_logger->setLevel(log4cxx::Level::getInfo());
    m_appender = std::make_shared<CaptureAppender>(this);
    m_logger->addAppender(m_appender);
}

LogCapture::~LogCapture()
{
    // Detached first, because the appender holds a raw pointer to this object and must get no
    // events once the members go.
    m_logger->removeAppender(m_appender);
    m_logger->setLevel(m_previousLevel);
}

void LogCapture::append(const CapturedLine& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.append(line);
}

QVector<CapturedLine> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

QVector<QString> LogCapture::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<QString> out;
    for (const CapturedLine& l : m_lines)
        out.append(QString::fromStdString(l.message));
    return out;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
