// SPDX-License-Identifier: MIT
#pragma once
// The closes of the simulated market's past trading days: per day and stock
// the previous close, the close and the suspension, the latest day being
// the current day's previous day (its close is the current day's previous
// close). The first market day gets keptDays of them, simulated backwards
// from its previous day so that limit-up streaks of several days run into
// it; each rollover appends the day that closed. Immutable once built.
#include <QDate>

#include <cstdint>
#include <memory>
#include <vector>

class SimMarketDay;

class SimClosingHistory
{
public:
    // More than the 15 days the ladder asks for, and one before them.
    static constexpr int keptDays = 20;

    struct Day
    {
        QDate date;
        std::vector<int> preCloseCents;
        std::vector<int> closeCents;
        std::vector<char> suspended;
    };

    // The days before `first` (a first market day, built without a previous one).
    static std::shared_ptr<const SimClosingHistory> before(const SimMarketDay& first, std::uint64_t seed);
    // This history with `closed` (the day just ended) appended.
    std::shared_ptr<const SimClosingHistory> after(const SimMarketDay& closed) const;

    // Oldest first.
    const std::vector<Day>& days() const { return m_days; }
    // The day of `date`; null when the history does not hold it.
    const Day* dayOf(const QDate& date) const;

private:
    std::vector<Day> m_days;
};
