// SPDX-License-Identifier: MIT
// wdv_bench: every benchmark case, ours against the peer in one process,
// printed as one table; the raw figures go to a JSON file.
//
//   wdv_bench [--quick] [--only 1,2,...] [--json FILE]
//
// Cases: 1 cross move, 2 full repaint, 3 statistics, 4 live-bar intake,
// 5 construction + first paint, 6 memory, 7 demo load, 8 feed silence.
#include "BenchHarness.h"
#include "ChartCases.h"
#include "PipelineCases.h"
#include "ProcessCases.h"
#include "StatsCases.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// Takes the text after the colon of the first "model name" line. Systems without /proc/cpuinfo, or
// without such a line in it, give "unknown".
QString cpuModel()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly)) {
        // Files under /proc report a size of zero, so the content is read in one go instead of by
        // size.
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
        }
    }
    return QStringLiteral("unknown");
}

// Goes to stderr, which keeps stdout for the results.
void progress(const char* what)
{
    std::fprintf(stderr, "wdv_bench: %s ...\n", what);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. A platform set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();

    int exitCode = 0;
    // Checked before the options are parsed, so a child process never goes on to run the cases
    // itself.
    if (Bench::runChild(args, exitCode)) {
        // std::_Exit() does not flush the stdio buffers, so without this the child's result line
        // could be lost.
        std::fflush(stdout);
        // A child leaves at once: its event queue may still be full.
        std::_Exit(exitCode);
    }

    const bool quick = args.contains(QStringLiteral("--quick"));
    QString jsonPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-results.json");
    QSet<int> only;
    // An option that takes a value consumes the next argument; as the last argument it is ignored,
    // like unknown ones. "--only 1,3" gives the set {1, 3}. Text that is no number becomes 0,
    // which matches no case but still makes the set non-empty.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--json") && i + 1 < args.size())
            jsonPath = args[++i];
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) {
            for (const QString& n : args[++i].split(QLatin1Char(',')))
                only.insert(n.toInt());
        } else if (args[i] == QLatin1String("--help")) {
            std::printf("usage: wdv_bench [--quick] [--only 1,2,...] [--json FILE]\n");
            return 0;
        }
    }
    // An empty set means no choice was made, so every case runs.
    auto wanted = [&only](int n) { return only.isEmpty() || only.contains(n); };

    QVector<Bench::Row> rows;
    if (wanted(1)) {
        progress("1 cross move");
        rows += Bench::runCrossMoveCases(quick);
    }
    if (wanted(2)) {
        progress("2 full repaint");
        rows += Bench::runFullRepaintCases(quick);
    }
    if (wanted(3)) {
        progress("3 statistics");
        rows += Bench::runStatsCases(quick);
    }
    if (wanted(4)) {
        progress("4 live-bar intake");
        rows += Bench::runIntakeCases(quick);
    }
    if (wanted(5)) {
        progress("5 construction + first paint");
        rows += Bench::runFirstPaintCase(quick);
    }
    if (wanted(6)) {
        progress("6 memory");
        // Case 6 has two parts, which are chosen together.
        rows += Bench::runMemoryCase(quick);
        rows += Bench::runPanelMemoryCase(quick);
    }
    if (wanted(7)) {
        progress("7 demo load (30 s)");
        rows += Bench::runDemoLoadCase(quick);
    }
    if (wanted(8)) {
        progress("8 feed silence");
        rows += Bench::runFeedCase(quick);
    }

    const QString machine = QStringLiteral("%1 logical CPUs, %2, %3")
                                .arg(QThread::idealThreadCount())
                                .arg(cpuModel(), QSysInfo::prettyProductName());
    std::printf("\nwdv_bench %s — %s — Qt %s, platform %s%s\n",
                qPrintable(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)), qPrintable(machine), qVersion(),
                qPrintable(QGuiApplication::platformName()), quick ? ", quick run" : "");
    // Printed before the file is opened, so a path that cannot be written costs the raw figures
    // but not the table.
    Bench::printTable(rows);

    QJsonArray list;
    for (const Bench::Row& r : rows)
        list.append(Bench::toJson(r));
    QJsonObject doc{{"machine", machine},
                    {"qt", QString::fromLatin1(qVersion())},
                    {"quick", quick},
                    {"when", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                    {"rows", list}};
    QFile out(jsonPath);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(QJsonDocument(doc).toJson());
        std::printf("\nraw figures: %s\n", qPrintable(QFileInfo(out).canonicalFilePath()));
    } else {
        std::fprintf(stderr, "wdv_bench: cannot write %s\n", qPrintable(jsonPath));
    }
    // Missed targets and a failed write of the JSON file do not change the exit code; a script has
    // to read the rows.
    return 0;
}
