#include "HostLog.h"

#include "LogCapture.h"

#include <log4cxx/level.h>

#include <QtTest>

namespace {
struct Speaker
{
    int line = 0;
    void speak()
    {
        line = __LINE__ + 1;
        WDV_LOG_INFO(this, "QV::Speaker::speak", std::string("hello ") + "world");
    }
};
} // namespace

class TestHostLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineTextAndLocation();
    void nothingWhenInfoDisabled();
};

void TestHostLog::lineTextAndLocation()
{
    LogCapture capture;
    Speaker speaker;
    speaker.speak();

    const QVector<CapturedLine> lines = capture.lines();
    QCOMPARE(lines.size(), 1);
    const QString expected = QStringLiteral("[%1] [QV::Speaker::speak] hello world")
                                 .arg(static_cast<long long>(reinterpret_cast<intptr_t>(&speaker)));
    QCOMPARE(QString::fromStdString(lines[0].message), expected);
    QCOMPARE(lines[0].level, log4cxx::Level::INFO_INT);
    QVERIFY(QString::fromStdString(lines[0].fileName).endsWith(QLatin1String("tst_hostlog.cpp")));
    QCOMPARE(lines[0].lineNumber, speaker.line);
    QCOMPARE(QString::fromStdString(lines[0].functionName), QStringLiteral("speak"));
}

void TestHostLog::nothingWhenInfoDisabled()
{
    LogCapture capture;
    HostLog::logger()->setLevel(log4cxx::Level::getWarn());
    bool evaluated = false;
    auto message = [&] {
        evaluated = true;
        return std::string("unused");
    };
    WDV_LOG_INFO(this, "QV::Test::quiet", message());
    QVERIFY(capture.lines().isEmpty());
    QVERIFY(!evaluated);
}

QTEST_GUILESS_MAIN(TestHostLog)
#include "tst_hostlog.moc"
