// The demo's options as a user mistypes them: each option once, values of
// every option checked whichever comes first, options that need another.
#include "DemoOptions.h"

#include <QtTest>

class TestDemoOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedByName_data();
    void refusedByName();
    void accepted_data();
    void accepted();
};

// Each row gives the arguments after the program name and the option that the error text must
// contain.
void TestDemoOptions::refusedByName_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    QTest::newRow("bad value first") << QStringList{"--speed", "abc", "--speed", "5"} << "--speed";
    QTest::newRow("bad value last") << QStringList{"--speed", "5", "--speed", "abc"} << "--speed";
    // Two spellings of one option count together, and equal values do not excuse the repetition.
    QTest::newRow("the same value twice") << QStringList{"--seed", "7", "--seed=7"} << "--seed";
    QTest::newRow("a file twice") << QStringList{"--report", "--snapshot", "a.csv", "--snapshot", "b.csv"} << "--snapshot";
    QTest::newRow("a format twice") << QStringList{"--report", "json", "--report=text"} << "--report";
    QTest::newRow("a flag twice") << QStringList{"--report", "--report-stocks", "--report-stocks"} << "--report-stocks";
    // The short and the long form are one option; the message uses the long name.
    QTest::newRow("help by two names") << QStringList{"-h", "--help"} << "--help";
    QTest::newRow("a platform option twice") << QStringList{"--platform", "offscreen", "-platform", "xcb"} << "--platform";
    QTest::newRow("stocks without a report") << QStringList{"--report-stocks"} << "--report-stocks";
    QTest::newRow("stocks beside a picture") << QStringList{"--screenshot", "a.png", "--report-stocks"} << "--report-stocks";
    QTest::newRow("speed 1e-300") << QStringList{"--speed", "1e-300", "--after", "5"} << "--speed";
    // The least speed above zero is 0.001, so 0.0009 falls in the gap between standing still and
    // the slowest run.
    QTest::newRow("speed just under the least") << QStringList{"--speed", "0.0009"} << "--speed";
    // Close to zero but negative: it must not be taken for the permitted 0.
    QTest::newRow("negative zero-ish speed") << QStringList{"--speed", "-1e-9"} << "--speed";
}

// parse() takes the whole command line, so a program name goes in front of the row's arguments.
void TestDemoOptions::refusedByName()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    DemoOptions options;
    QString error;
    QVERIFY(!options.parse(QStringList{"widedata-demo"} + args, error));
    QVERIFY2(error.contains(named), qPrintable(error));
}

// The speed rows sit on the ends of the permitted range. The rows without --speed expect 1.0, the
// value it has when not given, and show that --report-stocks may stand on either side of --report.
void TestDemoOptions::accepted_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("speed");
    QTest::newRow("standing still") << QStringList{"--speed", "0"} << 0.0;
    QTest::newRow("the least speed") << QStringList{"--speed", "0.001"} << 0.001;
    QTest::newRow("the greatest speed") << QStringList{"--speed", "100000"} << 100000.0;
    QTest::newRow("stocks after the report") << QStringList{"--report", "json", "--report-stocks"} << 1.0;
    QTest::newRow("stocks before the report") << QStringList{"--report-stocks", "--report"} << 1.0;
}

void TestDemoOptions::accepted()
{
    QFETCH(QStringList, args);
    QFETCH(double, speed);
    DemoOptions options;
    QString error;
    QVERIFY2(options.parse(QStringList{"widedata-demo"} + args, error), qPrintable(error));
    // QCOMPARE allows doubles a tiny relative difference; against 0.0 that leaves just zero
    // itself.
    QCOMPARE(options.speed, speed);
}

QTEST_GUILESS_MAIN(TestDemoOptions)
#include "tst_demooptions.moc"
