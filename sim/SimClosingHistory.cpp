// SPDX-License-Identifier: MIT
#include "SimClosingHistory.h"

#include "SimMarketDay.h"
#include "SimRandom.h"
#include "SimTradingClock.h"

#include <algorithm>
#include <cmath>

namespace {
// Builds the closes of past trading days, in whole cents, for a simulated market. A first market
// day has no real past, so before() takes the latest day from that market day's own figures and
// works backwards. Each older day's close is the next day's previous close, and only its own
// previous close and suspension are drawn. after() copies the history and appends a finished day,
// leaving the old object as it was.
constexpr double suspendedShare = 0.01;
// A limit-up day continues a streak backwards this often: streaks of two,
// three and more days occur as they do in a hot market.
constexpr double streakGoesOn = 0.45;
// The chance of a limit-up day when the following day was not one itself.
constexpr double freshLimitUp = 0.015;
constexpr int lowestCents = 100;
constexpr int lastSlot = SimMarketDay::slotCount - 1;

// A previous close whose limit-up price is `close`; 0 when no cent gives it.
int preCloseForLimitUp(int close, int limitPercent)
{
    // Integer division may miss by a cent or so, hence the search two cents either way: a close of
    // 1100 at 10 % guesses 1000 and tries 998 to 1002.
    const int guess = int(std::int64_t(close) * 100 / (100 + limitPercent));
    for (int pre = guess - 2; pre <= guess + 2; ++pre) {
        if (pre > 0 && SimMarketDay::limitUpCents(pre, limitPercent) == close)
            return pre;
    }
    return 0;
}

// A previous close from which `close` is an ordinary move inside the limits.
int ordinaryPreClose(int close, int limitPercent, double vol, SimRandom& rng)
{
    // One percentage point inside the limit, so 10 gives moves within 0.09 either way. Without a
    // limit 0.3 applies, which also keeps the divisor below at 0.7 or more.
    const double bound = limitPercent > 0 ? (limitPercent - 1) / 100.0 : 0.3;
    const double move = std::clamp(vol * rng.normal(), -bound, bound);
    return std::max(lowestCents, int(std::llround(close / (1.0 + move))));
}
} // namespace

std::shared_ptr<const SimClosingHistory> SimClosingHistory::before(const SimMarketDay& first, std::uint64_t seed)
{
    auto history = std::make_shared<SimClosingHistory>();
    const auto& stocks = first.universe().stocks();
    const int n = int(stocks.size());
    // Sized once before any reference is taken: latest, later and day all point into this vector
    // and would dangle if it grew.
    history->m_days.resize(keptDays);
    // The latest day is the first day's previous day, as the first day knows it.
    Day& latest = history->m_days.back();
    latest.date = SimTradingClock::previousTradingDate(first.date(), 1);
    latest.preCloseCents.resize(n);
    latest.closeCents.resize(n);
    latest.suspended.resize(n);
    for (int i = 0; i < n; ++i) {
        latest.preCloseCents[i] = first.previousPreCloseCents(i);
        latest.closeCents[i] = first.preCloseCents(i);
        latest.suspended[i] = first.previousSuspended(i) ? 1 : 0;
    }
    SimRandom rng(SimRandom::mix(seed, 0x686973746f7279ull));
    // Newest to oldest, because a day's close is known only once the later day's previous close is
    // set.
    for (int d = keptDays - 2; d >= 0; --d) {
        const Day& later = history->m_days[std::size_t(d + 1)];
        Day& day = history->m_days[std::size_t(d)];
        day.date = SimTradingClock::previousTradingDate(later.date, 1);
        day.closeCents = later.preCloseCents;
        day.preCloseCents.resize(n);
        day.suspended.resize(n);
        for (int i = 0; i < n; ++i) {
            const SimInstrument& s = stocks[i];
            const int close = day.closeCents[i];
            // This close is the later day's previous close, so the later limit follows from it. If
            // that day closed at its limit-up price, this day is limit-up with chance 0.45 instead
            // of 0.015.
            const bool laterAtLimit = !later.suspended[i] && s.limitPercent > 0
                && later.closeCents[i] == SimMarketDay::limitUpCents(close, s.limitPercent);
            int pre = 0;
            day.suspended[i] = rng.chance(suspendedShare) ? 1 : 0;
            if (day.suspended[i])
                pre = close;
            else if (s.limitPercent > 0 && rng.chance(laterAtLimit ? streakGoesOn : freshLimitUp))
                pre = preCloseForLimitUp(close, s.limitPercent);
            // Zero here means no limit-up day was drawn, or no cent price leads to this close;
            // both become an ordinary day.
            if (pre == 0)
                pre = ordinaryPreClose(close, s.limitPercent, s.dailyVol, rng);
            day.preCloseCents[i] = pre;
        }
    }
    return history;
}

std::shared_ptr<const SimClosingHistory> SimClosingHistory::after(const SimMarketDay& closed) const
{
    auto next = std::make_shared<SimClosingHistory>();
    const int n = closed.stockCount();
    next->m_days.reserve(keptDays);
    // Leaves room for the new day: 20 stored days drop the oldest one, 19 drop none.
    const std::size_t drop = m_days.size() >= std::size_t(keptDays) ? m_days.size() - keptDays + 1 : 0;
    next->m_days.assign(m_days.begin() + std::ptrdiff_t(drop), m_days.end());
    Day day;
    day.date = closed.date();
    day.preCloseCents.resize(n);
    day.closeCents.resize(n);
    day.suspended.resize(n);
    for (int i = 0; i < n; ++i) {
        day.preCloseCents[i] = closed.preCloseCents(i);
        day.closeCents[i] = closed.priceCents(i, lastSlot);
        day.suspended[i] = closed.suspended(i) ? 1 : 0;
    }
    next->m_days.push_back(std::move(day));
    return next;
}

// The pointer leads into this history's own storage, so it is valid only while the history lives.
const SimClosingHistory::Day* SimClosingHistory::dayOf(const QDate& date) const
{
    const auto found = std::find_if(m_days.begin(), m_days.end(), [&date](const Day& day) { return day.date == date; });
    return found != m_days.end() ? &*found : nullptr;
}
