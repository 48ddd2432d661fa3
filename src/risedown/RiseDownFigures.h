#pragma once
// The public result of the rise/fall statistics: for one group on one day,
// the 22 bars, the seven counts, the date and, when computed with lists,
// which stocks are behind each bar and count.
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

// Rows of a RiseDownStockTable behind each bar and count of one group, each
// list in ascending row order (the snapshot's order).
struct WIDEDATAVIEW_EXPORT RiseDownStockLists
{
    using Rows = std::vector<int>;

    std::array<Rows, RiseDown::BarCount> bars;
    Rows flat;
    Rows suspended;
    // Touched the limit during the day and left it (see RiseDownLimitBoard).
    Rows brokenLimitUp;
    Rows openedLimitDown;

    // Bar 0 holds exactly the limit-down stocks, bar 21 the limit-up ones.
    const Rows& limitUp() const { return bars[RiseDown::BarLimitUp]; }
    const Rows& limitDown() const { return bars[RiseDown::BarLimitDown]; }
    // The rows behind a count index: bars 11 .. 21 for rises, 0 .. 10 for
    // falls; empty for the largest bar and unknown indexes.
    Rows countRows(int countIndex) const;

    std::size_t memoryBytes() const;
};

// How the limits held over the day: 炸板 are the stocks whose high reached
// the limit-up price but whose last price is off it, 跌停打开 the same for
// the low and the limit-down price. Suspended stocks and new listings
// without a limit take no part.
struct RiseDownLimitBoard
{
    int brokenLimitUp = 0;
    int openedLimitDown = 0;

    bool operator==(const RiseDownLimitBoard& other) const
    {
        return brokenLimitUp == other.brokenLimitUp && openedLimitDown == other.openedLimitDown;
    }
};

// 封板率 in percent: limit-ups over the stocks that reached the limit
// (limit-up + 炸板); none when both are 0.
inline std::optional<double> riseDownSealRate(int limitUp, int brokenLimitUp)
{
    const int reached = limitUp + brokenLimitUp;
    if (reached <= 0)
        return std::nullopt;
    return 100.0 * limitUp / reached;
}

struct WIDEDATAVIEW_EXPORT RiseDownFigures
{
    bool isYesterday = false;
    int group = RiseDown::GroupAllA;
    QString date; // "yyyy-MM-dd" of the data set, empty straight from the statistics
    std::array<int, RiseDown::BarCount> bars{};
    std::array<int, RiseDown::CountTotal> counts{}; // count-index order
    // None when no traded stock of the group carried its day's high and low.
    std::optional<RiseDownLimitBoard> limitBoard;
    // Null when computed without lists (or stored from a bare sigUpdateData).
    std::shared_ptr<const RiseDownStockLists> stocks;
    std::shared_ptr<const RiseDownStockTable> table;

    bool hasStocks() const { return stocks && table; }
    int count(int countIndex) const
    {
        return countIndex >= 0 && countIndex < RiseDown::CountTotal ? counts[countIndex] : 0;
    }
    BarMap barMap() const;
    std::optional<double> sealRate() const
    {
        return limitBoard ? riseDownSealRate(counts[RiseDown::CountLimitUp], limitBoard->brokenLimitUp) : std::nullopt;
    }
};

// One data set: the groups that received figures, by group code.
struct RiseDownDay
{
    bool isYesterday = false;
    QString date;
    QMap<int, RiseDownFigures> groups;
};

} // namespace QV

Q_DECLARE_METATYPE(QV::RiseDownFigures)
