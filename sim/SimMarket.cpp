// SPDX-License-Identifier: MIT
#include "SimMarket.h"

// Holds the current simulated day and the closing history as shared pointers to constant objects,
// copied or replaced under one mutex. The initialisers form a chain: the universe feeds the day,
// and the day feeds the history. rollTo() derives both successors from the day being left.
SimMarket::SimMarket(std::uint64_t seed, const QDate& tradingDate)
    : m_seed(seed)
    , m_universe(std::make_shared<const SimUniverse>(seed))
    , m_day(SimMarketDay::build(m_universe, seed, tradingDate, nullptr))
    , m_history(SimClosingHistory::before(*m_day, seed))
{
}

std::shared_ptr<const SimClosingHistory> SimMarket::history() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_history;
}

std::shared_ptr<const SimMarketDay> SimMarket::day() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_day;
}

bool SimMarket::rollTo(const QDate& tradingDate)
{
    const std::shared_ptr<const SimMarketDay> current = day();
    // The same or an earlier date changes nothing.
    if (tradingDate <= current->date())
        return false;
    // Built outside the lock: readers keep the current day meanwhile.
    std::shared_ptr<const SimMarketDay> next = SimMarketDay::build(m_universe, m_seed, tradingDate, current);
    std::shared_ptr<const SimClosingHistory> history = this->history()->after(*current);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_day = std::move(next);
    m_history = std::move(history);
    return true;
}
