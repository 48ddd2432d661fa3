#include "DemoOptions.h"

#include <cstring>

namespace {
bool takeValue(const QStringList& args, int& i, const QString& name, QString& value, QString& error)
{
    const QString arg = args[i];
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = QStringLiteral("%1 needs a value").arg(name);
        return false;
    }
    value = args[++i];
    return true;
}
bool matches(const QString& arg, const char* name)
{
    const QString n = QLatin1String(name);
    return arg == n || arg.startsWith(n + QLatin1Char('='));
}
} // namespace

bool DemoOptions::parse(const QStringList& args, QString& error)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args[i];
        QString value;
        bool ok = true;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
        } else if (matches(arg, "--speed")) {
            if (!takeValue(args, i, QStringLiteral("--speed"), value, error))
                return false;
            speed = value.toDouble(&ok);
            if (!ok || speed < 0) {
                error = QStringLiteral("--speed wants a number of simulated seconds per second, not \"%1\"").arg(value);
                return false;
            }
        } else if (matches(arg, "--at")) {
            if (!takeValue(args, i, QStringLiteral("--at"), value, error))
                return false;
            at = QTime::fromString(value, QStringLiteral("H:mm"));
            if (!at.isValid()) {
                error = QStringLiteral("--at wants a time of day HH:MM, not \"%1\"").arg(value);
                return false;
            }
        } else if (matches(arg, "--seed")) {
            if (!takeValue(args, i, QStringLiteral("--seed"), value, error))
                return false;
            seed = value.toULongLong(&ok);
            if (!ok) {
                error = QStringLiteral("--seed wants a whole number, not \"%1\"").arg(value);
                return false;
            }
        } else if (matches(arg, "--theme")) {
            if (!takeValue(args, i, QStringLiteral("--theme"), value, error))
                return false;
            if (value != QLatin1String("dark") && value != QLatin1String("light")) {
                error = QStringLiteral("--theme is dark or light, not \"%1\"").arg(value);
                return false;
            }
            lightTheme = value == QLatin1String("light");
        } else if (matches(arg, "--size")) {
            if (!takeValue(args, i, QStringLiteral("--size"), value, error))
                return false;
            const QStringList parts = value.split(QLatin1Char('x'));
            bool wOk = false, hOk = false;
            const int w = parts.value(0).toInt(&wOk), h = parts.value(1).toInt(&hOk);
            if (parts.size() != 2 || !wOk || !hOk || w < 200 || h < 150 || w > 10000 || h > 10000) {
                error = QStringLiteral("--size wants WIDTHxHEIGHT (at least 200x150), not \"%1\"").arg(value);
                return false;
            }
            size = QSize(w, h);
        } else if (matches(arg, "--dpr")) {
            if (!takeValue(args, i, QStringLiteral("--dpr"), value, error))
                return false;
            dpr = value.toDouble(&ok);
            if (!ok || dpr < 0.5 || dpr > 4) {
                error = QStringLiteral("--dpr wants a device pixel ratio between 0.5 and 4, not \"%1\"").arg(value);
                return false;
            }
        } else if (matches(arg, "--screenshot")) {
            if (!takeValue(args, i, QStringLiteral("--screenshot"), screenshot, error))
                return false;
        } else if (matches(arg, "--after")) {
            if (!takeValue(args, i, QStringLiteral("--after"), value, error))
                return false;
            after = value.toDouble(&ok);
            if (!ok || after < 0) {
                error = QStringLiteral("--after wants a number of seconds, not \"%1\"").arg(value);
                return false;
            }
        } else if (matches(arg, "--snapshot")) {
            if (!takeValue(args, i, QStringLiteral("--snapshot"), snapshot, error))
                return false;
        } else if (matches(arg, "--previous")) {
            if (!takeValue(args, i, QStringLiteral("--previous"), previous, error))
                return false;
        } else if (arg == QLatin1String("--report-stocks")) {
            reportStocks = true;
        } else if (matches(arg, "--report")) {
            // The format is optional: "--report", "--report json", "--report=text".
            value = QStringLiteral("text");
            if (arg.startsWith(QLatin1String("--report=")))
                value = arg.mid(int(std::strlen("--report=")));
            else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1Char('-')))
                value = args[++i];
            if (value != QLatin1String("text") && value != QLatin1String("json")) {
                error = QStringLiteral("--report is text or json, not \"%1\"").arg(value);
                return false;
            }
            report = value == QLatin1String("json") ? ReportJson : ReportText;
        } else {
            error = QStringLiteral("unknown option \"%1\"").arg(arg);
            return false;
        }
    }
    return true;
}

QString DemoOptions::usage()
{
    return QStringLiteral(
        "usage: widedata-demo [options]\n"
        "The market-breadth dashboard on a simulated market.\n"
        "\n"
        "  --speed N          N simulated seconds per real second (default 1)\n"
        "  --at HH:MM         start the simulated day at this time (default: now)\n"
        "  --seed N           market seed (default 20240101)\n"
        "  --theme dark|light colour theme; Ctrl+T or the Theme menu switches it live\n"
        "  --size WxH         window size (default 1600x900)\n"
        "  --dpr N            device pixel ratio of the screenshot (default 1)\n"
        "  --screenshot FILE  render offscreen, write FILE (PNG) and exit\n"
        "  --after SECONDS    simulated seconds of activity before the screenshot (default 5)\n"
        "  --snapshot FILE    whole-market quote from a CSV file\n"
        "                     (header code,market,name,pre_close,close,suspended)\n"
        "  --previous FILE    previous-day snapshot from such a CSV file\n"
        "  --report [text|json]  print the rise/fall statistics of both days and exit\n"
        "  --report-stocks    with --report json: the stocks behind each bar and count\n"
        "  --help             this text\n"
        "\n"
        "Without a display, use --screenshot FILE or --report.\n");
}

bool DemoOptions::hasArgument(int argc, char** argv, const char* name)
{
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0 && (argv[i][n] == '\0' || argv[i][n] == '='))
            return true;
    }
    return false;
}

bool DemoOptions::wantsOffscreen(int argc, char** argv)
{
    return hasArgument(argc, argv, "--report") || hasArgument(argc, argv, "--screenshot")
        || hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h");
}
