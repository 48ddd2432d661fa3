// SPDX-License-Identifier: MIT
// widedata-demo --history: the ladder and yesterday's limit-ups of the real
// day against a count of this test's own from the files, and how closing
// files are read, dated, warned about and refused.
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <cmath>

namespace {
// Upper bound for one run of the program; a run that takes longer is killed and reported with exit
// code -1.
constexpr int runLimitMs = 120000;

// The exit code stays -1 unless the program ended normally, so a crash, a timeout or a failed
// start cannot pass for one of the codes 0 and 2 that the tests expect.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end and collects both output channels apart, so that warnings on stderr
// never mix with the JSON on stdout. The offscreen platform lets it run without a display.
Run runDemo(const QStringList& args)
{
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(WDV_DEMO_PATH), args);
    Run run;
    // False both when the time is up and when the program could not be started; the outputs stay
    // empty in either case. The second wait lets the killed process finish before the QProcess is
    // destroyed.
    if (!demo.waitForFinished(runLimitMs)) {
        demo.kill();
        demo.waitForFinished();
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1.
    run.exitCode = demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1;
    run.out = demo.readAllStandardOutput();
    run.err = demo.readAllStandardError();
    return run;
}

// Replaces whatever an earlier run left under that name and returns the full path, or an empty
// string if the file cannot be opened. The folder is made first because names may hold one, as in
// "ladder_refused/closes.csv".
QString writeFile(const QString& name, const QString& text)
{
    const QString path = TestPaths::outputFile(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(text.toUtf8());
    return path;
}

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The figures counted here from the files alone, as a trader counts them:
// each day's limit-up price from the day before's close, half up to the cent.
struct OwnCount
{
    // The streak includes today, so a stock that was not at its limit yesterday stands under 1.
    // Heights above 15 are gathered under 15.
    QMap<int, QStringList> ladder; // streak -> "600000.SH"
    // This and the three sums below cover stocks that closed at their limit yesterday and trade
    // today; suspended ones are left out. The change is summed in percent and divided by the count
    // in the test.
    int previousCount = 0;
    double previousChangeSum = 0;
    int previousUp = 0;
    int previousBelowMinus5 = 0;
    // Keyed by the streak through yesterday, today not included. Candidates take in stocks
    // suspended today, which count as not promoted.
    QMap<int, QPair<int, int>> promotion; // key 1..4 (4: 4 and up) -> (promoted, candidates)
};

// Whole cents let closes be compared for equality, which doubles do not allow reliably.
qint64 cents(double price)
{
    return std::llround(price * 100);
}
// The added 50 rounds half up in integer arithmetic. 1210 at 10 % gives (133100 + 50) / 100 =
// 1331; 1005 gives (110550 + 50) / 100 = 1106, the exact value being 1105.5.
qint64 limitUpCents(qint64 preClose, int limit)
{
    return (preClose * (100 + limit) + 50) / 100;
}

// Reads today's prices from the spot file and one map of closes per history file, then visits each
// stock of today once. Today's limit-up puts it on the ladder, while a streak through yesterday
// puts it among the promotion candidates. `history` must be in day order, earliest first.
OwnCount countOwn(const QString& spot, const QStringList& history)
{
    // The order of the fields matters: the entries below are filled by position as name, previous
    // close, latest price, volume.
    struct Today
    {
        QString name;
        double pre = 0;
        double last = 0;
        double volume = 0;
    };
    // Spot file: ,代码,名称,最新价,涨跌额,涨跌幅,买入,卖出,昨收,今开,最高,最低,成交量,成交额,时间戳
    QMap<QString, Today> today;
    const QStringList spotLines = lines(spot);
    for (int i = 1; i < spotLines.size(); ++i) {
        const QStringList f = spotLines[i].split(QLatin1Char(','));
        // Rows with too few fields and those whose code starts with "bj" take no part in any
        // figure.
        if (f.size() < 15 || f[1].startsWith(QLatin1String("bj")))
            continue;
        // Turns "sh600001" into "600001.SH", the form built from the daily files below and the one
        // the report's stock lists are compared in.
        const QString key = f[1].mid(2) + QLatin1Char('.') + f[1].left(2).toUpper();
        today.insert(key, {f[2], f[8].toDouble(), f[3].toDouble(), f[12].toDouble()});
    }
    // Daily files, earliest first: 日期,股票代码,股票名称,开盘价,收盘价,最高价,最低价,成交量(股)
    QVector<QMap<QString, qint64>> days;
    for (const QString& path : history) {
        QMap<QString, qint64> closes;
        const QStringList dayLines = lines(path);
        for (int i = 1; i < dayLines.size(); ++i) {
            const QStringList f = dayLines[i].split(QLatin1Char(','));
            // A row without volume adds no close, so a stock that did not trade is simply absent
            // from that day's map, and the absence ends its streak.
            if (f.size() != 8 || f[7].toDouble() == 0)
                continue;
            // The daily files carry a bare code, so the market is derived from its first digit.
            // The result has to match the spot file's keys, or the stock would have no history.
            const QString market = f[1].startsWith(QLatin1Char('6')) ? QStringLiteral("SH") : QStringLiteral("SZ");
            closes.insert(f[1] + QLatin1Char('.') + market, cents(f[4].toDouble()));
        }
        days.append(closes);
    }
    // The daily limit in percent, or 0 for names starting with N or C, which the count leaves out.
    // The code is tested before the name, so an ST stock with a code starting 30 or 68 gets 20 and
    // not 5.
    const auto limitOf = [](const QString& key, const QString& name) {
        const QString code = key.left(6);
        if (name.startsWith(QLatin1Char('N')) || name.startsWith(QLatin1Char('C')))
            return 0;
        if (code.startsWith(QLatin1String("30")) || code.startsWith(QLatin1String("68")))
            return 20;
        return name.contains(QLatin1String("ST")) ? 5 : 10;
    };
    // Streak through yesterday: days back from the last file, each at its limit-up price.
    const auto yesterdayStreak = [&days](const QString& key, int limit) {
        int streak = 0;
        for (int d = days.size() - 1; d >= 1; --d) {
            if (!days[d].contains(key) || !days[d - 1].contains(key))
                break;
            const qint64 close = days[d].value(key);
            const qint64 before = days[d - 1].value(key);
            // The first condition matters for very low prices, where rounding swallows the limit:
            // 4 cents at 10 % gives (440 + 50) / 100 = 4, and an unchanged close would pass as a
            // limit-up.
            if (close <= before || close != limitUpCents(before, limit))
                break;
            ++streak;
        }
        return streak;
    };
    OwnCount own;
    for (auto it = today.cbegin(); it != today.cend(); ++it) {
        const Today& t = it.value();
        const int limit = limitOf(it.key(), t.name);
        if (limit == 0 || t.pre <= 0)
            continue;
        const bool suspended = t.volume == 0;
        const double change = (t.last - t.pre) / t.pre * 100;
        const double limitPrice = limitUpCents(cents(t.pre), limit) / 100.0;
        // Either the change reaches the limit or the price equals the rounded limit price. Both
        // are needed: from 10.04 the limit price is 11.04, a change of only about 9.96 %, which
        // the first test alone would miss.
        const bool limitUp = !suspended && (change - limit >= -0.00001 || (t.last > t.pre && std::fabs(t.last - limitPrice) <= 1e-6));
        const int before = yesterdayStreak(it.key(), limit);
        // Today adds one to the streak through yesterday, so 0 becomes height 1 and anything from
        // 14 up lands on 15.
        if (limitUp)
            own.ladder[std::min(15, before + 1)].append(it.key());
        if (before == 0)
            continue;
        // Streaks of 4 and more share one entry. It is counted before the check for suspension, so
        // a suspended stock still raises the number of candidates.
        QPair<int, int>& promotion = own.promotion[std::min(before, 4)];
        promotion.first += limitUp ? 1 : 0;
        ++promotion.second;
        if (suspended)
            continue;
        ++own.previousCount;
        own.previousChangeSum += change;
        own.previousUp += t.last > t.pre ? 1 : 0;
        own.previousBelowMinus5 += change < -5 ? 1 : 0;
    }
    // The test compares these lists with the report's element by element, so their order counts.
    for (QStringList& keys : own.ladder)
        keys.sort();
    return own;
}

// Sorted by file name, which is taken as the order of the days; countOwn() relies on it.
QStringList realHistoryFiles()
{
    const QDir dir(TestPaths::sharedDataFile(QStringLiteral("history")));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

// A missing or non-array value gives an empty list, so an absent key shows up as a difference in
// the comparison, not as an error here.
QStringList stringsOf(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

// A small dated day: today's snapshot and two closing files before it.
const char* const todayCsv = "code,market,name,pre_close,close,suspended,open,high,low\n"
                             "600001,SH,甲一,12.10,13.31,0,13.31,13.31,13.31\n"
                             "600002,SH,甲二,11.00,10.00,0,11.00,11.00,10.00\n"
                             "000001,SZ,乙一,10.00,11.00,0,10.20,11.00,10.10\n";
const char* const dailyHeader = "日期,股票代码,股票名称,开盘价,收盘价,最高价,最低价,成交量(股)\n";
} // namespace

class TestDemoLadder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void realDayAgainstOwnCount();
    void historyFiles_data();
    void historyFiles();
    void refusedHistory_data();
    void refusedHistory();
    void uncoveredYearIsSaidOnce_data();
    void uncoveredYearIsSaidOnce();
};

// Runs the program on the real files and compares its JSON with countOwn(), figure by figure. The
// last checks pin the own count to known values, so that an error shared by both counts would
// still be noticed.
void TestDemoLadder::realDayAgainstOwnCount()
{
    const QString spot = TestPaths::sharedDataFile(QStringLiteral("a-share-day-spot.csv"));
    const QStringList history = realHistoryFiles();
    // One file alone can give no streak, since its closes have no day before to be judged against.
    if (!QFile::exists(spot) || history.size() < 2)
        QSKIP("the real day's files are not there");
    const Run run = runDemo({QStringLiteral("--snapshot"), spot, QStringLiteral("--date"), QStringLiteral("2026-02-24"),
                             QStringLiteral("--history"), TestPaths::sharedDataFile(QStringLiteral("history")),
                             QStringLiteral("--report"), QStringLiteral("json"), QStringLiteral("--report-stocks")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    // "Yesterday" is the last day with trading and not the calendar day before: here it lies
    // eleven days back.
    QCOMPARE(root.value(QStringLiteral("date")).toObject().value(QStringLiteral("yesterday")).toString(), QStringLiteral("2026-02-13"));
    const QJsonObject all = root.value(QStringLiteral("today")).toObject().value(QStringLiteral("0")).toObject();
    const QJsonObject ladder = all.value(QStringLiteral("ladder")).toObject();
    const QJsonObject previous = all.value(QStringLiteral("previousLimitUp")).toObject();
    const QJsonObject ladderStocks = all.value(QStringLiteral("ladderStocks")).toObject();
    QVERIFY(!ladder.isEmpty() && !previous.isEmpty());

    const OwnCount own = countOwn(spot, history);
    QCOMPARE(ladder.value(QStringLiteral("highest")).toInt(), own.ladder.lastKey());
    int consecutive = 0;
    for (auto it = own.ladder.cbegin(); it != own.ladder.cend(); ++it) {
        const QString height = QString::number(it.key());
        QCOMPARE(ladder.value(QStringLiteral("heights")).toObject().value(height).toInt(), it.value().size());
        QCOMPARE(stringsOf(ladderStocks.value(height)), it.value());
        // Height 1 is reported apart as "first"; everything from 2 up makes "consecutive".
        consecutive += it.key() >= 2 ? it.value().size() : 0;
    }
    QCOMPARE(ladder.value(QStringLiteral("first")).toInt(), own.ladder.value(1).size());
    QCOMPARE(ladder.value(QStringLiteral("consecutive")).toInt(), consecutive);
    const QStringList promotionKeys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4+")};
    for (int height = 1; height <= 4; ++height) {
        const QPair<int, int> p = own.promotion.value(height);
        const QJsonValue rate = ladder.value(QStringLiteral("promotion")).toObject().value(promotionKeys[height - 1]);
        // Without candidates there is no rate, and the key must be missing rather than 0.
        // Otherwise the share is in percent with one decimal: 1 of 3 gives round(333.3) / 10 =
        // 33.3.
        if (p.second == 0)
            QVERIFY(rate.isUndefined());
        else
            QCOMPARE(rate.toDouble(), std::round(1000.0 * p.first / p.second) / 10);
    }
    QCOMPARE(previous.value(QStringLiteral("count")).toInt(), own.previousCount);
    // Rounded to two decimals, as the report gives it; the shares have one.
    QCOMPARE(previous.value(QStringLiteral("meanChange")).toDouble(), std::round(100 * own.previousChangeSum / own.previousCount) / 100);
    QCOMPARE(previous.value(QStringLiteral("upShare")).toDouble(), std::round(1000.0 * own.previousUp / own.previousCount) / 10);
    QCOMPARE(previous.value(QStringLiteral("belowMinus5")).toInt(), own.previousBelowMinus5);
    QCOMPARE(stringsOf(all.value(QStringLiteral("previousLimitUpStocks"))).size(), own.previousCount);

    // The day's published ladder: 4 boards 001896 and 605033, 3 boards 002498.
    QVERIFY(own.ladder.value(4).contains(QStringLiteral("001896.SZ")));
    QVERIFY(own.ladder.value(4).contains(QStringLiteral("605033.SH")));
    QCOMPARE(own.ladder.value(3), QStringList{QStringLiteral("002498.SZ")});
    // 38 of the 2026-02-13 limit-ups trade today, +2.35 % on average (32 and +2.59 % without ST names).
    QCOMPARE(own.previousCount, 38);
    QCOMPARE(previous.value(QStringLiteral("meanChange")).toDouble(), 2.35);
}

// Every row ends on the same snapshot, where 600001 goes from 12.10 to its limit of 13.31, so the
// expected height is today plus the limit-up days that the files can prove.
void TestDemoLadder::historyFiles_data()
{
    QTest::addColumn<QStringList>("files");  // name, then text; pairs
    QTest::addColumn<bool>("asFolder");      // --history DIR instead of one --history a file
    QTest::addColumn<int>("highest");
    QTest::addColumn<QStringList>("saidOnStderr");

    const QString d = QString::fromUtf8(dailyHeader);
    // Over the three days 600001 closes at 10, 11 and 12.1, two limit-ups in a row, and today's
    // makes 3. 600002 stops at 11 on the third day and falls today.
    const QString day1 = d + "20260211,600001,甲一,10,10,10,10,100\n20260211,600002,甲二,10,10,10,10,100\n";
    const QString day2 = d + "20260212,600001,甲一,10,11,11,10,100\n20260212,600002,甲二,10,11,11,10,100\n";
    // The date column is left empty here, so the day has to come from the file's name.
    const QString day3 = d + ",600001,甲一,11,12.1,12.1,11,100\n,600002,甲二,11,11,11,11,100\n";
    QTest::newRow("a folder, dates from the 日期 column or the name")
        << QStringList{"a.csv", day1, "b.csv", day2, "20260213.csv", day3} << true << 3 << QStringList();
    QTest::newRow("files one by one, yyyy-MM-dd names")
        << QStringList{"2026-02-11.csv", day1, "2026-02-12.csv", day2, "2026-02-13.csv", day3} << false << 3 << QStringList();
    // The first file's own pre_close would make its day a limit-up as well, yet the expected
    // height is 2: the earliest file is only the base for the next one.
    QTest::newRow("our own layout, dated by name")
        << QStringList{"20260212.csv", "code,market,name,pre_close,close,suspended\n600001,SH,甲一,10,11,0\n600002,SH,甲二,10,10,0\n",
                       "20260213.csv", "code,market,name,pre_close,close,suspended\n600001,SH,甲一,11,12.1,0\n600002,SH,甲二,10,10,0\n"}
        << false << 2 << QStringList();
    // A bad line costs only itself. The good line for 600001 in each file still counts, so the
    // height stays 2 while each skipped line is named.
    QTest::newRow("malformed lines named by file and line")
        << QStringList{"20260212.csv", d + "20260212,600001,甲一,10,11,11,10,100\n20260212,60000x,坏,1,1,1,1,1\n20260212,600002,甲二,abc,1,1,1,1\n",
                       "20260213.csv", d + "20260213,600001,甲一,11,12.1,12.1,11,100\n20260213,600002,甲二,1,1\n20260212,000001,乙一,1,1,1,1,1\n"}
        << false << 2
        << QStringList{"20260212.csv: line 3 skipped: code \"60000x\"", "20260212.csv: line 4 skipped", "20260213.csv: line 3 skipped: expected 8 fields",
                       "20260213.csv: line 4 skipped: its date 2026-02-12"};
    QString manyBad = d + "20260213,600001,甲一,11,12.1,12.1,11,100\n";
    for (int i = 0; i < 105; ++i)
        manyBad += "20260213,bad,坏,1,1,1,1,1\n";
    QTest::newRow("the first 100 line warnings of a file, then a count")
        << QStringList{"20260212.csv", day2, "20260213.csv", manyBad} << false << 2
        << QStringList{"20260213.csv: line 101 skipped", "20260213.csv: … and 5 more line warnings"};
    // Only days before the snapshot may extend a streak; the two files that remain give one
    // limit-up, and today's makes 2.
    QTest::newRow("a file on the snapshot's day is left out")
        << QStringList{"20260212.csv", day2, "20260213.csv", day3, "20260224.csv", d + "20260224,600001,甲一,1,1,1,1,1\n"} << false << 2
        << QStringList{"20260224.csv: left out: its day 2026-02-24 is not before the snapshot's 2026-02-24"};
}

void TestDemoLadder::historyFiles()
{
    QFETCH(QStringList, files);
    QFETCH(bool, asFolder);
    QFETCH(int, highest);
    QFETCH(QStringList, saidOnStderr);
    // Each row gets its own folder, named after a hash of its tag. It is emptied first because
    // with asFolder the program reads the whole folder, and a file left by an earlier run would
    // change the streak.
    const QString folder = QStringLiteral("ladder_%1").arg(qHash(QString::fromUtf8(QTest::currentDataTag())));
    QDir(TestPaths::outputFile(folder)).removeRecursively();
    QStringList args{QStringLiteral("--snapshot"), writeFile(QStringLiteral("ladder_today.csv"), QString::fromUtf8(todayCsv)),
                     QStringLiteral("--date"), QStringLiteral("2026-02-24"), QStringLiteral("--report"), QStringLiteral("json")};
    // The list alternates names and texts, hence the step of 2.
    for (int i = 0; i + 1 < files.size(); i += 2) {
        const QString path = writeFile(folder + QLatin1Char('/') + files[i], files[i + 1]);
        if (!asFolder)
            args << QStringLiteral("--history") << path;
    }
    if (asFolder)
        args << QStringLiteral("--history") << TestPaths::outputFile(folder);
    const Run run = runDemo(args);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QJsonObject all = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("today")).toObject().value(QStringLiteral("0")).toObject();
    QVERIFY2(all.contains(QStringLiteral("ladder")), run.out.constData());
    QCOMPARE(all.value(QStringLiteral("ladder")).toObject().value(QStringLiteral("highest")).toInt(), highest);
    const QString err = QString::fromUtf8(run.err);
    for (const QString& text : saidOnStderr)
        QVERIFY2(err.contains(text), qPrintable(err));
    // A row that expects no message must also produce none about its history files.
    if (saidOnStderr.isEmpty())
        QVERIFY2(!err.contains(QStringLiteral("--history")), qPrintable(err));
}

// The rows separate a missing history, which is no error and ends with 0, from one that was given
// but yields no usable day, which ends with 2.
void TestDemoLadder::refusedHistory_data()
{
    QTest::addColumn<QString>("text");     // the one closing file; empty: no --history at all
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("saidOnStderr");
    QTest::newRow("no history: no ladder") << QString() << 0 << QString();
    QTest::newRow("only malformed lines") << QString::fromUtf8(dailyHeader) + "20260213,x,y,1,1,1,1,1\n" << 2
                                          << "none of the 1 closing files gives a usable day";
    // The file is always written as closes.csv, a name without a date, so an empty date column
    // leaves nothing to date it by.
    QTest::newRow("no day in name or column") << QString::fromUtf8(dailyHeader) + ",600001,甲一,1,1,1,1,1\n" << 2
                                              << "neither a 日期 column nor its name";
    QTest::newRow("not a closing file") << QStringLiteral("a,b\n1,2\n") << 2 << "left out";
}

void TestDemoLadder::refusedHistory()
{
    QFETCH(QString, text);
    QFETCH(int, exitCode);
    QFETCH(QString, saidOnStderr);
    QStringList args{QStringLiteral("--snapshot"), writeFile(QStringLiteral("ladder_today.csv"), QString::fromUtf8(todayCsv)),
                     QStringLiteral("--date"), QStringLiteral("2026-02-24"), QStringLiteral("--report"), QStringLiteral("json")};
    if (!text.isEmpty())
        args << QStringLiteral("--history") << writeFile(QStringLiteral("ladder_refused/closes.csv"), text);
    const Run run = runDemo(args);
    // Checked before the message, and the JSON is read only for exit code 0, the one case here
    // that expects a report.
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(saidOnStderr), run.err.constData());
    if (exitCode == 0) {
        // Without the days before, the figures are absent rather than zero.
        const QJsonObject all = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("today")).toObject().value(QStringLiteral("0")).toObject();
        QVERIFY(all.contains(QStringLiteral("counts")));
        QVERIFY(!all.contains(QStringLiteral("ladder")));
        QVERIFY(!all.contains(QStringLiteral("previousLimitUp")));
    }
}

// The second row takes a year outside the program's table of closures; the first is the control
// that must stay silent.
void TestDemoLadder::uncoveredYearIsSaidOnce_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("said");
    QTest::newRow("a day of a year in the table") << "2026-02-24" << 0;
    QTest::newRow("a day of a year not in it") << "2027-03-02" << 1;
}

void TestDemoLadder::uncoveredYearIsSaidOnce()
{
    QFETCH(QString, date);
    QFETCH(int, said);
    const Run run = runDemo({QStringLiteral("--snapshot"), writeFile(QStringLiteral("ladder_today.csv"), QString::fromUtf8(todayCsv)),
                             QStringLiteral("--date"), date, QStringLiteral("--report"), QStringLiteral("json")});
    // A year without closures is only warned about, so the report must still come out with exit
    // code 0.
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // An exact count, so a warning repeated for each use of the calendar fails as well as a
    // missing one.
    QCOMPARE(QString::fromUtf8(run.err).count(QStringLiteral("holds no published closures")), said);
}

// No GUI application is needed here, because the program under test runs in a process of its own.
QTEST_GUILESS_MAIN(TestDemoLadder)
#include "tst_demoladder.moc"
