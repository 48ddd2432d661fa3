// SPDX-License-Identifier: MIT
#pragma once
// Command-line options of widedata-demo, read with QCommandLineParser before
// the application exists (so that a wrong option is named even without a
// display). Every value is checked: numbers finite and within their bounds,
// file names not empty.
#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>

struct DemoOptions
{
    enum ReportFormat { NoReport, ReportText, ReportJson };

    static constexpr double minSpeed = 1e-3;     // other than 0
    static constexpr double maxSpeed = 100000;
    static constexpr double maxAfterSeconds = 7 * 24 * 60 * 60;   // one week
    static constexpr double minDpr = 0.5;
    static constexpr double maxDpr = 4;
    static constexpr int minWidth = 200;
    static constexpr int minHeight = 150;
    static constexpr int maxSide = 10000;

    double speed = 1;
    QTime at;                     // invalid: real time of day
    std::uint64_t seed = 20240101;
    bool lightTheme = false;
    QSize size{1600, 900};
    double dpr = 1;
    QString screenshot;
    double after = 5;             // simulated seconds before the screenshot
    QString snapshot;
    QString previous;
    QStringList history;          // --history: closing files (or one folder) of the days before --snapshot
    QDate snapshotDate;           // --date: the trading date of --snapshot; invalid: not given
    QString hs300;                // --hs300: the "沪深300" members of the real files
    ReportFormat report = NoReport;
    bool reportStocks = false;    // the report also lists the stocks of each count
    QString log;                  // log file of the module's lines; "-" standard error
    bool help = false;
    bool version = false;

    // `args` as main() receives them, program name first. False with
    // `error` naming the option on a bad one.
    bool parse(const QStringList& args, QString& error);

    // Whether the run needs no window (report, picture, help or version).
    bool runsWithoutWindow() const;

    // Needs a QCoreApplication.
    static QString usage();
    static QString versionText();
    // Raw arguments as QStrings, before the application exists.
    static QStringList arguments(int argc, char** argv);
};
