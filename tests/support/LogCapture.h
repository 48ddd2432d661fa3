// SPDX-License-Identifier: MIT
#pragma once
// Captures the lines written to one log4cxx logger while it lives.
#include <QString>
#include <QVector>

#include <log4cxx/logger.h>

#include <memory>
#include <mutex>
#include <string>

struct CapturedLine
{
    std::string message;
    std::string fileName;
    std::string className;     // parsed from the full signature
    std::string functionName;  // method name parsed from the full signature
    int lineNumber = 0;
    int level = 0;
};

class LogCapture
{
public:
    explicit LogCapture(const std::string& loggerName = "KQStdFile");
    ~LogCapture();

    QVector<CapturedLine> lines() const;
    QVector<QString> messages() const;
    void clear();

    // Appender side; public so the appender can reach it.
    void append(const CapturedLine& line);

private:
    log4cxx::LoggerPtr m_logger;
    log4cxx::LevelPtr m_previousLevel;
    log4cxx::AppenderPtr m_appender;
    mutable std::mutex m_mutex;
    QVector<CapturedLine> m_lines;
};
