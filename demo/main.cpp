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

#include "SimHost.h"
#include "SimSnapshotCsvReader.h"

#include "CWideDataView.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "ExchangeTime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int exitUsage = 2;
constexpr int exitUnreadable = 2;
constexpr int exitNoDisplay = 1;
constexpr int lastWeekday = 5;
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
QDate lastTradingWeekday(QDate day)
{
    while (day.dayOfWeek() > lastWeekday)
        day = day.addDays(-1);
    return day;
}
bool loadSnapshot(const char* option, const QString& path, std::vector<SimSnapshotRow>& rows)
{
    SimSnapshotCsvReader reader;
    if (reader.read(path, rows))
        return true;
    std::fprintf(stderr, "widedata-demo: %s: %s\n", option, qPrintable(reader.errorText()));
    return false;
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
        return 0;
    }
    if (options.version) {
        std::printf("%s", qPrintable(DemoOptions::versionText()));
        return 0;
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

    CSingletonT<CUiResource>::instance()->setTheme(options.lightTheme ? CUiResource::ThemeLight : CUiResource::ThemeDark);

    // The simulated day runs on exchange time, whatever this PC's timezone.
    const QDateTime exchangeNow = ExchangeTime::toExchange(QDateTime::currentDateTime());
    SimHost::Options hostOptions;
    hostOptions.seed = options.seed;
    hostOptions.speed = options.speed;
    hostOptions.start = options.at.isValid() ? ExchangeTime::at(lastTradingWeekday(exchangeNow.date()), options.at) : exchangeNow;
    SimHost host(hostOptions);
    if (!options.snapshot.isEmpty())
        host.useCurrentSnapshot(current);
    if (!options.previous.isEmpty())
        host.usePreviousSnapshot(previous);

    if (options.report != DemoOptions::NoReport)
        return DemoReport(host, options).run();
    if (!options.screenshot.isEmpty())
        return DemoScreenshot(host, options).run();

    if (!options.at.isValid() && exchangeNow.time() < openingCall && exchangeNow.date().dayOfWeek() <= lastWeekday)
        std::fprintf(stderr, "widedata-demo: the simulated market opens at 9:30 exchange time; to watch a trading day now, "
                             "start it with --at HH:MM (and --speed N)\n");

    DemoWindow window(host.clock());
    window.resize(options.size);
    window.show();
    window.dashboard()->request();
    return app.exec();
}
