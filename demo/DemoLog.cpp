// SPDX-License-Identifier: MIT
#include "DemoLog.h"

#include <QFile>
#include <QFileInfo>

#include <log4cxx/consoleappender.h>
#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>

namespace {
// The same name in getLogger() reaches the logger the module writes to; configure() sets its level
// without giving it an appender.
const char* const moduleLogger = "KQStdFile";
const char* const linePattern = "%d{yyyy-MM-dd HH:mm:ss.SSS} %-5p %c - %m%n";

log4cxx::LogString logString(const QString& text)
{
    // The macro itself declares the variable decoded. It reads bytes in the locale's charset,
    // which is why the text goes through toLocal8Bit() first.
    LOG4CXX_DECODE_CHAR(decoded, std::string(text.toLocal8Bit().constData()));
    return decoded;
}

// Log files are UTF-8 whatever the locale: under the C locale log4cxx's
// default encoder would write "?" for every Chinese character.
const log4cxx::LogString utf8 = LOG4CXX_STR("UTF-8");

log4cxx::AppenderPtr standardError(const log4cxx::LayoutPtr& layout)
{
    auto appender = std::make_shared<log4cxx::ConsoleAppender>();
    appender->setLayout(layout);
    appender->setTarget(log4cxx::ConsoleAppender::getSystemErr());
    appender->setEncoding(utf8);
    log4cxx::helpers::Pool pool;
    // The target and encoding set above take effect here, so this call stays last.
    appender->activateOptions(pool);
    return appender;
}

log4cxx::AppenderPtr logFile(const log4cxx::LayoutPtr& layout, const QString& file)
{
    auto appender = std::make_shared<log4cxx::FileAppender>();
    appender->setLayout(layout);
    appender->setFile(logString(file));
    // Lines of earlier runs stay in the file; new ones follow them.
    appender->setAppend(true);
    appender->setEncoding(utf8);
    log4cxx::helpers::Pool pool;
    // This opens the file. A failure does not come back to the caller, so configure() tries the
    // path beforehand.
    appender->activateOptions(pool);
    return appender;
}
} // namespace

namespace DemoLog {

bool configure(const QString& file, QString& error)
{
    using namespace log4cxx;
    const LoggerPtr root = Logger::getRootLogger();
    // Without this, a second call would add another appender and every line would come out twice.
    root->removeAllAppenders();
    auto layout = std::make_shared<PatternLayout>(logString(QString::fromLatin1(linePattern)));
    const LoggerPtr module = Logger::getLogger(moduleLogger);
    if (file.isEmpty()) {
        root->addAppender(standardError(layout));
        root->setLevel(Level::getWarn());
        module->setLevel(Level::getWarn());
        return true;
    }
    root->setLevel(Level::getInfo());
    // An explicit level on the module's logger overrides the root's, so both are set. Its lines
    // still reach the root's appender by inheritance.
    module->setLevel(Level::getInfo());
    if (file == QLatin1String("-")) {
        root->addAppender(standardError(layout));
        return true;
    }
    // log4cxx only reports a file it cannot open on its own channel: check first.
    // A device such as /dev/full has no end to append at.
    QFile probe(file);
    const QFileInfo info(file);
    // The conditional binds last: an existing path that is no regular file gets plain WriteOnly,
    // everything else also Append. Append matters for regular files, because WriteOnly alone would
    // empty an existing log.
    const QIODevice::OpenMode mode = info.exists() && !info.isFile() ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Append;
    if (!probe.open(mode)) {
        error = QStringLiteral("--log: cannot write %1: %2").arg(file, probe.errorString());
        return false;
    }
    probe.close();
    root->addAppender(logFile(layout, file));
    return true;
}

} // namespace DemoLog
