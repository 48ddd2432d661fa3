// SPDX-License-Identifier: MIT
// Classification of a whole-market snapshot into groups, bars and counts.
#include "RiseDownFixture.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace QV;
using namespace QV::RiseDown;

namespace {
// Feeds snapshots to CDrawRiseDownWidget::calcDistribution and checks which groups, bars and
// counts each stock ends up in. A ResultCollector is tied to the widget before the call and keeps
// one result per group, which the tests then read; a group with no countable stock is absent from
// it. Stock types and sector members are registered with RiseDownServices beforehand, as they
// decide price limits and membership. Single stocks pin down each rule, short lists show how
// stocks add up, and a recorded day checks the totals. The negative constants stand in the bar
// columns and cannot clash with the bars 0 to 21.
constexpr int noBar = -1;     // counted, but in no bar (flat, suspended)
constexpr int skipped = -2;   // left out of every group
// Group 4 must be missing from the results. This differs from noBar, where the group is reported
// with all its bars at zero.
constexpr int notInGroup = -3;
// The largest finite double marks a missing price in the rows below. It passes a test for NaN and
// infinity, so it needs a check of its own.
const double M = std::numeric_limits<double>::max();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
// The values of the named column: singleStock registers the code for st and newListing and leaves
// it unregistered for plain.
const int plain = 0;
const int st = StockTypeCenter::TypeRiskWarning;
const int newListing = StockTypeCenter::TypeNoPriceLimit;

// Returns the highest bar that is not zero, or noBar if all are. It does not notice a second
// filled bar, so it suits results of a single stock.
int onlyBar(const GroupResult& r)
{
    int found = noBar;
    for (auto it = r.bars.cbegin(); it != r.bars.cend(); ++it) {
        if (it.value() != 0)
            found = it.key();
    }
    return found;
}
} // namespace

// Each test builds its own services and widget, so sector members and stock types registered by
// one do not reach the next. Qt Test runs a function ending in _data first and then calls the test
// of the same name once per row.
class TestRiseDownStats : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void singleStock_data();
    void singleStock();
    void groupMembership_data();
    void groupMembership();
    void chiNextThreePlusFive();
    void chiNextFallFillsBarOneOnly();
    void onlySuspendedGroup();
    void duplicatesCountedTwice();
    void noUsableStockYieldsNothing();
    void hs300SetMatchesMemberTest_data();
    void hs300SetMatchesMemberTest();
    void hs300ListFetchedOncePerRun();
    void chiNextTestIgnoresMarket();
    void wholeMarketDay();
};

// The rows follow one scheme. Bars 0 and 21 hold limit moves, 1 to 10 the other falls and 11 to 20
// the other rises. On the 10 % scale a rise of c percent goes to 11 plus the whole part of c, at
// most 20, and a fall to 10 minus it, at least 1: +5.0 gives 16, -7.6 gives 3. Group 4 halves c
// first, so +15 gives 11 + 7 = 18.
void TestRiseDownStats::singleStock_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("preClose");
    QTest::addColumn<double>("last");
    QTest::addColumn<int>("suspended");
    QTest::addColumn<int>("named");  // type the classifier knows from the name, 0 none
    QTest::addColumn<int>("bar0");   // bar of group 0
    QTest::addColumn<int>("count0"); // count index that holds it in group 0, -1 none
    QTest::addColumn<bool>("limit"); // also counted as limit-up / limit-down
    QTest::addColumn<int>("bar4");   // bar of group 4

    // 10 % board.
    QTest::newRow("main +10.0% limit-up") << "600000.SH" << 10.0 << 11.0 << 0 << plain << 21 << int(CountRise) << true << notInGroup;
    // The limit price is 110. Being 0.000005 short of it still counts as the limit, being 0.0001
    // short in the next row does not, so the tolerance lies between the two.
    QTest::newRow("main +9.999995% limit-up") << "600000.SH" << 100.0 << 109.999995 << 0 << plain << 21 << int(CountRise) << true << notInGroup;
    QTest::newRow("main +9.9999% bar 20") << "600000.SH" << 100.0 << 109.9999 << 0 << plain << 20 << int(CountRise) << false << notInGroup;
    QTest::newRow("main -10.0% limit-down") << "000001.SZ" << 10.0 << 9.0 << 0 << plain << 0 << int(CountFall) << true << notInGroup;
    QTest::newRow("main -9.999995% limit-down") << "000001.SZ" << 100.0 << 90.000005 << 0 << plain << 0 << int(CountFall) << true << notInGroup;
    // The limit is 11.00. One cent above is kept as a limit-up, while the five cents of the next
    // row drop the stock from every count.
    QTest::newRow("main a cent beyond its limit-up (a feed's rounding)") << "600000.SH" << 10.0 << 11.01 << 0 << plain << 21 << int(CountRise) << true << notInGroup;
    // No exchange trades there: a wrong quote, not a limit move.
    QTest::newRow("main 5 cents beyond its limit-up") << "600000.SH" << 10.0 << 11.05 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("main at +20 % on a 10 % board") << "600000.SH" << 10.0 << 12.0 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("main 5 cents beyond its limit-down") << "000001.SZ" << 10.0 << 8.95 << 0 << plain << skipped << -1 << false << notInGroup;
    // Limit prices are rounded to the cent: 3.33 x 1.1 = 3.663 becomes 3.66 and 3.33 x 0.9 = 2.997
    // becomes 3.00. Both are real limits though the change is only 9.91 %, so a test on the
    // percentage alone would miss them.
    QTest::newRow("cent limit 3.33 -> 3.66 (+9.91%)") << "600000.SH" << 3.33 << 3.66 << 0 << plain << 21 << int(CountRise) << true << notInGroup;
    QTest::newRow("cent limit 3.33 -> 3.00 (-9.91%)") << "600000.SH" << 3.33 << 3.00 << 0 << plain << 0 << int(CountFall) << true << notInGroup;
    QTest::newRow("below cent limit 3.33 -> 3.65") << "600000.SH" << 3.33 << 3.65 << 0 << plain << 20 << int(CountRise) << false << notInGroup;
    // 2.35 x 0.9 = 2.115, which rounds half up to 2.12.
    QTest::newRow("cent limit half up 2.35 -> 2.12 (-9.79%)") << "600000.SH" << 2.35 << 2.12 << 0 << plain << 0 << int(CountFall) << true << notInGroup;
    // 1.15 x 0.9 = 1.035 should round to 1.04, but the double nearest to 1.15 is slightly smaller,
    // so plain rounding can give 1.03 and lose this limit-down.
    QTest::newRow("cent limit half up, close stored below 1.15") << "600000.SH" << 1.15 << 1.04 << 0 << plain << 0 << int(CountFall) << true << notInGroup;
    // A fall of 8.70 %, so 10 - 8 = bar 2. The cent allowed beyond a limit is not allowed on the
    // near side of it.
    QTest::newRow("one cent above limit-down 1.15 -> 1.05") << "600000.SH" << 1.15 << 1.05 << 0 << plain << 2 << int(CountFall) << false << notInGroup;
    // A whole percent belongs to the bar farther from zero: -1.0 goes to 9 and not 10, just as
    // +1.0 goes to 12 and not 11.
    QTest::newRow("-1.0 bar 9") << "600000.SH" << 100.0 << 99.0 << 0 << plain << 9 << int(CountFall) << false << notInGroup;
    QTest::newRow("-0.5 bar 10") << "600000.SH" << 100.0 << 99.5 << 0 << plain << 10 << int(CountFall) << false << notInGroup;
    QTest::newRow("+0.5 bar 11") << "600000.SH" << 100.0 << 100.5 << 0 << plain << 11 << int(CountRise) << false << notInGroup;
    QTest::newRow("+1.0 bar 12") << "600000.SH" << 100.0 << 101.0 << 0 << plain << 12 << int(CountRise) << false << notInGroup;
    QTest::newRow("+5.0 bar 16") << "600000.SH" << 100.0 << 105.0 << 0 << plain << 16 << int(CountRise) << false << notInGroup;
    QTest::newRow("+9.5 bar 20") << "600000.SH" << 100.0 << 109.5 << 0 << plain << 20 << int(CountRise) << false << notInGroup;
    QTest::newRow("-9.5 bar 1") << "600000.SH" << 100.0 << 90.5 << 0 << plain << 1 << int(CountFall) << false << notInGroup;
    QTest::newRow("flat") << "600000.SH" << 10.0 << 10.0 << 0 << plain << noBar << int(CountFlat) << false << notInGroup;
    // A change of 0.000001 % is rounding noise. Without a tolerance it would count as a rise and
    // fill bar 11.
    QTest::newRow("flat within tolerance") << "600000.SH" << 100.0 << 100.000001 << 0 << plain << noBar << int(CountFlat) << false << notInGroup;
    // The suspension flag outranks the price: 10.2 would be a rise of 2 %, yet the stock is
    // counted as suspended only.
    QTest::newRow("suspended") << "600000.SH" << 10.0 << 10.2 << 1 << plain << noBar << int(CountSuspended) << false << notInGroup;
    QTest::newRow("suspended at the limit") << "600000.SH" << 10.0 << 11.0 << 1 << plain << noBar << int(CountSuspended) << false << notInGroup;
    // With the flag set, the prices are not checked. The same zero price without the flag drops
    // the stock, as a row further down shows.
    QTest::newRow("suspended with zero price") << "000001.SZ" << 10.0 << 0.0 << 1 << plain << noBar << int(CountSuspended) << false << notInGroup;
    QTest::newRow("suspended with missing prices") << "000001.SZ" << M << M << 1 << plain << noBar << int(CountSuspended) << false << notInGroup;

    // STAR board: 20 % limits, 10 % scale.
    QTest::newRow("STAR +15% not limit, bar 20") << "688001.SH" << 10.0 << 11.5 << 0 << plain << 20 << int(CountRise) << false << notInGroup;
    QTest::newRow("STAR +20% limit-up") << "688001.SH" << 10.0 << 12.0 << 0 << plain << 21 << int(CountRise) << true << notInGroup;
    QTest::newRow("STAR -12% bar 1") << "688001.SH" << 100.0 << 88.0 << 0 << plain << 1 << int(CountFall) << false << notInGroup;
    QTest::newRow("STAR -20% limit-down") << "688001.SH" << 10.0 << 8.0 << 0 << plain << 0 << int(CountFall) << true << notInGroup;

    // ChiNext: 20 % limits, group 4 on the 20 % scale.
    QTest::newRow("ChiNext +20% limit-up") << "300001.SZ" << 10.0 << 12.0 << 0 << plain << 21 << int(CountRise) << true << 21;
    QTest::newRow("ChiNext -20% limit-down") << "300001.SZ" << 10.0 << 8.0 << 0 << plain << 0 << int(CountFall) << true << 0;
    QTest::newRow("ChiNext +19.9999% bar 20") << "300001.SZ" << 100.0 << 119.9999 << 0 << plain << 20 << int(CountRise) << false << 20;
    // One stock, two bars: group 0 caps 11 + 15 at 20, while group 4 takes 11 + 7 = 18.
    QTest::newRow("ChiNext +15% bar 20 / 18") << "300001.SZ" << 10.0 << 11.5 << 0 << plain << 20 << int(CountRise) << false << 18;
    QTest::newRow("ChiNext +10% bar 20 / 16") << "300001.SZ" << 10.0 << 11.0 << 0 << plain << 20 << int(CountRise) << false << 16;
    // On the 20 % scale 10.5 halves to 5.25, so the bar is 10 - 5 = 5. Group 0 is already at its
    // lowest ordinary bar.
    QTest::newRow("ChiNext -10.5% bar 1 / 5") << "300001.SZ" << 100.0 << 89.5 << 0 << plain << 1 << int(CountFall) << false << 5;
    // Here the two scales differ near zero: 10 - 1 = 9 in group 0, but 1.5 halves to less than
    // one, which leaves bar 10 in group 4.
    QTest::newRow("ChiNext -1.5% bar 9 / 10") << "300001.SZ" << 100.0 << 98.5 << 0 << plain << 9 << int(CountFall) << false << 10;
    QTest::newRow("ChiNext +1.5% bar 12 / 11") << "300001.SZ" << 100.0 << 101.5 << 0 << plain << 12 << int(CountRise) << false << 11;
    QTest::newRow("ChiNext -19% bar 1 / 1") << "300001.SZ" << 100.0 << 81.0 << 0 << plain << 1 << int(CountFall) << false << 1;
    // If the risk warning brought in a 5 % limit here, 11.5 would lie far beyond 10.50 and the
    // stock would be dropped.
    QTest::newRow("ChiNext ST keeps 20% limits") << "300002.SZ" << 10.0 << 11.5 << 0 << st << 20 << int(CountRise) << false << 18;

    // Risk-warning stocks of the main boards: 5 % limits.
    QTest::newRow("ST +5% limit-up") << "600001.SH" << 10.0 << 10.5 << 0 << st << 21 << int(CountRise) << true << notInGroup;
    // 3.21 x 1.05 = 3.3705 rounds to 3.37, so +4.98 % is already the limit.
    QTest::newRow("ST +4.98% on the cent limit") << "600001.SH" << 3.21 << 3.37 << 0 << st << 21 << int(CountRise) << true << notInGroup;
    QTest::newRow("ST +4.9% bar 15") << "600001.SH" << 100.0 << 104.9 << 0 << st << 15 << int(CountRise) << false << notInGroup;
    QTest::newRow("ST -5% limit-down") << "002001.SZ" << 10.0 << 9.5 << 0 << st << 0 << int(CountFall) << true << notInGroup;

    // Ordinary prices: the change of a whole percent is not a hair below it.
    QTest::newRow("10 -> 10.10 (+1.00%) bar 12") << "600000.SH" << 10.0 << 10.10 << 0 << plain << 12 << int(CountRise) << false << notInGroup;
    QTest::newRow("10 -> 9.90 (-1.00%) bar 9") << "600000.SH" << 10.0 << 9.90 << 0 << plain << 9 << int(CountFall) << false << notInGroup;
    QTest::newRow("17 -> 17.34 (+2.00%) bar 13") << "600000.SH" << 17.0 << 17.34 << 0 << plain << 13 << int(CountRise) << false << notInGroup;
    QTest::newRow("5 -> 5.05 (+1.00%) bar 12") << "601668.SH" << 5.0 << 5.05 << 0 << plain << 12 << int(CountRise) << false << notInGroup;
    // The counterpart to the rows above: the correction must stay tiny, since 0.90 % has to remain
    // below the one percent edge.
    QTest::newRow("3.33 -> 3.36 (+0.90%) bar 11") << "600000.SH" << 3.33 << 3.36 << 0 << plain << 11 << int(CountRise) << false << notInGroup;
    // Sits on an edge of both scales at once: 11 + 2 = 13 in group 0 and 11 + 1 = 12 in group 4.
    QTest::newRow("ChiNext 14 -> 14.28 (+2.00%) bar 13 / 12") << "300632.SZ" << 14.0 << 14.28 << 0 << plain << 13 << int(CountRise) << false << 12;

    // New listings trade without a limit: never at a limit, outer moves in the outer bars.
    QTest::newRow("new listing +44% bar 20") << "603284.SH" << 10.0 << 14.4 << 0 << newListing << 20 << int(CountRise) << false << notInGroup;
    QTest::newRow("new listing +250% bar 20") << "603284.SH" << 10.0 << 35.0 << 0 << newListing << 20 << int(CountRise) << false << notInGroup;
    // Exactly the price that is a limit-up for an ordinary stock of this board; here it is a plain
    // rise in the outermost ordinary bar.
    QTest::newRow("new listing +10% bar 20") << "603284.SH" << 10.0 << 11.0 << 0 << newListing << 20 << int(CountRise) << false << notInGroup;
    QTest::newRow("new listing -30% bar 1") << "603284.SH" << 10.0 << 7.0 << 0 << newListing << 1 << int(CountFall) << false << notInGroup;
    // Moves inside the scale are placed as usual: a fall of 7.61 % gives 10 - 7 = 3.
    QTest::newRow("new listing -7.6% bar 3") << "603284.SH" << 55.06 << 50.87 << 0 << newListing << 3 << int(CountFall) << false << notInGroup;
    QTest::newRow("new listing flat") << "603284.SH" << 10.0 << 10.0 << 0 << newListing << noBar << int(CountFlat) << false << notInGroup;
    QTest::newRow("new STAR +20% bar 20") << "688816.SH" << 10.0 << 12.0 << 0 << newListing << 20 << int(CountRise) << false << notInGroup;
    // +30 % would be beyond the limit of an ordinary ChiNext stock and dropped; a new listing is
    // kept and capped at bar 20 in both groups.
    QTest::newRow("new ChiNext +30% bar 20 / 20") << "301001.SZ" << 10.0 << 13.0 << 0 << newListing << 20 << int(CountRise) << false << 20;
    QTest::newRow("new ChiNext +20% bar 20 / 20") << "301001.SZ" << 10.0 << 12.0 << 0 << newListing << 20 << int(CountRise) << false << 20;
    QTest::newRow("new ChiNext +15% bar 20 / 18") << "301001.SZ" << 10.0 << 11.5 << 0 << newListing << 20 << int(CountRise) << false << 18;
    QTest::newRow("new ChiNext -25% bar 1 / 1") << "301001.SZ" << 10.0 << 7.5 << 0 << newListing << 1 << int(CountFall) << false << 1;
    QTest::newRow("new listing suspended") << "603284.SH" << 10.0 << 14.4 << 1 << newListing << noBar << int(CountSuspended) << false << notInGroup;

    // Flat before the limits: under a close of 0.10 the 5 % limit price rounds onto the close.
    QTest::newRow("ST 0.05, a hair up, flat") << "600001.SH" << 0.05 << 0.050000001 << 0 << st << noBar << int(CountFlat) << false << notInGroup;
    QTest::newRow("ST 0.05, a hair down, flat") << "600001.SH" << 0.05 << 0.049999999 << 0 << st << noBar << int(CountFlat) << false << notInGroup;
    // 0.09 x 1.05 = 0.0945 rounds back to 0.09. The next cent, 0.10, is a rise of 11 % and still
    // counts as the limit-up.
    QTest::newRow("ST 0.09 -> 0.10 limit-up") << "600001.SH" << 0.09 << 0.10 << 0 << st << 21 << int(CountRise) << true << notInGroup;

    // Unusable input.
    QTest::newRow("zero previous close") << "600000.SH" << 0.0 << 10.0 << 0 << plain << skipped << -1 << false << notInGroup;
    // A positive close this small is treated like zero; dividing by it would give an absurd
    // percentage.
    QTest::newRow("tiny previous close") << "600000.SH" << 0.000005 << 10.0 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("negative previous close") << "600000.SH" << -10.0 << 10.0 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("zero last price") << "000001.SZ" << 10.0 << 0.0 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("largest-double previous close") << "600000.SH" << M << 10.0 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("largest-double last price") << "600000.SH" << 10.0 << M << 0 << plain << skipped << -1 << false << notInGroup;
    // Every ordered comparison with NaN is false, so a check written as "drop if not above zero"
    // catches it and one written as "drop if zero or less" lets it through.
    QTest::newRow("NaN last price") << "600000.SH" << 10.0 << NaN << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("NaN previous close") << "600000.SH" << NaN << 10.0 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("infinite last price") << "300001.SZ" << 10.0 << Inf << 0 << plain << skipped << -1 << false << notInGroup;
    // A key is a code, one dot and a market. The rows from here on break that form or name
    // something that is not an A-share.
    QTest::newRow("key without a dot") << "600000SH" << 10.0 << 10.5 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("key with two dots") << "600000.SH.X" << 10.0 << 10.5 << 0 << plain << skipped << -1 << false << notInGroup;
    // Splitting with empty parts removed would yield a code and a market here, so the empty middle
    // part has to be noticed.
    QTest::newRow("key with adjacent dots") << "600000..SH" << 10.0 << 10.5 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("empty key") << "" << 10.0 << 10.5 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("not an A-share") << "510050.SH" << 10.0 << 10.5 << 0 << plain << skipped << -1 << false << notInGroup;
    QTest::newRow("market and code swapped") << "SH.600000" << 10.0 << 10.5 << 0 << plain << skipped << -1 << false << notInGroup;
}

void TestRiseDownStats::singleStock()
{
    QFETCH(QString, key);
    QFETCH(double, preClose);
    QFETCH(double, last);
    QFETCH(int, suspended);
    QFETCH(int, named);
    QFETCH(int, bar0);
    QFETCH(int, count0);
    QFETCH(bool, limit);
    QFETCH(int, bar4);

    RiseDownServices services;
    const std::string k = key.toStdString();
    // The key has the code first, while the type lookup takes the market first: 600001.SH is
    // registered as SH, 600001.
    const auto dot = k.find('.');
    // Without a dot, find returns npos, and npos + 1 wraps round to 0, so the whole key would pass
    // for a market. Registration comes before the calculation, which needs the type to choose the
    // limit.
    if (named == st && dot != std::string::npos)
        services.types.addRiskWarning(k.substr(dot + 1), k.substr(0, dot));
    if (named == newListing && dot != std::string::npos)
        services.types.addNoPriceLimit(k.substr(dot + 1), k.substr(0, dot));
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    widget.calcDistribution({stock(k, preClose, last, suspended)}, false);

    // A dropped stock leaves no group at all. A result full of zeros would fail here.
    if (bar0 == skipped) {
        QVERIFY(collector.groups().isEmpty());
        return;
    }
    // Checked first so that the collector is not asked for a result it does not hold.
    QVERIFY(collector.groups().contains(GroupAllA));
    const GroupResult all = collector.result(GroupAllA);
    // A result carries every bar, the empty ones too, even when the stock is flat or suspended.
    QCOMPARE(all.bars.size(), int(BarCount));
    QCOMPARE(onlyBar(all), bar0);
    // Rise, fall, flat and suspended exclude one another, while the limit counts come on top: a
    // stock at +10 % has 1 under both CountRise and CountLimitUp.
    for (int i = CountRise; i <= CountSuspended; ++i) {
        int expected = i == count0 ? 1 : 0;
        if (i == CountLimitUp)
            expected = limit && count0 == CountRise ? 1 : 0;
        if (i == CountLimitDown)
            expected = limit && count0 == CountFall ? 1 : 0;
        QCOMPARE(all.counts[i], expected);
    }
    // With one stock the largest bar is 1, or 0 if it is in no bar. This also rules out a stock
    // counted twice in the bar that onlyBar found.
    QCOMPARE(all.counts[CountMaxBar], bar0 == noBar ? 0 : 1);

    if (bar4 == notInGroup) {
        QVERIFY(!collector.groups().contains(GroupChiNext));
    } else {
        const GroupResult chiNext = collector.result(GroupChiNext);
        QCOMPARE(onlyBar(chiNext), bar4);
        // The scale changes the bar and nothing else, so the counts of group 4 must match those of
        // group 0 for the same stock.
        QCOMPARE(chiNext.counts[CountRise], all.counts[CountRise]);
        QCOMPARE(chiNext.counts[CountFall], all.counts[CountFall]);
        QCOMPARE(chiNext.counts[CountLimitUp], all.counts[CountLimitUp]);
        QCOMPARE(chiNext.counts[CountLimitDown], all.counts[CountLimitDown]);
    }
}

void TestRiseDownStats::groupMembership_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVector<int>>("groups");

    // The whole list is compared, so a surplus group fails as well as a missing one, and the order
    // must be ascending.
    QTest::newRow("Shanghai main") << "600000.SH" << QVector<int>{0, 1};
    QTest::newRow("STAR") << "688001.SH" << QVector<int>{0, 1};
    QTest::newRow("Shenzhen main") << "000001.SZ" << QVector<int>{0, 2};
    // Board groups lie inside their exchange's group: an SME stock counts in 0, 2 and 3.
    QTest::newRow("SME") << "002001.SZ" << QVector<int>{0, 2, 3};
    QTest::newRow("ChiNext") << "300001.SZ" << QVector<int>{0, 2, 4};
    QTest::newRow("ChiNext 301") << "301001.SZ" << QVector<int>{0, 2, 4};
    QTest::newRow("HS300 member") << "600519.SH" << QVector<int>{0, 1, 5};
    // Index membership is independent of the board, so this stock is in four groups at once.
    QTest::newRow("HS300 ChiNext member") << "300750.SZ" << QVector<int>{0, 2, 4, 5};
}

void TestRiseDownStats::groupMembership()
{
    QFETCH(QString, key);
    QFETCH(QVector<int>, groups);

    RiseDownServices services;
    services.sectors.addMember(QStringLiteral("沪深300"), "SH", "600519");
    // A blank entry between two real ones: it must not make other stocks members, nor end the
    // reading before 300750.
    services.sectors.addMember(QStringLiteral("沪深300"), "", "");
    services.sectors.addMember(QStringLiteral("沪深300"), "SZ", "300750");
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    // The yesterday flag has no part in the classification; it is handed through, and each group's
    // result is checked for it below.
    widget.calcDistribution({stock(key.toStdString(), 10.0, 10.3)}, true);

    QCOMPARE(collector.groups(), groups);
    for (int group : groups) {
        QVERIFY(collector.result(group).isYesterday);
        QCOMPARE(collector.result(group).counts[CountRise], 1);
    }
}

void TestRiseDownStats::chiNextThreePlusFive()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    SnapshotList list;
    // Three stocks exactly at +20 %, their limit, and below them five at +5 %, under codes that do
    // not overlap.
    for (int i = 0; i < 3; ++i)
        list.push_back(stock("30000" + std::to_string(i) + ".SZ", 10.0, 12.0));
    for (int i = 0; i < 5; ++i)
        list.push_back(stock("30010" + std::to_string(i) + ".SZ", 10.0, 10.5));
    widget.calcDistribution(list, false);

    for (int group : {int(GroupChiNext), int(GroupAllA)}) {
        const GroupResult r = collector.result(group);
        // The three limit-ups are rises too, so 3 + 5 = 8.
        QCOMPARE(r.counts[CountRise], 8);
        QCOMPARE(r.counts[CountLimitUp], 3);
        QCOMPARE(r.counts[CountFall], 0);
        QCOMPARE(r.bars.value(BarLimitUp), 3);
        // The larger of the two filled bars, 3 and 5. Both scales give the same figure although
        // the five stocks sit in different bars.
        QCOMPARE(r.counts[CountMaxBar], 5);
    }
    QCOMPARE(collector.result(GroupChiNext).bars.value(13), 5); // 4 <= c < 6 on the 20 % scale
    QCOMPARE(collector.result(GroupAllA).bars.value(16), 5);    // bucket 5 on the 10 % scale
}

void TestRiseDownStats::chiNextFallFillsBarOneOnly()
{
    // Without the limit-down fallback, bar 0 of group 0 holds only limit-down stocks.
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    // Falls of 10.5 % and 10.1 % go past the 10 % scale but are far from the ChiNext limit price
    // of 80.
    widget.calcDistribution({stock("300001.SZ", 100.0, 89.5), stock("300002.SZ", 100.0, 89.9)}, false);

    const GroupResult all = collector.result(GroupAllA);
    QCOMPARE(all.bars.value(BarLimitDown), 0);
    // Both falls are capped at the lowest ordinary bar; bar 0 would present them as limit-down.
    QCOMPARE(all.bars.value(1), 2);
    QCOMPARE(all.counts[CountLimitDown], 0);
    QCOMPARE(all.counts[CountFall], 2);
}

void TestRiseDownStats::onlySuspendedGroup()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    // Two suspended SME stocks, one with no price, and a rising Shanghai stock that belongs to
    // other groups.
    widget.calcDistribution({stock("002001.SZ", 10.0, 0.0, 1), stock("002002.SZ", 10.0, 10.0, 1),
                             stock("600000.SH", 10.0, 10.5)},
                            false);

    // Suspended stocks are enough for a group to be reported, with every bar at zero. A group
    // without any stock would be missing.
    const GroupResult sme = collector.result(GroupSme);
    QCOMPARE(sme.bars.size(), int(BarCount));
    for (int v : sme.bars)
        QCOMPARE(v, 0);
    // In index order: rise, limit-up, fall, limit-down, flat, suspended, largest bar.
    QCOMPARE(sme.counts, (QVector<int>{0, 0, 0, 0, 0, 2, 0}));
    // Group 0 adds the Shanghai stock at +5 %, which accounts for its one rise and its largest bar
    // of 1.
    QCOMPARE(collector.result(GroupAllA).counts, (QVector<int>{1, 0, 0, 0, 0, 2, 1}));
}

void TestRiseDownStats::duplicatesCountedTwice()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    const auto same = stock("600000.SH", 10.0, 10.5);
    // Entries are counted as they come, with no comparison of keys, so whoever fills the list
    // decides whether a stock appears once.
    widget.calcDistribution({same, same}, false);
    QCOMPARE(collector.result(GroupAllA).counts[CountRise], 2);
    QCOMPARE(collector.result(GroupAllA).bars.value(16), 2);
}

void TestRiseDownStats::noUsableStockYieldsNothing()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    SnapshotList list{stock("600000.SH", 0.0, 10.0), stock("510050.SH", 10.0, 11.0)};
    // A key may come without a snapshot. The entry is passed over before its pointer is used.
    list.push_back({"600001.SH", nullptr});
    widget.calcDistribution(list, false);
    // An empty list gives the same outcome as a list with nothing usable: no result at all, not
    // one made of zeros.
    widget.calcDistribution({}, false);
    QVERIFY(collector.groups().isEmpty());
}

void TestRiseDownStats::hs300SetMatchesMemberTest_data()
{
    QTest::addColumn<QString>("marketCode");
    QTest::addColumn<bool>("member");
    // The form here is the market followed directly by the code, unlike the code.market keys of a
    // snapshot. The match is exact in order, case and punctuation.
    QTest::newRow("member") << "SH600519" << true;
    QTest::newRow("second member") << "SZ000001" << true;
    QTest::newRow("code first") << "600519SH" << false;
    QTest::newRow("lower-case market") << "sh600519" << false;
    QTest::newRow("with dot") << "SH.600519" << false;
    QTest::newRow("not a member") << "SH600000" << false;
    // The test registers a member with blank market and code, which would join to an empty string;
    // that must not make the empty string a member.
    QTest::newRow("empty") << "" << false;
}

void TestRiseDownStats::hs300SetMatchesMemberTest()
{
    QFETCH(QString, marketCode);
    QFETCH(bool, member);
    RiseDownServices services;
    services.sectors.addMember(QStringLiteral("沪深300"), "", "");
    services.sectors.addMember(QStringLiteral("沪深300"), "SH", "600519");
    services.sectors.addMember(QStringLiteral("沪深300"), "SZ", "000001");
    // SH600000 is a member of another sector only, so its row fails if the wrong list is read or
    // the lists are mixed.
    services.sectors.addMember(QStringLiteral("上证50"), "SH", "600000");
    CDrawRiseDownWidget widget(nullptr);
    // The single test and the set are two ways to the same answer, and both are held to the same
    // expectation so that they cannot drift apart.
    QCOMPARE(widget.isHs300Member(marketCode), member);
    QCOMPARE(CDrawRiseDownWidget::hs300MemberSet().contains(marketCode), member);
}

void TestRiseDownStats::hs300ListFetchedOncePerRun()
{
    RiseDownServices services;
    services.sectors.addMember(QStringLiteral("沪深300"), "SH", "600519");
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    SnapshotList list;
    // Codes 600000 to 600199, so the member 600519 added below is not among them and the expected
    // count of 1 is unambiguous.
    for (int i = 0; i < 200; ++i)
        list.push_back(stock(QString::number(600000 + i).toStdString() + ".SH", 10.0, 10.1));
    list.push_back(stock("600519.SH", 10.0, 10.1));
    // Taken after the widget is built, so that only the lookups of the calculation itself are
    // counted.
    const int before = services.sectors.lookups();
    widget.calcDistribution(list, false);
    // Fetching the list per stock would show up here as about 201 lookups instead of one.
    QCOMPARE(services.sectors.lookups() - before, 1);
    QCOMPARE(services.sectors.sectorsAsked().last(), QStringLiteral("沪深300"));
    QCOMPARE(collector.result(GroupHs300).counts[CountRise], 1);
}

void TestRiseDownStats::chiNextTestIgnoresMarket()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    // The code alone decides: a wrong or an empty market is accepted. Callers that care about the
    // market have to check it themselves.
    QVERIFY(widget.isChiNextStock("SH", "300750"));
    QVERIFY(widget.isChiNextStock("", "301001"));
    QVERIFY(!widget.isChiNextStock("SZ", "000001"));
}

void TestRiseDownStats::wholeMarketDay()
{
    RiseDownServices services;
    int rows = 0;
    // The loader is given the type registry as well, since the limits depend on it, and therefore
    // runs before the calculation.
    const SnapshotList day = loadMarketDay(services.types, &rows);
    QCOMPARE(rows, 5189);
    CDrawRiseDownWidget widget(nullptr);
    ResultCollector collector(&widget);
    QElapsedTimer clock;
    clock.start();
    widget.calcDistribution(day, false);
    // The time is only reported. No bound is checked, so a slow machine does not fail the test.
    qInfo("whole market classified in %lld ms", static_cast<long long>(clock.elapsed()));

    const GroupResult all = collector.result(GroupAllA);
    const QVector<int>& c = all.counts;
    qInfo("group 0: rise %d, limit-up %d, fall %d, limit-down %d, flat %d, suspended %d, largest bar %d", c[0], c[1], c[2],
          c[3], c[4], c[5], c[6]);
    // Every A-share is in exactly one of rise, fall, flat and suspended.
    QCOMPARE(c[CountRise] + c[CountFall] + c[CountFlat] + c[CountSuspended], rows);
    QCOMPARE(c[CountRise], 3763);
    QCOMPARE(c[CountFall], 1344);
    QCOMPARE(c[CountFlat], 72);
    QCOMPARE(c[CountSuspended], 10);
    // The exchanges' limit prices; the close-only percentage test finds about 70.
    QCOMPARE(c[CountLimitUp], 110);
    QCOMPARE(c[CountLimitDown], 22);
    int rise = 0;
    int fall = 0;
    // The conditional picks the variable to add to: bars up to BarSmallFall go to fall, the rest
    // to rise. Limit bars are included, while flat and suspended stocks are in no bar, so the sums
    // must equal the two counts.
    for (auto it = all.bars.cbegin(); it != all.bars.cend(); ++it)
        (it.key() <= BarSmallFall ? fall : rise) += it.value();
    QCOMPARE(rise, c[CountRise]);
    QCOMPARE(fall, c[CountFall]);

    // The groups partition the market as the exchanges do.
    const auto total = [&](int group) {
        const QVector<int> g = collector.result(group).counts;
        return g[CountRise] + g[CountFall] + g[CountFlat] + g[CountSuspended];
    };
    // Together with Shenzhen this makes 2306 + 2883 = 5189, the whole file. SME and ChiNext are
    // parts of Shenzhen and do not add to that sum.
    QCOMPARE(total(GroupShanghaiA), 2306);
    QCOMPARE(total(GroupShenzhenA), 2883);
    QCOMPARE(total(GroupSme), 922 + 42);
    QCOMPARE(total(GroupChiNext), 939 + 452 + 1);
    // No sector members were registered in this test, so the index group has no stock and is not
    // reported.
    QVERIFY(!collector.groups().contains(GroupHs300));

    // Worked out by hand from the file, stock by stock, with the same rules:
    // counts in count-index order, then bars 0 .. 21.
    const QVector<int> handCounts[] = {
        {3763, 110, 1344, 22, 72, 10, 991},
        {1616, 54, 645, 13, 41, 4, 425},
        {2147, 56, 699, 9, 31, 6, 576},
        {752, 33, 195, 4, 15, 2, 198},
        {975, 6, 407, 1, 7, 3, 506},
    };
    // One row per group id, like the counts. Shanghai and Shenzhen add up to group 0 bar by bar,
    // for instance 415 + 576 = 991 in bar 12. The largest bars do not add, since Shanghai's own
    // peak of 425 is in bar 11.
    const QVector<int> handBars[] = {
        {22, 25, 13, 12, 20, 34, 52, 112, 201, 333, 520, 942, 991, 793, 394, 221, 120, 64, 51, 36, 41, 110},
        {13, 12, 7, 7, 12, 14, 25, 54, 88, 159, 254, 425, 415, 310, 181, 107, 41, 28, 19, 19, 17, 54},
        {9, 13, 6, 5, 8, 20, 27, 58, 113, 174, 266, 517, 576, 483, 213, 114, 79, 36, 32, 17, 24, 56},
        {4, 1, 1, 2, 1, 7, 7, 15, 29, 56, 72, 190, 198, 162, 70, 44, 27, 13, 9, 5, 1, 33},
        // ChiNext on the 20 % scale.
        {1, 1, 1, 0, 3, 5, 6, 9, 25, 107, 249, 506, 320, 79, 33, 13, 6, 6, 3, 3, 0, 6},
    };
    // The group id indexes both tables, so their rows must stay in the order of the ids from
    // GroupAllA to GroupChiNext.
    for (int group = GroupAllA; group <= GroupChiNext; ++group) {
        const GroupResult r = collector.result(group);
        QCOMPARE(r.counts, handCounts[group]);
        // values() returns the bars in key order. The vector lines up with the table only because
        // empty bars are present as zeros, such as bar 3 of ChiNext.
        QCOMPARE(r.bars.values().toVector(), handBars[group]);
    }
}

QTEST_MAIN(TestRiseDownStats)
#include "tst_risedownstats.moc"
