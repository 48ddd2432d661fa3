// SPDX-License-Identifier: MIT
// Merging histories and live bars into the stored series, and their ranges.
#include "CIndicatorSeries.h"

#include "CDrawStyle.h"
#include "CFormulaManager.h"
#include "IndicatorCatalogue.h"

#include <algorithm>
#include <cmath>

namespace QV {

namespace {
// Keeps one result per formula key and widens the value ranges as histories and live bars come in.
// Both ways in write the series first and then call updateRange, which measures the bars, moves
// the key's own extremes and records a common range for the keys. The shared range behind the axis
// is a separate step: storeHistory refreshes it through recomputePanelRange, while takeLiveBar
// only reports MergeRangeGrew and leaves that call to its caller.
constexpr double epsilon = valueTolerance;
constexpr double minSymmetricRange = 0.01;

// The marker must lie above every real value, since anything from it upwards, less the tolerance,
// counts as unset.
bool isUnset(double v)
{
    return v >= RPCFormulaResultCache::unset() - epsilon;
}

// Grows every series by one even when the bar brings fewer values: with three series and a bar of
// two, the third gets `missing`. Values beyond the last series are dropped.
template <typename T>
void appendOrFill(QVector<QVector<T>>& series, const QVector<T>& bar, const T& missing)
{
    for (int i = 0; i < series.size(); ++i)
        series[i].append(i < bar.size() ? bar[i] : missing);
}

// Never lengthens a series: one that ends before `d`, or for which the bar has no value, keeps
// what it holds.
template <typename T>
void replaceExisting(QVector<QVector<T>>& series, const QVector<T>& bar, int d)
{
    for (int i = 0; i < series.size() && i < bar.size(); ++i) {
        if (d < series[i].size())
            series[i][d] = bar[i];
    }
}
} // namespace

CIndicatorSeries::CIndicatorSeries(bool symmetricRange)
    : symmetric(symmetricRange)
{
}

int CIndicatorSeries::maxBarCount() const
{
    int n = 0;
    for (auto it = resultMap.cbegin(); it != resultMap.cend(); ++it)
        n = std::max(n, static_cast<int>(it->result.times.size()));
    return n;
}

// Zero is always included: a shared (5, 2) answers (5, 0), and (-1, -4) answers (0, -4).
CIndicatorSeries::Range CIndicatorSeries::axisRange() const
{
    // Without ranges nothing is drawn: the shared range left from a cancelled
    // request must not reach the axis or the cross label.
    if (rangeMap.isEmpty())
        return qMakePair(0.0, 0.0);
    return qMakePair(std::max(sharedMax, 0.0), std::min(sharedMin, 0.0));
}

qint64 CIndicatorSeries::lastTime(const CFormulaKey& key) const
{
    auto stored = resultMap.constFind(key);
    if (stored == resultMap.cend() || stored->result.times.isEmpty())
        return 0;
    return stored->result.times.last();
}

int CIndicatorSeries::storeHistory(const CFormulaKey& key, const RPCFormulaResultCache& record, bool flag,
                                   int barCount, const QRect& rect)
{
    auto stored = resultMap.find(key);
    if (stored == resultMap.end()) {
        resultMap.insert(key, record);
    } else {
        stored->meta = record.meta;
        stored->result = record.result;
        // Both extremes start afresh, or the old history's would survive wherever it reached
        // further than the new one.
        stored->largest = RPCFormulaResultCache::unset();
        stored->smallest = RPCFormulaResultCache::unset();
    }

    int flags = MergeSeriesChanged;
    if (!flag) {
        rangeMap.remove(key);
        // Reported even if the measurement below finds nothing, because dropping the record can
        // itself change what axisRange answers.
        flags = MergeSeriesChanged | MergeRangeGrew;
    }
    if (updateRange(key, 0, barCount, rect)) {
        recomputePanelRange();
        flags |= MergeRangeGrew;
    }
    return flags;
}

// A refused bar leaves the stored result untouched, as each rejection returns before the first
// write.
int CIndicatorSeries::takeLiveBar(const CFormulaKey& key, int mode, const RPCFormulaInstantResult& bar, int barCount,
                                  const QRect& rect, LiveRejection& rejection)
{
    rejection = LiveRejection::None;
    auto stored = resultMap.find(key);
    if (stored == resultMap.end()) {
        rejection = LiveRejection::UnknownKey;
        return 0;
    }
    RPCFormulaResult& r = stored->result;

    const double missing = RPCFormulaResultCache::unset();
    if (mode == CFormulaManager::ModeAppend && !r.times.isEmpty()) {
        // An older bar would overwrite the newest and run time backwards.
        if (bar.time < r.times.last()) {
            rejection = LiveRejection::OlderBar;
            return 0;
        }
        // A repeated bar time renews the last bar instead of adding a copy
        // of it (two subscriptions to one key, or a feed that repeats).
        if (bar.time == r.times.last())
            mode = CFormulaManager::ModeUpdateLast;
    }

    int flags = MergeRepaint;
    // The first bar whose values this merge wrote: with an uneven history a
    // series shorter than the bar times takes its value at its own end.
    int from = r.times.size() - 1;
    if (mode == CFormulaManager::ModeAppend) {
        r.times.append(bar.time);
        from = r.times.size() - 1;
        // Must run before the values are appended. With 10 bars and a series of 8 values, the new
        // bar is index 10 but that series takes its value at index 8, so measuring starts at 8.
        for (int i = 0; i < r.values.size(); ++i)
            from = std::min(from, static_cast<int>(r.values[i].size()));
        appendOrFill(r.values, bar.values, missing);
        appendOrFill(r.texts, bar.texts, QString());
        appendOrFill(r.auxA, bar.auxA, missing);
        appendOrFill(r.auxB, bar.auxB, missing);
        r.barFlags.append(1);
        flags = MergeRepaint | MergeSeriesChanged;
    } else if (mode == CFormulaManager::ModeUpdateLast) {
        const int d = r.times.size() - 1;
        if (d < 0) {
            rejection = LiveRejection::NoBar;
            return 0;
        }
        r.times[d] = bar.time;
        replaceExisting(r.values, bar.values, d);
        replaceExisting(r.texts, bar.texts, d);
        replaceExisting(r.auxA, bar.auxA, d);
        replaceExisting(r.auxB, bar.auxB, d);
        if (d < r.barFlags.size())
            r.barFlags[d] = 1;
        // The length stays the same, so MergeSeriesChanged is not set.
        flags = MergeRepaint;
    }
    if (updateRange(key, from, barCount, rect))
        flags |= MergeRangeGrew;
    return flags;
}

// Measures only from `from` on and compares with the extremes already stored, so a live bar does
// not cost a pass over the whole history.
bool CIndicatorSeries::updateRange(const CFormulaKey& key, int from, int barCount, const QRect& rect)
{
    auto stored = resultMap.find(key);
    if (stored == resultMap.end())
        return false;
    // A result without bars gives from = -1: nothing to measure.
    if (from < 0)
        return false;

    double hi = RPCFormulaResultCache::unset();
    double lo = RPCFormulaResultCache::unset();
    CDrawStyle::calcMaxMin(hi, lo, from, barCount, *stored, rect, true, false, 1.0, false);
    if (isUnset(hi) || isUnset(lo))
        return false;

    bool grew = false;
    // Stored extremes only move outwards here: if the last bar spikes from 10 to 12 and is then
    // renewed at 9, largest stays 12.
    if (isUnset(stored->largest) || hi - stored->largest > epsilon) {
        stored->largest = hi;
        grew = true;
    }
    // Does not set `grew`: when both extremes start unset, largest has set it just above.
    if (isUnset(stored->smallest)) {
        stored->smallest = lo;
    } else if (lo - stored->smallest < -epsilon) {
        stored->smallest = lo;
        grew = true;
    }
    if (!grew)
        return false;

    double f = stored->largest;
    double g = stored->smallest;
    for (auto it = resultMap.cbegin(); it != resultMap.cend(); ++it) {
        // An unmeasured result still holds the marker, which would swamp the maximum.
        if (isUnset(it->largest) || isUnset(it->smallest))
            continue;
        f = std::max(f, it->largest);
        g = std::min(g, it->smallest);
    }

    if (symmetric) {
        // Extremes of 3 and -5 give (5, -5). A series of zeros gives (0.01, -0.01), so the range
        // never has zero height.
        double m = (std::fabs(f) <= epsilon && std::fabs(g) <= epsilon) ? 0.0 : std::max(std::fabs(f), std::fabs(g));
        m = std::max(m, minSymmetricRange);
        f = m;
        g = -m;
    }

    bool changed = false;
    for (auto it = resultMap.cbegin(); it != resultMap.cend(); ++it) {
        auto recorded = rangeMap.constFind(it.key());
        // A record that already covers the common range stays, even if wider; one that falls short
        // on either side is replaced whole. For (5, 1), a record (6, 0) stays and (4, 0) becomes
        // (5, 1).
        if (recorded != rangeMap.cend() && f <= recorded->first + epsilon && g >= recorded->second - epsilon)
            continue;
        rangeMap.insert(it.key(), qMakePair(f, g));
        changed = true;
    }
    return changed;
}

// Starts from the first record rather than the old shared range, so the result can also shrink.
// Without records the old values stay.
void CIndicatorSeries::recomputePanelRange()
{
    if (rangeMap.isEmpty())
        return;
    auto it = rangeMap.cbegin();
    sharedMax = it->first;
    sharedMin = it->second;
    for (++it; it != rangeMap.cend(); ++it) {
        if (it->first - sharedMax > epsilon)
            sharedMax = it->first;
        if (it->second - sharedMin < -epsilon)
            sharedMin = it->second;
    }
}

// Tells only of records reaching outside the shared range; a shared range wider than needed
// answers false.
bool CIndicatorSeries::isRangeExceeded() const
{
    for (auto it = rangeMap.cbegin(); it != rangeMap.cend(); ++it) {
        if (it->first - sharedMax > epsilon || it->second - sharedMin < -epsilon)
            return true;
    }
    return false;
}

void CIndicatorSeries::clear()
{
    resultMap.clear();
    rangeMap.clear();
}

} // namespace QV
