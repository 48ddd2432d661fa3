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

    // Bar 0 holds exactly the limit-down stocks, bar 21 the limit-up ones.
    const Rows& limitUp() const { return bars[RiseDown::BarLimitUp]; }
    const Rows& limitDown() const { return bars[RiseDown::BarLimitDown]; }
    // The rows behind a count index: bars 11 .. 21 for rises, 0 .. 10 for
    // falls; empty for the largest bar and unknown indexes.
    Rows countRows(int countIndex) const;

    std::size_t memoryBytes() const;
};

struct WIDEDATAVIEW_EXPORT RiseDownFigures
{
    bool isYesterday = false;
    int group = RiseDown::GroupAllA;
    QString date; // "yyyy-MM-dd" of the data set, empty straight from the statistics
    std::array<int, RiseDown::BarCount> bars{};
    std::array<int, RiseDown::CountTotal> counts{}; // count-index order
    // Null when computed without lists (or stored from a bare sigUpdateData).
    std::shared_ptr<const RiseDownStockLists> stocks;
    std::shared_ptr<const RiseDownStockTable> table;

    bool hasStocks() const { return stocks && table; }
    int count(int countIndex) const
    {
        return countIndex >= 0 && countIndex < RiseDown::CountTotal ? counts[countIndex] : 0;
    }
    BarMap barMap() const;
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
