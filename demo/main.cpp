// SPDX-License-Identifier: MIT
// widedata-demo: the dashboard on the simulated host.
//
// Order: read and check the options (before anything needs a display), pick
// the platform (offscreen for --report/--screenshot without a display), set
// up logging, create the application, load the snapshot files, create the
// simulated host (it must outlive every dashboard), then run the report, the
// screenshot or the window.
#include "DemoLog.h"
#include "DemoOptions.h"
#include "DemoReport.h"
#include "DemoScreenshot.h"
#include "DemoWindow.h"

#include "SimHistoryReader.h"
#include "SimHost.h"
#include "SimMarket.h"
#include "SimMemberListReader.h"
#include "SimSnapshotCsvReader.h"
#include "SimUniverse.h"

#include "CWideDataView.h"
#include "RiseDownLadder.h"

#include "CSingletonT.h"
#include "CTradingCalendar.h"
#include "CUiResource.h"
#include "ExchangeTime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {
constexpr int exitUsage = 2;
constexpr int exitUnreadable = 2;
constexpr int exitNoDisplay = 1;
const QTime openingCall(9, 25);

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
bool platformGiven(const QStringList& args)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (const QString& a : args) {
        if (a == QLatin1String("-platform") || a == QLatin1String("--platform") || a.startsWith(QLatin1String("-platform="))
            || a.startsWith(QLatin1String("--platform=")))
            return true;
    }
    return false;
}
// What went to standard output reached it: a full disk or closed pipe is no success.
int flushedOutput(const char* option)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "widedata-demo: %s: cannot write to standard output\n", option);
    return exitUnreadable;
}
bool loadSnapshot(const char* option, const QString& path, std::vector<SimSnapshotRow>& rows)
{
    SimSnapshotCsvReader reader;
    if (reader.read(path, rows))
        return true;
    std::fprintf(stderr, "widedata-demo: %s: %s\n", option, qPrintable(reader.errorText()));
    return false;
}
bool loadHistory(const DemoOptions& options, SimHistoryReader::Days& days)
{
    SimHistoryReader reader;
    const bool ok = reader.read(options.history, options.snapshotDate, days);
    for (const QString& warning : reader.warnings())
        std::fprintf(stderr, "widedata-demo: --history: %s\n", qPrintable(warning));
    if (!ok)
        std::fprintf(stderr, "widedata-demo: --history: %s\n", qPrintable(reader.errorText()));
    return ok;
}
// Once: the years around the trading day whose closures the calendar does not know.
void describeCalendar(const QDate& day)
{
    const QDate earliest = UF::CTradingCalendar::previousTradingDay(day, QV::RiseDown::ladderPreviousDays);
    for (int year = earliest.year(); year <= day.year(); ++year) {
        if (UF::CTradingCalendar::coversYear(year))
            continue;
        std::fprintf(stderr,
                     "widedata-demo: the trading calendar holds no published closures for %d: its trading days are "
                     "taken as the weekdays but 1 January\n",
                     year);
        return;
    }
}
bool loadMembers(const QString& path, std::vector<SimMemberListReader::Member>& members,
                 const std::vector<const SimMemberListReader::Rows*>& days)
{
    SimMemberListReader reader;
    const bool ok = reader.read(path, members) && reader.checkAgainst(path, members, days);
    for (const QString& warning : reader.warnings())
        std::fprintf(stderr, "widedata-demo: --hs300: %s\n", qPrintable(warning));
    if (!ok)
        std::fprintf(stderr, "widedata-demo: --hs300: %s\n", qPrintable(reader.errorText()));
    return ok;
}
// How many of the simulated "沪深300" members a real file holds.
int simulatedMembersIn(const SimUniverse& universe, const std::vector<SimSnapshotRow>& rows)
{
    // The members as keys, not the rows: a file may hold millions.
    std::set<std::string> members;
    for (int i : universe.hs300())
        members.insert(universe.stocks()[i].market + universe.stocks()[i].code);
    std::set<std::string> found;
    for (const SimSnapshotRow& row : rows) {
        const std::string key = row.market() + row.code();
        if (members.count(key) > 0)
            found.insert(key);
    }
    return int(found.size());
}
// Says on standard error what a real snapshot is shown as: its date and its 沪深300 members.
void describeSnapshot(const DemoOptions& options, SimHost& host, const std::vector<SimSnapshotRow>& current,
                      const std::vector<SimSnapshotRow>& previous)
{
    if (!options.snapshot.isEmpty() && !options.snapshotDate.isValid()) {
        std::fprintf(stderr,
                     "widedata-demo: --snapshot %s carries no trading date; the rise/fall panel shows it as %s, "
                     "the simulated trading day (give its date with --date yyyy-MM-dd)\n",
                     qPrintable(options.snapshot), qPrintable(host.market().day()->date().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    if (!options.snapshot.isEmpty() && options.previous.isEmpty() && options.history.isEmpty())
        std::fprintf(stderr, "widedata-demo: the previous day (昨日) is the simulated market's; give --previous FILE for a real one\n");
    if (options.hs300.isEmpty() && (!options.snapshot.isEmpty() || !options.previous.isEmpty())) {
        const std::vector<SimSnapshotRow>& rows = options.snapshot.isEmpty() ? previous : current;
        std::fprintf(stderr,
                     "widedata-demo: 沪深300 is computed on the simulated members, of which %d of %d are in the file; "
                     "give the real ones with --hs300 FILE\n",
                     simulatedMembersIn(host.market().universe(), rows), int(host.market().universe().hs300().size()));
    }
}
} // namespace

int main(int argc, char** argv)
{
    const QStringList args = DemoOptions::arguments(argc, argv);
    DemoOptions options;
    QString error;
    if (!options.parse(args, error)) {
        std::fprintf(stderr, "widedata-demo: %s\nTry widedata-demo --help for the options.\n", qPrintable(error));
        return exitUsage;
    }
    if (options.help) {
        // The parser's help text names the program from the application.
        QCoreApplication core(argc, argv);
        std::printf("%s", qPrintable(DemoOptions::usage()));
        return flushedOutput("--help");
    }
    if (options.version) {
        std::printf("%s", qPrintable(DemoOptions::versionText()));
        return flushedOutput("--version");
    }

    if (!platformGiven(args) && !hasDisplay()) {
        if (!options.runsWithoutWindow()) {
            std::fprintf(stderr,
                         "widedata-demo: no display (DISPLAY is not set), so no window can open.\n"
                         "To get a picture of the dashboard instead, run for example:\n"
                         "  ./run.sh demo --screenshot out.png --after 5\n"
                         "or print the rise/fall statistics with --report [text|json].\n");
            return exitNoDisplay;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!DemoLog::configure(options.log, error)) {
        std::fprintf(stderr, "widedata-demo: %s\n", qPrintable(error));
        return exitUsage;
    }

    QApplication app(argc, argv);

    std::vector<SimSnapshotRow> current, previous;
    if (!options.snapshot.isEmpty() && !loadSnapshot("--snapshot", options.snapshot, current))
        return exitUnreadable;
    if (!options.previous.isEmpty() && !loadSnapshot("--previous", options.previous, previous))
        return exitUnreadable;
    SimHistoryReader::Days history;
    if (!options.history.isEmpty() && !loadHistory(options, history))
        return exitUnreadable;
    std::vector<SimMemberListReader::Member> hs300;
    if (!options.hs300.isEmpty()
        && !loadMembers(options.hs300, hs300,
                        {options.snapshot.isEmpty() ? nullptr : &current, options.previous.isEmpty() ? nullptr : &previous}))
        return exitUnreadable;

    CSingletonT<CUiResource>::instance()->setTheme(options.lightTheme ? CUiResource::ThemeLight : CUiResource::ThemeDark);

    // The simulated day runs on exchange time, whatever this PC's timezone.
    const QDateTime exchangeNow = UF::ExchangeTime::toExchange(QDateTime::currentDateTime());
    SimHost::Options hostOptions;
    hostOptions.seed = options.seed;
    hostOptions.speed = options.speed;
    hostOptions.start = options.at.isValid() ? UF::ExchangeTime::at(UF::CTradingCalendar::tradingDayOnOrBefore(exchangeNow.date()), options.at) : exchangeNow;
    if (!options.screenshot.isEmpty()) {
        // The picture shows the market --after simulated seconds on: the clock ends there (a still one
        // stands there from the start), whatever the speed and however long the panels take to fill.
        const QDateTime shown = hostOptions.start.addMSecs(qint64(std::llround(options.after * 1000)));
        if (options.speed == 0)
            hostOptions.start = shown;
        hostOptions.stop = shown;
    }
    SimHost host(hostOptions);
    describeSnapshot(options, host, current, previous);
    // Taken over by the host: the rows are not copied again.
    if (!options.snapshot.isEmpty())
        host.useCurrentSnapshot(std::move(current));
    if (!options.previous.isEmpty())
        host.usePreviousSnapshot(std::move(previous));
    if (options.snapshotDate.isValid())
        host.useSnapshotDate(options.snapshotDate);
    if (!history.empty())
        host.useHistory(std::move(history));
    describeCalendar(options.snapshotDate.isValid() ? options.snapshotDate : host.market().day()->date());
    if (!hs300.empty())
        host.useHs300Members(hs300);

    if (options.report != DemoOptions::NoReport)
        return DemoReport(host, options).run();
    if (!options.screenshot.isEmpty())
        return DemoScreenshot(host, options).run();

    if (!options.at.isValid() && exchangeNow.time() < openingCall && UF::CTradingCalendar::isTradingDay(exchangeNow.date()))
        std::fprintf(stderr, "widedata-demo: the simulated market opens at 9:30 exchange time; to watch a trading day now, "
                             "start it with --at HH:MM (and --speed N)\n");

    DemoWindow window(host.clock());
    if (!options.snapshot.isEmpty())
        window.showSnapshotFile(options.snapshot, options.snapshotDate);
    window.resize(options.size);
    window.show();
    window.dashboard()->request();
    return app.exec();
}
