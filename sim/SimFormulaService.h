// SPDX-License-Identifier: MIT
#pragma once
// The simulated formula service.
//
// Threads: a ticker thread watches the trading clock and decides what each
// live subscription is sent; the deliveries run on the service's worker
// threads, one strand per subscription, so a subscription's history always
// comes before its bars. requestFormulas() answers with the history so far,
// then a mode-2 bar every liveIntervalMs and a mode-1 bar at each new minute
// (a fresh history, flag false, when the trading day changes).
// unrequestFormulas() forgets the ids and releases their callbacks. The
// service lock is never held while a callback runs or is released: a
// released callback may end a data object that calls unrequestFormulas()
// again from its destructor, on a worker thread.
#include "CFormulaManager.h"

#include <QString>

#include <boost/asio/io_context.hpp>
#include <boost/asio/io_context_strand.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SimMarket;
class SimTradingClock;
struct SimFormulaDefinition;

class SimFormulaService : public CFormulaManager
{
public:
    static constexpr int defaultLiveIntervalMs = 3000;

    SimFormulaService(SimMarket& market, SimTradingClock& clock, int liveIntervalMs = defaultLiveIntervalMs);
    ~SimFormulaService() override;

    void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant) override;
    void unrequestFormulas(QVector<QString> ids) override;
    void unrequestFormula(QString id) override;

    int subscriptionCount() const;
    // Deliveries made so far (history and bars), for tests and the demo.
    int deliveryCount() const;

private:
    struct Subscription;
    using SubscriptionPtr = std::shared_ptr<Subscription>;

    void tickerLoop();
    void tick();
    void postHistoryLocked(const SubscriptionPtr& sub, bool flag);
    void postBarLocked(const SubscriptionPtr& sub, int mode, int slot, double progress);
    void releaseAll();

    SimMarket& m_market;
    SimTradingClock& m_clock;
    const int m_liveIntervalMs;

    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    std::vector<std::thread> m_workers;
    std::thread m_ticker;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<QString, SubscriptionPtr> m_subscriptions;
    int m_deliveries = 0;
};
