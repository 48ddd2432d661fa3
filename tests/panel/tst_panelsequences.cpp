// SPDX-License-Identifier: MIT
// Seeded random sequences of what a panel lives through (histories of any
// length with either flag, live appends and renewals inside and outside the
// axis, resizes down to panels without room for a chart, theme switches,
// cross moves, leaving, double-clicks, keys, legend clicks, unRequest and
// request): once a panel has been left without data for a while, it looks
// exactly like a fresh panel of the same size given the same final data in
// one history, on screen, by grab() and by render().
//
// Every other batch delivers its histories and live bars from a service
// thread of its own, in order, while the panels handle events and paint.
//
// Sequences run in batches of panels side by side, so that the quiet time
// before the comparison is waited once per batch. The process runs at the
// device pixel ratio of QT_SCALE_FACTOR (CTest runs it at 1 and at 2).
// WDV_SEQUENCE_BATCHES, WDV_SEQUENCE_PANELS (a batch) and WDV_SEQUENCE_SEED
// (the first) change how many and which: a failure names its seed, which
// WDV_SEQUENCE_SEED=seed WDV_SEQUENCE_PANELS=1 WDV_SEQUENCE_BATCHES=1 runs alone.
// WDV_TEST_OUTPUT_DIR gets the pictures of each failing sequence.
#include "PanelTestSupport.h"

#include "RPCFormulaInstantResult.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using namespace PanelTest;
using QV::CWideDataViewData;
using QV::CWideDataViewItemWidget;

namespace {

constexpr int defaultBatches = 12;
constexpr int defaultPanelsPerBatch = 25;
constexpr int stepsPerSequence = 14;
constexpr int settleTimeoutMs = 5000;
constexpr int quietMs = 300;      // past the panel's quiet time: what it shows then is compared
constexpr int dayBars = 241;
const int panelTypes[] = {QV::PanelScaleVane, QV::PanelRiseFallCount, QV::PanelFundFlow, QV::PanelNorthbound};
const QSize panelSizes[] = {QSize(450, 300), QSize(533, 300), QSize(300, 200), QSize(178, 102), QSize(178, 160),
                            QSize(640, 340), QSize(240, 140)};

using Range = QPair<double, double>;

// A formula service's delivery thread: runs what it is given in order.
class ServiceThread
{
public:
    ServiceThread()
        : worker([this] { run(); })
    {
    }
    ~ServiceThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }
    void post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }
    // Waits, handling the GUI's events, until every job posted has run.
    void drain()
    {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (jobs.empty() && !busy)
                    return;
            }
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            job();
            lock.lock();
            busy = false;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stopping = false;
    std::thread worker; // last: it starts once the rest is set up
};

// The shared range the panel's rules give for these values: (largest,
// smallest), symmetric about 0 and at least 0.01 for the percent panels.
Range fitted(int type, Range r)
{
    if (type != QV::PanelScaleVane && type != QV::PanelStrongStocks)
        return r;
    const double m = std::max({std::fabs(r.first), std::fabs(r.second), 0.01});
    return qMakePair(m, -m);
}

Range united(const Range& a, const Range& b)
{
    return qMakePair(std::max(a.first, b.first), std::min(a.second, b.second));
}

// What the test has given one panel, kept beside it.
struct Model
{
    QVector<Output> outputs; // the stored series; empty names when nothing is stored
    bool stored = false;     // a history was taken since the last request
    bool hasRange = false;   // a recorded range, which only ever grows until a history without the flag
    Range range;

    int bars() const { return outputs.isEmpty() ? 0 : outputs.first().values.size(); }
    bool extremes(Range& out) const
    {
        bool any = false;
        for (const Output& o : outputs) {
            for (double v : o.values) {
                out = any ? united(out, qMakePair(v, v)) : qMakePair(v, v);
                any = true;
            }
        }
        return any;
    }
};

class Sequence
{
public:
    Sequence(unsigned seed, Services& services, ServiceThread* serviceThread)
        : seed(seed)
        , rng(seed)
        , services(services)
        , serviceThread(serviceThread)
    {
        type = panelTypes[pick(0, 3)];
        const QSize size = panelSizes[pick(0, int(std::size(panelSizes)) - 1)];
        scale = type == QV::PanelScaleVane ? 2.0 : std::pow(10.0, pick(2, 9));
        panel.reset(new CWideDataViewItemWidget(type, nullptr));
        panel->resize(size);
        panel->show();
        log(QStringLiteral("type %1 at %2x%3").arg(type).arg(size.width()).arg(size.height()));
    }

    void step(int i)
    {
        const int r = pick(0, 99);
        if (i == 0 || !requested || r < 16)
            history();
        else if (r < 40)
            live(CFormulaManager::ModeAppend);
        else if (r < 52)
            live(CFormulaManager::ModeUpdateLast);
        else if (r < 60)
            resize();
        else if (r < 80)
            cross();
        else if (r < 88)
            legendClick();
        else if (r < 94)
            cancel();
        else
            request();
    }

    // A fresh panel of the same size given the final data in one history,
    // with the same outputs hidden and the cross at the same bar.
    std::unique_ptr<CWideDataViewItemWidget> fresh(Services& freshServices) const
    {
        std::unique_ptr<CWideDataViewItemWidget> p(new CWideDataViewItemWidget(type, nullptr));
        p->resize(panel->size());
        p->show();
        CWideDataViewData& mine = *panel->data();
        CWideDataViewData& theirs = *p->data();
        for (const Output& o : model.outputs) {
            if (mine.isOutputHidden(o.name) && !theirs.isOutputHidden(o.name))
                theirs.toggleOutputHidden(o.name);
        }
        if (model.stored)
            feed(freshServices, *p, model.outputs);
        copyCross(*p);
        return p;
    }

    // The cross at the same bar: its height is the panel's input (a refit
    // may still move a cross that stands on its bar's value).
    void copyCross(CWideDataViewItemWidget& p) const
    {
        const CWideDataViewData& mine = *panel->data();
        CWideDataViewData& theirs = *p.data();
        const int x = mine.crossX < 0 ? -1 : theirs.xAtIndex(mine.crossIndex);
        if (theirs.crossIndex == mine.crossIndex && theirs.crossVisible == mine.crossVisible && theirs.crossY == mine.crossY
            && theirs.crossX == x)
            return;
        theirs.crossIndex = mine.crossIndex;
        theirs.crossVisible = mine.crossVisible;
        theirs.crossY = mine.crossY;
        theirs.crossX = x;
        p.update();
    }

    QString describe() const
    {
        return QStringLiteral("seed %1: %2").arg(seed).arg(steps.join(QStringLiteral("; ")));
    }

    void log(const QString& what) { steps.append(what); }

    const unsigned seed;
    std::unique_ptr<CWideDataViewItemWidget> panel;

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

    double wander(double from)
    {
        return from + scale * real(-0.08, 0.08);
    }

    void history()
    {
        if (!requested)
            request();
        const int lengths[] = {0, 1, 2, 3, 4, 30, 120, 200, 238, dayBars};
        const int bars = pick(0, 3) == 0 ? pick(0, dayBars) : lengths[pick(0, int(std::size(lengths)) - 1)];
        const int count = pick(1, 3);
        QVector<Output> outputs;
        for (int i = 0; i < count; ++i) {
            // Now and then a history renames an output.
            const QString name = pick(0, 4) == 0 ? QStringLiteral("n%1").arg(pick(0, 9)) : QStringLiteral("o%1").arg(i);
            Output o{name, type != QV::PanelScaleVane && i == 2 ? 2 : 0, QVector<double>(bars)};
            double v = scale * real(-0.5, 0.5);
            for (int k = 0; k < bars; ++k)
                o.values[k] = v = wander(v);
            outputs.append(o);
        }
        // Recorded ranges never shrink while the flag is set: a history that
        // lies inside the recorded range is given without it, so that a fresh
        // panel given the same bars reads the same range.
        bool flag = pick(0, 1) == 1;
        Model next;
        next.outputs = outputs;
        next.stored = true;
        Range e;
        const bool any = next.extremes(e);
        if (flag && model.hasRange && (!any || fitted(type, united(e, model.range)) != fitted(type, e)))
            flag = false;
        next.hasRange = any;
        next.range = e;
        model = next;
        deliver([formulas = &services.formulas, id = id, meta = makeMeta(outputs), result = makeResult(outputs), flag] {
            formulas->deliverHistory(id, meta, result, flag);
        });
        log(QStringLiteral("history %1 bars x %2%3").arg(bars).arg(count).arg(flag ? "" : " without flag"));
    }

    void live(int mode)
    {
        if (!model.stored || (mode == CFormulaManager::ModeUpdateLast && model.bars() == 0))
            return log(QStringLiteral("live bar before any history"));
        if (mode == CFormulaManager::ModeAppend && model.bars() >= dayBars)
            mode = CFormulaManager::ModeUpdateLast;
        const bool outside = pick(0, 3) == 0;
        const int k = mode == CFormulaManager::ModeAppend ? model.bars() : model.bars() - 1;
        Range e(0, 0);
        const bool any = model.extremes(e);
        QVector<double> values;
        for (const Output& o : model.outputs) {
            const double last = o.values.isEmpty() ? scale * real(-0.5, 0.5) : o.values.last();
            double v = wander(last);
            if (any && !outside)
                v = std::min(std::max(v, e.second), e.first);
            else if (outside)
                v = (pick(0, 1) ? e.first + scale * real(0.1, 1.0) : e.second - scale * real(0.1, 1.0));
            values.append(v);
        }
        Model next = model;
        for (int i = 0; i < next.outputs.size(); ++i) {
            if (mode == CFormulaManager::ModeAppend)
                next.outputs[i].values.append(values[i]);
            else
                next.outputs[i].values.last() = values[i];
        }
        Range ne;
        next.extremes(ne);
        next.range = next.hasRange ? united(next.range, ne) : ne;
        next.hasRange = true;
        // A renewal that takes back an extreme would leave the recorded range wider than the bars.
        if (fitted(type, next.range) != fitted(type, ne))
            return log(QStringLiteral("renewal left out"));
        model = next;
        auto bar = std::make_shared<RPCFormulaInstantResult>();
        bar->time = barTime(k);
        bar->values = values;
        bar->texts = QVector<QString>(values.size());
        bar->auxA = QVector<double>(values.size(), 0.0);
        bar->auxB = QVector<double>(values.size(), 0.0);
        deliver([formulas = &services.formulas, id = id, mode, bar] { formulas->deliverInstant(id, mode, bar); });
        log(QStringLiteral("%1 bar %2%3").arg(mode == CFormulaManager::ModeAppend ? "append" : "renew").arg(k).arg(outside ? " outside" : ""));
    }

    void deliver(std::function<void()> job)
    {
        if (serviceThread)
            serviceThread->post(std::move(job));
        else
            job();
    }

    void resize()
    {
        const QSize size = panelSizes[pick(0, int(std::size(panelSizes)) - 1)];
        panel->resize(size);
        log(QStringLiteral("resize %1x%2").arg(size.width()).arg(size.height()));
    }

    void cross()
    {
        const QPoint at(pick(0, panel->width() - 1), pick(0, panel->height() - 1));
        switch (pick(0, 6)) {
        case 0:
        case 1: {
            QMouseEvent e(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(panel.get(), &e);
            return log(QStringLiteral("move %1,%2").arg(at.x()).arg(at.y()));
        }
        case 2: {
            QMouseEvent e(QEvent::MouseButtonDblClick, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(panel.get(), &e);
            return log(QStringLiteral("double-click %1,%2").arg(at.x()).arg(at.y()));
        }
        case 3: {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(panel.get(), &leave);
            return log(QStringLiteral("leave"));
        }
        default: {
            const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
            const Qt::Key key = keys[pick(0, 3)];
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(panel.get(), &press);
            return log(QStringLiteral("key %1").arg(QKeySequence(key).toString()));
        }
        }
    }

    void legendClick()
    {
        const QMap<QString, QRect> rects = panel->legendHitRects();
        if (rects.isEmpty())
            return log(QStringLiteral("legend click on nothing"));
        const QString key = rects.keys().at(pick(0, rects.size() - 1));
        const QPoint at = rects.value(key).center();
        QMouseEvent e(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.get(), &e);
        log(QStringLiteral("legend click %1").arg(key));
    }

    void cancel()
    {
        panel->unRequest();
        requested = false;
        model = Model();
        log(QStringLiteral("unRequest"));
    }

    void request()
    {
        if (requested)
            cancel();
        panel->request();
        id = services.newestRequestId();
        requested = true;
        log(QStringLiteral("request"));
    }

    std::mt19937 rng;
    Services& services;
    ServiceThread* serviceThread;
    int type = 0;
    double scale = 1;
    bool requested = false;
    QString id;
    Model model;
    QStringList steps;
};

QImage onScreen(QWidget& widget)
{
    return widget.windowHandle()->screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Which of the three pictures differ; empty when none.
QString differences(CWideDataViewItemWidget& panel, CWideDataViewItemWidget& fresh)
{
    QStringList which;
    if (onScreen(panel) != onScreen(fresh))
        which << QStringLiteral("on screen");
    if (panel.grab().toImage() != fresh.grab().toImage())
        which << QStringLiteral("grab()");
    if (renderAtRatio(panel) != renderAtRatio(fresh))
        which << QStringLiteral("render()");
    return which.join(QStringLiteral(", "));
}

} // namespace

class tst_PanelSequences : public QObject
{
    Q_OBJECT

private slots:
    void quietPanelEqualsFreshPanel();
};

void tst_PanelSequences::quietPanelEqualsFreshPanel()
{
    const int batches = qEnvironmentVariableIsSet("WDV_SEQUENCE_BATCHES") ? qEnvironmentVariableIntValue("WDV_SEQUENCE_BATCHES")
                                                                          : defaultBatches;
    const unsigned firstSeed = qEnvironmentVariableIsSet("WDV_SEQUENCE_SEED") ? qEnvironmentVariableIntValue("WDV_SEQUENCE_SEED") : 1;
    const int panelsPerBatch = qEnvironmentVariableIsSet("WDV_SEQUENCE_PANELS") ? qEnvironmentVariableIntValue("WDV_SEQUENCE_PANELS")
                                                                               : defaultPanelsPerBatch;
    const QString pictures = qEnvironmentVariable("WDV_TEST_OUTPUT_DIR");
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    QStringList failures;
    for (int b = 0; b < batches; ++b) {
        Services services;
        std::unique_ptr<ServiceThread> serviceThread(b % 2 == 1 ? new ServiceThread : nullptr);
        std::mt19937 batchRng(firstSeed * 7919u + b);
        std::vector<std::unique_ptr<Sequence>> sequences;
        for (int i = 0; i < panelsPerBatch; ++i)
            sequences.emplace_back(new Sequence(firstSeed + b * panelsPerBatch + i, services, serviceThread.get()));
        for (auto& s : sequences)
            QVERIFY(QTest::qWaitForWindowExposed(s->panel.get()));
        for (int step = 0; step < stepsPerSequence; ++step) {
            for (auto& s : sequences)
                s->step(step);
            // The theme is the process's: it switches for the whole batch.
            if (std::uniform_int_distribution<int>(0, 9)(batchRng) == 0) {
                const auto theme = resources->theme() == CUiResource::ThemeDark ? CUiResource::ThemeLight : CUiResource::ThemeDark;
                resources->setTheme(theme);
                for (auto& s : sequences)
                    s->log(QStringLiteral("theme %1").arg(int(theme)));
            }
            // Now and then time for the panels' own short-delay repaints.
            if (std::uniform_int_distribution<int>(0, 4)(batchRng) == 0)
                QTest::qWait(20);
            else
                QCoreApplication::processEvents();
        }

        if (serviceThread)
            serviceThread->drain();
        QElapsedTimer sinceData;
        sinceData.start();
        Services freshServices;
        std::vector<std::unique_ptr<CWideDataViewItemWidget>> fresh;
        for (auto& s : sequences)
            fresh.push_back(s->fresh(freshServices));
        for (auto& f : fresh)
            QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        auto allEqual = [&] {
            bool equal = true;
            for (std::size_t i = 0; i < sequences.size(); ++i) {
                sequences[i]->copyCross(*fresh[i]);
                QCoreApplication::processEvents();
                equal = equal && differences(*sequences[i]->panel, *fresh[i]).isEmpty();
            }
            return equal;
        };
        // Polled as QTRY_* polls, but every panel that still differs is reported.
        QDeadlineTimer deadline(settleTimeoutMs);
        while ((sinceData.elapsed() < quietMs || !allEqual()) && !deadline.hasExpired())
            QTest::qWait(50);
        for (std::size_t i = 0; i < sequences.size(); ++i) {
            const QString which = differences(*sequences[i]->panel, *fresh[i]);
            if (which.isEmpty())
                continue;
            failures << QStringLiteral("%1 differs from a fresh panel (%2)").arg(sequences[i]->describe(), which);
            if (!pictures.isEmpty()) {
                const QString stem = QStringLiteral("%1/sequence-%2-").arg(pictures).arg(sequences[i]->seed);
                renderAtRatio(*sequences[i]->panel).save(stem + QStringLiteral("panel.png"));
                renderAtRatio(*fresh[i]).save(stem + QStringLiteral("fresh.png"));
                onScreen(*sequences[i]->panel).save(stem + QStringLiteral("panel-screen.png"));
                onScreen(*fresh[i]).save(stem + QStringLiteral("fresh-screen.png"));
            }
        }
        resources->setTheme(CUiResource::ThemeDark);
    }
    for (const QString& f : failures)
        qWarning("%s", qPrintable(f));
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 sequences differ").arg(failures.size())));
}

QTEST_MAIN(tst_PanelSequences)
#include "tst_panelsequences.moc"
