// SPDX-License-Identifier: MIT
#pragma once
// The yardstick of the statistics case: the rise/fall classification done
// literally, stock by stock, as its description reads: split the key, ask
// the classifier for every group test, walk the "沪深300" member list for each
// stock, bucket the change, then fold each group's buckets into 22 bars and
// seven counts. Written here only, to measure against.
#include "risedown/RiseDownTypes.h"

#include <QMap>

#include <array>

namespace Bench {

struct WalkGroupResult
{
    bool present = false;
    QMap<int, int> bars;
    std::array<int, 7> counts{}; // rise, limit-up, fall, limit-down, flat, suspended, largest bar
};

class MemberWalkStats
{
public:
    std::array<WalkGroupResult, 6> run(const QV::SnapshotList& list);

private:
    static bool isHs300Member(const QString& marketCode);
    static WalkGroupResult groupBars(int group, const QV::BucketMap& buckets);
};

} // namespace Bench
