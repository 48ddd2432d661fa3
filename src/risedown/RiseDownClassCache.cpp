// SPDX-License-Identifier: MIT
#include "risedown/RiseDownClassCache.h"

#include "risedown/RiseDownClassify.h"
#include "risedown/RiseDownDayRange.h"
#include "risedown/RiseDownTypes.h"

#include "FormatNumber.h"
#include "StockTypeCenter.h"

namespace QV {

using namespace RiseDown;

// Keeps the classification of each snapshot position so that classifyStock() runs only for new or
// changed keys. A run calls prepare() first, which empties the cache when the classifier, its
// revision or the member set differs; classOf() then compares the key at a position and classifies
// again on a mismatch. The reference classOf() returns points into the entries vector, so a later
// call that grows the vector can invalidate it.
RiseDownClassCache::RiseDownClassCache()
    : d(std::make_unique<Private>())
{
}

RiseDownClassCache::~RiseDownClassCache() = default;

void RiseDownClassCache::clear()
{
    d->entries.clear();
    d->types = nullptr;
    d->revision = 0;
    d->hs300Members.clear();
}

std::size_t RiseDownClassCache::size() const
{
    return d->entries.size();
}

void RiseDownClassCacheAccess::prepare(RiseDownClassCache& cache, StockTypeCenter& types,
                                       const QSet<QString>& hs300Members)
{
    RiseDownClassCache::Private& d = *cache.d;
    const unsigned long long revision = types.revision();
    if (d.types == &types && d.revision == revision && d.hs300Members == hs300Members)
        return;
    // clear() also resets the three fields below, so it has to run before they are stored.
    cache.clear();
    d.types = &types;
    d.revision = revision;
    d.hs300Members = hs300Members;
}

namespace RiseDown {

StockClass classifyStock(std::string_view key, StockTypeCenter& types, const QSet<QString>& hs300Members)
{
    StockClass result;
    // Exactly two parts around one dot.
    const std::size_t dot = key.find('.');
    // "600000.SH" passes with dot at 6; "600000" and "a.b.c" return the default class, with
    // counted false and no groups.
    if (dot == std::string_view::npos || key.find('.', dot + 1) != std::string_view::npos)
        return result;
    const std::string code(key.substr(0, dot));
    const std::string market(key.substr(dot + 1));
    if (!types.isTypedStock(StockTypeCenter::TypeAShare, market, code))
        return result;

    const bool chiNext = types.isTypedStock(StockTypeCenter::TypeChiNext, "SZ", code);
    // The order must match the group codes, since the position becomes the bit number: a stock in
    // groups 0 and 4 alone gets 1 + 16 = 17. The member set is asked with the market in front, as
    // in "SH600000".
    const bool inGroup[GroupCount] = {
        true,
        types.isTypedStock(StockTypeCenter::TypeShanghaiA, market, code),
        types.isTypedStock(StockTypeCenter::TypeShenzhenA, market, code),
        types.isTypedStock(StockTypeCenter::TypeSmeBoard, market, code),
        chiNext,
        hs300Members.contains(sToQs(market + code)),
    };
    for (int group = 0; group < GroupCount; ++group) {
        if (inGroup[group])
            result.groups |= static_cast<std::uint8_t>(1u << group);
    }

    // The first rule that applies wins: no limit, then the growth boards, then the risk warning,
    // so a ChiNext stock under risk warning keeps the growth board limit.
    result.limit = static_cast<std::uint8_t>(limitPercentOf(
        types.isTypedStock(StockTypeCenter::TypeNoPriceLimit, market, code),
        chiNext || types.isTypedStock(StockTypeCenter::TypeStarBoard, market, code),
        types.isTypedStock(StockTypeCenter::TypeRiskWarning, market, code)));
    result.dot = static_cast<std::uint32_t>(dot);
    result.counted = true;
    return result;
}

} // namespace RiseDown
} // namespace QV
