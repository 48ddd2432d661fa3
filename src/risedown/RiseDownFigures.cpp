// SPDX-License-Identifier: MIT
#include "risedown/RiseDownFigures.h"

#include <algorithm>
#include <iterator>

namespace QV {

using namespace RiseDown;

// Gathers the rows behind a count, adds up the memory of the lists and turns the bar array into a
// map. Limit, flat and suspended counts each copy one stored list, while rises and falls are
// merged from eleven bars each.
RiseDownStockLists::Rows RiseDownStockLists::countRows(int countIndex) const
{
    int first = 0;
    int last = -1;
    switch (countIndex) {
    case CountRise: first = BarSmallRise; last = BarLimitUp; break;
    case CountFall: first = BarLimitDown; last = BarSmallFall; break;
    case CountLimitUp: return limitUp();
    case CountLimitDown: return limitDown();
    case CountFlat: return flat;
    case CountSuspended: return suspended;
    default: return {};
    }
    // Each bar's rows ascend, and merging keeps the result in snapshot order where appending would
    // not: {2, 7} and {4} give {2, 4, 7}.
    Rows rows;
    for (int bar = first; bar <= last; ++bar) {
        Rows merged;
        merged.reserve(rows.size() + bars[bar].size());
        std::merge(rows.begin(), rows.end(), bars[bar].begin(), bars[bar].end(), std::back_inserter(merged));
        rows.swap(merged);
    }
    return rows;
}

std::size_t RiseDownStockLists::memoryBytes() const
{
    // sizeof covers the vector objects themselves; their heap blocks are added by capacity, which
    // can exceed the rows in use.
    std::size_t bytes = sizeof(*this);
    for (const Rows& rows : bars)
        bytes += rows.capacity() * sizeof(int);
    for (const Rows& rows : ladder)
        bytes += rows.capacity() * sizeof(int);
    bytes += previousLimitUp.capacity() * sizeof(int);
    return bytes + (flat.capacity() + suspended.capacity() + brokenLimitUp.capacity() + openedLimitDown.capacity()) * sizeof(int);
}

BarMap RiseDownFigures::barMap() const
{
    BarMap map;
    // Bars without stocks are inserted too, so the map has a key for every position.
    for (int bar = 0; bar < BarCount; ++bar)
        map.insert(bar, bars[bar]);
    return map;
}

} // namespace QV
