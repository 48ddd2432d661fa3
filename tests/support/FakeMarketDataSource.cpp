// SPDX-License-Identifier: MIT
#include "FakeMarketDataSource.h"

// Stores each asynchronous request with its callback and stays silent until answer() is called
// with the request's index. Whole-market quotes and trade dates are answered at once from preset
// values, and the calls are recorded. One mutex guards the records, and answer() releases it
// before running a callback.
long long FakeMarketDataSource::requestTodayAsync(EProxyType proxy, const TSMetaInfo& meta, const TRegionInfo& region, const DataCallback& callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.append(Request{proxy, meta, region, callback});
    // The size after the append serves as the request's number: the first request returns 1, but
    // its index for request() and answer() is 0.
    return m_requests.size();
}

void FakeMarketDataSource::getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_wholeCalls;
    m_lastMarkets = markets;
    // Replaces whatever the caller's container held with the preset quotes, without filtering by
    // `markets`.
    quotes = m_whole;
}

long long FakeMarketDataSource::getMarketLastTradeDate(const std::string& market)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dateCalls.append(QStringLiteral("getMarketLastTradeDate:") + QString::fromStdString(market));
    return lastTradeDateMs;
}

long long FakeMarketDataSource::getMarketPreviousTradeDate(const std::string& market, unsigned n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dateCalls.append(QStringLiteral("getMarketPreviousTradeDate:%1:%2").arg(QString::fromStdString(market)).arg(n));
    // `n` is only logged: each value of it gets the same preset date.
    return previousTradeDateMs;
}

QStringList FakeMarketDataSource::dateCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dateCalls;
}

int FakeMarketDataSource::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

FakeMarketDataSource::Request FakeMarketDataSource::request(int i) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An index out of range gives a default-built Request.
    return m_requests.value(i);
}

void FakeMarketDataSource::answer(int i, const QuoteMap& data)
{
    DataCallback callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (i < 0 || i >= m_requests.size())
            return;
        // Copied so that the call can run unlocked, and a callback may issue a new request. The
        // entry stays in the list, so the same request can be answered more than once.
        callback = m_requests[i].callback;
    }
    if (callback)
        callback(0, 0, data);
}

void FakeMarketDataSource::setWholeQuote(const WholeQuote& quote)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_whole = quote;
}

int FakeMarketDataSource::wholeQuoteCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wholeCalls;
}

UF::CMarketDataSource::MarketCodes FakeMarketDataSource::lastWholeQuoteMarkets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastMarkets;
}

// Sets just these three fields; the rest keep what QuoterAllData's construction gives them.
std::shared_ptr<QuoterAllData> FakeMarketDataSource::quote(double preClose, double last, int suspended)
{
    auto q = std::make_shared<QuoterAllData>();
    q->preClose = preClose;
    q->lastPrice = last;
    q->suspendStatus = suspended;
    return q;
}
