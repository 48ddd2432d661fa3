// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// QV::RiseDownFigures and QV::RiseDownDay: the rise/fall figures the dashboard hands out.
#include "RiseDownLadder.h"
#include "RiseDownStockTable.h"
#include "RiseDownTypes.h"

#include <QMap>
#include <QMetaType>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace QV {

/// The stocks behind each bar and count of one group: rows of a
/// RiseDownStockTable, each list in ascending row order (the snapshot's order).
///
/// @since 0.3
struct WIDEDATAVIEW_EXPORT RiseDownStockLists
{
    /// Rows of the table.
    using Rows = std::vector<int>;

    /// The stocks of each bar, by bar position.
    std::array<Rows, RiseDown::BarCount> bars;
    /// The stocks without change.
    Rows flat;
    /// The suspended stocks.
    Rows suspended;
    /// Touched the limit-up price during the day and left it (炸板, see RiseDownLimitBoard).
    Rows brokenLimitUp;
    /// Touched the limit-down price during the day and left it (跌停打开).
    Rows openedLimitDown;
    /// The limit-up stocks by streak: ladder[h] for h = 1 .. ladderTopHeight
    /// (RiseDownLadder::heights); all empty where the days before are missing.
    std::array<Rows, RiseDown::ladderTopHeight + 1> ladder;
    /// The stocks that closed at the limit-up price on the previous trading
    /// day and trade today (RiseDownPreviousLimitUp); empty where that day is missing.
    Rows previousLimitUp;

    /// The limit-up stocks.
    /// @return bar 21, which holds exactly them
    const Rows& limitUp() const { return bars[RiseDown::BarLimitUp]; }
    /// The limit-down stocks.
    /// @return bar 0, which holds exactly them
    const Rows& limitDown() const { return bars[RiseDown::BarLimitDown]; }
    /// The rows behind a count.
    /// @param countIndex a RiseDown::CountIndex
    /// @return bars 11 .. 21 for rises, 0 .. 10 for falls; empty for the largest bar and unknown indexes
    Rows countRows(int countIndex) const;

    /// The lists' memory.
    /// @return bytes held by the lists
    std::size_t memoryBytes() const;
};

/// How the limits held over the day: 炸板 are the stocks whose high reached
/// the limit-up price but whose last price is off it, 跌停打开 the same for
/// the low and the limit-down price. Suspended stocks and new listings
/// without a limit take no part.
///
/// @since 0.3
struct RiseDownLimitBoard
{
    int brokenLimitUp = 0;   ///< 炸板: stocks
    int openedLimitDown = 0; ///< 跌停打开: stocks

    /// Compares the figures.
    /// @param other the board to compare with
    /// @return true when both figures are equal
    bool operator==(const RiseDownLimitBoard& other) const
    {
        return brokenLimitUp == other.brokenLimitUp && openedLimitDown == other.openedLimitDown;
    }
};

/// 封板率 in percent: limit-ups over the stocks that reached the limit (limit-up + 炸板).
/// @param limitUp the limit-up stocks
/// @param brokenLimitUp the 炸板 stocks
/// @return the rate, none when both are 0
/// @since 0.3
inline std::optional<double> riseDownSealRate(int limitUp, int brokenLimitUp)
{
    const int reached = limitUp + brokenLimitUp;
    if (reached <= 0)
        return std::nullopt;
    return 100.0 * limitUp / reached;
}

/// The rise/fall figures of one group on one day: the 22 bars, the seven counts,
/// the date and, when computed with lists, which stocks are behind each bar and count.
///
/// @since 0.3
struct WIDEDATAVIEW_EXPORT RiseDownFigures
{
    /// Whether these are the previous trading day's figures.
    bool isYesterday = false;
    /// The market group (RiseDown::Group).
    int group = RiseDown::GroupAllA;
    QString date; ///< "yyyy-MM-dd" of the data set, empty straight from the statistics
    /// Stocks per bar position 0 to 21.
    std::array<int, RiseDown::BarCount> bars{};
    std::array<int, RiseDown::CountTotal> counts{}; ///< count-index order
    /// None when no traded stock of the group carried its day's high and low.
    std::optional<RiseDownLimitBoard> limitBoard;
    /// The limit-up ladder; none where the closes of the days before are
    /// missing (never a ladder of zeros then).
    std::optional<RiseDownLadder> ladder;
    /// How the previous day's limit-ups trade today; none where that day's
    /// closes are missing.
    std::optional<RiseDownPreviousLimitUp> previousLimitUp;
    /// Null when computed without lists (or stored from a bare sigUpdateData).
    std::shared_ptr<const RiseDownStockLists> stocks;
    /// The stocks the lists point into; null without lists.
    std::shared_ptr<const RiseDownStockTable> table;

    /// Whether the figures carry their stock lists.
    /// @return true when both the lists and their table are set
    bool hasStocks() const { return stocks && table; }
    /// One count.
    /// @param countIndex a RiseDown::CountIndex
    /// @return the count, 0 for an unknown index
    int count(int countIndex) const
    {
        return countIndex >= 0 && countIndex < RiseDown::CountTotal ? counts[static_cast<std::size_t>(countIndex)] : 0;
    }
    /// The bars.
    /// @return a map of bar position 0 to 21 -> stocks
    BarMap barMap() const;
    /// 封板率 of the group (riseDownSealRate()).
    /// @return the rate in percent; none without the limit board
    std::optional<double> sealRate() const
    {
        return limitBoard ? riseDownSealRate(counts[RiseDown::CountLimitUp], limitBoard->brokenLimitUp) : std::nullopt;
    }
};

/// The figures of every group on one day, by group code: what
/// CWideDataView::riseDownFigures() returns.
///
/// @since 0.3
struct RiseDownDay
{
    /// Whether this is the previous trading day.
    bool isYesterday = false;
    /// "yyyy-MM-dd" of the day.
    QString date;
    /// Group -> figures; groups not computed yet are missing.
    QMap<int, RiseDownFigures> groups;
};

} // namespace QV

Q_DECLARE_METATYPE(QV::RiseDownFigures)
