// SPDX-License-Identifier: MIT
#include "ProcessCases.h"

#include "PipelineCases.h"

#include "SimHost.h"

#include "dashboard/CWideDataView.h"
#include "panel/CWideDataViewItemWidget.h"

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace Bench {

namespace {
// A child marks its result line with this prefix and the parent searches for it, so both sides
// must use the same text.
const char* const resultPrefix = "WDV_BENCH_RESULT ";
const QSize dashboardSize(1600, 900);
constexpr double firstPaintTargetMs = 50;
constexpr double memoryTargetMiB = 40;
constexpr double sweptMemoryTargetMiB = 30;
constexpr double sweepGrowthTargetMiB = 2;
constexpr int sweepPasses = 2;
constexpr int awayMs = 300;             // past the panels' quiet time after the pointer left
constexpr double panelMemoryTargetMiB = 1.0;
constexpr double loadTargetPercent = 10;
constexpr int fillWaitMs = 3000;        // the simulated histories of all panels arrive
constexpr int userPaceMs = 16;          // 60 Hz
constexpr double demoSpeed = 60;

// Qt numbers the days from Monday as 1 to Sunday as 7, so Saturday and Sunday both step back to
// Friday. Public holidays are not considered.
QDate lastWeekday(QDate day)
{
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

SimHost::Options hostAt(const QTime& time, double speed)
{
    SimHost::Options options;
    options.start = QDateTime(lastWeekday(QDate::currentDate()), time);
    options.speed = speed;
    return options;
}

// Waits inside a local event loop, so timers, deliveries and paints go on meanwhile, which a plain
// sleep would prevent.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Reads the resident set from Linux's process status, where it is given in kB: 51200 kB gives 50
// MiB. The result is 0 if the file cannot be opened or has no such line.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

class FirstPaintWatch : public QObject
{
public:
    bool painted = false;
    int paints = 0;

protected:
    // A filter sees the event before the widget does, so the flag is set before the painting
    // itself. Returning false lets the event go on to the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            ++paints;
        }
        return false;
    }
};

// The compact form keeps the object on one line, which the parent relies on because it reads the
// output line by line.
void printResult(const QJsonObject& result)
{
    std::printf("%s%s\n", resultPrefix, QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// --- children -------------------------------------------------------------

// From the constructor to the end of the first paint of the shown dashboard.
int childFirstPaint()
{
    // The host exists before the clock starts, so its construction is not part of the figure.
    SimHost host(hostAt(QTime(14, 30), 1));
    FirstPaintWatch watch;
    const double t0 = wallNs();
    QV::CWideDataView dashboard;
    // The filter goes in before the dashboard is shown, so the first paint cannot slip past it.
    dashboard.installEventFilter(&watch);
    dashboard.resize(dashboardSize);
    dashboard.show();
    while (!watch.painted)
        QCoreApplication::processEvents();
    // The flag rises at the start of the paint event, but control returns here after the event has
    // been handled, so the time covers the complete paint.
    const double t1 = wallNs();
    printResult(QJsonObject{{"ms", (t1 - t0) / 1e6}});
    return 0;
}

// One pass of the pointer over every panel, as a user reads values: across
// each panel one pixel a move (left to right, then back on the next pass),
// at heights that differ from move to move and pass to pass, each move
// painted before the next. The first pass shows the cross by a double-click.
void sweepEveryPanel(QWidget* dashboard, int pass)
{
    for (QWidget* child : dashboard->findChildren<QWidget*>()) {
        auto* panel = dynamic_cast<QV::CWideDataViewItemWidget*>(child);
        if (!panel)
            continue;
        const int w = panel->width();
        // Two pixels are taken off so that the heights computed below, which start at 1, stay
        // inside the panel. The lower bound of 1 keeps the modulo valid for a very flat panel.
        const int h = std::max(1, panel->height() - 2);
        if (pass == 0) {
            const QPoint centre(w / 2, h / 2);
            QMouseEvent click(QEvent::MouseButtonDblClick, centre, panel->mapToGlobal(centre), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(panel, &click);
        }
        for (int i = 0; i < w; ++i) {
            // Even passes run rightwards and odd ones leftwards. The height jumps 37 pixels a
            // move, wrapped to the panel: move 10 of pass 1 with h = 298 gives 1 + 387 % 298 = 90.
            const QPoint p(pass % 2 == 0 ? i : w - 1 - i, 1 + (i * 37 + pass * 17) % h);
            QMouseEvent e(QEvent::MouseMove, p, panel->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(panel, &e);
            // Qt merges pending update requests, so without handling events here several moves
            // could end in a single paint.
            QCoreApplication::processEvents();
        }
        // The moves are synthetic, so the panel has to be told explicitly that the pointer has
        // gone.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(panel, &leave);
        QCoreApplication::processEvents();
    }
}

// Both variants use the same host, window size and waiting times, so the parent can subtract one
// reading from the other and be left with the dashboard's share.
int childMemory(bool withDashboard)
{
    SimHost host(hostAt(QTime(15, 30), 1));
    // Declared after the host, the window is destroyed before it.
    std::unique_ptr<QWidget> window;
    if (withDashboard) {
        auto* dashboard = new QV::CWideDataView;
        window.reset(dashboard);
        dashboard->resize(dashboardSize);
        dashboard->show();
        dashboard->request();
    } else {
        window.reset(new QWidget);
        window->resize(dashboardSize);
        window->show();
    }
    wait(fillWaitMs);
    // A repaint paints at once rather than on a later event, so the painted state is in place
    // before memory is read.
    window->repaint();
    wait(100);
    // This reading is taken before the sweeps and serves as the baseline for what they add.
    QJsonObject result{{"rssMiB", residentMiB()}};
    if (withDashboard) {
        QJsonArray passes;
        for (int pass = 0; pass < sweepPasses; ++pass) {
            sweepEveryPanel(window.get(), pass);
            // The panels get time to settle after the pointer has left, so the reading that
            // follows is of their state at rest.
            wait(awayMs);
            window->repaint();
            wait(100);
            passes.append(residentMiB());
        }
        result["sweptRssMiB"] = passes;
    }
    printResult(result);
    return 0;
}

// `count` filled indicator panels of a third of the dashboard each, shown in
// one window of the dashboard's size (one backing store, as in the dashboard).
int childPanelMemory(int count)
{
    SimHost host(hostAt(QTime(15, 30), 1));
    QWidget window;
    window.resize(dashboardSize);
    // Integer division gives 533 by 300, the size named in the parent's row.
    const QSize cell(dashboardSize.width() / 3, dashboardSize.height() / 3);
    const int types[] = {0, 2, 3, 4, 5, 6, 7};
    std::vector<QV::CWideDataViewItemWidget*> panels;
    for (int i = 0; i < count; ++i) {
        // The seven types repeat, so with nine panels the last two have types 0 and 2 again. The
        // window is their parent and deletes them.
        auto* panel = new QV::CWideDataViewItemWidget(types[i % 7], &window);
        // Panels fill a grid of three by three row by row: panel 4 sits in column 1 of row 1, at
        // (533, 300). A tenth panel would start over at the first cell.
        panel->setGeometry(QRect(QPoint((i % 3) * cell.width(), (i / 3 % 3) * cell.height()), cell));
        panels.push_back(panel);
    }
    window.show();
    for (QV::CWideDataViewItemWidget* panel : panels)
        panel->request();
    wait(fillWaitMs);
    window.repaint();
    wait(100);
    printResult(QJsonObject{{"rssMiB", residentMiB()}});
    return 0;
}

// The demo's path: the dashboard on the simulated host at speed 60 during
// the session, the mouse sweeping one panel at 60 Hz.
int childDemoLoad(double seconds)
{
    SimHost host(hostAt(QTime(10, 0), demoSpeed));
    QV::CWideDataView dashboard;
    dashboard.resize(dashboardSize);
    dashboard.show();
    dashboard.request();
    // The dashboard gets a second to lay itself out and receive data before a panel is picked, so
    // that start-up work stays out of the measured load.
    wait(1000);
    // The panel class has no meta-object of its own: find it by its C++ type.
    QWidget* target = nullptr;
    for (QWidget* child : dashboard.findChildren<QWidget*>()) {
        auto* panel = dynamic_cast<QV::CWideDataViewItemWidget*>(child);
        if (panel && panel->panelType() == 0)
            target = panel;
    }
    if (target) {
        // The cross is shown by a double-click, as a user does.
        const QPoint start(target->width() / 2, target->height() / 2);
        QMouseEvent click(QEvent::MouseButtonDblClick, start, target->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &click);
    }
    // The filter is installed after the double-click was sent, and so counts the paints that
    // follow it.
    FirstPaintWatch paints;
    if (target)
        target->installEventFilter(&paints);
    int moves = 0;
    QTimer mouse;
    mouse.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mouse, &QTimer::timeout, [&] {
        if (!target)
            return;
        const int w = std::max(1, target->width() - 60);
        // The pointer stays within margins: x runs from 55 to 6 pixels short of the width, y from
        // 60 to 31 short of the height. On a panel 533 wide, move 95 gives 475 % 473 = 2 and so x
        // = 57.
        const QPoint p(55 + (moves * 5) % w, 60 + (moves * 7) % std::max(1, target->height() - 90));
        QMouseEvent e(QEvent::MouseMove, p, target->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        ++moves;
    });
    mouse.start(userPaceMs);
    // This reads the CPU time of the calling thread, which is the GUI thread, so work done by
    // other threads is not in the percentage.
    const double cpu0 = threadCpuNs();
    const double wall0 = wallNs();
    wait(int(seconds * 1000));
    const double cpu = threadCpuNs() - cpu0;
    const double wall = wallNs() - wall0;
    // Wall time is measured too, because the wait may run over: 1.5 s of CPU in 30 s of wall time
    // gives 5 percent.
    printResult(QJsonObject{
        {"percent", 100.0 * cpu / wall}, {"moves", moves}, {"paints", paints.paints}, {"seconds", wall / 1e9}});
    return 0;
}

// --- parent ---------------------------------------------------------------

QJsonObject runChildProcess(const QStringList& args, int timeoutMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    // The child is this same executable; its arguments lead it into runChild instead of the normal
    // run.
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(timeoutMs)) {
        // The second wait collects the killed process, so it is gone before the next child starts
        // and cannot disturb that measurement.
        child.kill();
        child.waitForFinished();
        return QJsonObject{{"error", QStringLiteral("timed out")}};
    }
    // Lines without the prefix are skipped, so other output on the same channel does no harm. The
    // first match is taken.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(resultPrefix))
            return QJsonDocument::fromJson(line.mid(int(qstrlen(resultPrefix)))).object();
    }
    // A child that ends without printing its line, for instance after a crash, is reported this
    // way. Its exit code is not looked at.
    return QJsonObject{{"error", QStringLiteral("no result")}};
}
} // namespace

Row runFirstPaintCase(bool quick)
{
    Row row;
    row.name = QStringLiteral("5 dashboard construction + first paint, 1600×900, fresh process");
    row.ours.unit = QStringLiteral("ms");
    const int runs = quick ? 3 : 9;
    // A new process per run means that nothing cached by an earlier run can shorten a later one.
    for (int i = 0; i < runs; ++i) {
        const QJsonObject r = runChildProcess({QStringLiteral("--child"), QStringLiteral("first-paint")}, 60000);
        // A failed run leaves no sample, so the median rests on the successful ones and the note
        // gives their number.
        if (r.contains("ms"))
            row.ours.samples.push_back(r["ms"].toDouble());
    }
    row.target = QStringLiteral("≤ 50 ms");
    // Validity is checked first, so a case in which all children failed is not met.
    row.met = row.ours.valid() && row.ours.summary().median <= firstPaintTargetMs;
    row.note = QStringLiteral("%1 fresh processes; the application and the simulated host exist before the clock starts")
                   .arg(row.ours.samples.size());
    return row;
}

QVector<Row> runMemoryCase(bool quick)
{
    Row row;
    Row swept;
    std::vector<double> growth;
    std::vector<double> firstPass;
    row.name = QStringLiteral("6 memory of the filled, shown dashboard above a bare window");
    row.ours.unit = QStringLiteral("MiB");
    QJsonArray bare, full;
    const int pairs = quick ? 1 : 3;
    for (int i = 0; i < pairs; ++i) {
        // Order flips from pair to pair.
        QJsonObject a, b;
        if (i % 2 == 0) {
            a = runChildProcess({QStringLiteral("--child"), QStringLiteral("rss-bare")}, 60000);
            b = runChildProcess({QStringLiteral("--child"), QStringLiteral("rss-dashboard")}, 60000);
        } else {
            b = runChildProcess({QStringLiteral("--child"), QStringLiteral("rss-dashboard")}, 60000);
            a = runChildProcess({QStringLiteral("--child"), QStringLiteral("rss-bare")}, 60000);
        }
        // The figure is a difference, so a pair counts only when both halves delivered a reading.
        if (!a.contains("rssMiB") || !b.contains("rssMiB"))
            continue;
        bare.append(a["rssMiB"]);
        full.append(b["rssMiB"]);
        // For example, 85 MiB with the dashboard and 55 MiB bare give a sample of 30 MiB.
        row.ours.samples.push_back(b["rssMiB"].toDouble() - a["rssMiB"].toDouble());
        const QJsonArray passes = b["sweptRssMiB"].toArray();
        // The swept figures need a reading from each pass. They are pushed together, so the total
        // and the growth have the same number of samples.
        if (passes.size() == sweepPasses) {
            swept.ours.samples.push_back(passes.last().toDouble() - a["rssMiB"].toDouble());
            // Growth is measured against the same process before its sweep, so differences between
            // processes do not enter it.
            growth.push_back(passes.last().toDouble() - b["rssMiB"].toDouble());
            firstPass.push_back(passes.first().toDouble() - b["rssMiB"].toDouble());
        }
    }
    row.extra["bareRssMiB"] = bare;
    row.extra["dashboardRssMiB"] = full;
    row.target = QStringLiteral("≤ 40 MiB");
    row.met = row.ours.valid() && row.ours.summary().median <= memoryTargetMiB;
    row.note = QStringLiteral("VmRSS after 3 s of simulated histories and a repaint; both processes hold the simulated "
                              "host; bare window %1 MiB")
                   .arg(bare.isEmpty() ? 0.0 : bare.first().toDouble(), 0, 'f', 1);

    swept.name = QStringLiteral("6c the same after the pointer swept every panel twice");
    swept.ours.unit = row.ours.unit;
    const Figure added{row.ours.unit, growth};
    swept.target = QStringLiteral("≤ %1 MiB, the sweep adding ≤ %2 MiB").arg(sweptMemoryTargetMiB).arg(sweepGrowthTargetMiB);
    // Both conditions must hold: the total above the bare window and the part that the sweep
    // added.
    swept.met = swept.ours.valid() && swept.ours.summary().median <= sweptMemoryTargetMiB
                && added.summary().median <= sweepGrowthTargetMiB;
    swept.note = QStringLiteral("the same processes: the cross shown by a double-click, %1 passes over every panel, one "
                                "pixel a move, each painted, the pointer gone %2 ms after each; the sweep added %3, "
                                "the first pass %4")
                     .arg(sweepPasses)
                     .arg(awayMs)
                     .arg(formatFigure(added), formatFigure(Figure{row.ours.unit, firstPass}));
    QJsonArray addedJson;
    for (double v : growth)
        addedJson.append(v);
    swept.extra["sweepAddedMiB"] = addedJson;
    return {row, swept};
}

Row runPanelMemoryCase(bool quick)
{
    Row row;
    row.name = QStringLiteral("6b memory of each further panel (filled, shown, 533 × 300)");
    row.ours.unit = QStringLiteral("MiB");
    const int few = 1;
    const int many = 9;
    const int pairs = quick ? 1 : 3;
    for (int i = 0; i < pairs; ++i) {
        const QStringList one{QStringLiteral("--child"), QStringLiteral("rss-panels"), QString::number(few)};
        const QStringList nine{QStringLiteral("--child"), QStringLiteral("rss-panels"), QString::number(many)};
        QJsonObject a, b;
        if (i % 2 == 0) {
            a = runChildProcess(one, 60000);
            b = runChildProcess(nine, 60000);
        } else {
            b = runChildProcess(nine, 60000);
            a = runChildProcess(one, 60000);
        }
        if (!a.contains("rssMiB") || !b.contains("rssMiB"))
            continue;
        // Whatever both processes share, such as the host and the window, cancels out, leaving the
        // cost of eight more panels: 62 MiB against 54 MiB makes 1 MiB a panel.
        row.ours.samples.push_back((b["rssMiB"].toDouble() - a["rssMiB"].toDouble()) / (many - few));
    }
    row.target = QStringLiteral("≤ 1.0 MiB");
    row.met = row.ours.valid() && row.ours.summary().median <= panelMemoryTargetMiB;
    row.note = QStringLiteral("(VmRSS with %1 panels − with %2) / %3, fresh processes on the simulated host after 3 s of "
                              "histories and a repaint")
                   .arg(many)
                   .arg(few)
                   .arg(many - few);
    return row;
}

Row runDemoLoadCase(bool quick)
{
    const double seconds = quick ? 5 : 30;
    // The timeout is the measured time plus a minute for start-up and shutdown: 90 s for a full
    // run.
    const QJsonObject r = runChildProcess({QStringLiteral("--child"), QStringLiteral("demo-load"), QString::number(seconds)},
                                          int(seconds * 1000) + 60000);
    Row row;
    row.name = QStringLiteral("7 GUI-thread load of the demo at speed 60, mouse at 60 Hz");
    row.ours.unit = QStringLiteral("%");
    if (r.contains("percent"))
        row.ours.samples.push_back(r["percent"].toDouble());
    row.target = QStringLiteral("≤ 10 %");
    row.met = row.ours.valid() && row.ours.summary().median <= loadTargetPercent;
    row.note = QStringLiteral("GUI-thread CPU / wall over %1 s from 10:00 simulated, cross shown by a double-click and moved %2 times "
                              "over one panel, which painted %3 times")
                   .arg(r["seconds"].toDouble(), 0, 'f', 1)
                   .arg(r["moves"].toInt())
                   .arg(r["paints"].toInt());
    // Without a result there is no sample, so the row is not met, and the note gives the reason in
    // place of the counts.
    if (r.contains("error"))
        row.note = r["error"].toString();
    return row;
}

// This child sends back a complete row as JSON, so nothing is judged here. If it fails, a row with
// the same name and target is built locally to hold the error.
Row runFeedCase(bool quick)
{
    const double seconds = quick ? 2 : 5;
    const QJsonObject r = runChildProcess({QStringLiteral("--child"), QStringLiteral("feed"), QString::number(seconds)},
                                          int(seconds * 1000) + 90000);
    if (r.contains("error")) {
        Row row;
        row.name = QStringLiteral("8 worst GUI-thread silence, unpaced 8-thread feed");
        row.target = QStringLiteral("≤ 100 ms");
        row.note = r["error"].toString();
        return row;
    }
    return rowFromJson(r);
}

// Returns false if the arguments ask for no child, and the caller then goes on as the parent.
// Otherwise it runs the named child and returns true with the exit code set, which is 2 for an
// unknown name.
bool runChild(const QStringList& args, int& exitCode)
{
    const int at = args.indexOf(QStringLiteral("--child"));
    // The flag without a name after it is treated as no child request.
    if (at < 0 || at + 1 >= args.size())
        return false;
    const QString name = args[at + 1];
    // A missing third argument yields an empty string here and so 0 seconds, which the children
    // that take no duration ignore.
    const double seconds = args.value(at + 2).toDouble();
    if (name == QLatin1String("first-paint"))
        exitCode = childFirstPaint();
    else if (name == QLatin1String("rss-dashboard"))
        exitCode = childMemory(true);
    else if (name == QLatin1String("rss-panels"))
        exitCode = childPanelMemory(args.value(at + 2).toInt());
    else if (name == QLatin1String("rss-bare"))
        exitCode = childMemory(false);
    else if (name == QLatin1String("demo-load"))
        exitCode = childDemoLoad(seconds);
    else if (name == QLatin1String("feed")) {
        // The other children print their own result. This case returns a row, so it is converted
        // and printed here in the same one-line form for the parent to read.
        printResult(toJson(runFeedSilenceCase(seconds)));
        exitCode = 0;
    } else
        exitCode = 2;
    return true;
}

} // namespace Bench
