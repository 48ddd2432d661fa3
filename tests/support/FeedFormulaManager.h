// SPDX-License-Identifier: MIT
#pragma once
// A formula service for load tests: feeder threads answer the subscriptions
// as fast as they can run, with histories, history replacements, mode-1 and
// mode-2 bars, and late results for ids already withdrawn.
//
// Each subscription is served by one feeder at a time, as a real service's
// strand serves it, so its bars arrive in time order and the service knows
// how many bars its subscriber must hold. No lock of the service is held
// while a callback runs or is released: a released callback may end a data
// object, whose destructor calls unrequestFormulas() again.
#include "CFormulaManager.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class FeedFormulaManager : public CFormulaManager
{
public:
    static constexpr int dayBars = 241;

    FeedFormulaManager() = default;
    ~FeedFormulaManager() override;

    void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant) override;
    void unrequestFormulas(QVector<QString> ids) override;
    void unrequestFormula(QString id) override;

    // Starts `threads` unpaced feeders; stop() joins them.
    void start(int threads);
    void stop();
    // Drops every callback held, live and withdrawn (after stop()).
    void releaseAll();

    // Bars the subscriber of a live id must hold: its last history and the
    // mode-1 bars after it; -1 when the id is not live or had no history.
    int expectedBars(const QString& id) const;

    qint64 deliveries() const { return m_deliveries.load(); }
    qint64 liveBars() const { return m_liveBars.load(); }
    qint64 histories() const { return m_histories.load(); }
    qint64 lateDeliveries() const { return m_late.load(); }
    qint64 singleUnrequests() const { return m_singleUnrequests.load(); }

private:
    struct Subscription
    {
        QString id;
        HistoryCallback history;
        InstantCallback instant;
        std::mutex serving; // held by the one feeder serving it
        int bars = -1;      // guarded by `serving`
        double level = 0;   // guarded by `serving`
    };
    using SubscriptionPtr = std::shared_ptr<Subscription>;

    void feedLoop(unsigned seed);
    SubscriptionPtr pick(std::mt19937& rng, bool& late);
    void serve(Subscription& sub, std::mt19937& rng);
    void serveLate(Subscription& sub, std::mt19937& rng);
    void sendHistory(Subscription& sub, std::mt19937& rng, int bars, bool flag);

    mutable std::mutex m_mutex;
    std::vector<SubscriptionPtr> m_live;
    std::deque<SubscriptionPtr> m_withdrawn; // the newest, for late results
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_deliveries{0};
    std::atomic<qint64> m_liveBars{0};
    std::atomic<qint64> m_histories{0};
    std::atomic<qint64> m_late{0};
    std::atomic<qint64> m_singleUnrequests{0};
};
