// SPDX-License-Identifier: MIT
#include "ChartCases.h"

#include "BenchDay.h"
#include "BenchServices.h"
#include "PeerPlot.h"

#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTimer>

#include <memory>

namespace Bench {

namespace {
const QSize panelSize(533, 300);
constexpr int userPaceMs = 16;          // 60 Hz
constexpr int settleMs = 50;
constexpr int idleMs = 300;             // past the panel's quiet time before it repaints its cache
constexpr int awayMs = 300;             // the pointer away from the panel before it comes back
constexpr int steadyWarmupPasses = 3;
constexpr int sweepMoves = 190;         // one sweep across the plot, a new bar and height at every move
constexpr double renewalShareTarget = 15;
// Ours over the peer's median; the labelled peer where it says so, the bare one elsewhere.
constexpr double reentryTarget = 1.0;
constexpr double steadyTarget = 0.5;
constexpr double coldSweepTarget = 0.7;
constexpr double paceTarget = 0.5;      // against the labelled peer
constexpr double fullRepaintTarget = 0.45;

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++m_count;
        // False passes the event on; true would swallow the paint and the widget would not draw.
        return false;
    }

private:
    QWidget* m_widget;
    int m_count = 0;
};

// Runs a nested event loop for the given time, so posted events, timers and repaints are handled
// before the caller goes on. A plain sleep would leave them queued.
void settle(int ms = settleMs)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Our panel with a full day of four outputs, and the two peers, each a shown
// top-level window of the panel size.
struct ChartSides
{
    BenchFormulaService formulas;
    BenchFormulaStore store;
    BenchDay day;
    std::unique_ptr<QV::CWideDataViewItemWidget> ours;
    std::unique_ptr<PeerPlot> peerCross;
    std::unique_ptr<PeerPlot> peerLabelled;
    std::vector<QPoint> path;

    explicit ChartSides(unsigned seed = 7)
        : day(makeDay(dayBars, seed))
    {
        ours.reset(new QV::CWideDataViewItemWidget(QV::PanelRiseFallCount, nullptr));
        ours->resize(panelSize);
        ours->show();
        ours->request();
        const BenchFormulaService::Subscription sub = formulas.newest();
        sub.history(makeMeta(day), makeResult(day), sub.requestId, 0, QString(), true);
        peerCross.reset(new PeerPlot(day, false));
        peerLabelled.reset(new PeerPlot(day, true));
        for (PeerPlot* peer : {peerCross.get(), peerLabelled.get()}) {
            peer->widget()->resize(panelSize);
            peer->widget()->show();
            peer->widget()->replot();
        }
        // Past the panel's quiet time: the history's chart is painted whole, as
        // it is long before a user points at it.
        settle(idleMs);
        // The cross is shown by a double-click, as a user does.
        const QPoint start(300, 150);
        QMouseEvent click(QEvent::MouseButtonDblClick, start, ours->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(ours.get(), &click);
        settle();
        // A sweep over the plot: every move lands on another bar and height.
        for (int i = 0; i < 240; ++i)
            path.emplace_back(60 + (i * 7) % 460, 70 + (i * 13) % 190);
        saveSnapshots();
    }

    // WDV_BENCH_SNAPSHOTS=DIR: the three sides after one move, to see what is compared.
    void saveSnapshots()
    {
        const QString dir = qEnvironmentVariable("WDV_BENCH_SNAPSHOTS");
        if (dir.isEmpty())
            return;
        const std::pair<QWidget*, const char*> sides[] = {
            {ours.get(), "ours"}, {peerCross->widget(), "peer-cross"}, {peerLabelled->widget(), "peer-labelled"}};
        for (const auto& side : sides) {
            const QPoint p(300, 150);
            QMouseEvent e(QEvent::MouseMove, p, side.first->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(side.first, &e);
            settle();
            side.first->grab().save(QDir(dir).filePath(QStringLiteral("%1.png").arg(QLatin1String(side.second))));
        }
    }
};

QMouseEvent moveEvent(QWidget* w, const QPoint& p)
{
    return QMouseEvent(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
}

// One move: the event delivered, then the update it asked for painted and
// flushed, as the event loop would do next.
struct MoveSide
{
    QWidget* widget;
    const std::vector<QPoint>* path;
    PaintCounter counter;
    int moves = 0;
    int exactlyOne = 0;

    MoveSide(QWidget* w, const std::vector<QPoint>* p)
        : widget(w)
        , path(p)
        , counter(w)
    {
    }

    double operator()()
    {
        QMouseEvent e = moveEvent(widget, (*path)[std::size_t(moves) % path->size()]);
        const int before = counter.count();
        const double t0 = wallNs();
        QApplication::sendEvent(widget, &e);
        // Painting is normally deferred to a posted update request; sending just that event type
        // for this widget puts the paint inside the timed span and leaves other posted work out.
        QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
        const double t = wallNs() - t0;
        ++moves;
        // The counter is compared around a single move, so a move that causes no paint, or two,
        // does not add to exactlyOne.
        exactlyOne += counter.count() - before == 1 ? 1 : 0;
        return t / 1000.0;
    }
    // Moves painted exactly once out of all moves made, warm-up included: 20 rounds of 100 after
    // 30 warm-up moves give a total of 2030.
    QString paints() const { return QStringLiteral("%1/%2").arg(exactlyOne).arg(moves); }
};

// Moves at a user's pace from a timer; each sample is the GUI thread's CPU
// time from one move to the next: the event, the paint and the loop between.
struct PacedSide
{
    QWidget* widget;
    const std::vector<QPoint>* path;
    PaintCounter counter;
    int moves = 0;

    PacedSide(QWidget* w, const std::vector<QPoint>* p)
        : widget(w)
        , path(p)
        , counter(w)
    {
    }

    // Sends `count` moves and returns `count` samples, which takes count + 1 ticks: the first tick
    // just sends, and the last one closes the final sample and quits. For 30 moves that is 31
    // ticks.
    std::vector<double> run(int count)
    {
        std::vector<double> samples;
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(userPaceMs);
        // Local to the run, so the pause between two runs does not become a sample, while `moves`
        // carries on along the path.
        double last = -1;
        int sent = 0;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            const double now = threadCpuNs();
            if (last >= 0)
                samples.push_back((now - last) / 1000.0);
            last = now;
            if (sent == count) {
                loop.quit();
                return;
            }
            QMouseEvent e = moveEvent(widget, (*path)[std::size_t(moves++) % path->size()]);
            QApplication::sendEvent(widget, &e);
            ++sent;
        });
        timer.start();
        loop.exec();
        return samples;
    }
};

// The pointer leaves the panel (its paint untimed) and stays away with the
// event loop idle; then the Enter and the first move arrive together, as
// they do from the window system, and are timed until painted.
struct ReentrySide
{
    QWidget* widget;
    const std::vector<QPoint>* path;
    int away;
    PaintCounter counter;
    int moves = 0;
    int exactlyOne = 0;

    ReentrySide(QWidget* w, const std::vector<QPoint>* p, int awayFor = awayMs)
        : widget(w)
        , path(p)
        , away(awayFor)
        , counter(w)
    {
    }

    double operator()()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
        QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
        if (away > 0)
            settle(away);
        const QPoint at = (*path)[std::size_t(moves) % path->size()];
        const QPointF local(at);
        QEnterEvent enter(local, local, QPointF(widget->mapToGlobal(at)));
        QMouseEvent move = moveEvent(widget, at);
        const int before = counter.count();
        const double t0 = wallNs();
        QApplication::sendEvent(widget, &enter);
        QApplication::sendEvent(widget, &move);
        QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
        const double t = wallNs() - t0;
        ++moves;
        exactlyOne += counter.count() - before == 1 ? 1 : 0;
        return t / 1000.0;
    }
    QString paints() const { return QStringLiteral("%1/%2").arg(exactlyOne).arg(moves); }
};

// Sums the area of the regions a widget paints, in logical pixels.
class PaintedArea : public QObject
{
public:
    explicit PaintedArea(QWidget* widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    // United over the paints, so a spot painted twice counts once: two 10 × 10 squares sharing
    // half their area come to 150, not 200.
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget* m_widget;
};

qint64 areaOf(const QRegion& region)
{
    // A QRegion's rectangles do not overlap, so adding their areas counts no pixel twice.
    qint64 a = 0;
    for (const QRect& r : region)
        a += qint64(r.width()) * r.height();
    return a;
}

Figure micro(std::vector<double> samples)
{
    return Figure{QStringLiteral("µs"), std::move(samples)};
}

double ratioOf(const Figure& ours, const Figure& peer)
{
    const double p = peer.summary().median;
    return p > 0 ? ours.summary().median / p : 0;
}

QString targetText(double ratio)
{
    return QStringLiteral("≤ %1 × peer").arg(ratio == 1.0 ? QStringLiteral("1.0") : QString::number(ratio, 'g', 3));
}

// A row against the bare peer with its target, and the same figure against
// the labelled peer, whose ratio the table gives without a target of its own.
void addPair(QVector<Row>& rows, const QString& name, const QString& labelledName, const std::vector<double>& ours,
             const std::vector<double>& bare, const std::vector<double>& labelled, double target, const QString& note)
{
    Row row;
    row.name = name;
    row.ours = micro(ours);
    row.peer = micro(bare);
    row.peerName = QStringLiteral("bare: cross only");
    row.target = targetText(target);
    row.met = ratioOf(row.ours, row.peer) <= target;
    row.note = note;
    rows.append(row);
    Row other = row;
    other.name = labelledName;
    other.peer = micro(labelled);
    other.peerName = QStringLiteral("labelled: value/time boxes + 4 legend values as QCPItemText");
    other.target.clear();
    other.met = false;
    other.note.clear();
    rows.append(other);
}

QString buffersNote(const ChartSides& sides)
{
    return QStringLiteral("peer paint buffers: bare %1, labelled %2")
        .arg(sides.peerCross->paintBuffers())
        .arg(sides.peerLabelled->paintBuffers());
}

// The first sweep over a panel that has not been pointed at yet: a fresh set
// of sides (and a day of its own) every round, so that no text is cached.
void addColdSweepRows(QVector<Row>& rows, bool quick)
{
    std::vector<QPoint> sweep;
    for (int i = 0; i < sweepMoves; ++i)
        sweep.emplace_back(60 + i * 460 / sweepMoves, 70 + (i * 37) % 190);
    const int rounds = quick ? 2 : 8;
    std::vector<double> samples[3];
    QString paints[3];
    // Round 0 warms what the process shares (fonts, glyphs) and is dropped.
    for (int r = 0; r <= rounds; ++r) {
        ChartSides sides(100 + unsigned(r));
        MoveSide ours(sides.ours.get(), &sweep);
        MoveSide bare(sides.peerCross->widget(), &sweep);
        MoveSide labelled(sides.peerLabelled->widget(), &sweep);
        MoveSide* side[] = {&ours, &bare, &labelled};
        for (int k = 0; k < 3; ++k) {
            const int s = r % 2 == 0 ? k : 2 - k;
            for (int i = 0; i < sweepMoves; ++i) {
                const double t = (*side[s])();
                if (r > 0)
                    samples[s].push_back(t);
            }
        }
        for (int s = 0; s < 3; ++s)
            paints[s] = side[s]->paints();
    }
    addPair(rows, QStringLiteral("1f first sweep over positions not seen before (fresh panels, text caches cold)"),
            QStringLiteral("1g the same, against the labelled peer"), samples[0], samples[1], samples[2],
            coldSweepTarget,
            QStringLiteral("%1 rounds of one %2-move sweep each on fresh sides; per move; moves painted exactly once in "
                           "the last round: ours %3, bare %4, labelled %5")
                .arg(rounds)
                .arg(sweepMoves)
                .arg(paints[0], paints[1], paints[2]));
}
} // namespace

QVector<Row> runCrossMoveCases(bool quick)
{
    QVector<Row> rows;
    {
        ChartSides sides;
        const QString buffers = buffersNote(sides);
        MoveSide ours(sides.ours.get(), &sides.path);
        MoveSide peerCross(sides.peerCross->widget(), &sides.path);
        MoveSide peerLabelled(sides.peerLabelled->widget(), &sides.path);
        const int rounds = quick ? 4 : 20;
        // Warmed over the whole path three times: a steady move is one over
        // positions visited before (ours is steady from its third visit on).
        const auto samples = interleave({std::ref(ours), std::ref(peerCross), std::ref(peerLabelled)}, rounds, 100,
                                        steadyWarmupPasses * int(sides.path.size()));
        addPair(rows, QStringLiteral("1a steady cross move: mouse-move event until painted"),
                QStringLiteral("1b the same, against the labelled peer"), samples[0], samples[1], samples[2],
                steadyTarget,
                QStringLiteral("moves painted exactly once: ours %1, bare %2, labelled %3; %4")
                    .arg(ours.paints(), peerCross.paints(), peerLabelled.paints(), buffers));

        // The user's pace: rounds of moves per side, order flipped each round.
        PacedSide pacedOurs(sides.ours.get(), &sides.path);
        PacedSide pacedCross(sides.peerCross->widget(), &sides.path);
        PacedSide pacedLabelled(sides.peerLabelled->widget(), &sides.path);
        PacedSide* paced[] = {&pacedOurs, &pacedCross, &pacedLabelled};
        std::vector<double> pacedSamples[3];
        const int pacedRounds = quick ? 2 : 6;
        const int movesPerRound = 30;
        int paintsBefore[3];
        for (int s = 0; s < 3; ++s)
            paintsBefore[s] = paced[s]->counter.count();
        for (int r = 0; r < pacedRounds; ++r) {
            for (int k = 0; k < 3; ++k) {
                const int s = r % 2 == 0 ? k : 2 - k;
                const std::vector<double> got = paced[s]->run(movesPerRound);
                pacedSamples[s].insert(pacedSamples[s].end(), got.begin(), got.end());
                settle(userPaceMs * 2);
            }
        }
        Row pace;
        pace.name = QStringLiteral("1c cross move at 60 Hz, GUI-thread CPU per move");
        pace.ours = micro(pacedSamples[0]);
        pace.peer = micro(pacedSamples[2]);
        pace.peerName = QStringLiteral("labelled");
        pace.target = targetText(paceTarget);
        pace.met = ratioOf(pace.ours, pace.peer) <= paceTarget;
        const Figure pacedBare = micro(pacedSamples[1]);
        pace.note = QStringLiteral("thread CPU time from one timer move to the next; bare peer: %1, ours %2 × bare; "
                                   "paints/moves: ours %3/%4, bare %5/%6, labelled %7/%8")
                        .arg(formatFigure(pacedBare))
                        .arg(ratioOf(pace.ours, pacedBare), 0, 'f', 2)
                        .arg(pacedOurs.counter.count() - paintsBefore[0])
                        .arg(pacedOurs.moves)
                        .arg(pacedCross.counter.count() - paintsBefore[1])
                        .arg(pacedCross.moves)
                        .arg(pacedLabelled.counter.count() - paintsBefore[2])
                        .arg(pacedLabelled.moves);
        QJsonArray crossOnly;
        for (double v : pacedSamples[1])
            crossOnly.append(v);
        pace.extra["peerCrossOnly"] = crossOnly;
        rows.append(pace);

        // The first move after the pointer was away; every sample waits its own time away.
        ReentrySide reentryOurs(sides.ours.get(), &sides.path);
        ReentrySide reentryCross(sides.peerCross->widget(), &sides.path);
        ReentrySide reentryLabelled(sides.peerLabelled->widget(), &sides.path);
        const auto reentry = interleave({std::ref(reentryOurs), std::ref(reentryCross), std::ref(reentryLabelled)},
                                        quick ? 2 : 16, 3, 1);
        // The same without the time away: what the time away itself costs.
        ReentrySide backOurs(sides.ours.get(), &sides.path, 0);
        ReentrySide backCross(sides.peerCross->widget(), &sides.path, 0);
        const auto back = interleave({std::ref(backOurs), std::ref(backCross)}, quick ? 2 : 16, 3, 1);
        addPair(rows,
                QStringLiteral("1d first cross move after the pointer was away %1 ms: Enter + move until painted")
                    .arg(awayMs),
                QStringLiteral("1e the same, against the labelled peer"), reentry[0], reentry[1], reentry[2],
                reentryTarget,
                QStringLiteral("Leave, %1 ms with the event loop idle, then timed; moves painted exactly once: ours %2, "
                               "bare %3, labelled %4; straight back after the Leave: ours %5, bare %6")
                    .arg(awayMs)
                    .arg(reentryOurs.paints(), reentryCross.paints(), reentryLabelled.paints(),
                         formatFigure(micro(back[0])), formatFigure(micro(back[1]))));
    }
    // Its sides are made one round at a time, after the others are gone:
    // the formula service is one at a time.
    addColdSweepRows(rows, quick);
    return rows;
}

// A renewal of the last bar (mode 2) inside the axis, as the feed sends one
// every few seconds: the share of the panel that the paints it causes cover,
// until the panel is idle again.
static Row renewalArea(ChartSides& sides, bool quick)
{
    QV::CWideDataViewItemWidget* panel = sides.ours.get();
    // Waits for the panel to go idle, so that repaints left over from the full repaint cases are
    // not charged to the first renewal.
    settle(idleMs);
    const BenchFormulaService::Subscription sub = sides.formulas.newest();
    const int last = sides.day.times.size() - 1;
    Row row;
    row.name = QStringLiteral("2c share of the panel repainted by a last-bar renewal");
    row.ours.unit = QStringLiteral("%");
    const int renewals = quick ? 5 : 20;
    int paints = 0;
    for (int i = 0; i < renewals; ++i) {
        // The last bar and the one before it in turn: always inside the axis.
        QVector<double> values;
        // The panel starts with the values of the last bar, so the first renewal sends those of
        // the bar before; sending the same values again might change nothing on screen.
        for (const QVector<double>& series : sides.day.values)
            values.append(series.at(i % 2 == 0 ? last - 1 : last));
        // New filters for each renewal, so its area starts empty; they stay installed through the
        // settle that follows and catch late repaints.
        PaintedArea painted(panel);
        PaintCounter counter(panel);
        sub.instant(2, sub.requestId, makeBar(sides.day.times.at(last), values));
        settle(idleMs);
        paints += counter.count();
        // At 533 × 300 the panel has 159900 pixels, so the 15 % target is 23985 of them. Clipping
        // to rect() keeps the share within 100 %.
        row.ours.samples.push_back(100.0 * areaOf(painted.region & panel->rect()) / areaOf(QRegion(panel->rect())));
    }
    row.target = QStringLiteral("≤ 15 %");
    row.met = row.ours.summary().median <= renewalShareTarget;
    row.note = QStringLiteral("%1 renewals, %2 paints, each renewal followed by %3 ms without data")
                   .arg(renewals)
                   .arg(paints)
                   .arg(idleMs);
    return row;
}

QVector<Row> runFullRepaintCases(bool quick)
{
    ChartSides sides;
    QV::CWideDataViewItemWidget* panel = sides.ours.get();
    QCustomPlot* plot = sides.peerCross->widget();
    PaintCounter oursPaints(panel);
    PaintCounter peerPaints(plot);
    std::vector<double> guiShare;
    int oursIterations = 0;
    int peerIterations = 0;
    auto ours = [&] {
        const double t0 = wallNs();
        panel->data()->refreshCache();
        const double t1 = wallNs();
        panel->repaint();
        const double t2 = wallNs();
        guiShare.push_back((t2 - t1) / 1000.0);
        ++oursIterations;
        return (t2 - t0) / 1000.0;
    };
    auto peer = [&] {
        const double t0 = wallNs();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        ++peerIterations;
        return (wallNs() - t0) / 1000.0;
    };
    const int warmup = 20;
    const auto samples = interleave({ours, peer}, quick ? 4 : 20, 50, warmup);
    guiShare.erase(guiShare.begin(), guiShare.begin() + warmup);

    QVector<Row> rows;
    Row full;
    full.name = QStringLiteral("2a full repaint: refreshCache() + repaint()");
    full.ours = micro(samples[0]);
    full.peer = micro(samples[1]);
    full.peerName = QStringLiteral("replot(rpImmediateRefresh)");
    full.target = targetText(fullRepaintTarget);
    full.met = ratioOf(full.ours, full.peer) <= fullRepaintTarget;
    full.note = QStringLiteral("paints/iterations: ours %1/%2, peer %3/%4; %5")
                    .arg(oursPaints.count())
                    .arg(oursIterations)
                    .arg(peerPaints.count())
                    .arg(peerIterations)
                    .arg(buffersNote(sides));
    rows.append(full);

    Row share;
    share.name = QStringLiteral("2b full repaint, GUI thread's share (repaint() of a rebuilt cache)");
    share.ours = micro(guiShare);
    share.peer = full.peer;
    share.peerName = full.peerName;
    share.target = QStringLiteral("≤ 0.5 × peer");
    share.met = ratioOf(share.ours, share.peer) <= 0.5;
    share.note = QStringLiteral("the cache is rebuilt where the merge runs; the GUI thread pays the paint");
    rows.append(share);
    rows.append(renewalArea(sides, quick));
    return rows;
}

} // namespace Bench
