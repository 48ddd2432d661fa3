#pragma once
/// @file
/// One bucket of the rise/fall distribution as a trader picks it: a bar of
/// the histogram or one of the six header counts, with the texts that name it
/// in tooltips and list titles.
#include "WideDataViewExport.h"

#include "RiseDownTypes.h"

#include <QString>

namespace QV {

/// One bucket of the rise/fall distribution as a trader picks it: a bar or a header count.
struct WIDEDATAVIEW_EXPORT RiseDownBucket
{
    /// What the bucket is.
    enum Kind { None = 0, Bar = 1, Count = 2 };

    /// Bar, header count or none.
    Kind kind = None;
    int index = -1; ///< bar position 0 .. 21, or count index 0 .. 5

    /// The bar at @p position.
    static RiseDownBucket bar(int position) { return {Bar, position}; }
    /// The header count of @p countIndex.
    static RiseDownBucket count(int countIndex) { return {Count, countIndex}; }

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

/// "涨 5%~6%: 221 只".
/// The tooltip of @p bucket with @p stocks stocks in it.
WIDEDATAVIEW_EXPORT QString riseDownBucketToolTip(const RiseDownBucket& bucket, bool twentyPercent, int stocks);

} // namespace QV
