// SPDX-License-Identifier: MIT
#include "SimMarket.h"
#include "SimMarketDay.h"
#include "SimTradingClock.h"
#include "SimUniverse.h"

#include "CTradingCalendar.h"
#include "StockTypeCenter.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <vector>

#include <unistd.h>

// Tests that need a market build their own from a fixed seed and date, so no state passes from one
// to the next and a failure can be repeated. Prices are whole cents indexed by stock and minute
// slot, with slot 240 as the close. Exact rules are compared exactly; the mix of the market, such
// as how many stocks are suspended, is held to ranges.
class TestSimMarket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void universeLooksLikeTheAShareMarket();
    void limitsFollowBoardAndRiskWarning();
    void limitPriceRoundsHalfUp_data();
    void limitPriceRoundsHalfUp();
    void pricesStayOnTheCentGridWithinLimits();
    void sameSeedSameMarket();
    void dayRangeBoundsEveryTrade_data();
    void dayRangeBoundsEveryTrade();
    void previousDayRangeHoldsItsClose();
    void rolloverCarriesTheCloseForward();
    void historyHoldsConsistentStreaks();
    void rolloversLeaveNoDayResident();
    void seriesHaveMeaningfulShapes();
};

// The next calendar day is a Wednesday, so the tests can roll over with addDays(1) and meet no
// weekend.
static const QDate tuesday(2026, 12, 22);

void TestSimMarket::universeLooksLikeTheAShareMarket()
{
    const SimUniverse universe(7);
    const auto& stocks = universe.stocks();
    QVERIFY2(stocks.size() >= 5200 && stocks.size() <= 5400, qPrintable(QString::number(stocks.size())));
    StockTypeCenter types;
    std::set<std::string> keys, prefixes;
    int riskWarnings = 0;
    for (const SimInstrument& s : stocks) {
        // insert() reports false for a key already in the set, so a market and code pair that
        // occurs twice fails here.
        QVERIFY(keys.insert(s.market + s.code).second);
        QVERIFY2(types.isTypedStock(StockTypeCenter::TypeAShare, s.market, s.code), (s.market + s.code).c_str());
        // The key is the market and the first three digits: SH with 600519 gives SH600.
        prefixes.insert(s.market + s.code.substr(0, 3));
        // The flag and the name must agree both ways: no flagged stock without ST in its name, and
        // no ST name without the flag.
        QCOMPARE(s.riskWarning, s.name.find("ST") != std::string::npos);
        riskWarnings += s.riskWarning;
        QVERIFY(s.baseCents > 0);
    }
    const std::set<std::string> expected = {"SH600", "SH601", "SH603", "SH605", "SH688", "SZ000",
                                            "SZ001", "SZ002", "SZ003", "SZ300", "SZ301"};
    // Comparing whole sets catches a prefix that should not occur as well as one that is missing.
    QCOMPARE(prefixes, expected);
    QVERIFY(riskWarnings > 50 && riskWarnings < 300);

    QCOMPARE(int(universe.hs300().size()), SimUniverse::hs300Size);
    // A set drops duplicates, so an unchanged size proves that no stock is listed twice. The
    // members are positions in stocks(), not codes.
    const std::set<int> members(universe.hs300().begin(), universe.hs300().end());
    QCOMPARE(int(members.size()), SimUniverse::hs300Size);
    for (int i : universe.hs300())
        QVERIFY(!stocks[i].riskWarning);

    // findIndex() returns a pointer that is null for an unknown key; the key doubles as the
    // failure message.
    for (const char* key : {"SH000001", "SH399001", "SH399006", "SH000300", "SHFFFFFF"})
        QVERIFY2(universe.findIndex(key), key);
    QCOMPARE(universe.findIndex("SH000300")->members, universe.hs300());
    QCOMPARE(universe.findIndex("SHFFFFFF")->members.size(), stocks.size());
}

void TestSimMarket::limitsFollowBoardAndRiskWarning()
{
    const SimUniverse universe(7);
    for (const SimInstrument& s : universe.stocks()) {
        // The board is asked first: a risk-warning stock on ChiNext or Star keeps 20 percent, and
        // the 5 percent applies on the other boards.
        const bool wide = s.board == SimInstrument::ChiNext || s.board == SimInstrument::Star;
        QCOMPARE(s.limitPercent, wide ? 20 : (s.riskWarning ? 5 : 10));
    }
}

void TestSimMarket::limitPriceRoundsHalfUp_data()
{
    QTest::addColumn<int>("preClose");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::newRow("exact tenth") << 1000 << 10 << 1100 << 900;
    // Ten percent of 1005 is 100.5 cents. The limits are 1105.5 and 904.5 before rounding, and
    // both halves go up, to 1106 and 905. Rounding the 100.5 first and then adding and subtracting
    // it would give 904 for the lower limit.
    QTest::newRow("half cent up and down") << 1005 << 10 << 1106 << 905;
    // 333 moves by 66.6 cents: 399.6 becomes 400 and 266.4 becomes 266, ordinary rounding to the
    // nearest cent with no half involved.
    QTest::newRow("twenty percent") << 333 << 20 << 400 << 266;
    QTest::newRow("five percent") << 1234 << 5 << 1296 << 1172;
    // Five percent of 1010 is 50.5, so 1060.5 becomes 1061 and 959.5 becomes 960.
    QTest::newRow("five percent half") << 1010 << 5 << 1061 << 960;
}

void TestSimMarket::limitPriceRoundsHalfUp()
{
    QFETCH(int, preClose);
    QFETCH(int, limit);
    QFETCH(int, up);
    QFETCH(int, down);
    QCOMPARE(SimMarketDay::limitUpCents(preClose, limit), up);
    QCOMPARE(SimMarketDay::limitDownCents(preClose, limit), down);
}

void TestSimMarket::pricesStayOnTheCentGridWithinLimits()
{
    SimMarket market(11, tuesday);
    const auto day = market.day();
    int suspended = 0, atLimitUp = 0, atLimitDown = 0;
    for (int i = 0; i < day->stockCount(); ++i) {
        const int up = day->limitUpCents(i), down = day->limitDownCents(i);
        for (int k = 0; k < SimMarketDay::slotCount; ++k) {
            const int p = day->priceCents(i, k);
            // Both limits belong to the allowed range, as a stock may trade exactly at them. This
            // runs for suspended stocks too, before their stricter check.
            QVERIFY(p >= down && p <= up);
            if (day->suspended(i))
                QCOMPARE(p, day->preCloseCents(i));
        }
        // A bool adds 0 or 1, so these sums count stocks.
        suspended += day->suspended(i);
        atLimitUp += !day->suspended(i) && day->priceCents(i, 240) == up;
        atLimitDown += !day->suspended(i) && day->priceCents(i, 240) == down;
    }
    // About 1 % suspended; some stocks held at each limit at the close.
    QVERIFY2(suspended > 20 && suspended < 110, qPrintable(QString::number(suspended)));
    // A market where no price reached a limit would satisfy the range check above just as well;
    // the counts make sure that the edges are really exercised.
    QVERIFY2(atLimitUp > 20, qPrintable(QString::number(atLimitUp)));
    QVERIFY2(atLimitDown > 0, qPrintable(QString::number(atLimitDown)));
    // Slot -1 is the time before the first minute and answers with the previous close, so a caller
    // may step back from slot 0.
    QCOMPARE(day->priceCents(0, -1), day->preCloseCents(0));
}

void TestSimMarket::sameSeedSameMarket()
{
    // The first two markets share a seed and must agree stock by stock; the third has another seed
    // and must not be the same market.
    SimMarket a(5, tuesday), b(5, tuesday), c(6, tuesday);
    const auto da = a.day(), db = b.day(), dc = c.day();
    QCOMPARE(da->stockCount(), db->stockCount());
    bool differs = false;
    for (int i = 0; i < da->stockCount(); ++i) {
        QCOMPARE(a.universe().stocks()[i].name, b.universe().stocks()[i].name);
        QCOMPARE(da->priceCents(i, 100), db->priceCents(i, 100));
        // Another seed may give a universe of another size, so the index is checked before the
        // third market is asked.
        if (i < dc->stockCount())
            differs |= da->priceCents(i, 100) != dc->priceCents(i, 100);
    }
    // One different price among the compared stocks is enough.
    QVERIFY(differs);
    QCOMPARE(da->series(SimMarketDay::MainNetInflow, 200), db->series(SimMarketDay::MainNetInflow, 200));
}

void TestSimMarket::dayRangeBoundsEveryTrade_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("first minute") << 0;
    QTest::newRow("mid-morning") << 60;
    QTest::newRow("the close") << SimMarketDay::slotCount - 1;
}

void TestSimMarket::dayRangeBoundsEveryTrade()
{
    QFETCH(int, slot);
    SimMarket market(11, tuesday);
    const auto day = market.day();
    int broken = 0, sealed = 0;
    for (int i = 0; i < day->stockCount(); ++i) {
        // The range covers the day from its first minute up to and including this slot, not the
        // slot's own minute.
        const SimMarketDay::DayRange range = day->rangeAt(i, slot);
        if (day->suspended(i)) {
            // An open of -1 marks a day without a trade. Such a stock has no high, low or average
            // to check, hence the continue.
            QCOMPARE(range.openCents, -1);
            QCOMPARE(range.volume, 0.0);
            continue;
        }
        QCOMPARE(range.openCents, day->priceCents(i, 0));
        // The starting values lie outside the prices, so the first slot replaces both. The loop
        // then finds the extremes the slow way, as an independent check of rangeAt().
        int high = 0, low = INT_MAX;
        for (int k = 0; k <= slot; ++k) {
            high = std::max(high, day->priceCents(i, k));
            low = std::min(low, day->priceCents(i, k));
        }
        QCOMPARE(range.highCents, high);
        QCOMPARE(range.lowCents, low);
        QVERIFY(range.volume > 0 && range.amount > 0);
        // Amount over volume is a price the stock traded at.
        const double average = range.amount * 100 / range.volume;
        // Amount times 100 over volume is the average price in cents: an amount of 1096 for a
        // volume of 100 gives 1096. It must lie between low and high, with half a cent to spare
        // for rounding.
        QVERIFY2(average >= low - 0.5 && average <= high + 0.5, qPrintable(QString::number(average)));
        // Volume adds up through the day and must grow in this slot too. Slot 0 has no slot before
        // it, and the || keeps it from being asked for.
        QVERIFY(slot == 0 || day->rangeAt(i, slot - 1).volume < range.volume);
        const int last = day->priceCents(i, slot);
        // Counts a stock whose high reached the limit but whose price is now below it. The next
        // line counts those that stand at the limit in this slot.
        broken += range.highCents == day->limitUpCents(i) && last < range.highCents;
        sealed += last == day->limitUpCents(i);
    }
    // Some stocks that touched the limit-up gave it up again.
    if (slot > 0) {
        // In slot 0 the high is the one price so far, so no stock can have fallen back from it and
        // broken would be 0. That is why the first minute is left out.
        QVERIFY2(broken > 5, qPrintable(QString::number(broken)));
        QVERIFY2(sealed > 5, qPrintable(QString::number(sealed)));
    }
}

void TestSimMarket::previousDayRangeHoldsItsClose()
{
    SimMarket market(3, tuesday);
    const auto first = market.day();
    // The roll makes the second kind of previous day: one that this market ran itself.
    QVERIFY(market.rollTo(tuesday.addDays(1)));
    const auto next = market.day();
    // The first day's previous day is made up from its close; later ones are the day before as it ran.
    for (const auto& day : {first, next}) {
        int broken = 0;
        for (int i = 0; i < day->stockCount(); ++i) {
            const SimMarketDay::DayRange& range = day->previousRange(i);
            if (day->previousSuspended(i)) {
                // The same -1 as for a suspended stock today: no open, because there was no trade.
                QCOMPARE(range.openCents, -1);
                continue;
            }
            const int close = day->preCloseCents(i);
            // The range must enclose both the open and the close of that day; today's preClose is
            // that close.
            QVERIFY(range.highCents >= std::max(range.openCents, close));
            QVERIFY(range.lowCents <= std::min(range.openCents, close));
            // Yesterday's limit comes from the close before it. Using preCloseCents(i) here would
            // give today's limit instead.
            const int up = SimMarketDay::limitUpCents(day->previousPreCloseCents(i), market.universe().stocks()[i].limitPercent);
            QVERIFY(range.highCents <= up);
            // The high touched the limit and the close fell short of it. Counted for each of the
            // two days on its own, so the made-up day must show such stocks as well.
            broken += range.highCents == up && close < up;
        }
        QVERIFY2(broken > 5, qPrintable(QString::number(broken)));
    }
    for (int i = 0; i < next->stockCount(); ++i) {
        // The last slot's range is the finished day, which the next day must hand on unchanged.
        const SimMarketDay::DayRange was = first->rangeAt(i, SimMarketDay::slotCount - 1);
        QCOMPARE(next->previousRange(i).highCents, was.highCents);
        QCOMPARE(next->previousRange(i).volume, was.volume);
    }
}

void TestSimMarket::historyHoldsConsistentStreaks()
{
    SimMarket market(5, tuesday);
    // The lambda asks the market for its day and history at each call, so the same checks serve
    // before and after the rollover. A failing QCOMPARE returns from the lambda alone; the test
    // counts as failed but goes on behind the call.
    const auto check = [&market]() {
        const std::shared_ptr<const SimClosingHistory> history = market.history();
        const std::shared_ptr<const SimMarketDay> day = market.day();
        const auto& days = history->days();
        // The length is the same after a rollover: as a day joins at the end, one leaves at the
        // front.
        QCOMPARE(int(days.size()), SimClosingHistory::keptDays);
        // The history ends on the trading day before the current one; the current day is not part
        // of it.
        QCOMPARE(days.back().date, SimTradingClock::previousTradingDate(day->date(), 1));
        const auto& stocks = market.universe().stocks();
        int longest = 0;
        // One running count for each stock, kept across the days, so the days must be walked from
        // oldest to newest.
        std::vector<int> streak(stocks.size(), 0);
        for (std::size_t d = 0; d < days.size(); ++d) {
            // Neighbouring entries are neighbouring trading days; the calendar, not addDays(1),
            // says which day follows, so weekends leave no gap.
            if (d > 0)
                QCOMPARE(days[d].date, UF::CTradingCalendar::nextTradingDay(days[d - 1].date));
            for (std::size_t i = 0; i < stocks.size(); ++i) {
                // Each close is the next day's previous close; a suspended day does not move.
                if (d + 1 < days.size())
                    QCOMPARE(days[d + 1].preCloseCents[i], days[d].closeCents[i]);
                if (days[d].suspended[i])
                    QCOMPARE(days[d].closeCents[i], days[d].preCloseCents[i]);
                // A suspended day does not count even though it has a close, and a stock without a
                // limit percentage has no limit to reach.
                const bool atLimit = !days[d].suspended[i] && stocks[i].limitPercent > 0
                    && days[d].closeCents[i] == SimMarketDay::limitUpCents(days[d].preCloseCents[i], stocks[i].limitPercent);
                // A day off the limit starts the count anew: limit, limit, miss, limit gives 1, 2,
                // 0, 1.
                streak[i] = atLimit ? streak[i] + 1 : 0;
                longest = std::max(longest, streak[i]);
            }
        }
        for (std::size_t i = 0; i < stocks.size(); ++i) {
            // Joins the history to the live day: its last close is where today starts, and its
            // last previous close is the one today's day object reports for yesterday.
            QCOMPARE(days.back().closeCents[i], day->preCloseCents(int(i)));
            QCOMPARE(days.back().preCloseCents[i], day->previousPreCloseCents(int(i)));
        }
        // Streaks of several boards, as a hot market has.
        QVERIFY2(longest >= 4, qPrintable(QString::number(longest)));
    };
    check();
    QVERIFY(market.rollTo(UF::CTradingCalendar::nextTradingDay(tuesday)));
    check();
}

void TestSimMarket::rolloverCarriesTheCloseForward()
{
    SimMarket market(3, tuesday);
    // Holding the shared pointer keeps this day alive through the rollover, so both days can be
    // compared afterwards.
    const auto first = market.day();
    // A roll to the date the market already has answers false; the return value tells whether a
    // new day began.
    QVERIFY(!market.rollTo(tuesday));
    QVERIFY(market.rollTo(tuesday.addDays(1)));
    const auto next = market.day();
    QCOMPARE(next->date(), tuesday.addDays(1));
    for (int i = 0; i < next->stockCount(); ++i) {
        // All three values of the day just ended move on by one: its close, its previous close and
        // its suspensions.
        QCOMPARE(next->preCloseCents(i), first->priceCents(i, 240));
        QCOMPARE(next->previousPreCloseCents(i), first->preCloseCents(i));
        QCOMPARE(next->previousSuspended(i), first->suspended(i));
    }
    // The index carries its level over in the same way, here for the first index.
    QCOMPARE(next->indexPreClose(0), first->indexSeries(0, SimMarketDay::IndexLevel, 240));
    // The old day stays readable for whoever still holds it.
    QCOMPARE(first->date(), tuesday);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WDV_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test sits in a branch of its own because a compiler without __has_feature could not
// parse the call, not even behind a defined() in the same condition.
#define WDV_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace {
// Reads the first two numbers of statm, total and resident size in pages, and turns the second
// into KiB. Returns -1 when the file cannot be opened or parsed.
long residentKiB()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    // With pages of 4096 bytes, 2500 resident pages are 2500 * 4 = 10000 KiB.
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
} // namespace

// A day ended is memory given back: ten rollovers, with the rest of a process allocating and
// keeping small blocks meanwhile, leave the resident size where the second left it.
void TestSimMarket::rolloversLeaveNoDayResident()
{
#ifdef WDV_SANITIZED_ALLOCATOR
    // QSKIP returns from the test, so under a sanitizer nothing below runs.
    QSKIP("the sanitizer's allocator keeps freed blocks resident in its quarantine");
#endif
    // The allowance covers the eight rollovers between the two measurements together, not each
    // one.
    constexpr long limitKiB = 2048;
    constexpr int keptBlockBytes = 4096;
    QDate day(2026, 11, 30);
    SimMarket market(42, day);
    std::vector<std::unique_ptr<char[]>> kept;
    long afterSecond = -1;
    for (int rollover = 1; rollover <= 10; ++rollover) {
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so the loop steps over weekends:
        // from Friday, 4 December, it goes on to Monday the 7th.
        do
            day = day.addDays(1);
        while (day.dayOfWeek() > 5);
        QVERIFY(market.rollTo(day));
        // These small blocks live until the test ends and land among the market's own allocations,
        // where they can keep the heap from shrinking. Ten of them are 40 KiB, little against the
        // limit.
        kept.emplace_back(new char[keptBlockBytes]);
        // Writing to the block makes its pages resident; memory merely allocated need not count in
        // the resident size.
        std::fill_n(kept.back().get(), keptBlockBytes, char(rollover));
        if (rollover == 2)
            afterSecond = residentKiB();
    }
    // Still negative means that the size could not be read, and a difference from -1 would say
    // nothing.
    if (afterSecond < 0)
        QSKIP("no /proc/self/statm");
    const long grown = residentKiB() - afterSecond;
    QVERIFY2(grown <= limitKiB, qPrintable(QStringLiteral("%1 KiB more after the tenth rollover than after the second").arg(grown)));
}

void TestSimMarket::seriesHaveMeaningfulShapes()
{
    SimMarket market(9, tuesday);
    const auto day = market.day();
    int trading = 0, risingAtClose = 0, yesterdayLimitUp = 0;
    for (int i = 0; i < day->stockCount(); ++i) {
        trading += !day->suspended(i);
        // Recounts the rising stocks from the prices, strictly above the previous close, to
        // compare with the series below.
        risingAtClose += !day->suspended(i) && day->priceCents(i, 240) > day->preCloseCents(i);
        yesterdayLimitUp += day->closedAtLimitUpYesterday(i);
    }
    QCOMPARE(day->series(SimMarketDay::RisingCount, 240), double(risingAtClose));
    // The sum may stay below the number of trading stocks, since one at its previous close neither
    // rises nor falls.
    QVERIFY(day->series(SimMarketDay::RisingCount, 240) + day->series(SimMarketDay::FallingCount, 240) <= trading);
    QVERIFY(yesterdayLimitUp > 10);
    for (int k = 0; k < SimMarketDay::slotCount; ++k) {
        QCOMPARE(day->series(SimMarketDay::NorthboundTotal, k),
                 day->series(SimMarketDay::ShanghaiNorthbound, k) + day->series(SimMarketDay::ShenzhenNorthbound, k));
        for (int j = 0; j < int(day->universe().indexes().size()); ++j) {
            QVERIFY(day->indexSeries(j, SimMarketDay::IndexLevel, k) > 0);
            // The two series are percentages of one whole, so one fixes the other: 62.5 against
            // 37.5.
            QCOMPARE(day->indexSeries(j, SimMarketDay::IndexBull, k) + day->indexSeries(j, SimMarketDay::IndexBear, k), 100.0);
        }
    }
}

QTEST_GUILESS_MAIN(TestSimMarket)
#include "tst_simmarket.moc"
