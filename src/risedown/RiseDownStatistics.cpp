// SPDX-License-Identifier: MIT
#include "risedown/RiseDownStatistics.h"

#include "risedown/RiseDownClassify.h"
#include "risedown/RiseDownDayRange.h"

#include "CSectorManager.h"
#include "CSingletonT.h"
#include "FormatNumber.h"
#include "QuoterAllData.h"
#include "StockTypeCenter.h"

#include <algorithm>
#include <cmath>

namespace QV {

using namespace RiseDown;

namespace {

const char* const hs300Sector = "沪深300";
// A change this close to a whole percent is that percent: (10.10 - 10) / 10
// x 100 is 0.99999999999999630 in doubles and would truncate to 0.
constexpr double wholePercentTolerance = 1e-9;
// Moves of stocks without a limit are folded into the outermost ordinary buckets.
constexpr int outerBucket = 19;
// Text bytes a stock takes in the table, for one allocation up front.
constexpr std::size_t textBytesPerStock = 24;

bool usablePrice(double price)
{
    return std::isfinite(price) && price > tolerance && std::fabs(price - missingPrice) > tolerance;
}

double changeOf(double preClose, double lastPrice)
{
    const double change = (lastPrice - preClose) / preClose * 100.0;
    const double whole = std::round(change);
    return std::fabs(change - whole) <= wholePercentTolerance ? whole : change;
}

int truncatedBucket(double change)
{
    const int k = static_cast<int>(change);
    return k != 0 ? k : (change < 0 ? BucketSmallFall : BucketSmallRise);
}

// The limit tests of the last price, also asked of the day's high and low:
// the change reaches the limit, or the price is the cent-rounded limit price.
bool reachesLimitUp(double preClose, double price, double change, int limit)
{
    return change - limit >= -tolerance
        || (price > preClose && std::fabs(price - limitPrice(preClose, limit)) <= limitPriceTolerance);
}

bool reachesLimitDown(double preClose, double price, double change, int limit)
{
    return change + limit <= tolerance
        || (price < preClose && std::fabs(price - limitPrice(preClose, -limit)) <= limitPriceTolerance);
}

// Bucket key of one stock, false when its price is missing. limit 0: the
// stock trades without a limit.
bool bucketOf(const QuoterAllData& quote, int limit, int& key, double& change)
{
    const double q = quote.preClose;
    const double p = quote.lastPrice;
    const bool priced = usablePrice(q) && usablePrice(p);
    change = priced ? changeOf(q, p) : 0.0;

    // A suspended stock often carries no price at all.
    if (quote.suspendStatus == QuoterAllData::Suspended) {
        key = BucketSuspended;
        return true;
    }
    // No exchange trades beyond its limits: such a last price is a wrong quote, not a limit move.
    if (!priced || lastBeyondLimit(q, p, limit))
        return false;

    const double c = change;
    // Flat first: under a close of 0.10 the cent-rounded limit price of a
    // 5 % stock is the close itself.
    if (std::fabs(c) <= tolerance)
        key = BucketFlat;
    else if (limit == 0)
        key = truncatedBucket(std::clamp(c, -double(outerBucket), double(outerBucket)));
    else if (reachesLimitUp(q, p, c, limit))
        key = BucketLimitUp;
    else if (reachesLimitDown(q, p, c, limit))
        key = BucketLimitDown;
    else
        key = truncatedBucket(c); // strictly inside the limits, so the conversion is defined
    return true;
}

// Bits of touchesOf().
enum Touch : std::uint8_t { TouchRanged = 1, TouchBrokenUp = 2, TouchOpenedDown = 4 };
// A price this far inside the limit (in yuan) can be no limit price: the
// cent rounding moves it by half a cent at most.
constexpr double limitPriceMargin = 0.01;
constexpr double percent = 0.01;

// How a classified stock's day met its limits: whether its quote has a
// believable high and low, whether it touched a limit it is not at now.
// Suspended stocks and stocks without a limit touch none; a day that breaks
// the range rules tells nothing.
unsigned touchesOf(const QuoterAllData& quote, int limit, int key)
{
    if (key == BucketSuspended
        || dayRangeOf(quote.preClose, quote.lastPrice, quote.open, quote.high, quote.low, limit) != DayRange::Believed)
        return 0;
    unsigned touches = TouchRanged;
    if (limit == 0)
        return touches;
    const double q = quote.preClose;
    // Most stocks end the test at a multiplication, before any division.
    const double move = q * limit * percent;
    if (key != BucketLimitUp && quote.high >= q + move - limitPriceMargin && quote.high > q
        && reachesLimitUp(q, quote.high, changeOf(q, quote.high), limit))
        touches |= TouchBrokenUp;
    if (key != BucketLimitDown && quote.low <= q - move + limitPriceMargin && quote.low < q
        && reachesLimitDown(q, quote.low, changeOf(q, quote.low), limit))
        touches |= TouchOpenedDown;
    return touches;
}

// Bar of a bucket key; -1 for flat and suspended. Moves beyond the outer
// labelled tick of the scale go to the outermost non-limit bar.
int barOf(int key, bool twentyPercent)
{
    switch (key) {
    case BucketLimitDown: return BarLimitDown;
    case BucketSmallFall: return BarSmallFall;
    case BucketSmallRise: return BarSmallRise;
    case BucketLimitUp: return BarLimitUp;
    case BucketFlat:
    case BucketSuspended: return -1;
    default: break;
    }
    int bar = 0;
    if (twentyPercent)
        bar = key < 0 ? (key + 21) / 2 : (key + 22) / 2;
    else
        bar = key < 0 ? key + 10 : key + 11;
    return std::clamp(bar, BarLimitDown + 1, BarLimitUp - 1);
}

// The lowest group of a non-empty group mask: a stock's groups are walked
// bit by bit, not all six tested.
int lowestGroup(unsigned groups)
{
    int group = 0;
    while (!(groups & 1u)) {
        groups >>= 1;
        ++group;
    }
    return group;
}

struct Tally
{
    std::array<int, BarCount> bars{};
    int flat = 0;
    int suspended = 0;
    int stocks = 0;
    int brokenUp = 0;
    int openedDown = 0;
    RiseDownLadder ladder;
    RiseDownPreviousLimitUp previousLimitUp;
};

// How a stock stands on the ladder today.
struct LadderPlace
{
    std::uint8_t height = 0;        // today's streak, 0: not at the limit-up price today
    std::uint8_t yesterday = 0;     // streak through yesterday, 0: not at the limit-up price yesterday
    bool oneWord = false;
};
constexpr double belowMinus5Percent = -5.0;

// 一字板: the day never left the limit-up price.
bool isOneWord(const QuoterAllData& quote)
{
    const double p = quote.lastPrice;
    // A feed may keep the day's prices as floats: half a cent apart is the same price.
    return usableDayPrice(quote.open) && usableDayPrice(quote.high) && usableDayPrice(quote.low)
        && std::fabs(quote.open - p) < samePriceTolerance && std::fabs(quote.high - p) < samePriceTolerance
        && std::fabs(quote.low - p) < samePriceTolerance;
}

LadderPlace ladderPlaceOf(const RiseDownStreaks& streaks, const std::string& key, std::uint32_t dot,
                          const QuoterAllData& quote, int limit, int bucket)
{
    LadderPlace place;
    // New listings without a limit take no part; keyOf() turns away Beijing.
    if (limit == 0)
        return place;
    // Most stocks are neither at the limit-up price today nor were yesterday.
    if (bucket != BucketLimitUp && !streaks.mayHold(key))
        return place;
    const std::string_view view(key);
    const std::uint32_t stock = RiseDownStreaks::keyOf(view.substr(0, dot), view.substr(dot + 1));
    if (stock == 0)
        return place;
    place.yesterday = static_cast<std::uint8_t>(streaks.streakOf(stock, limit));
    if (bucket == BucketLimitUp) {
        place.height = static_cast<std::uint8_t>(std::min(ladderTopHeight, place.yesterday + 1));
        place.oneWord = isOneWord(quote);
    }
    return place;
}

void tallyLadder(Tally& tally, const LadderPlace& place, int bucket, double change)
{
    if (place.height > 0) {
        ++tally.ladder.heights[place.height];
        tally.ladder.oneWord += place.oneWord ? 1 : 0;
    }
    if (place.yesterday == 0)
        return;
    RiseDownPromotion& promotion = tally.ladder.promotion[promotionHeightOf(place.yesterday)];
    ++promotion.candidates;
    promotion.promoted += place.height > 0 ? 1 : 0;
    if (bucket == BucketSuspended)
        return;
    RiseDownPreviousLimitUp& previous = tally.previousLimitUp;
    ++previous.count;
    previous.changeSum += change;
    previous.up += change > tolerance ? 1 : 0;
    previous.belowMinus5 += change < belowMinus5Percent ? 1 : 0;
}

RiseDownStockTable::Quote tableQuote(const QuoterAllData& quote, double change)
{
    RiseDownStockTable::Quote row;
    row.lastPrice = quote.lastPrice;
    row.preClose = quote.preClose;
    row.changePercent = change;
    row.open = quote.open;
    row.high = quote.high;
    row.low = quote.low;
    row.volume = quote.volume;
    row.amount = quote.amount;
    return row;
}

} // namespace

QSet<QString> riseDownHs300Members()
{
    QList<std::shared_ptr<CInstrumentDetail>> members;
    CSingletonT<CSectorManager>::instance()->getSectorStockList(QString::fromUtf8(hs300Sector), members);
    QSet<QString> set;
    for (const std::shared_ptr<CInstrumentDetail>& member : members) {
        if (member)
            set.insert(sToQs(member->market + member->code));
    }
    return set;
}

RiseDownRun calcRiseDown(const SnapshotList& list, StockTypeCenter& types, const QSet<QString>& hs300Members,
                         RiseDownLists lists, RiseDownClassCache* cache, RiseDownBoard board,
                         const RiseDownStreaks* streaks)
{
    const bool withBoard = board == RiseDownBoard::With;
    const bool withLists = lists == RiseDownLists::With;
    if (cache)
        RiseDownClassCacheAccess::prepare(*cache, types, hs300Members);

    // Where each counted stock went, for the lists' second pass.
    struct Placed
    {
        std::uint8_t groups;
        std::int8_t bar[2]; // 10 % and 20 % scale; -1 flat, -2 suspended
        std::uint8_t touches;
        LadderPlace ladder;
    };
    constexpr std::int8_t flatPlace = -1;
    constexpr std::int8_t suspendedPlace = -2;
    std::vector<Placed> placed;
    std::shared_ptr<RiseDownStockTable> table;
    if (withLists) {
        placed.reserve(list.size());
        table = std::make_shared<RiseDownStockTable>();
        table->reserve(list.size(), list.size() * textBytesPerStock);
    }

    std::array<Tally, GroupCount> tallies;
    unsigned rangedGroups = 0;
    for (std::size_t index = 0; index < list.size(); ++index) {
        const auto& item = list[index];
        if (!item.second)
            continue;
        const StockClass stockClass = cache
            ? RiseDownClassCacheAccess::classOf(*cache, index, item.first, types, hs300Members)
            : classifyStock(item.first, types, hs300Members);
        if (!stockClass.counted)
            continue;

        const QuoterAllData& quote = *item.second;
        int key = 0;
        double change = 0.0;
        if (!bucketOf(quote, stockClass.limit, key, change))
            continue;
        const int bars[2] = {barOf(key, false), barOf(key, true)};
        const unsigned touches = withBoard ? touchesOf(quote, stockClass.limit, key) : 0;
        // The groups with a stock whose quote has the day's high and low have a board.
        if (touches)
            rangedGroups |= stockClass.groups;
        const LadderPlace ladder = streaks ? ladderPlaceOf(*streaks, item.first, stockClass.dot, quote, stockClass.limit, key)
                                           : LadderPlace();
        const bool onLadder = ladder.height > 0 || ladder.yesterday > 0;
        for (unsigned groups = stockClass.groups; groups; groups &= groups - 1) {
            const int group = lowestGroup(groups);
            Tally& tally = tallies[group];
            ++tally.stocks;
            if (onLadder)
                tallyLadder(tally, ladder, key, change);
            if (touches > TouchRanged) {
                tally.brokenUp += (touches & TouchBrokenUp) != 0;
                tally.openedDown += (touches & TouchOpenedDown) != 0;
            }
            const int bar = bars[group == GroupChiNext ? 1 : 0];
            if (bar >= 0)
                ++tally.bars[bar];
            else if (key == BucketFlat)
                ++tally.flat;
            else
                ++tally.suspended;
        }
        if (withLists) {
            table->append(item.first, stockClass.dot, quote.name, tableQuote(quote, change));
            const std::int8_t other = key == BucketFlat ? flatPlace : suspendedPlace;
            placed.push_back({stockClass.groups,
                              {static_cast<std::int8_t>(bars[0] >= 0 ? bars[0] : other),
                               static_cast<std::int8_t>(bars[1] >= 0 ? bars[1] : other)},
                              static_cast<std::uint8_t>(touches), ladder});
        }
    }

    std::array<std::shared_ptr<RiseDownStockLists>, GroupCount> groupLists;
    if (withLists) {
        // The tallies give each list's exact length.
        for (int group = 0; group < GroupCount; ++group) {
            if (tallies[group].stocks == 0)
                continue;
            groupLists[group] = std::make_shared<RiseDownStockLists>();
            RiseDownStockLists& rows = *groupLists[group];
            for (int bar = 0; bar < BarCount; ++bar)
                rows.bars[bar].reserve(tallies[group].bars[bar]);
            rows.flat.reserve(tallies[group].flat);
            rows.suspended.reserve(tallies[group].suspended);
            rows.brokenLimitUp.reserve(tallies[group].brokenUp);
            rows.openedLimitDown.reserve(tallies[group].openedDown);
            for (int height = 1; height <= ladderTopHeight; ++height)
                rows.ladder[height].reserve(tallies[group].ladder.heights[height]);
            rows.previousLimitUp.reserve(tallies[group].previousLimitUp.count);
        }
        for (std::size_t row = 0; row < placed.size(); ++row) {
            const Placed& place = placed[row];
            for (unsigned groups = place.groups; groups; groups &= groups - 1) {
                const int group = lowestGroup(groups);
                const int bar = place.bar[group == GroupChiNext ? 1 : 0];
                RiseDownStockLists& rows = *groupLists[group];
                (bar >= 0 ? rows.bars[bar] : bar == flatPlace ? rows.flat : rows.suspended)
                    .push_back(static_cast<int>(row));
                if (place.touches & TouchBrokenUp)
                    rows.brokenLimitUp.push_back(static_cast<int>(row));
                if (place.touches & TouchOpenedDown)
                    rows.openedLimitDown.push_back(static_cast<int>(row));
                if (place.ladder.height > 0)
                    rows.ladder[place.ladder.height].push_back(static_cast<int>(row));
                if (place.ladder.yesterday > 0 && bar != suspendedPlace)
                    rows.previousLimitUp.push_back(static_cast<int>(row));
            }
        }
    }

    RiseDownRun run;
    run.table = table;
    for (int group = 0; group < GroupCount; ++group) {
        const Tally& tally = tallies[group];
        if (tally.stocks == 0)
            continue;
        RiseDownFigures figures;
        figures.group = group;
        figures.bars = tally.bars;
        int fall = 0;
        int rise = 0;
        int maxBar = 0;
        for (int bar = 0; bar < BarCount; ++bar) {
            (bar <= BarSmallFall ? fall : rise) += tally.bars[bar];
            maxBar = std::max(maxBar, tally.bars[bar]);
        }
        figures.counts = {rise, tally.bars[BarLimitUp], fall, tally.bars[BarLimitDown], tally.flat, tally.suspended,
                          maxBar};
        if (rangedGroups & (1u << group))
            figures.limitBoard = RiseDownLimitBoard{tally.brokenUp, tally.openedDown};
        if (streaks) {
            figures.ladder = tally.ladder;
            figures.previousLimitUp = tally.previousLimitUp;
        }
        if (withLists) {
            figures.stocks = groupLists[group];
            figures.table = table;
        }
        run.groups.push_back(std::move(figures));
    }
    return run;
}

} // namespace QV
