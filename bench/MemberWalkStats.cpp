// SPDX-License-Identifier: MIT
#include "MemberWalkStats.h"

#include "CSectorManager.h"
#include "CSingletonT.h"
#include "FormatNumber.h"
#include "QuoterAllData.h"
#include "StockTypeCenter.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Bench {

namespace {
// This slack serves three tests below: a price equal to the marker for an absent one, a change
// that counts as flat, and a change that counts as having reached its limit.
constexpr double tolerance = 0.00001;
// This is the largest finite double, standing for an absent price. Doubles of that size lie far
// more than the tolerance apart, so the comparison with it amounts to equality.
constexpr double missing = 1.7976931348623157e308;
} // namespace

// The member list is fetched anew and scanned from the front on each call, so the cost grows with
// the position of the match. The argument must be market followed by code with no separator,
// because that is how the members are joined for the comparison.
bool MemberWalkStats::isHs300Member(const QString& marketCode)
{
    QList<std::shared_ptr<CInstrumentDetail>> members;
    CSingletonT<CSectorManager>::instance()->getSectorStockList(QStringLiteral("沪深300"), members);
    for (const auto& m : members) {
        if (m && sToQs(m->market + m->code) == marketCode)
            return true;
    }
    return false;
}

std::array<WalkGroupResult, 6> MemberWalkStats::run(const QV::SnapshotList& list)
{
    QV::BucketMap maps[6];
    StockTypeCenter* types = CSingletonT<StockTypeCenter>::instance();
    for (const auto& item : list) {
        if (!item.second)
            continue;
        std::vector<std::string> parts;
        boost::split(parts, item.first, boost::is_any_of("."));
        // Keys have the form code, dot, market. One that does not split into exactly two parts is
        // left out.
        if (parts.size() != 2)
            continue;
        const std::string code = parts[0];
        const std::string market = parts[1];
        // Failing this test drops the stock from all six groups, group 0 included.
        if (!types->isTypedStock(100001, market, code))
            continue;
        const bool g1 = types->isTypedStock(101, market, code);
        const bool g2 = types->isTypedStock(10001, market, code);
        const bool g4 = types->isTypedStock(10006, "SZ", code);
        const bool g5 = isHs300Member(sToQs(market + code));
        const bool g3 = types->isTypedStock(10005, market, code);

        const double q = item.second->preClose;
        const double p = item.second->lastPrice;
        // Both prices must be present, and the previous close must differ from zero because it is
        // the divisor below.
        if (std::fabs(q - missing) <= tolerance || std::fabs(p - missing) <= tolerance || std::fabs(q) <= tolerance)
            continue;
        const double c = (p - q) / q * 100;
        // The cast truncates toward zero: 3.7 gives 3 and -3.7 gives -3. Changes between -1 and 1
        // therefore land on 0 and are split by sign further down.
        const int k = int(c);
        const int limit = g4 ? 20 : 10;
        int key = k;
        // A change at or beyond the limit gets a key of its own. With a limit of 10, 9.98 keeps
        // key 9 and 10.0 becomes 104; with a limit of 20, 15.2 keeps key 15.
        if (c - limit >= -tolerance)
            key = 104;
        else if (c + limit <= tolerance)
            key = 105;
        // Suspension is tested first and so overrides a limit key chosen above. A key of 0 that is
        // not flat becomes 101 for a small fall or 102 for a small rise.
        if (item.second->suspendStatus == 1)
            key = 103;
        else if (std::fabs(c) <= tolerance)
            key = 100;
        else if (key == 0)
            key = c < 0 ? 101 : 102;

        maps[0][key].append(c);
        if (g1)
            maps[1][key].append(c);
        if (g2)
            maps[2][key].append(c);
        if (g3)
            maps[3][key].append(c);
        if (g4)
            maps[4][key].append(c);
        if (g5)
            maps[5][key].append(c);
    }
    std::array<WalkGroupResult, 6> results;
    for (int g = 0; g < 6; ++g) {
        // A group without stocks keeps its default result, with present still false.
        if (!maps[g].isEmpty())
            results[std::size_t(g)] = groupBars(g, maps[g]);
    }
    return results;
}

WalkGroupResult MemberWalkStats::groupBars(int group, const QV::BucketMap& buckets)
{
    auto n = [&buckets](int key) { return static_cast<int>(buckets.value(key).size()); };
    WalkGroupResult r;
    r.present = true;
    int rise = 0, fall = 0, limitUp = 0, limitDown = 0;
    if (group == 4) {
        r.bars.insert(0, n(105));
        // Bars 1 to 9 pair two whole percents: bar 1 takes keys -19 and -18, bar 9 takes -3 and
        // -2.
        for (int p = 1; p <= 9; ++p)
            r.bars.insert(p, n(2 * p - 21) + n(2 * p - 20));
        r.bars.insert(10, n(-1) + n(101));
        r.bars.insert(11, n(1) + n(102));
        // The rising side mirrors this: bar 12 takes keys 2 and 3, bar 20 takes 18 and 19.
        for (int p = 12; p <= 20; ++p)
            r.bars.insert(p, n(2 * p - 22) + n(2 * p - 21));
        r.bars.insert(21, n(104));
        limitDown = n(105);
        limitUp = n(104);
        for (int p = 1; p <= 10; ++p)
            fall += r.bars.value(p);
        for (int p = 11; p <= 20; ++p)
            rise += r.bars.value(p);
    } else {
        int position = 0;
        // Keys -10 to -1 fill bars 0 to 9, the two halves of key 0 fill bars 10 and 11, and keys 1
        // to 10 fill bars 12 to 21.
        for (int key = -10; key <= 10; ++key) {
            if (key == 0) {
                r.bars.insert(10, n(101));
                r.bars.insert(11, n(102));
                position = 12;
                continue;
            }
            r.bars.insert(position++, n(key));
        }
        if (buckets.contains(105)) {
            r.bars[0] = n(105);
            limitDown = n(105);
        }
        if (buckets.contains(104)) {
            r.bars[21] = n(104);
            limitUp = n(104);
        }
        // These sums include the end bars, so limit moves count as falls and rises here, whereas
        // the group 4 sums leave bars 0 and 21 out.
        for (int p = 0; p <= 10; ++p)
            fall += r.bars.value(p);
        for (int p = 11; p <= 21; ++p)
            rise += r.bars.value(p);
    }
    int largest = 0;
    for (int v : r.bars)
        largest = std::max(largest, v);
    r.counts = {rise, limitUp, fall, limitDown, n(100), n(103), largest};
    return r;
}

} // namespace Bench
