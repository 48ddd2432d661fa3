// SPDX-License-Identifier: MIT
#pragma once
// The rise/fall statistics as pure functions: a whole-market snapshot and a
// stock classifier in, the figures of each market group out. They keep no
// state beyond an optional classification cache, touch no widget and run on
// the calling thread.
#include "RiseDownClassCache.h"
#include "RiseDownFigures.h"
#include "RiseDownStreaks.h"
#include "RiseDownTypes.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class StockTypeCenter;

namespace QV {

struct RiseDownRun
{
    // The groups that received at least one stock, ascending by group code;
    // isYesterday false and date empty (the caller stamps them).
    std::vector<RiseDownFigures> groups;
    // The rows the lists refer to; null without lists.
    std::shared_ptr<const RiseDownStockTable> table;
};

enum class RiseDownLists { Without, With };
// Whether the run also tells the limit board (炸板, 跌停打开) from the day's high and low.
enum class RiseDownBoard { Without, With };

// The "沪深300" members as market + code ("SH600519"), one sector look-up.
QSet<QString> riseDownHs300Members();

// Classifies every stock of list and folds the groups into bars and counts,
// and in the same pass the limit board of each group and, given the streaks
// through yesterday, the ladder and yesterday's limit-ups today (without
// them both stay absent). hs300Members: as riseDownHs300Members() gives
// them. cache and streaks may be null.
RiseDownRun calcRiseDown(const SnapshotList& list, StockTypeCenter& types, const QSet<QString>& hs300Members,
                         RiseDownLists lists, RiseDownClassCache* cache = nullptr,
                         RiseDownBoard board = RiseDownBoard::With, const RiseDownStreaks* streaks = nullptr);

} // namespace QV
