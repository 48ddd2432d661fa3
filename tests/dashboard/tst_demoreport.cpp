// SPDX-License-Identifier: MIT
// widedata-demo as a user runs it: --report on snapshot files written here
// (the counts printed are those the rise/fall statistics give for the stocks
// in the file), the screenshot and the hint without a display, bad options
// and files refused by name, exchange-time dates and the log option.
#include "SimTradingClock.h"
#include "SimUniverse.h"

#include "ExchangeTime.h"

#include "GbkCopy.h"
#include "TestPaths.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
// Starts the built demo as a child process and judges it by exit code, standard output, standard
// error and the files it leaves. initTestCase writes a snapshot with known changes and keeps the
// parsed report, which later slots read. Expected figures come from tables worked by hand, from
// shared market files whose tests are skipped when they are absent, or from a second calculation
// made here. Exit code 2 stands for refused options, refused input and lost output, 1 for a
// missing display. This seed must reach the demo too, because the snapshot's members are picked
// from its universe.
constexpr int seed = 77;

struct Run
{
    // Stays -1 when the demo did not end normally or in time, a value that none of the expected
    // exit codes equals.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Two minutes for a run that does real work. It is an upper bound for a hang, not a wait: a run
// that ends sooner returns at once.
constexpr int runLimitMs = 120000;
// A refused option or file ends the demo at once; a hang is a fault.
constexpr int refusalLimitMs = 30000;

// Runs the demo to its end and collects what it printed. The child gets a copy of the test's
// environment with a few variables changed, so the test process keeps its own. An empty zone
// leaves TZ as inherited, and offscreen = false takes away what would lead Qt to a display.
Run runDemo(const QStringList& args, bool offscreen = true, const QByteArray& zone = QByteArray(), int limitMs = runLimitMs)
{
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!zone.isEmpty())
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    if (offscreen) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // The platform variable goes as well as the two display variables; if it stayed, a test
        // machine that sets it would hide how the demo behaves with no display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(WDV_DEMO_PATH), args);
    Run run;
    // False also when the program could not be started. In both cases the caller gets the default
    // Run, with exit code -1 and no output, so a comparison with 0, 1 or 2 fails.
    if (!demo.waitForFinished(limitMs)) {
        demo.kill();
        // Waits for the killed process to go, so that the QProcess is not destroyed while its
        // child still runs.
        demo.waitForFinished();
        return run;
    }
    // After a crash the exit code has no meaning, so -1 is returned in its place.
    run.exitCode = demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1;
    run.out = demo.readAllStandardOutput();
    run.err = demo.readAllStandardError();
    return run;
}

// The demo with standard output sent to `stdoutFile` (none: read back) and, for a disk that fills
// up, files limited to `fileBlocks` blocks (0: no limit), the writes beyond failing instead of
// ending the process.
Run runDemoWritingTo(const QStringList& args, const QString& stdoutFile, int fileBlocks)
{
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(env);
    // Once redirected, standard output no longer passes through the QProcess, and run.out stays
    // empty; with an empty name it is read back as usual.
    if (!stdoutFile.isEmpty())
        demo.setStandardOutputFile(stdoutFile);
    // Any value from 0 up sets a limit: 0 lets no file grow at all, 1 allows one block, and a
    // negative value leaves the limit out. The empty trap makes the shell ignore SIGXFSZ, and an
    // ignored signal stays ignored across exec. A write beyond the limit then returns an error to
    // the demo, where the signal would otherwise have ended it.
    const QString limit = fileBlocks >= 0 ? QStringLiteral("ulimit -f %1; trap '' XFSZ; ").arg(fileBlocks) : QString();
    // The first argument after the script becomes $0 and the others "$@", so the demo's path and
    // options pass through the shell unchanged, spaces and empty values included. exec puts the
    // demo in the shell's place, so the exit code and a kill belong to the demo itself.
    demo.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), limit + QStringLiteral("exec \"$0\" \"$@\""),
                                                      QStringLiteral(WDV_DEMO_PATH)} + args);
    Run run;
    if (!demo.waitForFinished(runLimitMs)) {
        demo.kill();
        demo.waitForFinished();
        return run;
    }
    run.exitCode = demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1;
    run.out = demo.readAllStandardOutput();
    run.err = demo.readAllStandardError();
    return run;
}

// Writes a test input as UTF-8 over whatever the file held before and returns its full path, or an
// empty string when it cannot be opened. The file is closed when the function returns, so the text
// is on hand before a demo is started on it. A folder in the name must exist already.
QString writeFile(const QString& name, const QString& text)
{
    const QString path = TestPaths::outputFile(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(text.toUtf8());
    return path;
}

// Reads a JSON array of numbers. A missing field or one that is no array gives an empty vector, so
// comparing it with the expected figures fails instead of passing as zeros.
QVector<int> ints(const QJsonValue& v)
{
    QVector<int> out;
    for (const QJsonValue& x : v.toArray())
        out.append(x.toInt());
    return out;
}

// Builds the 22 bars of a distribution from pairs of bar and count, the rest being 0. Bar 0 holds
// the limit-downs and bar 21 the limit-ups; {{3, 1}, {14, 1}} means one stock in each of bars 3
// and 14.
QVector<int> bars(std::initializer_list<std::pair<int, int>> filled)
{
    QVector<int> b(22, 0);
    for (const auto& f : filled)
        b[f.first] = f.second;
    return b;
}
} // namespace

class TestDemoReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void countsOfAKnownSnapshot_data();
    void countsOfAKnownSnapshot();
    void realMarketDay_data();
    void realMarketDay();
    void realMarketDayStocks();
    void textReportStocksFollowTheJsonLists();
    void realDayLimitBoard();
    void realDaySpotFileGivesTheSameDistribution();
    void snapshotDateAndMembers_data();
    void snapshotDateAndMembers();
    void malformedLinesAreSkippedByNumber();
    void unreadableFileIsExitCodeTwo_data();
    void unreadableFileIsExitCodeTwo();
    void screenshotWithoutDisplay_data();
    void screenshotWithoutDisplay();
    void noDisplayWithoutScreenshotSaysWhatToDo();
    void badOptionIsRefusedByName_data();
    void badOptionIsRefusedByName();
    void unknownOptionWithoutDisplayIsNamed();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void helpAndVersionIntoAFullOutputIsExitCodeTwo_data();
    void helpAndVersionIntoAFullOutputIsExitCodeTwo();
    void oversizedPictureIsRefused();
    void lostWriteIsExitCodeTwo_data();
    void lostWriteIsExitCodeTwo();
    void pictureShowsTheTimeAfterStart_data();
    void pictureShowsTheTimeAfterStart();
    void repeatedInstrumentGivesTheSameFiguresEitherDay();
    void datesAreTheExchangesInAnyTimezone();
    void logOption_data();
    void logOption();
    void logToAFullDiskGoesOn();

private:
    // The parsed JSON of the run in initTestCase, made without --report-stocks.
    // countsOfAKnownSnapshot reads its figures, and realMarketDayStocks uses it to show that no
    // lists appear without that option.
    QJsonObject report;
    QByteArray reportErr;
    // Path of the snapshot that initTestCase writes, kept so that the text report can be run on
    // the same stocks later.
    QString knownSnapshot;
};

// Qt Test calls this before the other slots and runs none of them if it fails. It builds the
// universe in the test from the same seed that it passes to the demo, which is how two real
// members of the simulated index can be placed in the snapshot.
void TestDemoReport::initTestCase()
{
    // Two "沪深300" members of the seeded universe, on the Shanghai main board.
    const SimUniverse universe(seed);
    QStringList members;
    for (int i : universe.hs300()) {
        const SimInstrument& s = universe.stocks()[i];
        // Codes are six digits, so comparing them as text orders them as numbers. Starting above
        // 600100 keeps the two members clear of the fixed codes from 600001 to 600013, which would
        // otherwise appear twice in the file.
        if (s.market == "SH" && s.board == SimInstrument::ShanghaiMain && s.code.compare("600100") > 0)
            members << QString::fromStdString(s.code);
        if (members.size() == 2)
            break;
    }
    QCOMPARE(members.size(), 2);
    const QStringList fixedCodes = {"600001", "600002", "600003", "600004", "600005", "600006", "600007", "600008",
                                    "600009", "600010", "600011", "600012", "688001"};
    // A listed code that happened to be a member would be counted in group 5 as well, where the
    // table expects one rise and one fall and nothing else.
    for (int i : universe.hs300())
        QVERIFY2(!fixedCodes.contains(QString::fromStdString(universe.stocks()[i].code)), "a fixed code is a member");

    // Previous close 10.00 throughout; closes chosen so the changes are exact in binary.
    const QString text = QStringLiteral(
        "code,market,name,pre_close,close,suspended\n"
        "600001,SH,甲一,10.00,11.00,0\n"        // limit-up
        "600002,SH,甲二,10.00,11.00,\n"         // limit-up, empty suspension
        "600003,SH,甲三,10.00,10.50,0\n"        // +5
        "600004,SH,甲四,10.00,10.05,0\n"        // small rise
        "600005,SH,甲五,10.00,10.00,0\n"        // flat
        "600006,SH,甲六,10.00,9.95,0\n"         // small fall
        "600007,SH,甲七,10.00,9.70,0\n"         // -3
        "600008,SH,甲八,10.00,9.00,0\n"         // limit-down
        "600009,SH,甲九,10.00,10.50,1\n"        // suspended
        "600010,SH,甲十,10.00,10.125,0\n"       // +1.25
        "600011,SH,乙一,10.00,9.875,0\n"        // -1.25
        "600012,SH,ST乙二,10.00,10.50,0\n"      // +5: limit-up of a risk-warning stock
        "688001,SH,乙三,10.00,11.50,0\n"        // +15 on STAR (20 % limit)
        "%1,SH,丙一,10.00,10.375,0\n"           // member, +3.75
        "%2,SH,丙二,10.00,9.25,0\n"             // member, -7.5
        "002001,SZ,丁一,10.00,10.95,0\n"        // +9.5
        "002002,SZ,丁二,10.00,10.25,0\n"        // +2.5
        "002003,SZ,丁三,10.00,9.75,0\n"         // -2.5
        "002004,SZ,丁四,10.00,10.00,0\n"        // flat
        "300001,SZ,戊一,10.00,12.00,0\n"        // ChiNext limit-up
        "300002,SZ,戊二,10.00,11.50,0\n"        // +15
        "300003,SZ,戊三,10.00,10.50,0\n"        // +5
        "300004,SZ,戊四,10.00,8.75,0\n"         // -12.5
        "300005,SZ,戊五,10.00,8.00,0\n"         // ChiNext limit-down
        "000300,SH,沪深300,3900,3950,0\n"       // an index: no A-share
        "600013,SH,己一,0,10.00,0\n"            // no previous close
    ).arg(members[0], members[1]);
    const QString path = writeFile(QStringLiteral("demo_report_today.csv"), text);
    QVERIFY(!path.isEmpty());
    knownSnapshot = path;

    // Seed, time and file are all fixed, so the report can be compared with constant figures. The
    // seed must be the one used above, or the two chosen codes would not be members in the demo.
    const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--seed"),
                             QString::number(seed), QStringLiteral("--at"), QStringLiteral("10:30"),
                             QStringLiteral("--snapshot"), path});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    // The whole of standard output has to be one JSON document; a stray message printed there
    // would break the parsing.
    QVERIFY2(error.error == QJsonParseError::NoError, run.out.constData());
    report = doc.object();
    reportErr = run.err;
}

void TestDemoReport::countsOfAKnownSnapshot_data()
{
    QTest::addColumn<QString>("group");
    // On the 10 % scale a bar is one point wide: +2.5 falls in bar 11 + 2 = 13 and -2.5 in bar 10
    // - 2 = 8. Limit-ups go to bar 21 and limit-downs to bar 0 whatever their percentage, so the
    // ST stock with +5 is in bar 21 while 600003 with the same change is in bar 16. Flat and
    // suspended stocks fill no bar: the bars of the first row add up to 21, its 13 rises and 8
    // falls.
    QTest::addColumn<QVector<int>>("expectedBars");
    QTest::addColumn<QVector<int>>("expectedCounts");   // rise, limit-up, fall, limit-down, flat, suspended, largest bar
    // Exchange limits: 5 % for the ST stock, 20 % for STAR and ChiNext; on the
    // 10 % scale moves beyond 9 % that are no limit fill bars 1 and 20.
    QTest::newRow("沪深A股") << "0"
                           << bars({{0, 2}, {1, 1}, {3, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {16, 2}, {20, 3}, {21, 4}})
                           << QVector<int>{13, 4, 8, 2, 2, 1, 4};
    QTest::newRow("上证A股") << "1"
                           << bars({{0, 1}, {3, 1}, {7, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {14, 1}, {16, 1}, {20, 1}, {21, 3}})
                           << QVector<int>{8, 3, 5, 1, 1, 1, 3};
    // The flat 002004 is in the counts but in no bar. Of the five rises, 002001 with +9.5 and
    // 300002 with +15 share bar 20, which makes 2 the largest bar.
    QTest::newRow("深证A股") << "2" << bars({{0, 1}, {1, 1}, {8, 1}, {13, 1}, {16, 1}, {20, 2}, {21, 1}})
                           << QVector<int>{5, 1, 3, 1, 1, 0, 2};
    QTest::newRow("中小板") << "3" << bars({{8, 1}, {13, 1}, {20, 1}}) << QVector<int>{2, 0, 1, 0, 1, 0, 1};
    // Bars are two points wide here: +15 gives 11 + 7 = 18, +5 gives 11 + 2 = 13 and -12.5 gives
    // 10 - 6 = 4. In the first row the same three stocks are in bars 20, 16 and 1.
    QTest::newRow("创业板, 20 % scale") << "4" << bars({{0, 1}, {4, 1}, {13, 1}, {18, 1}, {21, 1}})
                                    << QVector<int>{3, 1, 2, 1, 0, 0, 1};
    // Just the two members picked in initTestCase: +3.75 in bar 14 and -7.5 in bar 3.
    QTest::newRow("沪深300") << "5" << bars({{3, 1}, {14, 1}}) << QVector<int>{1, 0, 1, 0, 0, 0, 1};
}

void TestDemoReport::countsOfAKnownSnapshot()
{
    QFETCH(QString, group);
    QFETCH(QVector<int>, expectedBars);
    QFETCH(QVector<int>, expectedCounts);
    const QJsonObject today = report.value(QStringLiteral("today")).toObject();
    // QJsonObject returns its keys sorted, so this checks for exactly these six groups, with none
    // missing and none added.
    QCOMPARE(today.keys(), (QStringList{"0", "1", "2", "3", "4", "5"}));
    const QJsonObject entry = today.value(group).toObject();
    QCOMPARE(ints(entry.value(QStringLiteral("bars"))), expectedBars);
    QCOMPARE(ints(entry.value(QStringLiteral("counts"))), expectedCounts);

    // The previous day is the simulation's whole market; dates name both days.
    const QJsonObject date = report.value(QStringLiteral("date")).toObject();
    const QDate todayDate = QDate::fromString(date.value(QStringLiteral("today")).toString(), QStringLiteral("yyyy-MM-dd"));
    const QDate yesterdayDate = QDate::fromString(date.value(QStringLiteral("yesterday")).toString(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(todayDate.isValid() && todayDate.dayOfWeek() <= 5);
    QVERIFY(yesterdayDate.isValid() && yesterdayDate < todayDate && yesterdayDate.dayOfWeek() <= 5);
    const QVector<int> yesterdayAll = ints(report.value(QStringLiteral("yesterday")).toObject().value(QStringLiteral("0")).toObject().value(QStringLiteral("counts")));
    QCOMPARE(yesterdayAll.size(), 7);
    // Rise, fall, flat and suspended add up to the whole market. Limit-ups and limit-downs are
    // left out of the sum because they are already part of the rises and falls, and the seventh
    // figure is the largest bar, not a number of further stocks. More than 5000 shows that the
    // previous day did not come from the 26 lines of the snapshot.
    QVERIFY(yesterdayAll[0] + yesterdayAll[2] + yesterdayAll[4] + yesterdayAll[5] > 5000);
}

void TestDemoReport::realMarketDay_data()
{
    // The counts the shared snapshot's README gives for its day (limit-down split by market unknown),
    // the same whether the file is today's quote or the previous day's (its risk-warning names count either way).
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("gbk");   // the file as a Chinese spreadsheet saves it
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("rise");
    QTest::addColumn<int>("limitUp");
    QTest::addColumn<int>("fall");
    QTest::addColumn<int>("limitDown");
    QTest::addColumn<int>("flat");
    QTest::addColumn<int>("suspended");
    // Gives nine rows: both options with the file as it is, and --snapshot with the GBK copy, each
    // for three groups.
    for (const QString& option : {QStringLiteral("--snapshot"), QStringLiteral("--previous")}) {
        for (const bool gbk : {false, true}) {
            if (gbk && option == QLatin1String("--previous"))
                continue;
            const QByteArray side = QByteArray(option == QLatin1String("--snapshot") ? "today" : "previous day") + (gbk ? ", GBK" : "");
            QTest::newRow(side + " 沪深A股") << option << gbk << "0" << 3763 << 110 << 1344 << 22 << 72 << 10;
            // -1 stands for a limit-down figure that is not checked. The other figures of the two
            // markets add up to the row for both: 1616 + 2147 = 3763 rises, 645 + 699 = 1344 falls
            // and 41 + 31 = 72 flat.
            QTest::newRow(side + " 上证A股") << option << gbk << "1" << 1616 << 54 << 645 << -1 << 41 << 4;
            QTest::newRow(side + " 深证A股") << option << gbk << "2" << 2147 << 56 << 699 << -1 << 31 << 6;
        }
    }
}

void TestDemoReport::realMarketDay()
{
    QFETCH(QString, option);
    QFETCH(bool, gbk);
    QFETCH(QString, group);
    QFETCH(int, rise);
    QFETCH(int, limitUp);
    QFETCH(int, fall);
    QFETCH(int, limitDown);
    QFETCH(int, flat);
    QFETCH(int, suspended);
    QString path = TestPaths::sharedDataFile(QStringLiteral("a-share-day.csv"));
    if (!QFile::exists(path))
        QSKIP("no shared market snapshot");
    // The slot is called anew for each row, so the parsed days are kept in a static map. The three
    // groups of one option and encoding then share one run of the demo, three runs for nine rows.
    // A run that failed leaves its entry empty, and the next row tries again.
    static QMap<QString, QJsonObject> days;
    QJsonObject& day = days[option + (gbk ? QStringLiteral(" GBK") : QString())];
    if (day.isEmpty()) {
        if (gbk) {
            const QString copy = TestPaths::outputFile(QStringLiteral("demo_report_gbk.csv"));
            QVERIFY2(gbkCopy(path, copy), "iconv failed");
            // From here on the demo is given the converted copy; the shared file itself is not
            // touched.
            path = copy;
        }
        const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), option, path});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // Checked both ways: the notice must appear for the GBK copy and must not appear for the
        // file as shared.
        QCOMPARE(run.err.contains("read as GB18030"), gbk);
        // The file fills the day that its option names; the other day of the report is simulated
        // and is not looked at here.
        const QString side = option == QLatin1String("--snapshot") ? QStringLiteral("today") : QStringLiteral("yesterday");
        day = QJsonDocument::fromJson(run.out).object().value(side).toObject();
    }
    const QVector<int> counts = ints(day.value(group).toObject().value(QStringLiteral("counts")));
    // Comes before the indexing below, since a missing group would give an empty vector.
    QCOMPARE(counts.size(), 7);
    QCOMPARE(counts[0], rise);
    QCOMPARE(counts[1], limitUp);
    QCOMPARE(counts[2], fall);
    if (limitDown >= 0)
        QCOMPARE(counts[3], limitDown);
    QCOMPARE(counts[4], flat);
    QCOMPARE(counts[5], suspended);
}

void TestDemoReport::realMarketDayStocks()
{
    const QString path = TestPaths::sharedDataFile(QStringLiteral("a-share-day.csv"));
    if (!QFile::exists(path))
        QSKIP("no shared market snapshot");
    const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--report-stocks"),
                             QStringLiteral("--snapshot"), path});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    // Keeps the order of the report, because the sorting is itself one of the things checked
    // below.
    const auto keys = [](const QJsonValue& list) {
        QStringList k;
        for (const QJsonValue& v : list.toArray())
            k << v.toString();
        return k;
    };

    // Every list of every group of both days: sorted, "code.market", as long as its figure.
    for (const QString& dayName : {QStringLiteral("today"), QStringLiteral("yesterday")}) {
        // Just --snapshot is given, so "today" holds the real stocks and "yesterday" the simulated
        // ones. Both have to keep the same rules.
        const QJsonObject day = root.value(dayName).toObject();
        QVERIFY(!day.isEmpty());
        for (const QString& group : day.keys()) {
            const QJsonObject entry = day.value(group).toObject();
            const QVector<int> counts = ints(entry.value(QStringLiteral("counts")));
            const QVector<int> barValues = ints(entry.value(QStringLiteral("bars")));
            const QJsonObject stocks = entry.value(QStringLiteral("stocks")).toObject();
            const QJsonArray barLists = stocks.value(QStringLiteral("bars")).toArray();
            QCOMPARE(barLists.size(), 22);
            for (int bar = 0; bar < 22; ++bar) {
                const QStringList k = keys(barLists[bar]);
                // The list and the figure must describe the same stocks; an empty bar must have an
                // empty list.
                QCOMPARE(k.size(), barValues[bar]);
                QVERIFY(std::is_sorted(k.begin(), k.end()));
            }
            const QStringList names = {"limitUp", "limitDown", "flat", "suspended"};
            // Places of the four names in "counts", whose order is rise, limit-up, fall,
            // limit-down, flat, suspended, largest bar. The lists for rises and falls are the bars
            // themselves.
            const int countIndex[] = {1, 3, 4, 5};
            for (int i = 0; i < names.size(); ++i) {
                const QStringList k = keys(stocks.value(names[i]));
                QCOMPARE(k.size(), counts[countIndex[i]]);
                QVERIFY(std::is_sorted(k.begin(), k.end()));
                for (const QString& key : k)
                    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{6}\\.(SH|SZ)$")).match(key).hasMatch(), qPrintable(key));
            }
        }
    }

    const QJsonObject all = root.value(QStringLiteral("today")).toObject().value(QStringLiteral("0")).toObject();
    // The three bars above zero, for rises below 1 %, from 1 % to below 2 % and from 2 % to below
    // 3 %. Comparing them catches a shift by one bar, which the totals below would not show.
    QCOMPARE(ints(all.value(QStringLiteral("bars"))).mid(11, 3), (QVector<int>{942, 991, 793}));
    QCOMPARE(ints(all.value(QStringLiteral("counts"))).mid(0, 6), (QVector<int>{3763, 110, 1344, 22, 72, 10}));
    const QJsonObject allStocks = all.value(QStringLiteral("stocks")).toObject();
    const QJsonArray allBars = allStocks.value(QStringLiteral("bars")).toArray();
    // Named stocks tie the lists to the real file: a list of the right length could still hold the
    // wrong keys.
    QVERIFY(keys(allBars[12]).contains(QStringLiteral("600265.SH")));
    QVERIFY(keys(allBars[12]).contains(QStringLiteral("601668.SH")));
    QVERIFY(keys(allBars[13]).contains(QStringLiteral("600499.SH")));
    QCOMPARE(keys(allStocks.value(QStringLiteral("limitUp"))).size(), 110);
    const QJsonObject chiNext = root.value(QStringLiteral("today")).toObject().value(QStringLiteral("4")).toObject();
    QCOMPARE(keys(chiNext.value(QStringLiteral("stocks")).toObject().value(QStringLiteral("limitUp"))).size(), 6);

    // Without the option the report has no lists.
    QVERIFY(!report.value(QStringLiteral("today")).toObject().value(QStringLiteral("0")).toObject().contains(QStringLiteral("stocks")));
}

// Runs the demo twice with the same seed, time and snapshot, once for each format. The text is
// parsed into a map from day, group and bucket to keys, and every JSON list is then looked up in
// it. Finally the number of entries is compared, so neither report may have a bucket that the
// other lacks.
void TestDemoReport::textReportStocksFollowTheJsonLists()
{
    const QStringList common = {QStringLiteral("--report-stocks"), QStringLiteral("--seed"), QString::number(seed),
                                QStringLiteral("--at"), QStringLiteral("10:30"), QStringLiteral("--snapshot"), knownSnapshot};
    const Run text = runDemo(QStringList{QStringLiteral("--report"), QStringLiteral("text")} + common);
    QVERIFY2(text.exitCode == 0, text.err.constData());
    const Run json = runDemo(QStringList{QStringLiteral("--report"), QStringLiteral("json")} + common);
    QVERIFY2(json.exitCode == 0, json.err.constData());
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();

    // The text's "stocks <bucket>:" lines of each day and group, in print order.
    QMap<QString, QStringList> textLists; // "today/1/limitUp" -> keys
    // Carried from line to line: a line with no indent that starts with a day's name sets the day,
    // one indented by two spaces sets the group, and the "stocks" lines indented by four belong to
    // the last of each seen.
    QString day, group;
    for (const QString& line : QString::fromUtf8(text.out).split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (line.startsWith(QLatin1String("today ")) || line.startsWith(QLatin1String("yesterday ")))
            day = words[0];
        else if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("    ")))
            group = words[0];
        else if (line.startsWith(QLatin1String("    stocks "))) {
            const int colon = line.indexOf(QLatin1Char(':'));
            // "    stocks " is 11 characters long, so the bucket's name starts at index 11 and
            // runs up to the colon. In "    stocks bar 2:" the colon is at 16, which leaves the
            // five characters "bar 2".
            const QString bucket = line.mid(11, colon - 11);
            // insert() would replace an earlier entry without a word, so a bucket printed twice
            // has to be caught before it.
            QVERIFY2(!textLists.contains(day + '/' + group + '/' + bucket), qPrintable(line));
            // Skipping empty parts turns a line with nothing after the colon into an empty list,
            // equal to an empty JSON array, and not into a list with one empty string.
            textLists.insert(day + '/' + group + '/' + bucket, line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    }
    const auto keys = [](const QJsonValue& list) {
        QStringList k;
        for (const QJsonValue& v : list.toArray())
            k << v.toString();
        return k;
    };
    // One line a bucket, the same lists as the JSON report's: 22 bars and the named counts of
    // each group of both days.
    int buckets = 0;
    for (const QString& dayName : {QStringLiteral("today"), QStringLiteral("yesterday")}) {
        const QJsonObject groups = root.value(dayName).toObject();
        QCOMPARE(groups.size(), 6);
        for (const QString& g : groups.keys()) {
            const QJsonObject stocks = groups.value(g).toObject().value(QStringLiteral("stocks")).toObject();
            const QJsonArray barLists = stocks.value(QStringLiteral("bars")).toArray();
            QCOMPARE(barLists.size(), 22);
            // value() gives an empty list for a key that is not there, so a missing line for an
            // empty bar would pass at this point. Counting the bucket lets the size check after
            // the loops find it.
            for (int bar = 0; bar < barLists.size(); ++bar, ++buckets)
                QCOMPARE(textLists.value(dayName + '/' + g + QStringLiteral("/bar %1").arg(bar)), keys(barLists[bar]));
            for (const QString& name : stocks.keys()) {
                if (name == QLatin1String("bars"))
                    continue;
                // Asked first because a missing line would otherwise look the same as an empty
                // list.
                QVERIFY2(textLists.contains(dayName + '/' + g + '/' + name), qPrintable(dayName + '/' + g + '/' + name));
                QCOMPARE(textLists.value(dayName + '/' + g + '/' + name), keys(stocks.value(name)));
                ++buckets;
            }
        }
    }
    // Fails if the text has a bucket that the JSON has not, or lacks one that matched above just
    // because both sides were empty.
    QCOMPARE(textLists.size(), buckets);
    // The known snapshot's Shanghai limit-ups, an empty bucket, and no lines without the option.
    QCOMPARE(textLists.value(QStringLiteral("today/1/limitUp")), (QStringList{"600001.SH", "600002.SH", "600012.SH"}));
    // No known stock lies between the -7.5 of bar 3 and the limit-downs of bar 0 on that part of
    // the scale except -12.5 in bar 1, so bar 2 is empty. Its line must still be printed, with
    // nothing after the colon.
    QVERIFY(text.out.contains("\n    stocks bar 2:\n"));
    const Run plain = runDemo({QStringLiteral("--report"), QStringLiteral("text"), QStringLiteral("--seed"), QString::number(seed),
                               QStringLiteral("--at"), QStringLiteral("10:30"), QStringLiteral("--snapshot"), knownSnapshot});
    QVERIFY2(plain.exitCode == 0, plain.err.constData());
    QVERIFY(!plain.out.contains("stocks"));
}

namespace {
// The limit board of the real day worked out here from the spot file alone,
// in whole cents, without the module: per group the limit-ups, 炸板,
// limit-downs and 跌停打开, and the keys of the two board lists.
struct BoardReference
{
    int limitUp = 0;
    int limitDown = 0;
    // Keys of stocks that reached the limit-up price during the day but closed below it. Keys are
    // kept, not a number, so that the lists can be compared as well as their lengths.
    QStringList broken;
    // The same for the lower side: keys of stocks that touched the limit-down price and closed
    // above it.
    QStringList opened;
};

// Reads the file by its column names, works out each stock's two limit prices from its previous
// close, and sorts it into its groups by comparing close, high and low with them. A file that
// cannot be opened gives an empty map, which the caller's check of the groups turns into a
// failure.
QMap<int, BoardReference> referenceBoard(const QString& path, const QSet<QString>& hs300)
{
    QMap<int, BoardReference> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A byte-order mark would stick to the first column's name and a carriage return to the last
    // one's; the lookup by name would then return -1 for them.
    const QStringList header = QString::fromUtf8(lines[0]).remove(QChar(0xFEFF)).trimmed().split(QLatin1Char(','));
    const auto column = [&header](const char* name) { return header.indexOf(QString::fromUtf8(name)); };
    const int code = column("代码"), name = column("名称"), last = column("最新价"), pre = column("昨收"),
              high = column("最高"), low = column("最低"), volume = column("成交量");
    // Rounded, not cut off: 1.15 * 100 is 114.99999999999999 in binary and would become 114 cents.
    // In whole cents the comparisons with the limits are exact.
    const auto cents = [](const QString& price) { return qRound64(price.toDouble() * 100); };
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = QString::fromUtf8(lines[i]).trimmed().split(QLatin1Char(','));
        // Also drops the empty piece that split() leaves after the last line break.
        if (f.size() != header.size())
            continue;
        // The code column has the market in front, so "sh600000" gives "SH" and "600000".
        const QString market = f[code].left(2).toUpper(), digits = f[code].mid(2);
        const QString stockName = f[name];
        // Beijing rows, suspended stocks and new listings without a limit take no part.
        if (market == QLatin1String("BJ") || f[volume].toDouble() == 0 || stockName.startsWith(QLatin1Char('C'))
            || stockName.startsWith(QLatin1Char('N')))
            continue;
        const bool growth = QStringList{"300", "301", "302", "688", "689"}.contains(digits.left(3));
        // The board is asked before the name: a stock with ST in its name on one of the 20 %
        // prefixes keeps 20, and elsewhere it gets 5.
        const int percent = growth ? 20 : stockName.contains(QLatin1String("ST")) ? 5 : 10;
        const qint64 p = cents(f[pre]);
        // p is in cents and the percentages are whole, so adding 50 before dividing by 100 rounds
        // to the nearest cent, halves upwards. A previous close of 10.05 gives 1005 * 110 =
        // 110550, plus 50 is 110600, and the limit is 1106 cents. Downwards it is 90450 + 50 =
        // 90500, so 905 cents.
        const qint64 up = (p * (100 + percent) + 50) / 100, down = (p * (100 - percent) + 50) / 100;
        const qint64 close = cents(f[last]);
        // Group 0 is both markets, 1 Shanghai and 2 Shenzhen. The tests below can add more groups,
        // so one stock may count several times: a 002 code in Shenzhen is in 0, 2 and 3, and in 5
        // too if it is a member.
        QList<int> in = {0, market == QLatin1String("SH") ? 1 : 2};
        if (market == QLatin1String("SZ") && (digits.startsWith(QLatin1String("002")) || digits.startsWith(QLatin1String("003"))))
            in << 3;
        if (market == QLatin1String("SZ") && QStringList{"300", "301", "302"}.contains(digits.left(3)))
            in << 4;
        // The set must hold its codes in this form, with the market in front, as the caller builds
        // them. The report's keys, made next, have the market after the dot.
        if (hs300.contains(market + digits))
            in << 5;
        const QString key = digits + QLatin1Char('.') + market;
        for (int g : in) {
            BoardReference& r = groups[g];
            // A stock is either a limit-up at the close or a broken one, never both. With a limit
            // of 1100 cents, a close of 1100 counts as limit-up, while a high of 1100 with a close
            // of 1080 goes into the broken list.
            if (close >= up)
                ++r.limitUp;
            else if (cents(f[high]) >= up)
                r.broken << key;
            // Judged apart from the upper side, so a stock that touched its limit-up and then
            // closed at its limit-down is counted in both.
            if (close <= down)
                ++r.limitDown;
            else if (cents(f[low]) <= down)
                r.opened << key;
        }
    }
    // The report's lists are sorted, and the comparison in realDayLimitBoard is by position, so
    // these must be in the same order and not in that of the file.
    for (BoardReference& r : groups) {
        r.broken.sort();
        r.opened.sort();
    }
    return groups;
}

// Copies a JSON array in its own order. A missing list gives an empty one, so a group with no such
// stocks matches whether or not the list is there.
QStringList stringsOf(const QJsonValue& list)
{
    QStringList out;
    for (const QJsonValue& v : list.toArray())
        out << v.toString();
    return out;
}
} // namespace

void TestDemoReport::realDayLimitBoard()
{
    const QString path = TestPaths::sharedDataFile(QStringLiteral("a-share-day-spot.csv"));
    if (!QFile::exists(path))
        QSKIP("no shared spot file");
    // The option --report-stocks is needed for the lists compared below, and --date because the
    // expected day is fixed while the demo would otherwise have to assume one.
    const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--report-stocks"),
                             QStringLiteral("--snapshot"), path, QStringLiteral("--date"), QStringLiteral("2026-02-24")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    const QJsonObject today = root.value(QStringLiteral("today")).toObject();
    QCOMPARE(root.value(QStringLiteral("date")).toObject().value(QStringLiteral("today")).toString(), QStringLiteral("2026-02-24"));
    QCOMPARE(root.value(QStringLiteral("hs300Members")).toString(), QStringLiteral("simulated"));

    // The figures the day is known by.
    const QJsonObject all = today.value(QStringLiteral("0")).toObject();
    const QJsonObject board = all.value(QStringLiteral("limitBoard")).toObject();
    QCOMPARE(ints(all.value(QStringLiteral("counts")))[1], 110);
    QCOMPARE(ints(all.value(QStringLiteral("counts")))[3], 22);
    QCOMPARE(board.value(QStringLiteral("brokenLimitUp")).toInt(), 51);
    QCOMPARE(board.value(QStringLiteral("openedLimitDown")).toInt(), 9);
    // 110 limit-ups held and 51 broken make 161 that reached the price; 110 / 161 is 68.32 %,
    // given with one decimal.
    QCOMPARE(board.value(QStringLiteral("sealRate")).toDouble(), 68.3);

    // Every group against the count made here; 沪深300 on the simulated members of the default seed.
    QSet<QString> members;
    const SimUniverse universe(20240101);
    for (int i : universe.hs300())
        members.insert(QString::fromStdString(universe.stocks()[i].market + universe.stocks()[i].code));
    const QMap<int, BoardReference> reference = referenceBoard(path, members);
    // Each group must have had at least one stock in the reference, or the loop below would pass
    // over it without a check.
    QCOMPARE(reference.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
    // The figures and the lists are compared separately, as a list of the right length could still
    // name other stocks.
    for (int group : reference.keys()) {
        const BoardReference& r = reference[group];
        const QJsonObject entry = today.value(QString::number(group)).toObject();
        const QJsonObject b = entry.value(QStringLiteral("limitBoard")).toObject();
        const QJsonObject stocks = entry.value(QStringLiteral("stocks")).toObject();
        const QByteArray name = "group " + QByteArray::number(group);
        QVERIFY2(ints(entry.value(QStringLiteral("counts")))[1] == r.limitUp, name);
        QVERIFY2(ints(entry.value(QStringLiteral("counts")))[3] == r.limitDown, name);
        QVERIFY2(b.value(QStringLiteral("brokenLimitUp")).toInt() == r.broken.size(), name);
        QVERIFY2(b.value(QStringLiteral("openedLimitDown")).toInt() == r.opened.size(), name);
        QCOMPARE(stringsOf(stocks.value(QStringLiteral("brokenLimitUp"))), r.broken);
        QCOMPARE(stringsOf(stocks.value(QStringLiteral("openedLimitDown"))), r.opened);
        const int reached = r.limitUp + r.broken.size();
        // The report's rate is rounded to one decimal, so it may differ from the exact one by up
        // to 0.05; for 68.3 against 68.32 it is 0.02. The test for zero comes first and keeps the
        // division from being reached when no stock touched the price.
        QVERIFY2(reached > 0 && qAbs(b.value(QStringLiteral("sealRate")).toDouble() - 100.0 * r.limitUp / reached) <= 0.05, name);
    }

    // The text report says the same.
    const Run text = runDemo({QStringLiteral("--report"), QStringLiteral("text"), QStringLiteral("--snapshot"), path});
    QVERIFY2(text.exitCode == 0, text.err.constData());
    const QString out = QString::fromUtf8(text.out);
    QVERIFY2(out.contains(QStringLiteral("沪深300 members: simulated")), text.out.constData());
    QVERIFY2(out.contains(QStringLiteral("board: 炸板 51 跌停打开 9 封板率 68.3%")), text.out.constData());
}

void TestDemoReport::realDaySpotFileGivesTheSameDistribution()
{
    const QString spot = TestPaths::sharedDataFile(QStringLiteral("a-share-day-spot.csv"));
    const QString normalised = TestPaths::sharedDataFile(QStringLiteral("a-share-day.csv"));
    if (!QFile::exists(spot) || !QFile::exists(normalised))
        QSKIP("no shared snapshot files");
    QMap<QString, QJsonObject> days;
    for (const QString& path : {spot, normalised}) {
        const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--snapshot"), path});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        days[path] = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("today")).toObject();
    }
    // The loop below follows the groups of the spot file, so a group present in just the other
    // report would go unnoticed without this.
    QCOMPARE(days[spot].keys(), days[normalised].keys());
    for (const QString& group : days[spot].keys()) {
        const QJsonObject a = days[spot].value(group).toObject(), b = days[normalised].value(group).toObject();
        QCOMPARE(ints(a.value(QStringLiteral("bars"))), ints(b.value(QStringLiteral("bars"))));
        QCOMPARE(ints(a.value(QStringLiteral("counts"))), ints(b.value(QStringLiteral("counts"))));
        // The normalised file has no high and low: no board, rather than a board of zeros.
        QVERIFY(a.contains(QStringLiteral("limitBoard")));
        QVERIFY(!b.contains(QStringLiteral("limitBoard")));
    }
}

void TestDemoReport::snapshotDateAndMembers_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("today");        // empty: the simulated day
    QTest::addColumn<QString>("members");
    QTest::addColumn<QStringList>("saidOnStderr");
    QTest::addColumn<int>("hs300Limitups");    // -1: not checked
    // Holds what such lists carry in practice: a byte-order mark, a comment, Windows and Unix line
    // ends, an empty line, a bare code and one with a small-letter suffix. Two codes must remain,
    // 600001 and 300001.
    const QString list = writeFile(QStringLiteral("hs300_members.txt"), QStringLiteral("\xFEFF# two members\r\n600001\r\n\r\n300001.sz\n"));
    QTest::newRow("no date, simulated members") << QStringList() << QString() << "simulated"
                                                << QStringList{"carries no trading date", "--date", "simulated members", "--hs300"} << -1;
    // With a list given, the report names the file where it would otherwise say "simulated", so
    // the path is also the expected value. An empty list of messages means that the two notices
    // must be absent.
    QTest::newRow("a date and a member list") << QStringList{"--date", "2026-02-24", "--hs300", list} << "2026-02-24" << list
                                              << QStringList() << 2;
}

void TestDemoReport::snapshotDateAndMembers()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, today);
    QFETCH(QString, members);
    QFETCH(QStringList, saidOnStderr);
    QFETCH(int, hs300Limitups);
    // Two limit-ups, 10.00 to 11.00 in Shanghai and 10.00 to 12.00 at 20 %, and a third stock
    // whose high reached 11.00 but which closed at 10.50. The high and low columns are what makes
    // a limit board possible.
    const QString path = writeFile(QStringLiteral("demo_dated.csv"), QStringLiteral("code,market,name,pre_close,close,suspended,high,low\n"
                                                                                     "600001,SH,甲一,10.00,11.00,0,11.00,10.00\n"
                                                                                     "300001,SZ,戊一,10.00,12.00,0,12.00,10.00\n"
                                                                                     "600002,SH,甲二,10.00,10.50,0,11.00,10.00\n"));
    // The row's own options come last, so that the first row runs with neither a date nor a member
    // list.
    const Run run = runDemo(QStringList{QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--seed"),
                                        QString::number(seed), QStringLiteral("--snapshot"), path} + extra);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    const QJsonObject date = root.value(QStringLiteral("date")).toObject();
    if (!today.isEmpty()) {
        QCOMPARE(date.value(QStringLiteral("today")).toString(), today);
        // The session before the Spring Festival closure.
        QCOMPARE(date.value(QStringLiteral("yesterday")).toString(), QStringLiteral("2026-02-13"));
    }
    QCOMPARE(root.value(QStringLiteral("hs300Members")).toString(), members);
    const QString err = QString::fromUtf8(run.err);
    for (const QString& text : saidOnStderr)
        QVERIFY2(err.contains(text), qPrintable(err));
    if (saidOnStderr.isEmpty())
        QVERIFY2(!err.contains(QStringLiteral("no trading date")) && !err.contains(QStringLiteral("simulated members")), qPrintable(err));
    // Today's date on standard error names the day it was taken as.
    if (today.isEmpty())
        QVERIFY2(err.contains(date.value(QStringLiteral("today")).toString()), qPrintable(err));
    // Checked for the row with a list. Both members closed at their limit, hence 2. 600002 broke
    // its limit but is not in the list, so a broken count other than 0 would mean that stocks
    // outside the list got in.
    if (hs300Limitups >= 0) {
        const QJsonObject hs = root.value(QStringLiteral("today")).toObject().value(QStringLiteral("5")).toObject();
        QCOMPARE(ints(hs.value(QStringLiteral("counts")))[1], hs300Limitups);
        QCOMPARE(hs.value(QStringLiteral("limitBoard")).toObject().value(QStringLiteral("brokenLimitUp")).toInt(), 0);
    }
}

void TestDemoReport::malformedLinesAreSkippedByNumber()
{
    const QString path = writeFile(QStringLiteral("demo_report_malformed.csv"),
                                   QStringLiteral("code,market,name,pre_close,close,suspended\n"
                                                  "600001,SH,甲一,10.00,11.00,0\n"
                                                  "600002,SH,甲二,10.00\n"            // line 3: too few fields
                                                  "600003,HK,甲三,10.00,10.50,0\n"    // line 4: no such market
                                                  "600004,SH,甲四,10.00,10.50,0\n"));
    // No format after --report, which gives the text form read below.
    const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("--seed"), QString::number(seed),
                             QStringLiteral("--snapshot"), path});
    QCOMPARE(run.exitCode, 0);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(QStringLiteral("line 3 skipped")), run.err.constData());
    QVERIFY2(err.contains(QStringLiteral("line 4 skipped")), run.err.constData());
    QCOMPARE(err.count(QStringLiteral("skipped")), 2);
    // Text form: the two good lines are one limit-up and one +5 stock.
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.contains(QStringLiteral("涨 2 涨停 1 跌 0")), run.out.constData());
}

void TestDemoReport::unreadableFileIsExitCodeTwo_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("path");
    QTest::newRow("missing snapshot") << "--snapshot" << TestPaths::outputFile(QStringLiteral("no_such_snapshot.csv"));
    QTest::newRow("missing previous") << "--previous" << TestPaths::outputFile(QStringLiteral("no_such_previous.csv"));
    QTest::newRow("not a snapshot") << "--snapshot"
                                    << writeFile(QStringLiteral("not_a_snapshot.csv"), QStringLiteral("a,b,c\n1,2,3\n"));
    // Gives bytes without end and without a line break. The demo has to refuse it without trying
    // to read it whole, and the short time limit of these runs would end one that did.
    QTest::newRow("a device without end") << "--snapshot" << "/dev/zero";
    // The same file under both options: a day without stocks is refused on either side.
    const QString headerOnly = writeFile(QStringLiteral("header_only.csv"), QStringLiteral("code,market,name,pre_close,close,suspended\n"));
    QTest::newRow("only a header as today") << "--snapshot" << headerOnly;
    QTest::newRow("only a header as the previous day") << "--previous" << headerOnly;
    // Has a proper header, then a code of five digits and a line with too few fields. Skipping bad
    // lines must not end in a report on nothing.
    QTest::newRow("every line bad") << "--snapshot"
                                    << writeFile(QStringLiteral("all_bad.csv"), QStringLiteral("code,market,name,pre_close,close,suspended\n"
                                                                                               "60000,SH,甲,10,11,0\n600001,SH,乙,10\n"));
    // Nothing the statistics could count: no waiting for figures that cannot come.
    QTest::newRow("only B shares") << "--snapshot"
                                   << writeFile(QStringLiteral("b_shares.csv"), QStringLiteral("code,market,name,pre_close,close,suspended\n"
                                                                                               "900901,SH,云赛B股,0.5,0.51,0\n"
                                                                                               "200002,SZ,万科B,5.1,5.2,0\n"));
    // A broken feed: its limit board read 炸板 0, 封板率 100 % with exit code 0.
    QFile spot(TestPaths::sharedDataFile(QStringLiteral("a-share-day-spot.csv")));
    // If the shared file is absent, this row is left out and the others still run.
    if (spot.open(QIODevice::ReadOnly)) {
        QByteArray bytes = spot.readAll();
        const int headerEnd = bytes.indexOf('\n');
        // Swaps the two names in the header alone and leaves the rows as they are, so the demo
        // reads lows as highs. The replacement has the same length in bytes, and the rest of the
        // file does not move.
        bytes.replace(0, headerEnd, bytes.left(headerEnd).replace("最高,最低", "最低,最高"));
        QTest::newRow("high and low swapped in the header") << "--snapshot"
                                                            << writeFile(QStringLiteral("swapped_spot.csv"), QString::fromUtf8(bytes));
    }
    // The lines are well formed, but a previous close of 0 gives no change to count, as with
    // 600013 in the known snapshot.
    QTest::newRow("every price zero") << "--previous"
                                      << writeFile(QStringLiteral("zero_prices.csv"), QStringLiteral("code,market,name,pre_close,close,suspended\n"
                                                                                                     "600000,SH,浦发银行,0,0,0\n"
                                                                                                     "000001,SZ,平安银行,0,0,0\n"));
}

void TestDemoReport::unreadableFileIsExitCodeTwo()
{
    QFETCH(QString, option);
    QFETCH(QString, path);
    // The two "missing" rows depend on these names not existing, whatever an earlier run left
    // behind.
    QFile::remove(TestPaths::outputFile(QStringLiteral("no_such_snapshot.csv")));
    QFile::remove(TestPaths::outputFile(QStringLiteral("no_such_previous.csv")));
    // A run that hangs is killed after 30 seconds and returns -1, which the next check reports as
    // a wrong exit code.
    const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), option, path}, true, QByteArray(), refusalLimitMs);
    QCOMPARE(run.exitCode, 2);
    // Not even the start of a report may be printed, since a reader of the output could take it
    // for a result.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(QString::fromUtf8(run.err).contains(path), run.err.constData());
}

void TestDemoReport::screenshotWithoutDisplay_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("dpr");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("default size") << QString() << QString() << QSize(1600, 900);
    // The size is in logical pixels: 640 x 360 at a density of 2 gives a picture of 1280 x 720.
    QTest::newRow("small, double density") << "640x360" << "2" << QSize(1280, 720);
}

void TestDemoReport::screenshotWithoutDisplay()
{
    QFETCH(QString, size);
    QFETCH(QString, dpr);
    QFETCH(QSize, pixels);
    const QString path = TestPaths::outputFile(QStringLiteral("demo_shot.png"));
    // The file's existence and size are the evidence here, so one from the row before must not
    // remain.
    QFile::remove(path);
    QStringList args = {QStringLiteral("--screenshot"), path, QStringLiteral("--after"), QStringLiteral("1"),
                        QStringLiteral("--at"), QStringLiteral("14:30"), QStringLiteral("--speed"), QStringLiteral("10")};
    if (!size.isEmpty())
        args << QStringLiteral("--size") << size;
    if (!dpr.isEmpty())
        args << QStringLiteral("--dpr") << dpr;
    // No display and no platform given: the demo picks the offscreen one itself.
    const Run run = runDemo(args, false);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The demo prints this notice when it takes the picture before its panels have their data.
    QVERIFY2(!run.err.contains("not every panel"), run.err.constData());
    const QImage image(path);
    QCOMPARE(image.size(), pixels);
    // A chart, not a blank: many distinct colours.
    QSet<QRgb> colours;
    // One pixel in seven in both directions is enough to tell a chart from a plain area: 229 x 129
    // samples for the 1600 x 900 picture.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
}

void TestDemoReport::noDisplayWithoutScreenshotSaysWhatToDo()
{
    const Run run = runDemo({QStringLiteral("--at"), QStringLiteral("10:00")}, false);
    // 1 and not 2: the options are good, and it is the display that is missing.
    QCOMPARE(run.exitCode, 1);
    // A command that runs from the checkout: the built program is not on the PATH.
    QVERIFY2(run.err.contains("./run.sh demo --screenshot out.png --after 5"), run.err.constData());
    QVERIFY2(!run.err.contains("widedata-demo --screenshot"), run.err.constData());
}

void TestDemoReport::badOptionIsRefusedByName_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    const QString shot = TestPaths::outputFile(QStringLiteral("demo_refused.png"));
    const QStringList report = {QStringLiteral("--report")};
    // Options that are good by themselves, so the one added to them is the cause of the refusal.
    // They contain --screenshot already, which is why the rows that test that option build their
    // own lists; a second one would be refused as a repeat.
    const QStringList picture = {QStringLiteral("--screenshot"), shot, QStringLiteral("--at"), QStringLiteral("14:30")};
    for (const char* value : {"nan", "inf", "1e12", "-1", "fast"})
        QTest::addRow("--speed %s", value) << (report + QStringList{"--speed", value}) << "--speed";
    // Each value is tried in a run of its own. "nan" is the one that simple range checks tend to
    // let through, because every comparison with it is false.
    for (const char* value : {"nan", "inf", "1e12", "-1"})
        QTest::addRow("--after %s", value) << (picture + QStringList{"--after", value}) << "--after";
    QTest::newRow("--dpr nan") << (picture + QStringList{"--dpr", "nan"}) << "--dpr";
    QTest::newRow("--dpr 5") << (picture + QStringList{"--dpr", "5"}) << "--dpr";
    QTest::newRow("--size 100x100") << (picture + QStringList{"--size", "100x100"}) << "--size";
    QTest::newRow("empty --snapshot") << (report + QStringList{"--snapshot", ""}) << "--snapshot";
    QTest::newRow("empty --previous=") << (report + QStringList{"--previous="}) << "--previous";
    QTest::newRow("empty --screenshot") << QStringList{"--screenshot", "", "--at", "14:30"} << "--screenshot";
    QTest::newRow("--screenshot into a missing folder")
        << QStringList{"--screenshot", TestPaths::outputFile(QStringLiteral("no_such_folder/shot.png")), "--at", "14:30"} << "--screenshot";
    // Found at the start, not after the wait of --after.
    // /proc takes no new file, not even from root.
    QTest::newRow("--screenshot into a folder that cannot be written")
        << QStringList{"--screenshot", "/proc/shot.png", "--at", "14:30", "--after", "3600"} << "cannot be written";
    QTest::newRow("empty --log") << (report + QStringList{"--log", ""}) << "--log";
    QTest::newRow("unwritable --log") << (report + QStringList{"--log", "/proc/no/such/dir/demo.log"}) << "--log";
    // Written with "=" and without the common list, which would give --report twice and be refused
    // for that.
    QTest::newRow("--report xml") << QStringList{"--report=xml"} << "--report";
    QTest::newRow("--theme blue") << (report + QStringList{"--theme", "blue"}) << "--theme";
    QTest::newRow("--at 25:00") << (report + QStringList{"--at", "25:00"}) << "--at";
    // As the last argument, --seed has nothing after it to take as its value.
    QTest::newRow("value missing") << (report + QStringList{"--seed"}) << "--seed";
    QTest::newRow("unknown option") << (report + QStringList{"--frobnicate"}) << "--frobnicate";
    const QString snapshot = writeFile(QStringLiteral("demo_option_snapshot.csv"),
                                       QStringLiteral("code,market,name,pre_close,close,suspended\n600001,SH,甲,10,11,0\n"));
    const QStringList withSnapshot = report + QStringList{"--snapshot", snapshot};
    // In turn: a day that February does not have, another way of writing dates, a Sunday, and
    // nothing at all. They are added to a good snapshot, as --date without one is refused for
    // another reason.
    for (const char* value : {"2026-02-30", "24.02.2026", "2026-02-22", ""})
        QTest::addRow("--date %s", value) << (withSnapshot + QStringList{"--date", value}) << "--date";
    QTest::newRow("--date without --snapshot") << (report + QStringList{"--date", "2026-02-24"}) << "--date";
    QTest::newRow("--hs300 without a snapshot file") << (report + QStringList{"--hs300", snapshot}) << "--hs300";
    QTest::newRow("empty --hs300") << (withSnapshot + QStringList{"--hs300", ""}) << "--hs300";
    // Here the file has to be named, not the option, so that the user sees which path was not
    // found.
    QTest::newRow("missing --hs300 file") << (withSnapshot + QStringList{"--hs300", TestPaths::outputFile(QStringLiteral("no_such_members.txt"))})
                                          << "no_such_members.txt";
    // The first line is good, so the error must point to the second, where the suffix is neither
    // market.
    const QString badList = writeFile(QStringLiteral("bad_members.txt"), QStringLiteral("600519\n600519.HK\n"));
    QTest::newRow("--hs300 line 2 no code") << (withSnapshot + QStringList{"--hs300", badList}) << "line 2";
    const QString beijing = writeFile(QStringLiteral("bj_members.txt"), QStringLiteral("830799\n"));
    QTest::newRow("--hs300 Beijing code") << (withSnapshot + QStringList{"--hs300", beijing}) << "line 1";
    // The snapshot has 600001 in Shanghai and the list asks for it in Shenzhen. The digits agree,
    // but no member is found, and the message has to explain why.
    const QString otherMarket = writeFile(QStringLiteral("other_market_members.txt"), QStringLiteral("600001.SZ\n"));
    QTest::newRow("--hs300 of which no member is in the snapshot") << (withSnapshot + QStringList{"--hs300", otherMarket})
                                                                   << "its suffix names the other market";
    // A comment and empty lines are allowed in a list, but they leave no member.
    const QString empty = writeFile(QStringLiteral("empty_members.txt"), QStringLiteral("# none\n\n"));
    QTest::newRow("--hs300 without a code") << (withSnapshot + QStringList{"--hs300", empty}) << "names no code";
}

void TestDemoReport::badOptionIsRefusedByName()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    const QString shot = TestPaths::outputFile(QStringLiteral("demo_refused.png"));
    // Removed first, so that the last check shows what this run did and not an earlier one.
    QFile::remove(shot);
    // For the row with --after 3600 the limit is part of the test: a demo that waited before
    // trying the path would be killed after 30 seconds and return -1.
    const Run run = runDemo(args, true, QByteArray(), refusalLimitMs);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
    QVERIFY(!QFile::exists(shot));
}

void TestDemoReport::unknownOptionWithoutDisplayIsNamed()
{
    const Run run = runDemo({QStringLiteral("--frobnicate")}, false, QByteArray(), refusalLimitMs);
    // 2 and not 1: the options are judged before the lack of a display is.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("unknown option \"--frobnicate\""), run.err.constData());
    QVERIFY2(!run.err.contains("no display"), run.err.constData());
}

void TestDemoReport::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("--help") << "--help"
                            << QStringList{"--speed", "--at", "--seed", "--theme", "--size", "--dpr", "--screenshot", "--after",
                                           "--snapshot", "--previous", "--date", "--hs300", "--report", "--report-stocks", "--log", "--version"};
    QTest::newRow("-h") << "-h" << QStringList{"--report-stocks"};
    // Just the start of the version is compared, so the test holds for each 0.x release.
    QTest::newRow("--version") << "--version" << QStringList{"widedata-demo 0."};
}

void TestDemoReport::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QStringList, printed);
    const Run run = runDemo({option}, false, QByteArray(), refusalLimitMs);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    for (const QString& text : printed)
        QVERIFY2(QString::fromUtf8(run.out).contains(text), qPrintable(text + QLatin1String(" in ") + QString::fromUtf8(run.out)));
}

void TestDemoReport::helpAndVersionIntoAFullOutputIsExitCodeTwo_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << "--help";
    QTest::newRow("--version") << "--version";
}

void TestDemoReport::helpAndVersionIntoAFullOutputIsExitCodeTwo()
{
    QFETCH(QString, option);
    // /dev/full accepts being opened and fails each write with "no space left". The demo therefore
    // learns of the loss when its output is written or flushed, not when it is opened.
    const Run run = runDemoWritingTo({option}, QStringLiteral("/dev/full"), -1);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("standard output"), run.err.constData());
}

void TestDemoReport::oversizedPictureIsRefused()
{
    const QString path = TestPaths::outputFile(QStringLiteral("demo_oversized.png"));
    QFile::remove(path);
    // 10000 at a density of 4 makes 40000 pixels a side, beyond the 16384 that the message must
    // give. The product is what is too large here, so the error names --screenshot.
    const Run run = runDemo({QStringLiteral("--screenshot"), path, QStringLiteral("--size"), QStringLiteral("10000x10000"),
                             QStringLiteral("--dpr"), QStringLiteral("4"), QStringLiteral("--after"), QStringLiteral("0")},
                            true, QByteArray(), refusalLimitMs);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("--screenshot") && run.err.contains("16384"), run.err.constData());
    QVERIFY(!QFile::exists(path));
}

void TestDemoReport::lostWriteIsExitCodeTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("stdoutFile");
    QTest::addColumn<int>("fileBlocks"); // the process's file-size limit in blocks; -1: none
    QTest::addColumn<QString>("named");
    // Ends with --screenshot, so each row adds just the path.
    const QStringList picture = {QStringLiteral("--size"), QStringLiteral("200x150"), QStringLiteral("--after"), QStringLiteral("0"),
                                 QStringLiteral("--screenshot")};
    const QString kept = TestPaths::outputFile(QStringLiteral("lost_write/kept.png"));
    QTest::newRow("picture to a full device") << (picture + QStringList{"/dev/full"}) << QString() << -1 << "/dev/full";
    // The limit of one block is 512 bytes by POSIX, though some shells count 1024; the picture has
    // to be larger than that for its write to fail. It is aimed at the file that exists already,
    // to see that the old content survives.
    QTest::newRow("picture on a full disk") << (picture + QStringList{kept}) << QString() << 1 << kept;
    QTest::newRow("report to a full standard output") << QStringList{"--report"} << "/dev/full" << -1 << "standard output";
}

// A write that fails ends the demo with exit code 2 naming where it went, and a file written
// before stays whole.
void TestDemoReport::lostWriteIsExitCodeTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, stdoutFile);
    QFETCH(int, fileBlocks);
    QFETCH(QString, named);
    const QString folder = TestPaths::outputFile(QStringLiteral("lost_write"));
    // Each row starts with an empty folder, or a file left by the row before would upset the
    // listing at the end. The folder must be made before writeFile, which does not create it.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString kept = folder + QStringLiteral("/kept.png");
    QVERIFY(!writeFile(QStringLiteral("lost_write/kept.png"), QStringLiteral("the picture before")).isEmpty());

    const Run run = runDemoWritingTo(args, stdoutFile, fileBlocks);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
    // The demo must not announce success for a file that it could not finish.
    QVERIFY2(!run.out.contains("wrote"), run.out.constData());
    QFile before(kept);
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), QByteArray("the picture before"));
    // Hidden files are listed too, so a temporary file left beside the picture after the failed
    // write is found.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.png"});
}

void TestDemoReport::pictureShowsTheTimeAfterStart_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("after");
    // 259200 simulated seconds, which a clock at this speed covers in about 2.6 real seconds.
    QTest::newRow("three days at the highest speed") << "100000" << 3 * 24 * 60 * 60;
    QTest::newRow("a day and an hour at the highest speed") << "100000" << 25 * 60 * 60;
    // At speed 0 the clock does not move by itself, yet the picture must show the market three
    // days later, just as in the first row.
    QTest::newRow("three days on a still clock") << "0" << 3 * 24 * 60 * 60;
    QTest::newRow("two seconds at speed 1") << "1" << 2;
}

// The market shown is the one --after simulated seconds after --at, its date the calendar's
// (weekends belong to the Friday before), and every panel filled in time.
void TestDemoReport::pictureShowsTheTimeAfterStart()
{
    QFETCH(QString, speed);
    QFETCH(int, after);
    const QString path = TestPaths::outputFile(QStringLiteral("demo_after.png"));
    // The demo's starting day: today at the exchange, or the Friday before on a weekend. The
    // expected time is counted from 9:25 on that day, so 25 hours later is 10:25 on the next one.
    QDate day = UF::ExchangeTime::today();
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    const QDateTime shown = UF::ExchangeTime::at(day, QTime(9, 25)).addSecs(after);
    const Run run = runDemo({QStringLiteral("--screenshot"), path, QStringLiteral("--size"), QStringLiteral("400x300"), QStringLiteral("--speed"),
                             speed, QStringLiteral("--at"), QStringLiteral("9:25"), QStringLiteral("--after"), QString::number(after)});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(!run.err.contains("not every panel"), run.err.constData());
    // The two dates in the line can differ. From a Thursday, three days later is a Sunday, while
    // the dashboard still shows the date of the Friday.
    const QString wanted = QStringLiteral("exchange time %1, dashboard date %2")
                               .arg(shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    SimTradingClock::tradingDateOf(shown).toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY2(QString::fromUtf8(run.out).contains(wanted), qPrintable(QString::fromUtf8(run.out) + QLatin1String(" wanted ") + wanted));
}

void TestDemoReport::repeatedInstrumentGivesTheSameFiguresEitherDay()
{
    // 600001 first a limit-up, then (kept) a +5 stock.
    const QString path = writeFile(QStringLiteral("demo_repeated.csv"),
                                   QStringLiteral("code,market,name,pre_close,close,suspended\n"
                                                  "600001,SH,甲一,10.00,11.00,0\n"
                                                  "600002,SH,甲二,10.00,9.50,0\n"
                                                  "600001,SH,甲一,10.00,10.50,0\n"));
    // One file as both days, so each side of the loading has to treat the repeat in the same way.
    const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--snapshot"), path,
                             QStringLiteral("--previous"), path});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    const QJsonObject today = root.value(QStringLiteral("today")).toObject().value(QStringLiteral("0")).toObject();
    const QJsonObject yesterday = root.value(QStringLiteral("yesterday")).toObject().value(QStringLiteral("0")).toObject();
    // The later line wins: 600001 counts as a rise of 5 %, not as a limit-up, and 600002 is the
    // one fall. Had the first line been kept, the second figure would be 1. The last figure is the
    // largest bar, with one stock in it.
    QCOMPARE(ints(today.value(QStringLiteral("counts"))), (QVector<int>{1, 0, 1, 0, 0, 0, 1}));
    QCOMPARE(ints(yesterday.value(QStringLiteral("counts"))), ints(today.value(QStringLiteral("counts"))));
    QCOMPARE(ints(yesterday.value(QStringLiteral("bars"))), ints(today.value(QStringLiteral("bars"))));
    QVERIFY2(run.err.contains("line 4: 600001.SH repeats line 2"), run.err.constData());
}

void TestDemoReport::datesAreTheExchangesInAnyTimezone()
{
    // A day apart and more: at any instant these two zones have different dates.
    QDate exchangeToday = UF::ExchangeTime::today();
    // On a weekend the demo takes the Friday before as its day, and so does the expected date.
    while (exchangeToday.dayOfWeek() > 5)
        exchangeToday = exchangeToday.addDays(-1);
    // Both runs must give the same two dates. As the zones' own dates differ, a demo that used the
    // machine's date would be wrong in at least one of them.
    for (const QByteArray& zone : {QByteArray("Pacific/Kiritimati"), QByteArray("Pacific/Pago_Pago")}) {
        const Run run = runDemo({QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--seed"), QString::number(seed),
                                 QStringLiteral("--at"), QStringLiteral("10:30")},
                                true, zone);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject date = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("date")).toObject();
        QCOMPARE(date.value(QStringLiteral("today")).toString(), exchangeToday.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(date.value(QStringLiteral("yesterday")).toString(),
                 SimTradingClock::previousTradingDate(exchangeToday, 1).toString(QStringLiteral("yyyy-MM-dd")));
    }
}

void TestDemoReport::logOption_data()
{
    QTest::addColumn<QString>("log");       // empty: no --log
    QTest::newRow("no log") << QString();
    QTest::newRow("standard error") << "-";
    QTest::newRow("a file") << TestPaths::outputFile(QStringLiteral("demo.log"));
}

void TestDemoReport::logOption()
{
    QFETCH(QString, log);
    QStringList args = {QStringLiteral("--report"), QStringLiteral("--seed"), QString::number(seed)};
    if (!log.isEmpty())
        args << QStringLiteral("--log") << log;
    const bool toFile = !log.isEmpty() && log != QLatin1String("-");
    // Text from an earlier run could satisfy the checks below.
    if (toFile)
        QFile::remove(log);
    const Run run = runDemo(args);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Holds for the run without --log too: having nowhere to log must not itself produce messages.
    QVERIFY2(!run.err.contains("No appender"), run.err.constData());
    // The previous-day answers of both markets are logged by the rise/fall widget.
    QByteArray written = run.err;
    if (toFile) {
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        written = file.readAll();
    }
    // Without --log the three texts must be absent from standard error; with "-" they must be
    // there, and with a name they must be in the file. The texts are matched as the program writes
    // them, spelling included.
    const bool expected = !log.isEmpty();
    QCOMPARE(written.contains("INFO  KQStdFile"), expected);
    QCOMPARE(written.contains("makret SH recive data is sucess"), expected);
    QCOMPARE(written.contains("makret SZ recive data is sucess"), expected);
}

void TestDemoReport::logToAFullDiskGoesOn()
{
    // A file-size limit of nothing on the process: every write to the log fails as on a full disk.
    const QString log = TestPaths::outputFile(QStringLiteral("full_disk.log"));
    QFile::remove(log);
    // The empty name leaves standard output on a pipe, and the file-size limit does not apply to
    // pipes. The report can therefore be complete while each write to the log fails.
    const Run run = runDemoWritingTo({QStringLiteral("--report"), QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--log"), log},
                                     QString(), 0);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.contains("沪深A股"), run.out.constData());
    // Reported once, however many lines are lost, so a full disk does not flood standard error.
    QCOMPARE(run.err.count("was lost"), 1);
    // The system's text for EFBIG, the error that a write beyond the limit returns when the signal
    // is ignored.
    QVERIFY2(run.err.contains("File too large"), run.err.constData());
}

QTEST_GUILESS_MAIN(TestDemoReport)
#include "tst_demoreport.moc"
