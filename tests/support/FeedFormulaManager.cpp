// SPDX-License-Identifier: MIT
#include "FeedFormulaManager.h"

#include "RPCFormulaInstantResult.h"
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <algorithm>

namespace {
// Generates random formula results on feeder threads and pushes them into the callbacks of
// requested ids. Each feeder loops: it picks a subscription under the service mutex, takes that
// subscription's own `serving` lock without waiting, then sends a history, a bar or a late result.
// Withdrawn subscriptions are kept for a while so that late results have a target. Feeders must be
// stopped before the callbacks are finally released, as the destructor does.
constexpr int outputCount = 4;
constexpr int styleLine = 0;
constexpr int styleColorStick = 2;
constexpr qint64 firstBarMs = 1771896600000LL; // a trading day's 9:30
constexpr qint64 barMs = 60000;
// Limits how many withdrawn subscriptions, and so their callbacks, are kept alive for late
// results.
constexpr size_t withdrawnKept = 64;
// Out of 1000 picks: late results for withdrawn ids, histories, mode-1 bars;
// the rest are mode-2 bars.
constexpr int latePerMille = 10;
constexpr int historyPerMille = 15;
constexpr int appendPerMille = 400;
// Out of 1000 values: a spike far outside the range seen so far.
constexpr int spikePerMille = 3;
constexpr double spikeFactor = 40;

int perMille(std::mt19937& rng)
{
    return std::uniform_int_distribution<int>(0, 999)(rng);
}

// Moves `level` by a random step of up to 1 either way. A spike changes only the returned value:
// level 2 yields 2 * 40 + 40 = 120, and the next value continues from 2.
double nextValue(double& level, std::mt19937& rng)
{
    level += std::uniform_real_distribution<double>(-1, 1)(rng);
    if (perMille(rng) < spikePerMille)
        return level * spikeFactor + spikeFactor;
    return level;
}

std::shared_ptr<RPCFormulaMetaResult> feedMeta()
{
    auto meta = std::make_shared<RPCFormulaMetaResult>();
    for (int i = 0; i < outputCount; ++i) {
        RPCFormulaOutput output;
        output.name = QStringLiteral("O%1").arg(i + 1);
        // Only the last output is a colour stick; the others are lines. Each output reads the one
        // column that has its own index.
        output.style = i == outputCount - 1 ? styleColorStick : styleLine;
        output.columns = {i};
        meta->outputs.append(output);
    }
    return meta;
}

std::shared_ptr<RPCFormulaInstantResult> feedBar(qint64 time, double& level, std::mt19937& rng)
{
    auto bar = std::make_shared<RPCFormulaInstantResult>();
    bar->time = time;
    const double v = nextValue(level, rng);
    for (int i = 0; i < outputCount; ++i) {
        // The outputs run in parallel, one apart: v, v+1, v+2, v+3.
        bar->values.append(v + i);
        bar->texts.append(QString());
        bar->auxA.append(0);
        bar->auxB.append(0);
    }
    return bar;
}
} // namespace

FeedFormulaManager::~FeedFormulaManager()
{
    // Feeders use the members and must be joined first; destroying a joinable std::thread ends the
    // program.
    stop();
    releaseAll();
}

void FeedFormulaManager::requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history,
                                         const InstantCallback& instant)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const CFormulaParam& p : params) {
        // Each param gets its own subscription with its own lock and bar count, so ids requested
        // together can be served in parallel.
        auto sub = std::make_shared<Subscription>();
        sub->id = QString::fromStdString(p.requestId);
        sub->history = history;
        sub->instant = instant;
        m_live.push_back(sub);
    }
}

void FeedFormulaManager::unrequestFormulas(QVector<QString> ids)
{
    std::vector<SubscriptionPtr> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_live.begin(); it != m_live.end();) {
            if (ids.contains((*it)->id)) {
                m_withdrawn.push_back(*it);
                it = m_live.erase(it);
            } else {
                ++it;
            }
        }
        // Drops the oldest first: with 64 kept, withdrawing 3 more releases the 3 oldest. They
        // move to `dropped` because their release may re-enter this method.
        while (m_withdrawn.size() > withdrawnKept) {
            dropped.push_back(m_withdrawn.front());
            m_withdrawn.pop_front();
        }
    }
    // The callbacks of `dropped` end here, after the lock.
}

void FeedFormulaManager::unrequestFormula(QString id)
{
    ++m_singleUnrequests;
    unrequestFormulas({id});
}

void FeedFormulaManager::start(int threads)
{
    // Cleared before the threads start, so feeding can begin again after stop().
    m_stop = false;
    // Seeds are 1, 2, 3 and so on, so each feeder draws from its own repeatable random sequence.
    for (int t = 0; t < threads; ++t)
        m_threads.emplace_back([this, t] { feedLoop(static_cast<unsigned>(t) + 1); });
}

void FeedFormulaManager::stop()
{
    m_stop = true;
    // Waits for running callbacks to finish. It must not be called from a callback, since a feeder
    // cannot join itself.
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
}

void FeedFormulaManager::releaseAll()
{
    // Declared outside the locked block, so the last references end after the mutex is free.
    std::vector<SubscriptionPtr> dropped;
    std::deque<SubscriptionPtr> withdrawn;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_live);
        withdrawn.swap(m_withdrawn);
    }
}

int FeedFormulaManager::expectedBars(const QString& id) const
{
    SubscriptionPtr sub;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const SubscriptionPtr& s : m_live) {
            if (s->id == id)
                sub = s;
        }
    }
    if (!sub)
        return -1;
    // Waits for a delivery in progress, because the count is updated before the callback has run.
    // m_mutex is already free here, so that callback can still withdraw ids. Calling this from the
    // same subscription's callback would block on itself.
    std::lock_guard<std::mutex> serving(sub->serving);
    return sub->bars;
}

FeedFormulaManager::SubscriptionPtr FeedFormulaManager::pick(std::mt19937& rng, bool& late)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With nothing withdrawn, the test stops before drawing a number. Otherwise about 1 pick in
    // 100 is late.
    late = !m_withdrawn.empty() && perMille(rng) < latePerMille;
    if (late)
        return m_withdrawn[std::uniform_int_distribution<size_t>(0, m_withdrawn.size() - 1)(rng)];
    // Also keeps size() - 1 below from wrapping around on an empty list.
    if (m_live.empty())
        return nullptr;
    return m_live[std::uniform_int_distribution<size_t>(0, m_live.size() - 1)(rng)];
}

void FeedFormulaManager::feedLoop(unsigned seed)
{
    std::mt19937 rng(seed);
    while (!m_stop.load()) {
        bool late = false;
        const SubscriptionPtr sub = pick(rng, late);
        if (!sub) {
            std::this_thread::yield();
            continue;
        }
        // If another feeder is serving this subscription, pick again rather than wait. m_mutex is
        // not held here, so an id picked as live may be withdrawn before its callback runs.
        std::unique_lock<std::mutex> serving(sub->serving, std::try_to_lock);
        if (!serving.owns_lock()) {
            std::this_thread::yield();
            continue;
        }
        if (late)
            serveLate(*sub, rng);
        else
            serve(*sub, rng);
        ++m_deliveries;
        // `serving` unlocks before `sub` may release the last callback.
    }
}

void FeedFormulaManager::sendHistory(Subscription& sub, std::mt19937& rng, int bars, bool flag)
{
    auto result = std::make_shared<RPCFormulaResult>();
    result->values.resize(outputCount);
    result->texts.resize(outputCount);
    result->auxA.resize(outputCount);
    result->auxB.resize(outputCount);
    for (int b = 0; b < bars; ++b) {
        result->times.append(firstBarMs + b * barMs);
        result->barFlags.append(0);
        const double v = nextValue(sub.level, rng);
        for (int i = 0; i < outputCount; ++i) {
            result->values[i].append(v + i);
            result->texts[i].append(QString());
            result->auxA[i].append(0);
            result->auxB[i].append(0);
        }
    }
    for (int i = 0; i < outputCount; ++i) {
        result->columnKinds.append(0);
        result->columnSeries.append(i);
    }
    // Replaces the count instead of adding to it, as a history supersedes the bars sent before.
    sub.bars = bars;
    // Late histories are counted here too.
    ++m_histories;
    sub.history(feedMeta(), result, sub.id, 0, QString(), flag);
}

void FeedFormulaManager::serve(Subscription& sub, std::mt19937& rng)
{
    const int choice = perMille(rng);
    // A new subscription, a full day or now and then: a (replacing) history.
    if (sub.bars < 0 || sub.bars >= dayBars || choice < historyPerMille) {
        // At most 241 / 2 = 120 bars, which leaves room to append before the day is full.
        const int bars = std::uniform_int_distribution<int>(1, dayBars / 2)(rng);
        sendHistory(sub, rng, bars, perMille(rng) % 2 == 0);
        return;
    }
    ++m_liveBars;
    // Picks 15 to 414 append a bar, and 415 to 999 rewrite the last one.
    if (choice < historyPerMille + appendPerMille || sub.bars == 0) {
        // The time is taken before the count goes up: with 3 bars, the new one is at firstBarMs +
        // 180000 and the count becomes 4.
        const qint64 time = firstBarMs + sub.bars * barMs;
        ++sub.bars;
        sub.instant(ModeAppend, sub.id, feedBar(time, sub.level, rng));
    } else {
        // Repeats the time of the last bar, so the count stays: with 4 bars that is again
        // firstBarMs + 180000.
        sub.instant(ModeUpdateLast, sub.id, feedBar(firstBarMs + (sub.bars - 1) * barMs, sub.level, rng));
    }
}

void FeedFormulaManager::serveLate(Subscription& sub, std::mt19937& rng)
{
    // Half of the late results are histories, half appended bars. A subscription withdrawn before
    // its first history has -1 bars, which the max() below turns into 0, so its bar is at
    // firstBarMs. Changes to its count do not show in expectedBars(), which searches live ids
    // only.
    ++m_late;
    // The subscriber no longer knows the id: it withdraws it once more.
    if (perMille(rng) % 2 == 0)
        sendHistory(sub, rng, std::uniform_int_distribution<int>(1, dayBars / 2)(rng), true);
    else
        sub.instant(ModeAppend, sub.id, feedBar(firstBarMs + std::max(sub.bars, 0) * barMs, sub.level, rng));
}
