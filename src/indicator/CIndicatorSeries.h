// SPDX-License-Identifier: MIT
#pragma once
// The series of one indicator panel and their value ranges: the stored
// results by formula key, the range recorded for each key and the shared
// range of all of them. Not locked itself: its owner (the data object)
// calls it under its mutex only.
#include "CFormulaKey.h"
#include "RPCFormulaInstantResult.h"
#include "RPCFormulaResultCache.h"

#include <QMap>
#include <QPair>
#include <QRect>

namespace QV {

class CIndicatorSeries
{
public:
    using Range = QPair<double, double>; // (largest, smallest)

    enum MergeFlag {
        MergeRepaint = 1,       // a live bar was taken in or refreshed
        MergeRangeGrew = 2,     // the shared range or the axis layout must follow
        MergeSeriesChanged = 4, // series changed in length or were replaced
    };
    // What a live bar came to when it was not taken in.
    enum class LiveRejection {
        None,
        UnknownKey,  // no history stored for the key yet
        OlderBar,    // its time lies before the newest bar's
        NoBar,       // a renewal of a result without bars
    };

    // A percent panel keeps its range symmetric about 0.
    explicit CIndicatorSeries(bool symmetricRange);

    const QMap<CFormulaKey, RPCFormulaResultCache>& results() const { return resultMap; }
    const QMap<CFormulaKey, Range>& ranges() const { return rangeMap; }
    Range valueRange() const { return qMakePair(sharedMax, sharedMin); }
    bool isEmpty() const { return resultMap.isEmpty(); }
    int maxBarCount() const;
    // The range the axis would show now: the shared range with 0 in it, or
    // nothing without ranges.
    Range axisRange() const;
    // The time of the newest bar of `key` (0 without one).
    qint64 lastTime(const CFormulaKey& key) const;

    // Replaces the series of `key` by a history; without `flag` its recorded
    // range is dropped and measured again. Answers MergeFlag bits.
    int storeHistory(const CFormulaKey& key, const RPCFormulaResultCache& record, bool flag, int barCount,
                     const QRect& rect);
    // Appends or renews the newest bar of `key`. Answers MergeFlag bits, 0
    // with `rejection` set when the bar was not taken in.
    int takeLiveBar(const CFormulaKey& key, int mode, const RPCFormulaInstantResult& bar, int barCount,
                    const QRect& rect, LiveRejection& rejection);
    // Measures `key` from bar `from` and widens the recorded ranges; true
    // when one changed.
    bool updateRange(const CFormulaKey& key, int from, int barCount, const QRect& rect);
    void recomputePanelRange();
    bool isRangeExceeded() const;
    // The output colours and flags of each stored result, for a theme switch.
    template <typename F>
    void forEachMeta(F f)
    {
        for (auto it = resultMap.begin(); it != resultMap.end(); ++it)
            f(it.key(), it->meta);
    }
    // Results and recorded ranges go; the shared range stays for the next refit.
    void clear();

private:
    bool symmetric;
    QMap<CFormulaKey, RPCFormulaResultCache> resultMap;
    QMap<CFormulaKey, Range> rangeMap;
    double sharedMax = 0;
    double sharedMin = 0;
};

} // namespace QV
