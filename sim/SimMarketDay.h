// SPDX-License-Identifier: MIT
#pragma once
// One simulated trading day, built once and then read-only (shared across
// threads without locks): per stock the previous close, the exchange limit
// prices, the suspension and the minute prices on the cent grid over the 241
// slots; the previous day's figures; and the per-slot market series the
// formulas are computed from.
#include "SimMappedAllocator.h"
#include "SimUniverse.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

class SimMarketDay
{
public:
    static constexpr int slotCount = 241;

    // One stock's day up to a slot: first, highest and lowest trade in cents
    // (-1 without a trade), shares traded and their amount in yuan.
    struct DayRange
    {
        int openCents = -1;
        int highCents = -1;
        int lowCents = -1;
        double volume = 0;
        double amount = 0;
    };

    // Market-wide series, one value per slot.
    enum Series {
        LargeCapChange, MidCapChange, SmallCapChange,       // equal-weight change, %
        YesterdayLimitUpChange, YesterdayLimitDownChange,   // change today, %
        StrongWeakSpread,                                   // the two above, difference
        RisingCount, FallingCount, LimitUpCount, LimitDownCount,
        RisingShare,                                        // % of trading stocks rising
        MainNetInflow, RetailNetInflow,                     // cumulative, 100 million yuan
        ShanghaiNorthbound, ShenzhenNorthbound, NorthboundTotal,
        ShanghaiSouthbound, ShenzhenSouthbound, SouthboundTotal,
        SeriesCount
    };
    // Per-index series, one value per slot.
    enum IndexSeries { IndexLevel, IndexBull, IndexBear, IndexBullBearSpread, IndexSeriesCount };

    // Counts of stocks: a minute still forming holds the count of the market
    // as it stands, never a value between two minutes.
    static bool isCount(Series s);

    // Limit price in cents: previous close x (1 +/- limit), rounded half up.
    static int limitUpCents(int preCloseCents, int limitPercent);
    static int limitDownCents(int preCloseCents, int limitPercent);

    // The day after `previous`, or the first day (previous null) from the
    // universe's base prices with a simulated day before it.
    static std::shared_ptr<const SimMarketDay> build(const std::shared_ptr<const SimUniverse>& universe, std::uint64_t seed,
                                                     const QDate& date, const std::shared_ptr<const SimMarketDay>& previous);

    const SimUniverse& universe() const { return *m_universe; }
    const std::shared_ptr<const SimUniverse>& universePtr() const { return m_universe; }
    QDate date() const { return m_date; }
    int stockCount() const { return int(m_preClose.size()); }

    int preCloseCents(int stock) const { return m_preClose[stock]; }
    int priceCents(int stock, int slot) const;          // slot < 0: the previous close
    bool suspended(int stock) const { return m_suspended[stock] != 0; }
    int limitUpCents(int stock) const;
    int limitDownCents(int stock) const;

    // The day before: its previous close, its close (= today's previous close) and suspension.
    int previousPreCloseCents(int stock) const { return m_prevPreClose[stock]; }
    bool previousSuspended(int stock) const { return m_prevSuspended[stock] != 0; }
    // The day before as its close summed it up.
    const DayRange& previousRange(int stock) const { return m_prevRange[stock]; }
    // Today from the open to the slot; the high and low bound every price traded.
    DayRange rangeAt(int stock, int slot) const;
    bool closedAtLimitUpYesterday(int stock) const;
    bool closedAtLimitDownYesterday(int stock) const;

    double series(Series s, int slot) const { return m_series[s][slot]; }
    // index: position in universe().indexes()
    double indexSeries(int index, IndexSeries s, int slot) const { return m_indexSeries[index][s][slot]; }
    double indexPreClose(int index) const { return m_indexPreClose[index]; }

private:
    SimMarketDay() = default;
    void simulatePrices(std::uint64_t seed);
    void simulateVolumes(std::uint64_t seed);
    void summarizeFirstPreviousDay(std::uint64_t seed);
    void computeSeries(std::uint64_t seed);
    void computeIndexSeries();

    std::shared_ptr<const SimUniverse> m_universe;
    QDate m_date;
    std::vector<int> m_preClose;
    std::vector<int> m_prevPreClose;
    std::vector<char> m_suspended;
    std::vector<char> m_prevSuspended;
    // The two per-minute arrays of a whole market (about 5 MiB each) map pages of their own.
    std::vector<std::int32_t, SimMappedAllocator<std::int32_t>> m_prices;  // stock * slotCount + slot, cents
    std::vector<std::int32_t, SimMappedAllocator<std::int32_t>> m_volumes; // stock * slotCount + slot, lots of 100 shares
    std::vector<DayRange> m_prevRange;
    std::vector<double> m_factor;                        // market factor per slot (log return)
    std::vector<std::vector<double>> m_series;           // [Series][slot]
    std::vector<std::vector<std::vector<double>>> m_indexSeries; // [index][IndexSeries][slot]
    std::vector<double> m_indexPreClose;
};
