#include "DemoLog.h"

#include <QFile>

#include <log4cxx/consoleappender.h>
#include <log4cxx/fileappender.h>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>

namespace {
const char* const moduleLogger = "KQStdFile";
const char* const linePattern = "%d{yyyy-MM-dd HH:mm:ss.SSS} %-5p %c - %m%n";

log4cxx::LogString logString(const QString& text)
{
    LOG4CXX_DECODE_CHAR(decoded, std::string(text.toLocal8Bit().constData()));
    return decoded;
}
} // namespace

namespace DemoLog {

bool configure(const QString& file, QString& error)
{
    using namespace log4cxx;
    const LoggerPtr root = Logger::getRootLogger();
    root->removeAllAppenders();
    auto layout = std::make_shared<PatternLayout>(logString(QString::fromLatin1(linePattern)));
    const LoggerPtr module = Logger::getLogger(moduleLogger);
    if (file.isEmpty()) {
        root->addAppender(std::make_shared<ConsoleAppender>(layout, ConsoleAppender::getSystemErr()));
        root->setLevel(Level::getWarn());
        module->setLevel(Level::getWarn());
        return true;
    }
    root->setLevel(Level::getInfo());
    module->setLevel(Level::getInfo());
    if (file == QLatin1String("-")) {
        root->addAppender(std::make_shared<ConsoleAppender>(layout, ConsoleAppender::getSystemErr()));
        return true;
    }
    // log4cxx only reports a file it cannot open on its own channel: check first.
    QFile probe(file);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = QStringLiteral("--log: cannot write %1: %2").arg(file, probe.errorString());
        return false;
    }
    probe.close();
    root->addAppender(std::make_shared<FileAppender>(layout, logString(file), true));
    return true;
}

} // namespace DemoLog
