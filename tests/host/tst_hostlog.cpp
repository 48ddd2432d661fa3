// SPDX-License-Identifier: MIT
#include "HostLog.h"

#include "LogCapture.h"
#include "StderrCapture.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/helpers/exception.h>
#include <log4cxx/level.h>

#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {
// An appender that fails as a full disk or a closed stream would.
class ThrowingAppender : public log4cxx::AppenderSkeleton
{
public:
    // Takes the failure as a callable, so each data row can throw a different type through the
    // same appender.
    explicit ThrowingAppender(std::function<void()> fail) : m_fail(std::move(fail)) {}
    void close() override {}
    bool requiresLayout() const override { return false; }

protected:
    // Whatever m_fail throws leaves append, so it is up to the logging call above to contain it.
    void append(const log4cxx::spi::LoggingEventPtr&, log4cxx::helpers::Pool&) override { m_fail(); }

private:
    std::function<void()> m_fail;
};
using Failure = std::function<void()>;

// Logs one line from a known object and place, so the tests can work out the address and line
// number that should appear.
struct Speaker
{
    int line = 0;
    void speak()
    {
        // Must stay directly above the logging call. Anything put between the two, even a comment,
        // makes the stored number differ from the logged one.
        line = __LINE__ + 1;
        WDV_LOG_INFO(this, "QV::Speaker::speak", std::string("hello ") + "world");
    }
};
} // namespace
// Lets a std::function be a data column, which QFETCH then reads back by type.
Q_DECLARE_METATYPE(Failure)

class TestHostLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineTextAndLocation();
    void nothingWhenInfoDisabled();
    void failingAppenderIsReportedOnce_data();
    void failingAppenderIsReportedOnce();
};

void TestHostLog::lineTextAndLocation()
{
    LogCapture capture;
    Speaker speaker;
    speaker.speak();

    const QVector<CapturedLine> lines = capture.lines();
    QCOMPARE(lines.size(), 1);
    // The first bracket holds the object's address as a signed decimal number, so the expected
    // text is built with the same conversion.
    const QString expected = QStringLiteral("[%1] [QV::Speaker::speak] hello world")
                                 .arg(static_cast<long long>(reinterpret_cast<intptr_t>(&speaker)));
    QCOMPARE(QString::fromStdString(lines[0].message), expected);
    QCOMPARE(lines[0].level, log4cxx::Level::INFO_INT);
    QVERIFY(QString::fromStdString(lines[0].fileName).endsWith(QLatin1String("tst_hostlog.cpp")));
    QCOMPARE(lines[0].lineNumber, speaker.line);
    // The location carries the bare function name, while the qualified name in the message is the
    // one passed by hand.
    QCOMPARE(QString::fromStdString(lines[0].functionName), QStringLiteral("speak"));
}

void TestHostLog::nothingWhenInfoDisabled()
{
    LogCapture capture;
    HostLog::logger()->setLevel(log4cxx::Level::getWarn());
    bool evaluated = false;
    // The message is passed as a call, so the flag tells whether the macro evaluated its argument.
    // With INFO off it must not, which keeps disabled logging from building strings.
    auto message = [&] {
        evaluated = true;
        return std::string("unused");
    };
    WDV_LOG_INFO(this, "QV::Test::quiet", message());
    QVERIFY(capture.lines().isEmpty());
    QVERIFY(!evaluated);
}

void TestHostLog::failingAppenderIsReportedOnce_data()
{
    QTest::addColumn<Failure>("fail");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("log4cxx IOException (a full disk)")
        << Failure([] { throw log4cxx::helpers::IOException(28); }) << QByteArray("status code = 28");
    QTest::newRow("a standard exception") << Failure([] { throw std::runtime_error("stream closed"); })
                                          << QByteArray("stream closed");
    QTest::newRow("not an exception class") << Failure([] { throw 42; }) << QByteArray("unknown exception");
}

// Logs five times: working, failing twice, working, failing. The two failures in a row give one
// report, and the success between them and the last failure makes that one reportable again, so
// two reports are expected.
void TestHostLog::failingAppenderIsReportedOnce()
{
    QFETCH(Failure, fail);
    QFETCH(QByteArray, reason);
    LogCapture capture;
    const log4cxx::AppenderPtr failing = std::make_shared<ThrowingAppender>(fail);
    QByteArray reported;
    {
        StderrCapture err;
        Speaker speaker;
        speaker.speak();
        // Added after one good line, so the logger goes from working to failing instead of failing
        // from the start.
        HostLog::logger()->addAppender(failing);
        speaker.speak();
        speaker.speak();
        HostLog::logger()->removeAppender(failing);
        // Working again: the next failure is news.
        speaker.speak();
        HostLog::logger()->addAppender(failing);
        speaker.speak();
        HostLog::logger()->removeAppender(failing);
        // Copied out here because err ends with this block.
        reported = err.text();
    }
    QCOMPARE(reported.count("KQStdFile"), 2);
    QCOMPARE(reported.count(reason), 2);
    // The lines still reach the appenders that work.
    QCOMPARE(capture.lines().size(), 5);
}

QTEST_GUILESS_MAIN(TestHostLog)
#include "tst_hostlog.moc"
