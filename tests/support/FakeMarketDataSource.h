// SPDX-License-Identifier: MIT
#pragma once
// A market-data source whose answers the test delivers by hand.
#include "CMarketDataSource.h"

#include <QStringList>
#include <QVector>

#include <mutex>

// Stands in for a market-data source by queueing today-requests for a test to answer by index,
// while whole quotes and trade dates come straight from values the test presets. Recorded calls
// can be read back at any time through getters that return copies.
class FakeMarketDataSource : public UF::CMarketDataSource
{
public:
    struct Request
    {
        EProxyType proxy;
        TSMetaInfo meta;
        TRegionInfo region;
        DataCallback callback;
    };

    long long requestTodayAsync(EProxyType proxy, const TSMetaInfo& meta, const TRegionInfo& region, const DataCallback& callback) override;
    void getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes) override;
    long long getMarketLastTradeDate(const std::string& market) override;
    long long getMarketPreviousTradeDate(const std::string& market, unsigned n) override;

    int requestCount() const;
    Request request(int i) const;
    // Calls request i's callback on the calling thread.
    void answer(int i, const QuoteMap& data);

    void setWholeQuote(const WholeQuote& quote);
    int wholeQuoteCalls() const;
    MarketCodes lastWholeQuoteMarkets() const;
    // "getMarketLastTradeDate:<market>", "getMarketPreviousTradeDate:<market>:<n>" in call order.
    QStringList dateCalls() const;

    // Returned for each market alike. Assigning it takes no lock, so set it before other threads
    // ask.
    long long lastTradeDateMs = 1771862400000LL;
    // The default lies 86400000 ms, one day, before lastTradeDateMs. The two are independent, so
    // changing one does not move the other.
    long long previousTradeDateMs = 1771776000000LL;

    // Helpers to build quotes.
    static std::shared_ptr<QuoterAllData> quote(double preClose, double last, int suspended = 0);

private:
    mutable std::mutex m_mutex;
    // Entries are only appended, so an index stays valid for the object's lifetime.
    QVector<Request> m_requests;
    WholeQuote m_whole;
    int m_wholeCalls = 0;
    MarketCodes m_lastMarkets;
    QStringList m_dateCalls;
};
