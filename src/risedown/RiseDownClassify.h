// SPDX-License-Identifier: MIT
#pragma once
// Inside the statistics: the classification of one instrument and the
// cache's storage. Not installed; the widget and the statistics use it.
#include "risedown/RiseDownClassCache.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StockTypeCenter;

namespace QV {
namespace RiseDown {

// What the statistics need to know of an instrument.
struct StockClass
{
    bool counted = false;     // a well-formed key of an A-share
    std::uint8_t groups = 0;  // bit g: in group g
    std::uint8_t limit = 0;   // price limit in percent; 0: no limit
    std::uint32_t dot = 0;    // position of the dot in the key
};

// Asks the classifier (and the member set) about one "code.market" key.
StockClass classifyStock(std::string_view key, StockTypeCenter& types, const QSet<QString>& hs300Members);

} // namespace RiseDown

struct RiseDownClassCache::Private
{
    struct Entry
    {
        std::string key;
        RiseDown::StockClass stockClass;
    };
    // By position in the snapshot: the market's order is stable between runs.
    std::vector<Entry> entries;
    const StockTypeCenter* types = nullptr;
    unsigned long long revision = 0;
    QSet<QString> hs300Members;
};

struct RiseDownClassCacheAccess
{
    // Drops the cache when what its answers depend on changed.
    static void prepare(RiseDownClassCache& cache, StockTypeCenter& types, const QSet<QString>& hs300Members);

    static const RiseDown::StockClass& classOf(RiseDownClassCache& cache, std::size_t index, const std::string& key,
                                               StockTypeCenter& types, const QSet<QString>& hs300Members)
    {
        RiseDownClassCache::Private& d = *cache.d;
        if (index < d.entries.size()) {
            RiseDownClassCache::Private::Entry& entry = d.entries[index];
            if (entry.key == key)
                return entry.stockClass;
            entry.key = key;
            entry.stockClass = RiseDown::classifyStock(key, types, hs300Members);
            return entry.stockClass;
        }
        if (index > d.entries.size())
            d.entries.resize(index);
        d.entries.push_back({key, RiseDown::classifyStock(key, types, hs300Members)});
        return d.entries.back().stockClass;
    }
};

} // namespace QV
