// SPDX-License-Identifier: MIT
#pragma once
// Whether a quote's day can be believed: the low no higher than the high, the
// last price and the open inside [low, high], and no price beyond the limit
// prices by more than a cent. A feed with its columns swapped or in another
// unit breaks these on most rows. Header only: the simulated host's snapshot
// reader warns by the same rules the statistics apply.
#include "risedown/RiseDownTypes.h"

#include <cmath>

namespace QV {
namespace RiseDown {

enum class DayRange {
    Believed,        // a range that keeps every rule
    NoRange,         // the quote gives neither high nor low
    Unusable,        // a high or low that is no price (0, missing beside a given one, absurd)
    LowAboveHigh,
    LastOutside,     // last price outside [low, high]
    OpenOutside,     // open outside [low, high]
    HighBeyondLimit, // high above the limit-up price by more than a cent
    LowBeyondLimit,  // low below the limit-down price by more than a cent
};

// Prices tick in cents: less than half a cent apart is the same price, whatever a float kept of it.
constexpr double samePriceTolerance = 0.005;
// A feed may round a limit price the other way; two cents beyond it are no rounding.
constexpr double limitOvershoot = 0.01 + samePriceTolerance;
// Above this a price is absurd (NaN, infinities and the missing largest double fail the test too).
constexpr double largestUsablePrice = 1e300;

inline bool usableDayPrice(double price)
{
    return price > tolerance && price < largestUsablePrice;
}

inline bool missingDayPrice(double price)
{
    return std::fabs(price - missingPrice) <= tolerance;
}

// The price limit in percent, 0 for none: one rule for the statistics and the reader.
inline int limitPercentOf(bool noPriceLimit, bool growthBoard, bool riskWarning)
{
    if (noPriceLimit)
        return 0;
    if (growthBoard)
        return limitGrowthBoard;
    return riskWarning ? limitRiskWarning : limitMainBoard;
}

// The exchange's limit price: previous close x (1 +- L / 100), half up to the
// cent. Worked in cents; the bias absorbs closes such as 3.35 that binary
// doubles store a hair below the half.
inline double limitPrice(double preClose, int limitPercent)
{
    return std::floor(preClose * (100 + limitPercent) + 0.5 + 1e-6) / 100.0;
}

// Whether a traded stock's last price lies beyond its limit prices by more
// than a cent: no exchange trades there, so the quote is wrong. limit 0: none.
inline bool lastBeyondLimit(double preClose, double last, int limit)
{
    if (limit == 0 || !usableDayPrice(preClose) || !usableDayPrice(last))
        return false;
    return last > limitPrice(preClose, limit) + limitOvershoot || last < limitPrice(preClose, -limit) - limitOvershoot;
}

// The rules of a traded stock's day, first broken first; limit 0: no limit.
inline DayRange dayRangeOf(double preClose, double last, double open, double high, double low, int limit)
{
    if (missingDayPrice(high) && missingDayPrice(low))
        return DayRange::NoRange;
    if (!usableDayPrice(high) || !usableDayPrice(low))
        return DayRange::Unusable;
    if (low > high + samePriceTolerance)
        return DayRange::LowAboveHigh;
    if (usableDayPrice(last) && (last < low - samePriceTolerance || last > high + samePriceTolerance))
        return DayRange::LastOutside;
    if (!missingDayPrice(open) && !(open >= low - samePriceTolerance && open <= high + samePriceTolerance))
        return DayRange::OpenOutside;
    if (limit != 0 && usableDayPrice(preClose)) {
        if (high > limitPrice(preClose, limit) + limitOvershoot)
            return DayRange::HighBeyondLimit;
        if (low < limitPrice(preClose, -limit) - limitOvershoot)
            return DayRange::LowBeyondLimit;
    }
    return DayRange::Believed;
}

} // namespace RiseDown
} // namespace QV
