// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Types shared by the rise/fall distribution: the snapshot list, the bucket
/// map, group codes, count indexes, bucket keys and the two axis scales.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QuoterAllData;

namespace QV {

/// Instrument key "code.market" -> quote.
using SnapshotList = std::vector<std::pair<std::string, std::shared_ptr<QuoterAllData>>>;
/// Bucket key -> percentage changes that fell into it (only the lengths are used).
using BucketMap = QMap<int, QVector<double>>;
/// Bar position 0 .. 21 -> number of stocks.
using BarMap = QMap<int, int>;

namespace RiseDown {

/// The market groups, by group code; also the ids of the panel's group buttons.
enum Group {
    GroupAllA = 0,      ///< "沪深A股"
    GroupShanghaiA = 1, ///< "上证A股"
    GroupShenzhenA = 2, ///< "深证A股"
    GroupSme = 3,       ///< "中小板"
    GroupChiNext = 4,   ///< "创业板", the only group on the 20 % scale
    GroupHs300 = 5,     ///< "沪深300"
    GroupCount = 6,
};

/// The seven counts of a group, in their fixed order.
enum CountIndex {
    CountRise = 0,
    CountLimitUp = 1,
    CountFall = 2,
    CountLimitDown = 3,
    CountFlat = 4,
    CountSuspended = 5,
    CountMaxBar = 6,
    CountTotal = 7,
};

/// Keys of the buckets that are not a percentage step.
enum BucketKey {
    BucketFlat = 100,
    BucketSmallFall = 101,
    BucketSmallRise = 102,
    BucketSuspended = 103,
    BucketLimitUp = 104,
    BucketLimitDown = 105,
};

/// The 22 bar positions of the histogram: limit-down at 0, limit-up at 21.
enum BarLayout {
    BarCount = 22,
    BarLimitDown = 0,
    BarSmallFall = 10,
    BarSmallRise = 11,
    BarLimitUp = 21,
};

/// Tolerance of the limit and flat tests.
constexpr double tolerance = 0.00001;
/// A price equal to the largest double is missing.
constexpr double missingPrice = 1.7976931348623157e308;
/// The limit price matches the last price within this.
constexpr double limitPriceTolerance = 1e-6;

/// Exchange price limits in percent.
/// Price limit of the main boards, in percent.
constexpr int limitMainBoard = 10;
/// Price limit of risk-warning stocks on the main boards, in percent.
constexpr int limitRiskWarning = 5;
constexpr int limitGrowthBoard = 20; ///< ChiNext and STAR

/// The name of a market group.
/// @param group a Group value
/// @return its UTF-8 name ("沪深A股" …), empty for an unknown group
inline const char* groupText(int group)
{
    static const char* const texts[GroupCount] = {"沪深A股", "上证A股", "深证A股", "中小板", "创业板", "沪深300"};
    return group >= 0 && group < GroupCount ? texts[group] : "";
}

/// The axis labels of a scale: "跌停", the nine steps below 0, 0, the nine above it, "涨停".
/// @param step percent between labels: 1 for the 10 % scale, 2 for the 20 % one
/// @return the 21 labels
inline QStringList percentLabels(int step)
{
    QStringList labels{QStringLiteral("跌停")};
    for (int i = -9; i <= 9; ++i)
        labels.append(QString::number(i * step));
    labels.append(QStringLiteral("涨停"));
    return labels;
}

/// The axis labels of the 10 % scale.
/// @return percentLabels(1)
inline QStringList tenPercentLabels()
{
    return percentLabels(1);
}

/// The axis labels of the 20 % scale (group 创业板).
/// @return percentLabels(2)
inline QStringList twentyPercentLabels()
{
    return percentLabels(2);
}

} // namespace RiseDown
} // namespace QV
