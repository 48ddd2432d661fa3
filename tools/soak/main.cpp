// SPDX-License-Identifier: MIT
// wdv-soak: the dashboard on the simulated host for days at high speed, offscreen, with the
// mouse moving (see SoakRun). By default from a Tuesday 9:25 to the Thursday 17:30 after it:
// three closes and two rollovers. Prints the checks and a summary; exit 0 when all passed.
#include "SoakRun.h"

#include "SimHost.h"

#include "dashboard/CWideDataView.h"

#include "ExchangeTime.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {
// Turns the command line into options for the host and for the run, shows the dashboard on the
// simulated host and lets SoakRun drive it. Its result becomes the exit code, while option values
// rejected here return 2 before a host exists. Start and end are both placed in exchange time, so
// they can be compared and do not shift with the PC's timezone.
constexpr int tuesday = 2;
constexpr int daysToThursday = 2;
const QTime defaultStart(9, 25);
const QTime defaultEnd(17, 30);
const QSize dashboardSize(1600, 900);

QDate lastTuesday()
{
    // Starts a week back and moves forward at most six days, so the result is always before today.
    // On a Wednesday it is yesterday; on a Tuesday it is the one a week ago.
    QDate day = UF::ExchangeTime::today().addDays(-7);
    while (day.dayOfWeek() != tuesday)
        day = day.addDays(1);
    return day;
}

QDateTime exchangeTime(const QString& text)
{
    const QDateTime wall = QDateTime::fromString(text, Qt::ISODate);
    // Only the date and time of day are taken over, so a UTC offset in the text has no effect.
    // Text that does not parse gives an invalid time, which main() rejects.
    return wall.isValid() ? UF::ExchangeTime::at(wall.date(), wall.time()) : QDateTime();
}
} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Soak run of the dashboard on the simulated host."));
    parser.addHelpOption();
    const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("Simulated seconds per real second."), QStringLiteral("N"), QStringLiteral("600"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the simulated market."), QStringLiteral("N"), QStringLiteral("20240101"));
    const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Simulated start, yyyy-MM-ddTHH:mm (default: a Tuesday 09:25)."), QStringLiteral("TIME"));
    const QCommandLineOption end(QStringLiteral("end"), QStringLiteral("Simulated end (default: the Thursday after the start, 17:30)."), QStringLiteral("TIME"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Memory samples file."), QStringLiteral("FILE"), QStringLiteral("soak-memory.csv"));
    const QCommandLineOption flat(QStringLiteral("flat-mib"), QStringLiteral("Allowed resident spread from the first checked close on."), QStringLiteral("MIB"), QStringLiteral("5"));
    const QCommandLineOption rollover(QStringLiteral("rollover-mib"), QStringLiteral("Allowed growth from the close after the second rollover on."),
                                      QStringLiteral("MIB"), QStringLiteral("2"));
    parser.addOptions({speed, seed, start, end, csv, flat, rollover});
    parser.process(app);

    SimHost::Options hostOptions;
    bool ok = true;
    hostOptions.speed = parser.value(speed).toDouble(&ok);
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected as
    // well.
    if (!ok || !(hostOptions.speed >= 1 && hostOptions.speed <= 100000)) {
        std::fprintf(stderr, "wdv-soak: --speed must be a number from 1 to 100000\n");
        return 2;
    }
    hostOptions.seed = parser.value(seed).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "wdv-soak: --seed must be a whole number\n");
        return 2;
    }
    // Times given and defaults are exchange times, whatever this PC's timezone.
    hostOptions.start = parser.isSet(start) ? exchangeTime(parser.value(start)) : UF::ExchangeTime::at(lastTuesday(), defaultStart);
    SoakRun::Options runOptions;
    // The default end counts from the start date, given or not: a Tuesday start ends on Thursday.
    runOptions.end = parser.isSet(end) ? exchangeTime(parser.value(end))
                                       : UF::ExchangeTime::at(hostOptions.start.date().addDays(daysToThursday), defaultEnd);
    runOptions.memoryCsv = parser.value(csv);
    runOptions.flatLimitMiB = parser.value(flat).toDouble(&ok);
    bool rolloverOk = false;
    runOptions.rolloverLimitMiB = parser.value(rollover).toDouble(&rolloverOk);
    ok = ok && rolloverOk;
    if (!hostOptions.start.isValid() || !runOptions.end.isValid() || runOptions.end <= hostOptions.start || !ok) {
        std::fprintf(stderr, "wdv-soak: --start and --end must be times yyyy-MM-ddTHH:mm, the end after the start; "
                             "--flat-mib and --rollover-mib numbers\n");
        return 2;
    }
    std::printf("soak: %s to %s simulated at speed %g, seed %llu, TZ=%s\n", qPrintable(hostOptions.start.toString(Qt::ISODate)),
                qPrintable(runOptions.end.toString(Qt::ISODate)), hostOptions.speed,
                static_cast<unsigned long long>(hostOptions.seed), qgetenv("TZ").isEmpty() ? "(unset)" : qgetenv("TZ").constData());
    // Flushed so that the settings show up at once even when the output goes to a file or pipe.
    std::fflush(stdout);

    // The host outlives the dashboard.
    SimHost host(hostOptions);
    // Declared outside the block, at whose end the run is destroyed first and then the dashboard
    // it refers to, both while the host still exists.
    int result = 0;
    {
        QV::CWideDataView dashboard;
        dashboard.resize(dashboardSize);
        dashboard.show();
        dashboard.request();
        SoakRun soak(host, dashboard, runOptions);
        result = soak.run();
    }
    return result;
}
