// widedata-demo: the dashboard on the simulated host.
//
// Order: pick the platform (offscreen for --report/--screenshot without a
// display), create the application, parse the options, create the simulated
// host (it must outlive every dashboard), load the snapshot files, then run
// the report, the screenshot or the window.
#include "DemoOptions.h"
#include "DemoReport.h"
#include "DemoScreenshot.h"
#include "DemoWindow.h"

#include "SimHost.h"
#include "SimSnapshotCsvReader.h"

#include "dashboard/CWideDataView.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int exitUsage = 2;
constexpr int exitUnreadable = 2;
constexpr int exitNoDisplay = 1;

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
bool platformGiven(int argc, char** argv)
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || DemoOptions::hasArgument(argc, argv, "-platform");
}
QDate lastWeekday(QDate day)
{
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}
bool loadSnapshot(const QString& path, std::vector<SimSnapshotRow>& rows)
{
    SimSnapshotCsvReader reader;
    if (reader.read(path, rows))
        return true;
    std::fprintf(stderr, "widedata-demo: %s\n", qPrintable(reader.errorText()));
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    const bool offscreenWanted = DemoOptions::wantsOffscreen(argc, argv);
    if (!platformGiven(argc, argv) && !hasDisplay()) {
        if (!offscreenWanted) {
            std::fprintf(stderr,
                         "widedata-demo: no display (DISPLAY is not set), so no window can open.\n"
                         "To get a picture of the dashboard instead, run for example:\n"
                         "  widedata-demo --screenshot out.png --after 5 --at 14:30\n"
                         "or print the rise/fall statistics with --report [text|json].\n");
            return exitNoDisplay;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    DemoOptions options;
    QString error;
    if (!options.parse(app.arguments(), error)) {
        std::fprintf(stderr, "widedata-demo: %s\n\n%s", qPrintable(error), qPrintable(DemoOptions::usage()));
        return exitUsage;
    }
    if (options.help) {
        std::printf("%s", qPrintable(DemoOptions::usage()));
        return 0;
    }

    std::vector<SimSnapshotRow> current, previous;
    if (!options.snapshot.isEmpty() && !loadSnapshot(options.snapshot, current))
        return exitUnreadable;
    if (!options.previous.isEmpty() && !loadSnapshot(options.previous, previous))
        return exitUnreadable;

    CSingletonT<CUiResource>::instance()->setTheme(options.lightTheme ? CUiResource::ThemeLight : CUiResource::ThemeDark);

    SimHost::Options hostOptions;
    hostOptions.seed = options.seed;
    hostOptions.speed = options.speed;
    hostOptions.start = options.at.isValid() ? QDateTime(lastWeekday(QDate::currentDate()), options.at)
                                             : QDateTime::currentDateTime();
    SimHost host(hostOptions);
    if (!options.snapshot.isEmpty())
        host.useCurrentSnapshot(current);
    if (!options.previous.isEmpty())
        host.usePreviousSnapshot(previous);

    if (options.report != DemoOptions::NoReport)
        return DemoReport(host, options).run();
    if (!options.screenshot.isEmpty())
        return DemoScreenshot(host, options).run();

    if (!options.at.isValid() && QTime::currentTime() < QTime(9, 25) && QDate::currentDate().dayOfWeek() <= 5)
        std::fprintf(stderr, "widedata-demo: the simulated market opens at 9:30; to watch a trading day now, "
                             "start it with --at HH:MM (and --speed N)\n");

    DemoWindow window;
    window.resize(options.size);
    window.show();
    window.dashboard()->request();
    return app.exec();
}
