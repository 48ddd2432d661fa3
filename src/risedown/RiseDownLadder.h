// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The figures of one group that need the closes of the trading days before
/// today: the consecutive limit-up ladder (连板天梯) and how the previous
/// day's limit-ups trade today (昨日涨停今日表现).
///
/// A stock's streak is the number of consecutive trading days, ending today,
/// on which it closed at its limit-up price, each day's limit taken from the
/// day before's close. A day without a row for the stock (suspended, not
/// listed, missing from the data) ends the streak; the earliest day known has
/// no previous close and starts none. New listings without a limit and codes
/// the statistics do not count (Beijing) take no part. A previous day's limit
/// is the one today's name gives (a 5 % risk-warning limit follows today's
/// "ST" mark). Streaks longer than ladderTopHeight are counted at
/// ladderTopHeight and read "15+".
#include <QString>

#include <array>
#include <optional>

namespace QV {
namespace RiseDown {

/// The highest streak told apart; longer ones are counted here and read "15+".
constexpr int ladderTopHeight = 15;
/// At most this many trading days before today are fetched for the streaks.
constexpr int ladderPreviousDays = ladderTopHeight;

/// The 晋级率 heights: 1进2, 2进3, 3进4 and 高位 (4 and up).
enum PromotionHeight {
    PromotionFirst = 0,  ///< "1": yesterday's first boards
    PromotionSecond = 1, ///< "2": yesterday's 2-board stocks
    PromotionThird = 2,  ///< "3": yesterday's 3-board stocks
    PromotionHigh = 3,   ///< "4+": yesterday's stocks of 4 boards and more
    PromotionHeightCount = 4,
};

/// The promotion height of a streak held yesterday.
/// @param height the streak in days, 1 or more
/// @return its PromotionHeight
inline int promotionHeightOf(int height)
{
    return height >= 4 ? PromotionHigh : height - 1;
}

/// The report key of a promotion height.
/// @param promotionHeight a PromotionHeight
/// @return "1", "2", "3" or "4+"; empty for an unknown height
inline const char* promotionKey(int promotionHeight)
{
    static const char* const keys[PromotionHeightCount] = {"1", "2", "3", "4+"};
    return promotionHeight >= 0 && promotionHeight < PromotionHeightCount ? keys[promotionHeight] : "";
}

/// A streak height as text.
/// @param height the streak in days
/// @return such as "3", or "15+" at the top height
inline QString ladderHeightText(int height)
{
    return height >= ladderTopHeight ? QStringLiteral("%1+").arg(ladderTopHeight) : QString::number(height);
}

} // namespace RiseDown

/// 晋级率 of one height: of the stocks that held that streak yesterday, how
/// many closed at the limit-up price again today.
///
/// @since 0.3
struct RiseDownPromotion
{
    int candidates = 0; ///< stocks of the group with this streak yesterday (suspended today included)
    int promoted = 0;   ///< of them, at the limit-up price today

    /// The rate.
    /// @return promoted / candidates in percent; none without candidates
    std::optional<double> rate() const
    {
        if (candidates <= 0)
            return std::nullopt;
        return 100.0 * promoted / candidates;
    }
    /// Compares the figures.
    /// @param other the figures to compare with
    /// @return true when both figures are equal
    bool operator==(const RiseDownPromotion& other) const
    {
        return candidates == other.candidates && promoted == other.promoted;
    }
};

/// The limit-up ladder of one group today.
///
/// @since 0.3
struct RiseDownLadder
{
    /// Stocks per streak: heights[h] for h = 1 .. ladderTopHeight (the top
    /// one holding the longer streaks too); heights[0] is unused and 0.
    /// The sum is the group's limit-up stocks (with a limit) today.
    std::array<int, RiseDown::ladderTopHeight + 1> heights{};
    /// 晋级率 by RiseDown::PromotionHeight.
    std::array<RiseDownPromotion, RiseDown::PromotionHeightCount> promotion{};
    /// 一字板: limit-up stocks whose open, high and low were the limit-up price.
    int oneWord = 0;

    /// 最高连板: the highest streak today.
    /// @return the streak in days, 0 without limit-up stocks
    int highest() const
    {
        for (int height = RiseDown::ladderTopHeight; height >= 1; --height) {
            if (heights[static_cast<std::size_t>(height)] > 0)
                return height;
        }
        return 0;
    }
    /// 首板: stocks with a streak of 1.
    /// @return the number of stocks
    int first() const { return heights[1]; }
    /// 连板: stocks with a streak of 2 and more.
    /// @return the number of stocks
    int consecutive() const
    {
        int stocks = 0;
        for (int height = 2; height <= RiseDown::ladderTopHeight; ++height)
            stocks += heights[static_cast<std::size_t>(height)];
        return stocks;
    }
    /// Compares the figures.
    /// @param other the ladder to compare with
    /// @return true when all figures are equal
    bool operator==(const RiseDownLadder& other) const
    {
        return heights == other.heights && promotion == other.promotion && oneWord == other.oneWord;
    }
};

/// 昨日涨停今日表现: the stocks of the group that closed at the limit-up
/// price on the previous trading day and trade today (suspended ones left out).
///
/// @since 0.3
struct RiseDownPreviousLimitUp
{
    int count = 0;           ///< stocks
    double changeSum = 0;    ///< sum of today's changes in percent
    int up = 0;              ///< above yesterday's close today
    int belowMinus5 = 0;     ///< down more than 5 % today

    /// The mean of today's change.
    /// @return in percent; none without stocks
    std::optional<double> meanChange() const
    {
        if (count <= 0)
            return std::nullopt;
        return changeSum / count;
    }
    /// The share of them up today.
    /// @return in percent; none without stocks
    std::optional<double> upShare() const
    {
        if (count <= 0)
            return std::nullopt;
        return 100.0 * up / count;
    }
};

} // namespace QV
