// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// UF::CMarketDataSource: the market-data source contract.
#include "wdv_host_export.h"

#include "QuoterAllData.h"
#include "TRegionInfo.h"
#include "TSMetaInfo.h"

#include <boost/function.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// Which connection a request goes through; the module passes ProxyDefault.
enum EProxyType { ProxyDefault = 0 };

namespace UF {

/// The market-data source: quote snapshots and trading dates.
///
/// requestTodayAsync() answers later, on a thread of the source, with the map
/// of instrument code -> snapshots of the requested market. getWholeQuoter()
/// fills one entry per instrument, keyed "code.market", before it returns.
/// The built-in default has no quotes and never answers a request. The
/// callback is a `boost::function`, as the contract has it.
///
/// @code
/// class MyQuotes : public UF::CMarketDataSource
/// {
/// public:
///     long long requestTodayAsync(EProxyType, const TSMetaInfo& meta, const TRegionInfo&,
///                                 const DataCallback& callback) override
///     {
///         post([callback, market = meta.market] { callback(0, 0, previousDay(market)); });   // keyed by bare code
///         return 0;
///     }
///     void getWholeQuoter(const MarketCodes&, WholeQuote& quotes) override
///     {
///         quotes = today();   // ("600000.SH", snapshot) per instrument, filled before returning
///     }
///     long long getMarketLastTradeDate(const std::string&) override { return lastDayMidnightMs; }
///     long long getMarketPreviousTradeDate(const std::string&, unsigned) override { return previousDayMidnightMs; }
/// };
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT CMarketDataSource
{
public:
    /// Answer of requestTodayAsync(): bare instrument code -> its snapshots.
    using QuoteMap = std::map<std::string, std::vector<std::shared_ptr<QuoterBase>>>;
    /// Receives (two ints the module ignores, the snapshots).
    using DataCallback = boost::function<void(const int, const int, const QuoteMap&)>;
    /// Market -> codes asked for; an empty set asks for the whole market.
    using MarketCodes = std::map<std::string, std::set<std::string>>;
    /// Answer of getWholeQuoter(): ("code.market", snapshot) per instrument.
    using WholeQuote = std::vector<std::pair<std::string, std::shared_ptr<QuoterAllData>>>;

    /// TSMetaInfo::dataKind of a request for one day's snapshots.
    static constexpr int32_t dataKindDaySnapshot = 2999;

    /// Ends the source.
    virtual ~CMarketDataSource();

    /// Asks for one day's snapshots of a market; returns at once and calls @p callback
    /// once, later, on a thread of the source. Called on the GUI thread.
    /// @param proxy the connection to use; the module passes ProxyDefault
    /// @param meta what to fetch: the market ("SH" or "SZ"), code pattern and data kind
    /// @param region the time range: the previous trading day
    /// @param callback receives (0, 0, the snapshots keyed by bare code)
    /// @return a number of the source's own; the module does not read it
    virtual long long requestTodayAsync(EProxyType proxy, const TSMetaInfo& meta, const TRegionInfo& region, const DataCallback& callback);
    /// Today's whole-market quote, on the strand "make_money" every 10 s while the
    /// rise/fall panel is shown; keep it well under a second.
    /// @param markets market -> codes; an empty code set asks for every instrument of the market
    /// @param quotes filled with one ("code.market", snapshot) entry per instrument before returning
    virtual void getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes);
    /// The last trading date of a market.
    /// @param market the market; the module asks for "SH"
    /// @return the exchange's (China Standard Time) midnight of that date, ms since the epoch
    virtual long long getMarketLastTradeDate(const std::string& market);
    /// An earlier trading date of a market.
    /// @param market the market; the module asks for "SH"
    /// @param n how many trading days back; the module asks for 1
    /// @return the exchange's midnight of that date, ms since the epoch
    virtual long long getMarketPreviousTradeDate(const std::string& market, unsigned n);
};

} // namespace UF
