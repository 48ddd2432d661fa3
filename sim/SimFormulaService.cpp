// SPDX-License-Identifier: MIT
#include "SimFormulaService.h"

#include "SimFormulaBook.h"
#include "SimMarket.h"
#include "SimTradingClock.h"

#include <QElapsedTimer>

#include <boost/asio/post.hpp>

#include <chrono>

namespace {
// Two threads let deliveries of different subscriptions run side by side, so one slow callback
// need not hold up the rest.
constexpr unsigned workerThreads = 2;
// The longest the ticker sleeps between looks at the clock. A new minute or a due live bar is
// noticed at the next look, so the live interval is in effect rounded up to a tick.
constexpr int tickMs = 100;
constexpr int historyOnlyDemand = 1;
// An index the market does not know: the whole market.
const char* const defaultIndex = "SHFFFFFF";
} // namespace

// Shared by the map and by queued deliveries, which keep it alive after its id is forgotten. The
// service lock guards `active`, the callbacks and the sending state (`day`, `sentSlot`,
// `lastUpdateMs`).
struct SimFormulaService::Subscription
{
    explicit Subscription(boost::asio::io_context& io) : strand(io) {}

    QString id;
    const SimFormulaDefinition* formula = nullptr;
    int index = 0;                   // position in the universe's indexes
    bool live = true;
    bool active = true;              // false once unrequested: queued deliveries are dropped
    HistoryCallback history;
    InstantCallback instant;
    // The trading day of the last history posted. When the market's day differs from it, tick()
    // posts a fresh history instead of bars.
    QDate day;
    int sentSlot = -1;               // the last slot sent, as a partial or final bar
    qint64 lastUpdateMs = 0;         // real time of the last mode-2 bar
    boost::asio::io_context::strand strand;
};

namespace {
// A monotonic clock apart from the trading clock, so the pace of live bars follows real time
// whatever the simulated time does.
QElapsedTimer& realTime()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

// The work guard keeps run() from returning while the queue is empty. The threads start in the
// body, not in the initialiser list, because m_mutex and m_wake are declared after them and must
// exist before tickerLoop() uses them.
SimFormulaService::SimFormulaService(SimMarket& market, SimTradingClock& clock, int liveIntervalMs)
    : m_market(market)
    , m_clock(clock)
    , m_liveIntervalMs(liveIntervalMs)
    , m_work(m_io.get_executor())
{
    for (unsigned i = 0; i < workerThreads; ++i)
        m_workers.emplace_back([this] { m_io.run(); });
    m_ticker = std::thread([this] { tickerLoop(); });
}

// The order matters: the ticker ends first so it posts nothing more, then the workers, and the
// callbacks go last, when no delivery can be running. It joins both kinds of thread, so it must
// not run on one of them.
SimFormulaService::~SimFormulaService()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_ticker.join();
    m_work.reset();
    // Stopping drops the deliveries still queued; one already running is finished before join()
    // returns.
    m_io.stop();
    for (std::thread& t : m_workers)
        t.join();
    releaseAll();
}

void SimFormulaService::releaseAll()
{
    std::map<QString, SubscriptionPtr> released;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The map is empty before any callback is released, so an unrequestFormulas() call made
        // from such a release finds nothing to do.
        released.swap(m_subscriptions);
        for (auto& entry : released)
            entry.second->active = false;
    }
    // Callbacks go here, without the lock.
    for (auto& entry : released) {
        entry.second->history.clear();
        entry.second->instant.clear();
    }
}

// Takes the whole batch under one lock, so the ticker sees all of it or none. A formula known
// neither by text nor by name is passed over without an answer.
void SimFormulaService::requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant)
{
    std::vector<SubscriptionPtr> replaced;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return;
    for (const CFormulaParam& param : params) {
        const SimFormulaDefinition* formula = SimFormulaBook::bySource(param.formula);
        if (!formula)
            formula = SimFormulaBook::byName(param.formula);
        if (!formula)
            continue;
        auto sub = std::make_shared<Subscription>(m_io);
        sub->id = QString::fromStdString(param.requestId);
        sub->formula = formula;
        sub->live = param.dataDemand != historyOnlyDemand;
        sub->history = history;
        sub->instant = instant;
        // The selected index travels as a further code; otherwise the request's own instrument.
        const std::string indexKey = !param.extraCodes.empty() ? param.extraCodes.front()
                                                                : (param.market + param.code).toStdString();
        const auto& indexes = m_market.universe().indexes();
        const SimIndex* index = m_market.universe().findIndex(indexKey);
        if (!index)
            index = m_market.universe().findIndex(defaultIndex);
        // The subtraction needs findIndex() to return an element of this same array: a pointer to
        // the third element gives 2.
        sub->index = int(index - indexes.data());
        SubscriptionPtr& slot = m_subscriptions[sub->id];
        if (slot) {
            // The old subscription under this id is switched off first, so its queued deliveries
            // cannot arrive mixed with those of the new one.
            slot->active = false;
            replaced.push_back(slot);
        }
        slot = sub;
        postHistoryLocked(sub, true);
    }
    // `replaced` outlives the lock (declared first): their callbacks are released after it.
}

// The caller holds m_mutex. The result is built here and sent later, and `sentSlot` is set at
// posting, not at delivery: tick() can go on from it at once because the strand keeps later bars
// behind this history.
void SimFormulaService::postHistoryLocked(const SubscriptionPtr& sub, bool flag)
{
    const QDateTime now = m_clock.now();
    const std::shared_ptr<const SimMarketDay> day = m_market.day();
    const bool today = SimTradingClock::tradingDateOf(now) == day->date();
    // When the clock's trading date is not the market's day, that day counts as complete: its last
    // slot, at full progress.
    const int slot = today ? SimTradingClock::slotAt(now) : SimMarketDay::slotCount - 1;
    const double progress = today ? SimTradingClock::slotProgressAt(now) : 1.0;
    sub->day = day->date();
    sub->sentSlot = slot;
    sub->lastUpdateMs = realTime().elapsed();
    auto meta = SimFormulaBook::meta(*sub->formula);
    auto result = SimFormulaBook::history(*sub->formula, *day, sub->index, slot, progress);
    // Posted rather than called, since the lock is held here and a callback that calls back into
    // the service would block on it.
    boost::asio::post(sub->strand, [this, sub, meta, result, flag] {
        HistoryCallback callback;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!sub->active)
                return;
            // The copy lets the callback run without the lock while unrequestFormulas() takes the
            // original away. A delivery past this check may therefore still run after its id is
            // unrequested.
            callback = sub->history;
            ++m_deliveries;
        }
        if (callback)
            callback(meta, result, sub->id, 0, QString(), flag);
        if (!sub->live) {
            // A history-only request ends here; its callbacks are released after the lock.
            InstantCallback instant;
            callback = HistoryCallback();
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_subscriptions.find(sub->id);
            // The callback may have requested the same id again; the comparison leaves that newer
            // subscription in the map.
            if (it != m_subscriptions.end() && it->second == sub)
                m_subscriptions.erase(it);
            sub->active = false;
            std::swap(callback, sub->history);
            std::swap(instant, sub->instant);
        }
    });
}

// The caller holds m_mutex. The bar's values are fixed here, so a delivery that waits in the queue
// still carries the state of this moment.
void SimFormulaService::postBarLocked(const SubscriptionPtr& sub, int mode, int slot, double progress)
{
    const std::shared_ptr<const SimMarketDay> day = m_market.day();
    auto bar = SimFormulaBook::bar(*sub->formula, *day, sub->index, slot, progress);
    boost::asio::post(sub->strand, [this, sub, mode, bar] {
        InstantCallback callback;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!sub->active)
                return;
            callback = sub->instant;
            ++m_deliveries;
        }
        if (callback)
            callback(mode, sub->id, bar);
    });
}

void SimFormulaService::tickerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // The wait gives up the lock, which lets requests in. An early wake only adds a tick,
        // which is harmless because tick() decides by slot and elapsed time.
        m_wake.wait_for(lock, std::chrono::milliseconds(tickMs));
        if (m_stopping)
            break;
        tick();
    }
}

// Runs with m_mutex held. Time and slot are read once, so all subscriptions are judged by the same
// moment.
void SimFormulaService::tick()
{
    const QDateTime now = m_clock.now();
    const std::shared_ptr<const SimMarketDay> day = m_market.day();
    // Until the market has rolled over, the closed day stays as it is.
    const bool today = SimTradingClock::tradingDateOf(now) == day->date();
    const int slot = today ? SimTradingClock::slotAt(now) : SimMarketDay::slotCount - 1;
    const double progress = today ? SimTradingClock::slotProgressAt(now) : 1.0;
    const qint64 real = realTime().elapsed();
    for (auto& entry : m_subscriptions) {
        const SubscriptionPtr& sub = entry.second;
        if (!sub->live || !sub->active)
            continue;
        if (sub->day != day->date()) {
            postHistoryLocked(sub, false);
            continue;
        }
        // Catches up over skipped minutes. With slot 5 sent and slot 8 current, bar 5 is updated
        // to its final value, 6 and 7 are appended complete, and 8 is appended at the current
        // progress.
        if (slot > sub->sentSlot) {
            // Before the first slot `sentSlot` is negative and there is no bar to finish.
            if (sub->sentSlot >= 0)
                postBarLocked(sub, ModeUpdateLast, sub->sentSlot, 1.0);
            for (int s = sub->sentSlot + 1; s <= slot; ++s)
                postBarLocked(sub, ModeAppend, s, s == slot ? progress : 1.0);
            sub->sentSlot = slot;
            sub->lastUpdateMs = real;
        } else if (slot >= 0 && real - sub->lastUpdateMs >= m_liveIntervalMs) {
            postBarLocked(sub, ModeUpdateLast, slot, progress);
            sub->lastUpdateMs = real;
        }
    }
}

void SimFormulaService::unrequestFormulas(QVector<QString> ids)
{
    std::vector<SubscriptionPtr> released;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const QString& id : ids) {
            auto it = m_subscriptions.find(id);
            if (it == m_subscriptions.end())
                continue;
            it->second->active = false;
            released.push_back(it->second);
            m_subscriptions.erase(it);
        }
    }
    // Without the lock: this may end the data objects, which call in again.
    for (const SubscriptionPtr& sub : released) {
        HistoryCallback history;
        InstantCallback instant;
        {
            // The swap needs the lock because a worker may be copying these callbacks. The inner
            // scope ends before the two locals do, so they are destroyed without it.
            std::lock_guard<std::mutex> lock(m_mutex);
            std::swap(history, sub->history);
            std::swap(instant, sub->instant);
        }
    }
}

void SimFormulaService::unrequestFormula(QString id)
{
    unrequestFormulas({id});
}

int SimFormulaService::subscriptionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_subscriptions.size());
}

int SimFormulaService::deliveryCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deliveries;
}
