// SPDX-License-Identifier: MIT
#pragma once
// The market-data source of the simulated host.
//
// requestTodayAsync() answers the snapshot of one market on a past trading
// day (the region's start; none: the previous trading day) on the source's
// own thread: the simulated market's days, or loaded files where a real
// snapshot is shown (then only the days those files give); getWholeQuoter() answers the quote of
// the current simulated minute. Either can be replaced by a loaded snapshot.
// Deliveries can be held back (holdDeliveries) so that a caller can connect
// to what they start before they arrive.
#include "CMarketDataSource.h"

#include "SimSnapshotCsvReader.h"

#include <QDate>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class SimMarket;
class SimTradingClock;

class SimMarketDataSource : public UF::CMarketDataSource
{
public:
    SimMarketDataSource(SimMarket& market, SimTradingClock& clock);
    ~SimMarketDataSource() override;

    long long requestTodayAsync(EProxyType proxy, const TSMetaInfo& meta, const TRegionInfo& region, const DataCallback& callback) override;
    void getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes) override;
    long long getMarketLastTradeDate(const std::string& market) override;
    long long getMarketPreviousTradeDate(const std::string& market, unsigned n) override;

    // Replace the simulated quotes; an empty list with `use` false goes back to the simulation.
    void setCurrentSnapshot(std::vector<SimSnapshotRow> rows, bool use = true);
    void setPreviousSnapshot(std::vector<SimSnapshotRow> rows, bool use = true);
    // The closing files of the days before a loaded snapshot, by date: they
    // answer their own dates, and their dates are the previous trading days.
    void setHistory(std::map<QDate, std::vector<SimSnapshotRow>> days);
    // The trading date of a loaded snapshot, answered as the last trading
    // date (the previous one counts back from it); invalid: the simulated day.
    void setTradeDate(const QDate& date);

    void holdDeliveries(bool hold);
    // Previous-day answers whose callbacks have returned.
    int deliveredCount() const;

private:
    QuoteMap previousDayQuotes(const std::string& market) const;
    QuoteMap quotesOf(const std::string& market, const QDate& date) const;
    QDate lastTradeDate() const;
    QDate previousTradeDate(unsigned n) const;
    void deliver(const std::function<void()>& job);

    SimMarket& m_market;
    SimTradingClock& m_clock;

    mutable std::mutex m_mutex;
    bool m_useCurrent = false;
    bool m_usePrevious = false;
    std::vector<SimSnapshotRow> m_current;
    std::vector<SimSnapshotRow> m_previous;
    std::map<QDate, std::vector<SimSnapshotRow>> m_history;
    bool m_hold = false;
    std::vector<std::function<void()>> m_held;
    int m_delivered = 0;
    QDate m_tradeDate;

    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    std::thread m_thread;
};
