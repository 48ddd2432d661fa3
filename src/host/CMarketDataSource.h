#pragma once
/// @file
/// The market-data source: quote snapshots and trading dates.
///
/// requestTodayAsync() answers later, on a thread of the source, with the map
/// of instrument code -> snapshots of the requested market. getWholeQuoter()
/// fills one entry per instrument, keyed "code.market", before it returns.
/// The built-in default has no quotes and never answers a request.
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

    /// Asks for the snapshots of @p meta in @p region; returns at once and calls @p callback
    /// once, later, on a thread of the source. The returned number is the source's own.
    virtual long long requestTodayAsync(EProxyType proxy, const TSMetaInfo& meta, const TRegionInfo& region, const DataCallback& callback);
    /// An empty code set asks for every instrument of the market.
    virtual void getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes);
    /// Exchange (China Standard Time) midnight of the last trading date, ms since the epoch.
    virtual long long getMarketLastTradeDate(const std::string& market);
    /// Exchange midnight of the trading date n trading days earlier, ms since the epoch.
    virtual long long getMarketPreviousTradeDate(const std::string& market, unsigned n);
};

} // namespace UF
