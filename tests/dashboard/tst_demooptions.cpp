// SPDX-License-Identifier: MIT
// The demo's options as a user mistypes them: each option once, values of
// every option checked whichever comes first, options that need another.
#include "DemoOptions.h"

#include "CTradingCalendar.h"
#include "ExchangeTime.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Feeds argument lists to DemoOptions::parse inside the test process and checks whether they are
// accepted, and whether the error names the option or reason expected. Each slot ending in _data
// fills a table, and Qt Test runs the slot of the same name once per row. Every list gets a
// program name in front, because parse takes the whole command line. The file rows share one
// temporary folder, which the data slot fills with a real file, links to it and a pipe before the
// rows run.
class TestDemoOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedByName_data();
    void refusedByName();
    void accepted_data();
    void accepted();
    void oneFileForTwoJobsIsRefused_data();
    void oneFileForTwoJobsIsRefused();
    void dateWithinTheExchangesYears_data();
    void dateWithinTheExchangesYears();

private:
    // Lives as long as the test object, so paths built in the data slot still exist when the rows
    // run, and the folder is removed at the end.
    QTemporaryDir m_dir;
};

void TestDemoOptions::refusedByName_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    QTest::newRow("bad value first") << QStringList{"--speed", "abc", "--speed", "5"} << "--speed";
    QTest::newRow("bad value last") << QStringList{"--speed", "5", "--speed", "abc"} << "--speed";
    // Two spellings of one option, "--seed 7" and "--seed=7", count as a repeat, and equal values
    // do not excuse it.
    QTest::newRow("the same value twice") << QStringList{"--seed", "7", "--seed=7"} << "--seed";
    QTest::newRow("a file twice") << QStringList{"--report", "--snapshot", "a.csv", "--snapshot", "b.csv"} << "--snapshot";
    QTest::newRow("a format twice") << QStringList{"--report", "json", "--report=text"} << "--report";
    QTest::newRow("a flag twice") << QStringList{"--report", "--report-stocks", "--report-stocks"} << "--report-stocks";
    QTest::newRow("help by two names") << QStringList{"-h", "--help"} << "--help";
    QTest::newRow("a platform option twice") << QStringList{"--platform", "offscreen", "-platform", "xcb"} << "--platform";
    QTest::newRow("stocks without a report") << QStringList{"--report-stocks"} << "--report-stocks";
    QTest::newRow("stocks beside a picture") << QStringList{"--screenshot", "a.png", "--report-stocks"} << "--report-stocks";
    // Above zero but far below 0.001, the least moving speed the accepted rows use; a bare "not
    // negative" check would let it through.
    QTest::newRow("speed 1e-300") << QStringList{"--speed", "1e-300", "--after", "5"} << "--speed";
    QTest::newRow("speed just under the least") << QStringList{"--speed", "0.0009"} << "--speed";
    QTest::newRow("negative zero-ish speed") << QStringList{"--speed", "-1e-9"} << "--speed";
    QTest::newRow("history without a snapshot") << QStringList{"--report", "--history", "days"} << "--history";
    QTest::newRow("history with an empty name") << QStringList{"--report", "--snapshot", "a.csv", "--history", ""} << "--history";
}

void TestDemoOptions::refusedByName()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    DemoOptions options;
    QString error;
    QVERIFY(!options.parse(QStringList{"widedata-demo"} + args, error));
    QVERIFY2(error.contains(named), qPrintable(error));
}

void TestDemoOptions::accepted_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("speed");
    QTest::newRow("standing still") << QStringList{"--speed", "0"} << 0.0;
    QTest::newRow("the least speed") << QStringList{"--speed", "0.001"} << 0.001;
    QTest::newRow("the greatest speed") << QStringList{"--speed", "100000"} << 100000.0;
    QTest::newRow("stocks after the report") << QStringList{"--report", "json", "--report-stocks"} << 1.0;
    // With no --speed in the list, the expected 1.0 is the default.
    QTest::newRow("stocks before the report") << QStringList{"--report-stocks", "--report"} << 1.0;
    // The one option that may be given more than once.
    QTest::newRow("history files one by one")
        << QStringList{"--report", "--snapshot", "a.csv", "--history", "20260212.csv", "--history", "20260213.csv"} << 1.0;
}

void TestDemoOptions::accepted()
{
    QFETCH(QStringList, args);
    QFETCH(double, speed);
    DemoOptions options;
    QString error;
    QVERIFY2(options.parse(QStringList{"widedata-demo"} + args, error), qPrintable(error));
    QCOMPARE(options.speed, speed);
    // One stored entry per --history given: none for most rows, two for the last, so a parser that
    // kept just the last file would fail here.
    QCOMPARE(options.history.size(), args.count(QStringLiteral("--history")));
}

void TestDemoOptions::oneFileForTwoJobsIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named"); // empty: accepted
    QVERIFY(m_dir.isValid());
    const QString data = m_dir.filePath(QStringLiteral("victim.csv"));
    QFile file(data);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("code,market,name,pre_close,close,suspended\n") > 0);
    file.close();
    const QString symlink = m_dir.filePath(QStringLiteral("link.csv"));
    // A hard link is a second name of the same file with no link to follow, so comparing resolved
    // paths cannot find it; the file's identity on disk has to be compared.
    const QString hardLink = m_dir.filePath(QStringLiteral("hard.csv"));
    QVERIFY(QFile::link(data, symlink));
    QVERIFY(::link(QFile::encodeName(data).constData(), QFile::encodeName(hardLink).constData()) == 0);
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString shot = m_dir.filePath(QStringLiteral("new.png"));
    // Resolves to the same new.png, but by another spelling. As neither name exists yet, there is
    // no file identity to compare, and the match must come from the path. The folder "sub" is made
    // next so that the path can be resolved.
    const QString sameShot = m_dir.path() + QStringLiteral("/./sub/../new.png");
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    const QStringList report = {QStringLiteral("--report")};
    QTest::newRow("the log into the snapshot") << (report + QStringList{"--log", data, "--snapshot", data}) << "--log";
    QTest::newRow("the log into the previous day by a symbolic link")
        << (report + QStringList{"--previous", data, "--log", symlink}) << "the same file";
    QTest::newRow("the log into the members by a hard link") << (report + QStringList{"--snapshot", data, "--hs300", data, "--log", hardLink})
                                                             << "the same file";
    QTest::newRow("the picture over the snapshot") << QStringList{"--snapshot", data, "--screenshot", hardLink} << "--screenshot";
    QTest::newRow("the picture over the log, a file not there yet") << QStringList{"--screenshot", shot, "--log", sameShot}
                                                                     << "one output would overwrite the other";
    // A history file needs a snapshot beside it, so new.png is named as one although it does not
    // exist; the error expected is still the one about the log.
    QTest::newRow("the log into a history file") << (report + QStringList{"--snapshot", shot, "--history", data, "--log", hardLink})
                                                 << "an input file would be written to";
    QTest::newRow("a log into a pipe") << (report + QStringList{"--log", fifo}) << "not a regular file";
    QTest::newRow("a log into a device") << (report + QStringList{"--log", "/dev/full"}) << "not a regular file";
    QTest::newRow("a log into a folder") << (report + QStringList{"--log", m_dir.path()}) << "not a regular file";
    // Two inputs may share a file, since neither is written to.
    QTest::newRow("one file read as both days") << (report + QStringList{"--snapshot", data, "--previous", symlink}) << QString();
    QTest::newRow("the log to standard error") << (report + QStringList{"--snapshot", data, "--log", "-"}) << QString();
    QTest::newRow("a log beside the picture") << QStringList{"--screenshot", shot, "--log", m_dir.filePath(QStringLiteral("new.log"))}
                                              << QString();
}

void TestDemoOptions::oneFileForTwoJobsIsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    DemoOptions options;
    QString error;
    // An empty "named" means the list must be accepted. The next check then passes by itself,
    // because every string contains the empty one.
    QCOMPARE(options.parse(QStringList{"widedata-demo"} + args, error), named.isEmpty());
    QVERIFY2(error.contains(named), qPrintable(error));
    // Nothing was opened for writing.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("new.png"))));
}

void TestDemoOptions::dateWithinTheExchangesYears_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("accepted");
    // The date at the exchange, not on the machine, which can differ by a day and would shift both
    // year limits below.
    const QDate today = UF::ExchangeTime::toExchange(QDateTime::currentDateTime()).date();
    QDate nextYear = today.addYears(1);
    // Steps back from exactly one year ahead to a trading day, so the date stays inside the limit
    // and cannot be refused as a closed day.
    while (!UF::CTradingCalendar::isTradingDay(nextYear))
        nextYear = nextYear.addDays(-1);
    QDate beyond = today.addYears(1).addDays(1);
    // Steps forward from the first day past the limit, so that lying too far ahead is the reason
    // for the refusal, not a weekend or holiday.
    while (!UF::CTradingCalendar::isTradingDay(beyond))
        beyond = beyond.addDays(1);
    QTest::newRow("0001-01-01") << "0001-01-01" << false;
    QTest::newRow("1899-12-29") << "1899-12-29" << false;
    QTest::newRow("the day before the first session") << "1990-12-18" << false;
    QTest::newRow("the first session") << "1990-12-19" << true;
    QTest::newRow("a real day") << "2026-02-24" << true;
    QTest::newRow("a year from today") << nextYear.toString(Qt::ISODate) << true;
    QTest::newRow("beyond a year from today") << beyond.toString(Qt::ISODate) << false;
    QTest::newRow("9999-12-31") << "9999-12-31" << false;
}

void TestDemoOptions::dateWithinTheExchangesYears()
{
    QFETCH(QString, date);
    QFETCH(bool, accepted);
    DemoOptions options;
    QString error;
    QCOMPARE(options.parse({QStringLiteral("widedata-demo"), QStringLiteral("--report"), QStringLiteral("--snapshot"),
                            QStringLiteral("day.csv"), QStringLiteral("--date"), date},
                           error),
             accepted);
    // The message gives the lower bound even for dates that are too late.
    if (!accepted)
        QVERIFY2(error.contains(QStringLiteral("--date")) && error.contains(QStringLiteral("1990-12-19")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestDemoOptions)
#include "tst_demooptions.moc"
