// SPDX-License-Identifier: MIT
#include "DemoOptions.h"

#include "CTradingCalendar.h"
#include "ExchangeTime.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cmath>

#ifndef WDV_DEMO_VERSION
// A definition from the build must be a quoted string too, because versionText() puts it inside
// QStringLiteral.
#define WDV_DEMO_VERSION "unknown"
#endif

namespace {
const QString programName = QStringLiteral("widedata-demo");
// The first session of the Shanghai exchange: no snapshot is older.
const QDate firstSession(1990, 12, 19);

// Options of Qt's own (QGuiApplication) that the application reads from the
// same arguments; accepted here so that they reach it.
const char* const qtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                                      "geometry", "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                      "stylesheet", "session"};
// These take no value, so they are registered apart from the list above; a value name would make
// the parser swallow the next argument.
const char* const qtFlagOptions[] = {"reverse", "widgetcount"};

// Holds the Qt parser together with a named handle for each option that parse() asks about.
// Members are initialised in the order they are declared, so parser must stay first: the help and
// version initialisers already call into it.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    // The ranges in these help texts are typed out, while parse() checks against constants such as
    // maxSpeed. A changed limit has to be changed in both places.
    QCommandLineOption speed{QStringLiteral("speed"), QStringLiteral("N simulated seconds per real second, 0 to 100000 (default 1)."), QStringLiteral("N")};
    QCommandLineOption at{QStringLiteral("at"), QStringLiteral("Start the simulated trading day at this exchange time (default: now)."), QStringLiteral("HH:MM")};
    QCommandLineOption seed{QStringLiteral("seed"), QStringLiteral("Seed of the simulated market (default 20240101)."), QStringLiteral("N")};
    QCommandLineOption theme{QStringLiteral("theme"), QStringLiteral("Colour theme; Ctrl+T or the theme menu switches it live."), QStringLiteral("dark|light")};
    QCommandLineOption size{QStringLiteral("size"), QStringLiteral("Window or picture size, 200x150 to 10000x10000 (default 1600x900)."), QStringLiteral("WxH")};
    QCommandLineOption dpr{QStringLiteral("dpr"), QStringLiteral("Device pixel ratio of the picture, 0.5 to 4 (default 1)."), QStringLiteral("N")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"), QStringLiteral("Render offscreen, write FILE (PNG) and exit."), QStringLiteral("FILE")};
    QCommandLineOption after{QStringLiteral("after"), QStringLiteral("Simulated seconds of activity before the picture, up to one week (default 5)."), QStringLiteral("S")};
    QCommandLineOption snapshot{QStringLiteral("snapshot"), QStringLiteral("Today's whole-market quote from a CSV file."), QStringLiteral("FILE")};
    QCommandLineOption previous{QStringLiteral("previous"), QStringLiteral("The previous day's snapshot from a CSV file."), QStringLiteral("FILE")};
    QCommandLineOption date{QStringLiteral("date"), QStringLiteral("The trading date of the --snapshot file (default: the simulated day)."), QStringLiteral("yyyy-MM-dd")};
    QCommandLineOption history{QStringLiteral("history"), QStringLiteral("The closing files of the trading days before --snapshot: a folder of them, or a file (repeat for several)."), QStringLiteral("DIR|FILE")};
    QCommandLineOption hs300{QStringLiteral("hs300"), QStringLiteral("The 沪深300 members of the snapshot files, one code a line (600519 or 600519.SH)."), QStringLiteral("FILE")};
    // The value name makes a value compulsory for Qt; withReportFormat() supplies "text" where the
    // user left it out.
    QCommandLineOption report{QStringLiteral("report"), QStringLiteral("Print the rise/fall statistics of both days and exit (format text when left out)."), QStringLiteral("text|json")};
    QCommandLineOption reportStocks{QStringLiteral("report-stocks"), QStringLiteral("With --report: also list the stocks of each count.")};
    QCommandLineOption log{QStringLiteral("log"), QStringLiteral("Write the module's log lines to FILE (- for standard error)."), QStringLiteral("FILE")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("The market-breadth dashboard on a simulated market.\n"
                                                        "Without a display, use --screenshot FILE or --report."));
        // Qt's own options are commonly written with one dash. In this mode "-platform offscreen"
        // is read like "--platform offscreen" and not as a cluster of one-letter options.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        all = {help, version, speed, at, seed, theme, size, dpr, screenshot, after, snapshot, previous, history, date, hs300, report, reportStocks, log};
        // addHelpOption() and addVersionOption() have registered the first two entries already,
        // and Qt refuses a name registered twice. Help and version must therefore stay at the head
        // of the list.
        parser.addOptions(all.mid(2));
        for (const char* name : qtValueOptions) {
            // The value name tells the parser to take the next argument along. Without it,
            // "offscreen" in "--platform offscreen" would count as a positional argument and
            // parse() would reject it.
            QCommandLineOption qt(QString::fromLatin1(name), QString(), QStringLiteral("value"));
            qt.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(qt);
            all.append(qt);
        }
        for (const char* name : qtFlagOptions) {
            QCommandLineOption qt(QString::fromLatin1(name));
            qt.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(qt);
            all.append(qt);
        }
    }

    // Every option the parser knows, to map a name given to its option.
    QList<QCommandLineOption> all;
};

// Builds a Parser just for its text, so it works without a preceding parse().
QString helpText()
{
    Parser p;
    QString text = p.parser.helpText();
    // Qt prints this placeholder when no application object exists to supply the program's name.
    text.replace(QStringLiteral("<executable_name>"), programName);
    return text;
}

// "--report" takes its format only when one follows: "--report", "--report json", "--report=text".
QStringList withReportFormat(const QStringList& args)
{
    QStringList out = args;
    // Index 0 is the program name. An argument starting with a dash is the next option and not a
    // format: "--report --report-stocks" becomes "--report=text --report-stocks". In "--report
    // json" the format is stepped over unchanged, and a wrong word such as "--report xml" is left
    // for parse() to refuse.
    for (int i = 1; i < out.size(); ++i) {
        if (out[i] != QLatin1String("--report"))
            continue;
        if (i + 1 >= out.size() || out[i + 1].startsWith(QLatin1Char('-')))
            out[i] = QStringLiteral("--report=text");
        else
            ++i;
    }
    return out;
}

// Reads a number within low and high, both ends included. The result is written on success only,
// so a caller's default survives a refused value.
bool number(const QString& value, double low, double high, double& result)
{
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    // Written so that NaN fails the bounds.
    if (!ok || !std::isfinite(v) || !(v >= low && v <= high))
        return false;
    result = v;
    return true;
}

// Each option once: of two values one would silently win. Aliases (-h, --help) count as one option.
bool eachOnce(const QCommandLineParser& parser, const QList<QCommandLineOption>& options, QString& error)
{
    QStringList seen;
    // optionNames() holds one entry for each time an option was given, under the name the user
    // typed, so repeats can be counted here.
    for (const QString& name : parser.optionNames()) {
        QString option = name;
        for (const QCommandLineOption& o : options) {
            if (o.names().contains(name)) {
                // The last name stands for all aliases. Given "-h --help", both names turn into
                // "help" and the second is reported as a repeat. A name found in no option, such
                // as "help-all", stands for itself.
                option = o.names().last();
                break;
            }
        }
        // The one option that may be given more than once.
        if (seen.contains(option) && option != QLatin1String("history")) {
            error = QStringLiteral("--%1 is given more than once").arg(option);
            return false;
        }
        seen.append(option);
    }
    return true;
}

// Where a path leads: a symbolic link followed, the folder made canonical, for a file that need not exist yet.
QString placeOf(const QString& path)
{
    QFileInfo info(path);
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    // canonicalPath() is empty for a folder that does not exist; the absolute path then has to do.
    // With the current folder /x/demo, both "out.png" and "../demo/out.png" give
    // "/x/demo/out.png".
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// Whether two paths name one file: compared as files (a symbolic or hard link to it is it), not as strings.
bool sameFile(const QString& a, const QString& b)
{
    // stat() follows symbolic links, and device plus inode identify a file under any of its names.
    // If just one path exists they cannot be the same file; if neither does, there is no inode to
    // compare and placeOf() decides.
    struct stat sa, sb;
    const bool aExists = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool bExists = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (aExists && bExists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return !aExists && !bExists && placeOf(a) == placeOf(b);
}

// One file named on the command line, as distinctFiles() compares them. The option is its name
// without dashes, a pointer to a string literal that is not owned; an empty path means the option
// was not given; written marks an output.
struct FileJob
{
    const char* option;
    QString path;
    bool written;
};

// An output that names an input, or two outputs one file: the later would overwrite or append
// to the earlier. Found before anything is opened for writing.
bool distinctFiles(const QList<FileJob>& jobs, QString& error)
{
    // Starting j after i compares each pair once and never a job with itself.
    for (int i = 0; i < jobs.size(); ++i) {
        for (int j = i + 1; j < jobs.size(); ++j) {
            const FileJob& a = jobs[i];
            const FileJob& b = jobs[j];
            // Two inputs may share a file, since reading it twice does no harm; at least one of
            // the pair has to be an output to clash.
            if (a.path.isEmpty() || b.path.isEmpty() || (!a.written && !b.written) || !sameFile(a.path, b.path))
                continue;
            // All five texts go into one arg() call, so a "%1" inside a path is not taken for a
            // placeholder, as it would be with chained calls.
            error = QStringLiteral("--%1 %2 and --%3 %4 name the same file: %5")
                        .arg(QLatin1String(a.option), a.path, QLatin1String(b.option), b.path,
                             a.written && b.written ? QStringLiteral("one output would overwrite the other")
                                                    : QStringLiteral("an input file would be written to"));
            return false;
        }
    }
    return true;
}

// An option that was not given is no error and leaves the result as it was. An empty value, as in
// "--log=", is refused here because the later checks read an empty path as "not given".
bool fileName(const QCommandLineParser& parser, const QCommandLineOption& option, QString& result, QString& error)
{
    if (!parser.isSet(option))
        return true;
    result = parser.value(option);
    if (result.isEmpty()) {
        error = QStringLiteral("--%1 needs a file name, not an empty value").arg(option.names().first());
        return false;
    }
    return true;
}
} // namespace

// Checks run from the outside in: syntax, repeats, each value, clashes between files, then options
// that need one another. The first failure sets the error and returns false, with the fields read
// so far already changed. Most fields are assigned only when their option is given, so their
// earlier values act as defaults and parsing should start from a fresh object.
bool DemoOptions::parse(const QStringList& rawArgs, QString& error)
{
    Parser p;
    QCommandLineParser& parser = p.parser;
    QStringList args = withReportFormat(rawArgs);
    // Qt expects the program name as the first entry and does not parse an empty list.
    if (args.isEmpty())
        args << programName;
    // parse() only reports, whereas QCommandLineParser::process() would print and exit the program
    // by itself. Help and version thus become plain flags for the caller to act on.
    if (!parser.parse(args)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            // Qt gives the name without its dashes, so they are put back by length: "x" is shown
            // as "-x" and "sped" as "--sped". Other errors, such as a missing value, come with
            // Qt's own text.
            error = QStringLiteral("unknown option \"%1%2\"").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
        } else {
            error = parser.errorText();
        }
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument \"%1\" (every value follows its option)").arg(parser.positionalArguments().first());
        return false;
    }
    // This comes before any value is read, since value() would quietly return the last of several.
    if (!eachOnce(parser, p.all, error))
        return false;
    // "help-all" is no alias of p.help, so it is asked for by name. A help request does not skip
    // the checks below: "--help --speed x" still fails.
    help = parser.isSet(p.help) || parser.isSet(QStringLiteral("help-all"));
    version = parser.isSet(p.version);

    // Below the least speed a wait for --after would outlast any run; 0 stands still.
    if (parser.isSet(p.speed) && (!number(parser.value(p.speed), 0, maxSpeed, speed) || (speed != 0 && speed < minSpeed))) {
        error = QStringLiteral("--speed wants 0 or a number of simulated seconds per second from %1 to %2, not \"%3\"")
                    .arg(minSpeed).arg(maxSpeed).arg(parser.value(p.speed));
        return false;
    }
    if (parser.isSet(p.at)) {
        // The single H also admits an hour of one digit, so "9:30" works like "09:30".
        at = QTime::fromString(parser.value(p.at).trimmed(), QStringLiteral("H:mm"));
        if (!at.isValid()) {
            error = QStringLiteral("--at wants a time of day HH:MM, not \"%1\"").arg(parser.value(p.at));
            return false;
        }
    }
    if (parser.isSet(p.seed)) {
        bool ok = false;
        // A minus sign, a fraction or an empty value makes the conversion fail, and ok tells that
        // apart from a real seed of 0.
        seed = parser.value(p.seed).trimmed().toULongLong(&ok);
        if (!ok) {
            error = QStringLiteral("--seed wants a whole number of zero or more, not \"%1\"").arg(parser.value(p.seed));
            return false;
        }
    }
    if (parser.isSet(p.theme)) {
        const QString value = parser.value(p.theme);
        if (value != QLatin1String("dark") && value != QLatin1String("light")) {
            error = QStringLiteral("--theme is dark or light, not \"%1\"").arg(value);
            return false;
        }
        lightTheme = value == QLatin1String("light");
    }
    if (parser.isSet(p.size)) {
        const QString value = parser.value(p.size);
        const QStringList parts = value.split(QLatin1Char('x'));
        bool wOk = false, hOk = false;
        // value() yields an empty string for a part that is missing, so "800" fails as a number
        // instead of indexing past the end. The count is tested as well because "800x600x2" has
        // two good leading parts.
        const int w = parts.value(0).toInt(&wOk), h = parts.value(1).toInt(&hOk);
        if (parts.size() != 2 || !wOk || !hOk || w < minWidth || h < minHeight || w > maxSide || h > maxSide) {
            error = QStringLiteral("--size wants WIDTHxHEIGHT from %1x%2 to %3x%3, not \"%4\"")
                        .arg(minWidth).arg(minHeight).arg(maxSide).arg(value);
            return false;
        }
        size = QSize(w, h);
    }
    if (parser.isSet(p.dpr) && !number(parser.value(p.dpr), minDpr, maxDpr, dpr)) {
        error = QStringLiteral("--dpr wants a device pixel ratio from %1 to %2, not \"%3\"").arg(minDpr).arg(maxDpr).arg(parser.value(p.dpr));
        return false;
    }
    if (parser.isSet(p.after) && !number(parser.value(p.after), 0, maxAfterSeconds, after)) {
        error = QStringLiteral("--after wants a number of simulated seconds from 0 to %1 (one week), not \"%2\"")
                    .arg(maxAfterSeconds).arg(parser.value(p.after));
        return false;
    }
    // The chain stops at the first failure, which keeps that option's message in error. History is
    // handled separately below because it may hold several names.
    if (!fileName(parser, p.screenshot, screenshot, error) || !fileName(parser, p.snapshot, snapshot, error)
        || !fileName(parser, p.previous, previous, error) || !fileName(parser, p.log, log, error)
        || !fileName(parser, p.hs300, hs300, error))
        return false;
    // A log written into a pipe without a reader would block for ever, into a device nowhere.
    if (!log.isEmpty() && log != QLatin1String("-") && QFileInfo::exists(log) && !QFileInfo(log).isFile()) {
        error = QStringLiteral("--log %1 is not a regular file (a device, pipe or folder): give a file, or - for standard error").arg(log);
        return false;
    }
    if (parser.isSet(p.history)) {
        history = parser.values(p.history);
        // A null QString equals an empty one, so this finds a "--history=" anywhere among the
        // repeated values.
        if (history.contains(QString())) {
            error = QStringLiteral("--history needs a folder or file name, not an empty value");
            return false;
        }
    }
    // The option texts reappear in the error message and must match the real option names. A log
    // of "-" is standard error and not a file, so it enters as an empty path, which
    // distinctFiles() skips.
    QList<FileJob> jobs{{"snapshot", snapshot, false},
                        {"previous", previous, false},
                        {"hs300", hs300, false},
                        {"log", log == QLatin1String("-") ? QString() : log, true},
                        {"screenshot", screenshot, true}};
    for (const QString& path : history)
        jobs.append({"history", path, false});
    if (!distinctFiles(jobs, error))
        return false;
    if (parser.isSet(p.date)) {
        const QString value = parser.value(p.date);
        snapshotDate = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd"));
        const QDate latest = UF::ExchangeTime::toExchange(QDateTime::currentDateTime()).date().addYears(1);
        // Validity is tested first, so the calendar is never asked about an invalid date. Both
        // limits are themselves allowed as far as they are trading days.
        if (!snapshotDate.isValid() || !UF::CTradingCalendar::isTradingDay(snapshotDate) || snapshotDate < firstSession || snapshotDate > latest) {
            error = QStringLiteral("--date wants the trading date yyyy-MM-dd of the --snapshot file, a trading day from %1 (the first "
                                   "session of the Shanghai exchange) to %2 (a year from today), not \"%3\"")
                        .arg(firstSession.toString(Qt::ISODate), latest.toString(Qt::ISODate), value);
            return false;
        }
        // The date itself is judged first, so a mistyped one is reported before the missing
        // snapshot.
        if (snapshot.isEmpty()) {
            error = QStringLiteral("--date gives the trading date of a --snapshot file; give --snapshot FILE too");
            return false;
        }
    }
    if (!history.isEmpty()) {
        if (snapshot.isEmpty()) {
            error = QStringLiteral("--history gives the days before a --snapshot file; give --snapshot FILE too");
            return false;
        }
    }
    // Either file will do, unlike --date and --history, which are tied to the snapshot alone.
    if (!hs300.isEmpty() && snapshot.isEmpty() && previous.isEmpty()) {
        error = QStringLiteral("--hs300 gives the 沪深300 members of a real file; give --snapshot or --previous FILE too");
        return false;
    }
    if (parser.isSet(p.report)) {
        const QString value = parser.value(p.report);
        // A bare "--report" arrives here as "text" through withReportFormat(); an empty
        // "--report=" is refused.
        if (value != QLatin1String("text") && value != QLatin1String("json")) {
            error = QStringLiteral("--report is text or json, not \"%1\"").arg(value);
            return false;
        }
        report = value == QLatin1String("json") ? ReportJson : ReportText;
    }
    reportStocks = parser.isSet(p.reportStocks);
    // Checked after the format above is stored, because the report field shows whether a report
    // was asked for.
    if (reportStocks && report == NoReport) {
        error = QStringLiteral("--report-stocks lists the stocks of the report: give it with --report");
        return false;
    }
    return true;
}

// Meaningful after parse() has filled the fields. Any one of the four is enough, and a new option
// that ends without a window has to be added here.
bool DemoOptions::runsWithoutWindow() const
{
    return help || version || report != NoReport || !screenshot.isEmpty();
}

QString DemoOptions::usage()
{
    return helpText()
        + QStringLiteral("\nSnapshot files: the header code,market,name,pre_close,close,suspended, or akshare's\n"
                         "whole-market spot quote (代码,名称,最新价,...,昨收,...,成交量,...), columns in any order;\n"
                         "optional open,high,low,volume,amount (今开,最高,最低,成交量,成交额) give 炸板 and 封板率.\n");
}

QString DemoOptions::versionText()
{
    return QStringLiteral("%1 %2\n").arg(programName, QStringLiteral(WDV_DEMO_VERSION));
}

// Keeps the program name at index 0, where withReportFormat() and Qt's parser expect it. The bytes
// are decoded by the locale, and no application object is needed yet.
QStringList DemoOptions::arguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}
