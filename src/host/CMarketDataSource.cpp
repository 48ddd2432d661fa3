// SPDX-License-Identifier: MIT
#include "CMarketDataSource.h"

#include "CTradingCalendar.h"
#include "ExchangeTime.h"

namespace UF {

// A market-data source without quotes that still answers date queries, working them out from
// today's date and the trading calendar whatever the market.
CMarketDataSource::~CMarketDataSource() = default;

long long CMarketDataSource::requestTodayAsync(EProxyType, const TSMetaInfo&, const TRegionInfo&, const DataCallback&)
{
    return 0;
}

void CMarketDataSource::getWholeQuoter(const MarketCodes&, WholeQuote& quotes)
{
    // Entries left from an earlier call must not pass for current quotes.
    quotes.clear();
}

long long CMarketDataSource::getMarketLastTradeDate(const std::string&)
{
    return ExchangeTime::midnightMs(UF::CTradingCalendar::tradingDayOnOrBefore(ExchangeTime::today()));
}

long long CMarketDataSource::getMarketPreviousTradeDate(const std::string&, unsigned n)
{
    // Counts n back from today, not from the date getMarketLastTradeDate() returns.
    return ExchangeTime::midnightMs(UF::CTradingCalendar::previousTradingDay(ExchangeTime::today(), n));
}

} // namespace UF
