// SPDX-License-Identifier: MIT
#pragma once
// The seeded market model: the instrument universe and the current
// simulated trading day. A day is immutable once built; rollTo() swaps in
// the next one, so readers holding the old day keep a consistent picture.
#include "SimClosingHistory.h"
#include "SimMarketDay.h"
#include "SimUniverse.h"

#include <QDate>

#include <cstdint>
#include <memory>
#include <mutex>

class SimMarket
{
public:
    SimMarket(std::uint64_t seed, const QDate& tradingDate);

    std::uint64_t seed() const { return m_seed; }
    const SimUniverse& universe() const { return *m_universe; }
    std::shared_ptr<const SimMarketDay> day() const;
    // The closes of the past trading days, the latest being day()'s previous day.
    std::shared_ptr<const SimClosingHistory> history() const;

    // Moves on to `tradingDate` (later than the current one): the day after
    // the current day closes becomes its previous day. True when it moved.
    bool rollTo(const QDate& tradingDate);

private:
    const std::uint64_t m_seed;
    const std::shared_ptr<const SimUniverse> m_universe;
    mutable std::mutex m_mutex;
    std::shared_ptr<const SimMarketDay> m_day;
    std::shared_ptr<const SimClosingHistory> m_history;
};
