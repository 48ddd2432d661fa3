// SPDX-License-Identifier: MIT
#pragma once
// The closes of the trading days before today, as the ladder keeps them:
// of each stock and day only its code and close (8 bytes), for up to
// RiseDown::ladderPreviousDays days. A stock suspended on a day, or without
// a usable close, has no row that day. Whether a day closed at the limit-up
// price is worked out from the day before's close, so the earliest day
// given starts no streak. Filled from the market-data source's answers by
// day (age 1 = the previous trading day), then turned into the streaks the
// statistics look up. Not thread-safe: the owner serialises the calls.
// Not installed.
#include "risedown/RiseDownStreaks.h"

#include "CMarketDataSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QV {

class RiseDownPreviousDays
{
public:
    explicit RiseDownPreviousDays(int days);

    int days() const { return int(m_days.size()); }
    // One market's answer for the day `age` trading days back (1 ..
    // days()); a market answering twice replaces its rows.
    void add(int age, const std::string& market, const UF::CMarketDataSource::QuoteMap& data);
    // The streaks through yesterday; null while the day before yesterday or
    // yesterday has no row at all (then nothing tells yesterday's limit-ups).
    std::shared_ptr<const RiseDownStreaks> streaks() const;
    // Bytes held by the kept closes.
    std::size_t memoryBytes() const;

    struct Close
    {
        std::uint32_t key;
        std::int32_t cents;
    };

private:
    // By key once sorted.
    struct Day
    {
        std::vector<Close> closes;
        bool sorted = true;
    };
    // The closes of a day, sorted by key on first use.
    const std::vector<Close>& closesOf(int age) const;
    const Close* find(int age, std::uint32_t key) const;
    bool closedAtLimitUp(int age, std::uint32_t key, std::int32_t cents, int limitPercent) const;

    mutable std::vector<Day> m_days; // [age - 1]
};

} // namespace QV
