// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One bucket of the rise/fall distribution as a trader picks it: a bar of
/// the histogram, one of the six header counts or a figure of the limit board
/// (炸板, 跌停打开), with the texts that name it in tooltips and list titles.
#include "WideDataViewExport.h"

#include "RiseDownTypes.h"

#include <QString>

namespace QV {

/// One bucket of the rise/fall distribution as a trader picks it: a bar or a header count.
struct RiseDownBucket
{
    /// What the bucket is: a bar, a header count or a figure of the limit board.
    enum Kind { None = 0, Bar = 1, Count = 2, Board = 3 };
    /// The figures of the limit board.
    enum BoardIndex { BoardBrokenLimitUp = 0, BoardOpenedLimitDown = 1, BoardCount = 2 };

    /// Bar, header count or none.
    Kind kind = None;
    int index = -1; ///< bar position 0 .. 21, count index 0 .. 5, or BoardIndex

    /// The bar at @p position.
    static RiseDownBucket bar(int position) { return {Bar, position}; }
    /// The header count of @p countIndex.
    static RiseDownBucket count(int countIndex) { return {Count, countIndex}; }
    /// The limit board figure @p boardIndex (BoardIndex).
    static RiseDownBucket board(int boardIndex) { return {Board, boardIndex}; }

    /// Whether kind and index name a bucket.
    bool isValid() const;
    /// Same kind and index.
    bool operator==(const RiseDownBucket& other) const { return kind == other.kind && index == other.index; }
    /// Not operator==().
    bool operator!=(const RiseDownBucket& other) const { return !(*this == other); }

    /// "涨 5%~6%", "跌 > 9%", "涨停", "平" …; the 20 % scale for group 4.
    QString name(bool twentyPercent) const;
    /// Whether its stocks are listed falls first (the largest move first).
    bool isFall() const;
};

/// "涨 5%~6%: 221 只", "炸板: 51 只 (触及涨停后打开)".
QString riseDownBucketToolTip(const RiseDownBucket& bucket, bool twentyPercent, int stocks);

} // namespace QV
