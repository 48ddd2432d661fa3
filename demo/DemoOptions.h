#pragma once
// Command-line options of widedata-demo.
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>

struct DemoOptions
{
    enum ReportFormat { NoReport, ReportText, ReportJson };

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
    ReportFormat report = NoReport;
    bool reportStocks = false;    // --report-stocks: lists behind each bar and count
    bool help = false;

    // False with `error` set on a bad option.
    bool parse(const QStringList& args, QString& error);

    static QString usage();
    // Scans raw arguments before the application exists (platform choice).
    static bool wantsOffscreen(int argc, char** argv);
    static bool hasArgument(int argc, char** argv, const char* name);
};
