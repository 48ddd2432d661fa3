// SPDX-License-Identifier: MIT
#include "SimMarketDay.h"

#include "SimRandom.h"
#include "SimStockTypeCenter.h"

#include <algorithm>
#include <cmath>

namespace {
// Generates one trading day of the simulated market, minute by minute, from a seed and a date.
// build() first settles the previous closes, taken from the preceding day or invented for the
// first one, then runs the stages in a fixed order: prices, volumes, the previous day's ranges,
// the market-wide series and the index series. Later stages read what earlier ones stored, and
// prices and volumes lie in flat arrays of slotCount entries per stock. The stages that draw
// numbers mix their own tag into the day's seed, so a change in one leaves the draws of the others
// alone. Prices are whole cents, held within the daily limits.
constexpr double suspendedShare = 0.01;
constexpr double hotStockShare = 0.025;     // strong buying, many end at limit-up
constexpr double coldStockShare = 0.008;    // heavy selling
// At a limit, a minute repeats the price with this chance; otherwise the price takes its normal
// step.
constexpr double stickyLimit = 0.92;
constexpr double promotedShare = 0.25;      // yesterday's limit-ups that run for another board        // chance a limit board holds for one more minute
constexpr int lastSlot = SimMarketDay::slotCount - 1;
constexpr int sharesPerLot = 100;
constexpr double dailyTurnover = 0.012;     // share of the shares outstanding traded on an ordinary day
constexpr double sealedVolumeShare = 0.15;  // a minute held at a limit trades little
// The first day's previous day is known only by its close: the chance that a
// rising (falling) stock off its limit had touched it during the day.
constexpr double previousBrokenUpChance = 0.018;
constexpr double previousOpenedDownChance = 0.006;

// Rounds to whole cents before clamping, so the result is a valid price within the limits: with
// limits 900 and 1100, 1100.6 becomes 1101 and then 1100.
int clampCents(double cents, int down, int up)
{
    return std::min(up, std::max(down, int(std::llround(cents))));
}
double changePercent(int price, int pre)
{
    // A previous close of zero or less counts as no change, which avoids a division by zero.
    return pre > 0 ? (price - pre) * 100.0 / pre : 0.0;
}

// How the breadth counts take a stock: as the rise/fall statistics do, from
// the stock-type classifier's answers, not from the simulation's own board.
struct BreadthClass
{
    bool counted = false;   // an A-share
    int limitPercent = 0;   // 0: trades without a limit
};

BreadthClass breadthClassOf(StockTypeCenter& types, const SimInstrument& s)
{
    BreadthClass c;
    c.counted = types.isTypedStock(StockTypeCenter::TypeAShare, s.market, s.code);
    // The order of the tests decides. Freedom from limits beats the board, and the board beats a
    // risk warning: a ChiNext stock under a risk warning gets 20, not 5.
    if (types.isTypedStock(StockTypeCenter::TypeNoPriceLimit, s.market, s.code))
        c.limitPercent = 0;
    else if (types.isTypedStock(StockTypeCenter::TypeChiNext, "SZ", s.code)
             || types.isTypedStock(StockTypeCenter::TypeStarBoard, s.market, s.code))
        c.limitPercent = 20;
    else if (types.isTypedStock(StockTypeCenter::TypeRiskWarning, s.market, s.code))
        c.limitPercent = 5;
    else
        c.limitPercent = 10;
    return c;
}
} // namespace

bool SimMarketDay::isCount(Series s)
{
    // These four hold whole numbers of stocks; RisingShare is a percentage and so is left out.
    return s == RisingCount || s == FallingCount || s == LimitUpCount || s == LimitDownCount;
}

int SimMarketDay::limitUpCents(int preCloseCents, int limitPercent)
{
    // Rounds half a cent up in integer arithmetic: 1005 cents at 10% gives (1005 * 110 + 50) / 100
    // = 1106. The product is taken in 64 bits so that a high price cannot overflow an int.
    return int((std::int64_t(preCloseCents) * (100 + limitPercent) + 50) / 100);
}

int SimMarketDay::limitDownCents(int preCloseCents, int limitPercent)
{
    // The same rounding, also half up: 1005 cents at 10% gives (1005 * 90 + 50) / 100 = 905.
    return int((std::int64_t(preCloseCents) * (100 - limitPercent) + 50) / 100);
}

int SimMarketDay::limitUpCents(int stock) const
{
    return limitUpCents(m_preClose[stock], m_universe->stocks()[stock].limitPercent);
}

int SimMarketDay::limitDownCents(int stock) const
{
    return limitDownCents(m_preClose[stock], m_universe->stocks()[stock].limitPercent);
}

// Accepts any slot: a negative one, before the first minute, gives the previous close, and one
// past the end gives the closing price.
int SimMarketDay::priceCents(int stock, int slot) const
{
    if (slot < 0)
        return m_preClose[stock];
    return m_prices[std::size_t(stock) * slotCount + std::size_t(std::min(slot, lastSlot))];
}

bool SimMarketDay::closedAtLimitUpYesterday(int stock) const
{
    // Yesterday's close is today's previous close, and yesterday's limit is worked out from the
    // close before that. A stock suspended yesterday counts as neither limit-up nor limit-down.
    return !m_prevSuspended[stock]
        && m_preClose[stock] >= limitUpCents(m_prevPreClose[stock], m_universe->stocks()[stock].limitPercent);
}

bool SimMarketDay::closedAtLimitDownYesterday(int stock) const
{
    return !m_prevSuspended[stock]
        && m_preClose[stock] <= limitDownCents(m_prevPreClose[stock], m_universe->stocks()[stock].limitPercent);
}

std::shared_ptr<const SimMarketDay> SimMarketDay::build(const std::shared_ptr<const SimUniverse>& universe, std::uint64_t seed,
                                                        const QDate& date, const std::shared_ptr<const SimMarketDay>& previous)
{
    std::shared_ptr<SimMarketDay> day(new SimMarketDay);
    day->m_universe = universe;
    day->m_date = date;
    // The seed depends on the date as well, so each date gets its own draws and the same inputs
    // rebuild the same day.
    const std::uint64_t daySeed = SimRandom::mix(seed, std::uint64_t(date.toJulianDay()));
    SimRandom rng(daySeed);
    const auto& stocks = universe->stocks();
    const int n = int(stocks.size());
    day->m_preClose.resize(n);
    day->m_prevPreClose.resize(n);
    day->m_suspended.resize(n);
    day->m_prevSuspended.resize(n);

    // The arrays are matched by stock index, so a preceding day with another number of stocks
    // cannot be carried over and is treated as absent.
    if (previous && previous->stockCount() == n) {
        day->m_prevPreClose = previous->m_preClose;
        day->m_prevSuspended = previous->m_suspended;
        // A suspended stock has its previous close in every slot, so its price carries over
        // unchanged.
        for (int i = 0; i < n; ++i)
            day->m_preClose[i] = previous->priceCents(i, lastSlot);
        day->m_indexPreClose.resize(universe->indexes().size());
        for (std::size_t j = 0; j < universe->indexes().size(); ++j)
            day->m_indexPreClose[j] = previous->indexSeries(int(j), IndexLevel, lastSlot);
    } else {
        // A day before the first one, summed up by its close alone.
        const double gap = 0.008 * rng.normal();
        for (int i = 0; i < n; ++i) {
            const SimInstrument& s = stocks[i];
            const int prePre = s.baseCents;
            day->m_prevPreClose[i] = prePre;
            day->m_prevSuspended[i] = rng.chance(suspendedShare);
            const int up = limitUpCents(prePre, s.limitPercent);
            const int down = limitDownCents(prePre, s.limitPercent);
            int close = prePre;
            if (!day->m_prevSuspended[i]) {
                // The draws are nested: 0.025 * 0.8 = 2% of the trading stocks close at limit-up,
                // then 0.8% of the remainder at limit-down. The rest move at random within their
                // limits.
                if (rng.chance(hotStockShare * 0.8))
                    close = up;
                else if (rng.chance(coldStockShare))
                    close = down;
                else
                    close = clampCents(prePre * std::exp(s.beta * gap + s.dailyVol * rng.normal()), down, up);
            }
            day->m_preClose[i] = close;
        }
        for (const SimIndex& index : universe->indexes())
            day->m_indexPreClose.push_back(index.baseLevel);
    }
    // This continues the generator used for the invented day above, so a date's suspensions differ
    // between a first day and one reached by rolling on.
    for (int i = 0; i < n; ++i)
        day->m_suspended[i] = rng.chance(suspendedShare);

    // Volumes depend on the finished prices, and the series below on the prices and on the market
    // factor that simulatePrices() leaves in m_factor.
    day->simulatePrices(daySeed);
    day->simulateVolumes(daySeed);
    if (previous && previous->stockCount() == n) {
        day->m_prevRange.resize(n);
        for (int i = 0; i < n; ++i)
            day->m_prevRange[i] = previous->rangeAt(i, lastSlot);
    } else {
        day->summarizeFirstPreviousDay(daySeed);
    }
    day->computeSeries(daySeed);
    day->computeIndexSeries();
    return day;
}

// Walks each stock's price as a logarithm relative to its previous close. A minute's step adds the
// stock's own drift and noise to its share of the market and size factors, and the result is
// rounded and clamped to the limits.
void SimMarketDay::simulatePrices(std::uint64_t seed)
{
    SimRandom rng(SimRandom::mix(seed, 0x7072u));
    const auto& stocks = m_universe->stocks();
    const int n = int(stocks.size());

    // The market factor: an opening gap, a drift for the day, minute noise.
    m_factor.assign(slotCount, 0.0);
    const double drift = 0.00004 * rng.normal();
    m_factor[0] = 0.004 * rng.normal();
    for (int k = 1; k < slotCount; ++k)
        m_factor[k] = m_factor[k - 1] + drift + 0.0006 * rng.normal();

    // A size factor: large and small caps part ways on most days.
    std::vector<double> size(slotCount, 0.0);
    const double sizeDrift = 0.00003 * rng.normal();
    for (int k = 1; k < slotCount; ++k)
        size[k] = size[k - 1] + sizeDrift + 0.0002 * rng.normal();
    // Stocks in neither list count as small caps. Opposite signs make a rise of the size factor
    // lift large caps while it presses small ones.
    std::vector<double> sizeExposure(n, -0.6);
    for (int i : m_universe->hs300())
        sizeExposure[i] = 0.8;
    for (int i : m_universe->midCaps())
        sizeExposure[i] = 0.1;

    m_prices.assign(std::size_t(n) * slotCount, 0);
    for (int i = 0; i < n; ++i) {
        const SimInstrument& s = stocks[i];
        const int pre = m_preClose[i];
        std::int32_t* row = &m_prices[std::size_t(i) * slotCount];
        if (m_suspended[i]) {
            std::fill(row, row + slotCount, pre);
            continue;
        }
        const int up = limitUpCents(pre, s.limitPercent);
        const int down = limitDownCents(pre, s.limitPercent);
        double dayDrift = 0.012 * rng.normal();
        double vol = s.dailyVol;
        // Yesterday's limit-up stocks run on or break down; limit-down ones stay weak.
        if (closedAtLimitUpYesterday(i)) {
            dayDrift += 0.012 + 0.03 * rng.normal();
            vol *= 1.6;
        } else if (closedAtLimitDownYesterday(i)) {
            dayDrift += -0.01 + 0.02 * rng.normal();
            vol *= 1.4;
        }
        // Most moves run over the whole day; strong ones are over within the first hours.
        int driftSlots = slotCount - 1;
        if (rng.chance(hotStockShare)) {
            // The drift is logarithmic. A 10% limit lies at ln 1.1, about 0.095, so the upper part
            // of this range runs past it and is held at the limit.
            dayDrift += 0.06 + 0.16 * rng.uniform();
            driftSlots = rng.between(5, 150);
        } else if (rng.chance(coldStockShare)) {
            dayDrift -= 0.06 + 0.1 * rng.uniform();
            driftSlots = rng.between(10, 200);
        }
        // Some of yesterday's limit-ups seal again, so that the ladder grows
        // boards; drawn apart, so that the other stocks' prices stay those of the seed.
        if (closedAtLimitUpYesterday(i)) {
            // A generator per stock, keyed by its index, takes nothing from rng, so the share of
            // promoted stocks can change without moving other prices.
            SimRandom promotion(SimRandom::mix(seed, 0x70726f6dull + std::uint64_t(i)));
            if (promotion.chance(promotedShare)) {
                // A negative drift is raised to zero first, so the sum is at least 0.1. That
                // exceeds ln 1.1, about 0.095: the drift alone would carry a 10% stock to its
                // limit, though noise can still hold it back.
                dayDrift = std::max(dayDrift, 0.0) + 0.1 + 0.1 * promotion.uniform();
                driftSlots = promotion.between(5, 120);
            }
        }
        // Variances of independent steps add up, so dividing by the root of the number of steps
        // gives the whole day a deviation of vol.
        const double minuteVol = vol / std::sqrt(double(slotCount - 1));
        // The open takes the market's gap by beta plus a jump of its own, at 0.3 of the day's
        // volatility.
        double x = s.beta * m_factor[0] + 0.3 * vol * rng.normal();
        int last = clampCents(pre * std::exp(x), down, up);
        row[0] = last;
        for (int k = 1; k < slotCount; ++k) {
            // The drift is spread evenly over the first driftSlots minutes and is zero afterwards.
            // The factors enter by their change since the last minute, as x already holds their
            // earlier moves. The step is drawn even if the sticky test below then discards it.
            const double step = (k <= driftSlots ? dayDrift / driftSlots : 0.0) + minuteVol * rng.normal() + s.beta * (m_factor[k] - m_factor[k - 1])
                + sizeExposure[i] * (size[k] - size[k - 1]);
            if ((last == up || last == down) && rng.chance(stickyLimit)) {
                row[k] = last;
                continue;
            }
            // At a limit the walk restarts from the limit price, so an overshoot is forgotten and
            // the stock can come off at once. With a previous close of 1000 and a price of 1100, a
            // step of -0.01 gives 1100 * exp(-0.01), or 1089. Elsewhere x stays unrounded, so
            // rounding errors do not add up.
            x = (last == up || last == down) ? std::log(double(last) / pre) + step : x + step;
            last = clampCents(pre * std::exp(x), down, up);
            row[k] = last;
        }
    }
}

// Sums up the day from the first slot through `slot` by scanning the stock's row. Before the first
// slot, or for a suspended stock, it returns an untouched DayRange, which is how callers recognise
// a day without trades.
SimMarketDay::DayRange SimMarketDay::rangeAt(int stock, int slot) const
{
    DayRange range;
    if (slot < 0 || m_suspended[stock])
        return range;
    const std::size_t first = std::size_t(stock) * slotCount;
    const int last = std::min(slot, lastSlot);
    range.openCents = range.highCents = range.lowCents = m_prices[first];
    for (int k = 0; k <= last; ++k) {
        const int price = m_prices[first + k];
        range.highCents = std::max(range.highCents, price);
        range.lowCents = std::min(range.lowCents, price);
        // A double, because a large lot count times 100 shares would overflow an int.
        const double lots = m_volumes[first + k];
        range.volume += lots * sharesPerLot;
        // The hundreds cancel, so the sum is already in yuan: 3 lots at 1050 cents are 300 shares
        // at 10.50, which makes 3 * 1050 = 3150.
        range.amount += lots * price; // 100 shares at `price` cents
    }
    return range;
}

void SimMarketDay::simulateVolumes(std::uint64_t seed)
{
    // A random source of its own: the prices stay those of the seed.
    SimRandom rng(SimRandom::mix(seed, 0x766fu));
    const auto& stocks = m_universe->stocks();
    const int n = int(stocks.size());
    m_volumes.assign(std::size_t(n) * slotCount, 0);
    for (int i = 0; i < n; ++i) {
        // Suspended stocks keep the zeros assigned above.
        if (m_suspended[i])
            continue;
        const SimInstrument& s = stocks[i];
        const int up = limitUpCents(i);
        const int down = limitDownCents(i);
        // The day's turnover, varied by a random factor per stock, is turned from shares into lots
        // and spread evenly over the slots.
        const double lotsPerMinute = s.shares * dailyTurnover * (0.5 + rng.uniform()) / sharesPerLot / slotCount;
        std::int32_t* row = &m_volumes[std::size_t(i) * slotCount];
        for (int k = 0; k < slotCount; ++k) {
            // Busier at the open and the close, busier still on a move.
            const double edge = k < 30 ? 2.0 - k / 30.0 : k > lastSlot - 15 ? 1.5 : 1.0;
            const int price = priceCents(i, k);
            // The first slot is compared with the previous close, so an opening gap raises its
            // volume.
            const int before = k > 0 ? priceCents(i, k - 1) : m_preClose[i];
            const bool sealed = k > 0 && price == before && (price == up || price == down);
            // A move of 1% of the previous close triples the volume: 1 + 200 * 0.01 = 3.
            const double move = 1.0 + 200.0 * std::fabs(double(price - before)) / std::max(1, m_preClose[i]);
            const double lots = lotsPerMinute * edge * move * (sealed ? sealedVolumeShare : 1.0) * (0.4 + 1.2 * rng.uniform());
            // At least one lot trades in every minute of an unsuspended stock, and the cap keeps
            // the value within a 32-bit integer.
            row[k] = std::int32_t(std::max(1.0, std::min(lots, 2e9)));
        }
    }
}

// Invents a range, volume and amount for the day before the first one, around the close that
// build() has already drawn. The limits come from the close before that, since they are the limits
// of that earlier day.
void SimMarketDay::summarizeFirstPreviousDay(std::uint64_t seed)
{
    SimRandom rng(SimRandom::mix(seed, 0x7072657676ull));
    const auto& stocks = m_universe->stocks();
    const int n = int(stocks.size());
    m_prevRange.assign(n, DayRange());
    for (int i = 0; i < n; ++i) {
        if (m_prevSuspended[i])
            continue;
        const SimInstrument& s = stocks[i];
        const int pre = m_prevPreClose[i];
        const int close = m_preClose[i];
        const int up = limitUpCents(pre, s.limitPercent);
        const int down = limitDownCents(pre, s.limitPercent);
        const double swing = s.dailyVol * 0.5;
        DayRange& r = m_prevRange[i];
        r.openCents = clampCents(pre * std::exp(0.3 * swing * rng.normal()), down, up);
        // The factor is at least 1 and starts from the higher of open and close, so the high
        // cannot fall below either; the low mirrors this. Clamping keeps both within the day's
        // limits.
        r.highCents = clampCents(std::max(r.openCents, close) * (1 + swing * std::fabs(rng.normal())), down, up);
        r.lowCents = clampCents(std::min(r.openCents, close) * (1 - swing * std::fabs(rng.normal())), down, up);
        // Some that ran to a limit during the day closed off it.
        if (close != up && close > pre && rng.chance(previousBrokenUpChance))
            r.highCents = up;
        if (close != down && close < pre && rng.chance(previousOpenedDownChance))
            r.lowCents = down;
        // Rounded in lots, so the volume is a whole multiple of 100 shares.
        r.volume = std::round(s.shares * dailyTurnover * (0.5 + rng.uniform()) / sharesPerLot) * sharesPerLot;
        // Without minute prices, an average stands in, with the close weighted twice: a high of
        // 1100, a low of 1000 and a close of 1050 give 4200 / 4 = 1050 cents, and the last
        // division turns cents into yuan.
        r.amount = r.volume * (r.highCents + r.lowCents + 2.0 * close) / 4 / 100;
    }
}

// Fills the market-wide series in two passes: averages and counts taken from the stock prices of
// each slot, then money flows drawn at random around the market factor.
void SimMarketDay::computeSeries(std::uint64_t seed)
{
    const auto& stocks = m_universe->stocks();
    const int n = int(stocks.size());
    std::vector<char> bucket(n, 2);                      // 0 large, 1 mid, 2 small caps
    for (int i : m_universe->hs300())
        bucket[i] = 0;
    for (int i : m_universe->midCaps())
        bucket[i] = 1;

    SimStockTypeCenter types(*m_universe);
    // Classified once per stock here, because the answers do not change during the day and the
    // loop below visits every stock in every slot.
    std::vector<BreadthClass> breadth(n);
    for (int i = 0; i < n; ++i)
        breadth[i] = breadthClassOf(types, stocks[i]);

    m_series.assign(SeriesCount, std::vector<double>(slotCount, 0.0));
    for (int k = 0; k < slotCount; ++k) {
        double capSum[3] = {0, 0, 0};
        int capCount[3] = {0, 0, 0};
        double strongSum = 0, weakSum = 0;
        int strongCount = 0, weakCount = 0;
        int rising = 0, falling = 0, limitUp = 0, limitDown = 0, trading = 0;
        for (int i = 0; i < n; ++i) {
            if (m_suspended[i])
                continue;
            const int p = priceCents(i, k);
            const double c = changePercent(p, m_preClose[i]);
            ++trading;
            // These are plain averages of percentage changes, each stock weighing the same
            // whatever its size.
            capSum[int(bucket[i])] += c;
            ++capCount[int(bucket[i])];
            if (closedAtLimitUpYesterday(i)) {
                strongSum += c;
                ++strongCount;
            } else if (closedAtLimitDownYesterday(i)) {
                weakSum += c;
                ++weakCount;
            }
            // The averages above take all trading stocks; the breadth counts from here on take
            // A-shares alone.
            if (!breadth[i].counted)
                continue;
            // Flat stocks are neither; limits only where the stock has them.
            const int pre = m_preClose[i];
            const int limit = breadth[i].limitPercent;
            if (p > pre) {
                ++rising;
                // The comparison adds 0 or 1. Being nested under the rise, it keeps the limit-up
                // count from exceeding the rising count.
                limitUp += limit > 0 && p >= limitUpCents(pre, limit);
            } else if (p < pre) {
                ++falling;
                limitDown += limit > 0 && p <= limitDownCents(pre, limit);
            }
        }
        m_series[LargeCapChange][k] = capCount[0] ? capSum[0] / capCount[0] : 0;
        m_series[MidCapChange][k] = capCount[1] ? capSum[1] / capCount[1] : 0;
        m_series[SmallCapChange][k] = capCount[2] ? capSum[2] / capCount[2] : 0;
        m_series[YesterdayLimitUpChange][k] = strongCount ? strongSum / strongCount : 0;
        m_series[YesterdayLimitDownChange][k] = weakCount ? weakSum / weakCount : 0;
        // A group without members counts as 0, so the spread then shows the other group alone.
        m_series[StrongWeakSpread][k] = m_series[YesterdayLimitUpChange][k] - m_series[YesterdayLimitDownChange][k];
        m_series[RisingCount][k] = rising;
        m_series[FallingCount][k] = falling;
        m_series[LimitUpCount][k] = limitUp;
        m_series[LimitDownCount][k] = limitDown;
        m_series[RisingShare][k] = trading ? rising * 100.0 / trading : 0;
    }

    // Flows in 100 million yuan: they follow the market factor, with a bias of the day.
    SimRandom rng(SimRandom::mix(seed, 0x666cu));
    const double mainBias = 0.4 * rng.normal() - 0.3;
    const double northBias = 0.25 * rng.normal() + 0.05;
    const double southBias = 0.2 * rng.normal() + 0.1;
    double hk = 0, hkPrev = 0;
    double cum[SeriesCount] = {};
    for (int k = 0; k < slotCount; ++k) {
        // The factor's change since the last slot, in percent; slot 0 has no predecessor and takes
        // the opening gap itself.
        const double move = (k == 0 ? m_factor[0] : m_factor[k] - m_factor[k - 1]) * 100;
        hk += 0.06 * rng.normal();
        // A second random walk, independent of the market factor, drives the two southbound flows.
        const double hkMove = hk - hkPrev;
        hkPrev = hk;
        const double main = mainBias + 40 * move + 1.2 * rng.normal();
        // Retail money mostly takes the other side of the main flow, at 0.7 of its size plus
        // noise.
        const double retail = -0.7 * main + 0.8 * rng.normal();
        const double shNorth = 0.6 * northBias + 6 * move + 0.35 * rng.normal();
        const double szNorth = 0.5 * northBias + 7 * move + 0.35 * rng.normal();
        const double shSouth = 0.5 * southBias + 4 * hkMove + 0.25 * rng.normal();
        const double szSouth = 0.35 * southBias + 3 * hkMove + 0.2 * rng.normal();
        const Series flows[] = {MainNetInflow, RetailNetInflow, ShanghaiNorthbound, ShenzhenNorthbound, ShanghaiSouthbound, ShenzhenSouthbound};
        const double minute[] = {main, retail, shNorth, szNorth, shSouth, szSouth};
        // The two arrays pair up by position, so an added flow needs an entry in both and a higher
        // bound here. The series store running totals: minute flows of 2, -1 and 3 appear as 2, 1
        // and 4.
        for (int f = 0; f < 6; ++f) {
            cum[flows[f]] += minute[f];
            m_series[flows[f]][k] = cum[flows[f]];
        }
        m_series[NorthboundTotal][k] = cum[ShanghaiNorthbound] + cum[ShenzhenNorthbound];
        m_series[SouthboundTotal][k] = cum[ShanghaiSouthbound] + cum[ShenzhenSouthbound];
    }
}

// Computes each index from its members, weighted by shares times previous close. The level scales
// the index's previous close by the change in the members' total value, so it joins on to the day
// before.
void SimMarketDay::computeIndexSeries()
{
    const auto& stocks = m_universe->stocks();
    const auto& indexes = m_universe->indexes();
    m_indexSeries.assign(indexes.size(), std::vector<std::vector<double>>(IndexSeriesCount, std::vector<double>(slotCount, 0.0)));
    for (std::size_t j = 0; j < indexes.size(); ++j) {
        const std::vector<int>& members = indexes[j].members;
        double weightSum = 0;
        for (int i : members)
            weightSum += stocks[i].shares * m_preClose[i];
        for (int k = 0; k < slotCount; ++k) {
            double ratio = 0, bull = 0, magnitude = 0;
            for (int i : members) {
                const double w = stocks[i].shares * m_preClose[i];
                const int p = priceCents(i, k);
                // Equal to shares times price. With weights 300 and 100, a rise of 10% in the
                // first and none in the second give 430 / 400, so the level goes up by 7.5%.
                ratio += w * p / m_preClose[i];
                const double c = changePercent(p, m_preClose[i]);
                bull += w * std::max(c, 0.0);
                magnitude += w * std::fabs(c);
            }
            // The rising part of all weighted movement: weight 300 at +2% and 100 at -2% give 600
            // of 800, so bull is 75, bear 25 and the spread 50. With no movement at all the sides
            // are even at 50.
            const double bullShare = magnitude > 0 ? bull * 100 / magnitude : 50;
            // An index without member weight stays at its previous close.
            m_indexSeries[j][IndexLevel][k] = weightSum > 0 ? m_indexPreClose[j] * ratio / weightSum : m_indexPreClose[j];
            m_indexSeries[j][IndexBull][k] = bullShare;
            m_indexSeries[j][IndexBear][k] = 100 - bullShare;
            m_indexSeries[j][IndexBullBearSpread][k] = 2 * bullShare - 100;
        }
    }
}
