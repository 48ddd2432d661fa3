// SPDX-License-Identifier: MIT
// The statistics as pure functions: the stocks behind each bar and count,
// the figures with and without lists, and the classification kept between
// runs.
#include "RiseDownFixture.h"

#include "risedown/RiseDownStatistics.h"

#include <QtTest>

#include <algorithm>
#include <limits>

using namespace QV;
using namespace QV::RiseDown;

namespace {
// The three markers are negative so that none equals a bar index: `place == bar` is then false for
// them in each bar, and the tests need no special case for a stock outside the bars.
constexpr int out = -3;       // not in the group
constexpr int flat = -1;      // in the group's flat list
constexpr int suspended = -2; // in the group's suspended list
// Stands for a price the quote does not have. The tests put it into quotes and expect it back from
// the stock table for a missing field.
const double M = std::numeric_limits<double>::max();
// Neither of the two named types: marketList() registers nothing for such a stock, so its limit
// follows from its code alone.
constexpr int plain = 0;
constexpr int st = StockTypeCenter::TypeRiskWarning;
constexpr int newListing = StockTypeCenter::TypeNoPriceLimit;

// One snapshot item together with its expected classification. The test rows, the cache test and
// the limit-board test share this data, so a changed price or place has to fit them all.
struct MarketStock
{
    const char* row;
    // Code, dot, market. One row leaves the dot out on purpose, so code that splits the key has to
    // cope with a failed find.
    const char* key;
    double preClose;
    double last;
    int suspended;
    int named;
    // Indexed by group number, so a row needs one entry for each group. The same change can fall
    // into different bars: +15 % is bar 20 in groups 0 and 2, where these rows fit bars one
    // percent wide, but bar 18 in group 4, where they fit bars of two percent (11 for 0 to 2 %, 12
    // from 2 %, up to 18 from 14 %).
    QVector<int> places; // groups 0 .. 5
};

// One small market covering every kind of place; places worked out by hand.
const QVector<MarketStock>& market()
{
    // Built once and returned by reference, so the index a data row hands to its test still names
    // the same stock when the test runs. The cache test also counts on position 2 being 600004.SH.
    static const QVector<MarketStock> stocks = {
        {"main limit-up", "600000.SH", 10, 11, 0, plain, {21, 21, out, out, out, out}},
        {"main limit-down", "000001.SZ", 10, 9, 0, plain, {0, out, 0, out, out, out}},
        {"main +5%", "600004.SH", 10, 10.5, 0, plain, {16, 16, out, out, out, out}},
        {"small fall", "600006.SH", 10, 9.95, 0, plain, {10, 10, out, out, out, out}},
        {"small rise", "600007.SH", 10, 10.05, 0, plain, {11, 11, out, out, out, out}},
        {"flat", "600005.SH", 10, 10, 0, plain, {flat, flat, out, out, out, out}},
        {"suspended with zero prices", "600009.SH", 0, 0, 1, plain, {suspended, suspended, out, out, out, out}},
        {"suspended with missing prices", "002009.SZ", M, M, 1, plain, {suspended, out, suspended, suspended, out, out}},
        {"SME +2.5%", "002002.SZ", 10, 10.25, 0, plain, {13, out, 13, 13, out, out}},
        {"ChiNext limit-up", "300001.SZ", 10, 12, 0, plain, {21, out, 21, out, 21, out}},
        {"ChiNext -10.5% folded into bar 1", "300004.SZ", 100, 89.5, 0, plain, {1, out, 1, out, 5, out}},
        {"ChiNext +15% folded into bar 20", "300002.SZ", 10, 11.5, 0, plain, {20, out, 20, out, 18, out}},
        {"ChiNext limit-down", "300005.SZ", 10, 8, 0, plain, {0, out, 0, out, 0, out}},
        {"STAR +15% folded into bar 20", "688001.SH", 10, 11.5, 0, plain, {20, 20, out, out, out, out}},
        {"沪深300 +3.75%", "600519.SH", 10, 10.375, 0, plain, {14, 14, out, out, out, 14}},
        {"沪深300 ChiNext -7.5%", "300750.SZ", 10, 9.25, 0, plain, {3, out, 3, out, 7, 3}},
        {"沪深300 suspended", "601318.SH", 40, 41, 1, plain, {suspended, suspended, out, out, out, suspended}},
        {"ST limit-up at 5%", "600012.SH", 10, 10.5, 0, st, {21, 21, out, out, out, out}},
        {"a cent beyond the limit-up (a feed's rounding)", "600013.SH", 10, 11.01, 0, plain, {21, 21, out, out, out, out}},
        {"last price beyond the limit-up: a wrong quote", "600014.SH", 10, 12, 0, plain, {out, out, out, out, out, out}},
        {"last price beyond the limit-down: a wrong quote", "000014.SZ", 10, 8.5, 0, plain, {out, out, out, out, out, out}},
        {"ChiNext beyond its 20 % limit", "300014.SZ", 10, 12.5, 0, plain, {out, out, out, out, out, out}},
        {"ST beyond its 5 % limit", "600015.SH", 10, 10.8, 0, st, {out, out, out, out, out, out}},
        {"new listing +44%", "603284.SH", 10, 14.4, 0, newListing, {20, 20, out, out, out, out}},
        {"10 -> 10.10 (+1.00%)", "601668.SH", 10, 10.10, 0, plain, {12, 12, out, out, out, out}},
        {"not an A-share", "510050.SH", 10, 10.5, 0, plain, {out, out, out, out, out, out}},
        {"key without a dot", "600100SH", 10, 10.5, 0, plain, {out, out, out, out, out, out}},
        {"no previous close", "600101.SH", 0, 10, 0, plain, {out, out, out, out, out, out}},
    };
    return stocks;
}

// Market first and no dot, unlike the snapshot keys: 600519.SH is SH600519 here. A member written
// the other way would not match, and column 5 of the market would fail.
const QSet<QString> hs300 = {QStringLiteral("SH600519"), QStringLiteral("SZ300750"), QStringLiteral("SH601318")};

// Builds the snapshot and, as a side effect, registers the risk warnings and new listings in
// `types`. Run the calculation with that same object, otherwise 600012.SH at +5 % is no limit-up
// and 603284.SH at +44 % has a limit to break.
SnapshotList marketList(NamedStockTypes& types)
{
    SnapshotList list;
    for (const MarketStock& s : market()) {
        const std::string key = s.key;
        // For the key without a dot this is npos, and npos + 1 wraps to 0, so the substr calls
        // below would pass the whole key as the market. That row is plain and reaches neither
        // call; keep it so.
        const auto dot = key.find('.');
        if (s.named == st)
            types.addRiskWarning(key.substr(dot + 1), key.substr(0, dot));
        if (s.named == newListing)
            types.addNoPriceLimit(key.substr(dot + 1), key.substr(0, dot));
        // Stocks expected in no group are pushed too. They must be seen and turned away by the
        // calculation, and they count towards the size the class cache is compared with.
        list.push_back(stock(key, s.preClose, s.last, s.suspended));
    }
    return list;
}

// Searches by the group number stored in the figures, because a run may lack a group and its
// position then says nothing. The pointer leads into `run` and is valid no longer than that;
// nullptr means the run has no such group.
const RiseDownFigures* groupOf(const RiseDownRun& run, int group)
{
    for (const RiseDownFigures& figures : run.groups) {
        if (figures.group == group)
            return &figures;
    }
    return nullptr;
}

// Binary search, so the rows must ascend; on an unsorted list it could miss a row that is there.
// checkListsAgainstFigures() verifies that order.
bool holds(const RiseDownStockLists::Rows& rows, int row)
{
    return std::binary_search(rows.begin(), rows.end(), row);
}

// The lists of a group as keys, for comparing runs over different tables.
QStringList keysOf(const RiseDownFigures& figures)
{
    // Row numbers mean something only within their own table, so the rows are turned into keys
    // before two runs are compared. The bars all carry the name "bar" and are told apart by
    // position, lowest first.
    QStringList keys;
    const auto add = [&](const char* name, const RiseDownStockLists::Rows& rows) {
        QStringList part;
        for (int row : rows)
            part << figures.table->key(row);
        // An empty list still adds its entry, such as "flat:", so the positions in the result stay
        // the same for each group.
        keys << QString::fromLatin1(name) + QLatin1Char(':') + part.join(QLatin1Char(' '));
    };
    for (int bar = 0; bar < BarCount; ++bar)
        add("bar", figures.stocks->bars[bar]);
    add("flat", figures.stocks->flat);
    add("suspended", figures.stocks->suspended);
    return keys;
}

// Compares groups, bars and counts, and the stocks where both sides have lists. A failed QCOMPARE
// returns from this helper only: the test is marked as failed, but its caller carries on with the
// next statement.
void compareRuns(const RiseDownRun& actual, const RiseDownRun& expected)
{
    // Has to come first: the loop indexes `actual` by the size of `expected`, and the return on a
    // mismatch keeps it within bounds.
    QCOMPARE(actual.groups.size(), expected.groups.size());
    for (std::size_t i = 0; i < expected.groups.size(); ++i) {
        QCOMPARE(actual.groups[i].group, expected.groups[i].group);
        QCOMPARE(actual.groups[i].bars, expected.groups[i].bars);
        QCOMPARE(actual.groups[i].counts, expected.groups[i].counts);
        // One side may have been calculated without lists, as in withoutListsSameFigures(); bars
        // and counts are then the whole comparison.
        if (expected.groups[i].hasStocks() && actual.groups[i].hasStocks())
            QCOMPARE(keysOf(actual.groups[i]), keysOf(expected.groups[i]));
    }
}

// Lengths, order and coverage of every list against the figures.
void checkListsAgainstFigures(const RiseDownRun& run)
{
    // The table is dereferenced further down for its size, so a run without lists has to stop
    // here.
    QVERIFY(run.table);
    for (const RiseDownFigures& figures : run.groups) {
        QVERIFY(figures.hasStocks());
        // The groups share the run's table, so one row number means the same stock in each group.
        QCOMPARE(figures.table, run.table);
        const RiseDownStockLists& lists = *figures.stocks;
        QVector<int> all;
        for (int bar = 0; bar < BarCount; ++bar) {
            QCOMPARE(int(lists.bars[bar].size()), figures.bars[bar]);
            // holds() relies on this order.
            QVERIFY(std::is_sorted(lists.bars[bar].begin(), lists.bars[bar].end()));
            all += QVector<int>(lists.bars[bar].begin(), lists.bars[bar].end());
        }
        QCOMPARE(int(lists.limitUp().size()), figures.counts[CountLimitUp]);
        QCOMPARE(int(lists.limitDown().size()), figures.counts[CountLimitDown]);
        QCOMPARE(int(lists.flat.size()), figures.counts[CountFlat]);
        QCOMPARE(int(lists.suspended.size()), figures.counts[CountSuspended]);
        // The rows of a rise or fall are gathered from several bars, including the limit bar on
        // that side, so their order and length are checked separately from those of the bars.
        const auto rise = lists.countRows(CountRise);
        const auto fall = lists.countRows(CountFall);
        QCOMPARE(int(rise.size()), figures.counts[CountRise]);
        QCOMPARE(int(fall.size()), figures.counts[CountFall]);
        QVERIFY(std::is_sorted(rise.begin(), rise.end()));
        QVERIFY(std::is_sorted(fall.begin(), fall.end()));
        // This count has no stocks of its own to show, so asking for its rows must give an empty
        // list.
        QVERIFY(lists.countRows(CountMaxBar).empty());
        // Only the bars, flat and suspended go into `all`. The limit, rise and fall lists repeat
        // rows of the bars and would show up as duplicates below.
        all += QVector<int>(lists.flat.begin(), lists.flat.end());
        all += QVector<int>(lists.suspended.begin(), lists.suspended.end());
        // Each stock of the group in exactly one list.
        std::sort(all.begin(), all.end());
        // Duplicates are neighbours once the rows are sorted: {0, 1, 1, 4} would stop at the first
        // 1. Without the sort a stock listed in two bars could go unnoticed.
        QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
        for (int row : all)
            QVERIFY(row >= 0 && row < run.table->size());
    }
}
} // namespace

// The class has no data members: each test builds its own quotes, and its own named types where it
// needs them, so the tests do not depend on the order they run in.
class TestRiseDownFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with its _data slot by name and calls it once for each row added there.
    // Rename the two together, or the test finds no data to fetch.
    void listsEqualClassification_data();
    void listsEqualClassification();
    void listsAgreeWithFigures();
    void stockTableRows();
    void withoutListsSameFigures();
    void cacheGivesTheSameFigures_data();
    void cacheGivesTheSameFigures();
    void realDayLists();
    void limitBoardOfOneStock_data();
    void limitBoardOfOneStock();
    void limitBoardPerGroupInOneRun();
    void sealRate_data();
    void sealRate();
    void stockTableKeepsTheDay();
};

// A row carries the index of a stock in market() instead of its fields, so the test can calculate
// the whole market and then look at this one stock.
void TestRiseDownFigures::listsEqualClassification_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < market().size(); ++i)
        QTest::newRow(market()[i].row) << i;
}

// Calculates the whole market, then follows one stock through the lists of each group. The checks
// go both ways: the stock must be in the list its place names and absent from the others.
void TestRiseDownFigures::listsEqualClassification()
{
    QFETCH(int, index);
    NamedStockTypes types;
    const SnapshotList list = marketList(types);
    const RiseDownRun run = calcRiseDown(list, types, hs300, RiseDownLists::With);
    const MarketStock& s = market()[index];
    const std::string key = s.key;
    const auto dot = key.find('.');
    // find() takes the market before the code, the reverse of the key's order. The key without a
    // dot gets -1 directly, the value find() gives for a stock it does not have.
    const int row = dot == std::string::npos
        ? -1
        : run.table->find(QString::fromStdString(key.substr(dot + 1)), QString::fromStdString(key.substr(0, dot)));

    // A stock with a place in at least one group has a row in the table, and one that is out
    // everywhere has none. 600014.SH at 10 -> 12, beyond its limit of 11.00, must therefore not be
    // found.
    const bool counted = std::any_of(s.places.begin(), s.places.end(), [](int p) { return p != out; });
    QCOMPARE(row >= 0, counted);
    if (!counted)
        return;
    QCOMPARE(run.table->key(row), QString::fromLatin1(s.key));
    for (int group = 0; group < GroupCount; ++group) {
        const int place = s.places[group];
        const RiseDownFigures* figures = groupOf(run, group);
        // A group may be absent only if the stock was not expected in it; otherwise a lost group
        // would pass unseen.
        if (!figures) {
            QCOMPARE(place, out);
            continue;
        }
        const RiseDownStockLists& lists = *figures->stocks;
        for (int bar = 0; bar < BarCount; ++bar)
            QCOMPARE(holds(lists.bars[bar], row), place == bar);
        QCOMPARE(holds(lists.flat, row), place == flat);
        QCOMPARE(holds(lists.suspended, row), place == suspended);
        QCOMPARE(holds(lists.limitUp(), row), place == BarLimitUp);
        QCOMPARE(holds(lists.limitDown(), row), place == BarLimitDown);
        // The limit bars count as rise and fall: place 21 is a rise just as 11 is. The fall needs
        // its lower bound of 0, since the negative markers would also be at or below BarSmallFall.
        QCOMPARE(holds(lists.countRows(CountRise), row), place >= BarSmallRise);
        QCOMPARE(holds(lists.countRows(CountFall), row), place >= 0 && place <= BarSmallFall);
    }
}

// The small market has stocks for each of the six groups. Checking their number first matters,
// because the helper walks only the groups it is given and would pass on a run that lost some.
void TestRiseDownFigures::listsAgreeWithFigures()
{
    NamedStockTypes types;
    const RiseDownRun run = calcRiseDown(marketList(types), types, hs300, RiseDownLists::With);
    QCOMPARE(int(run.groups.size()), int(GroupCount));
    checkListsAgainstFigures(run);
}

void TestRiseDownFigures::stockTableRows()
{
    NamedStockTypes types;
    // The rows are expected in the order of this list. The suspended stock without prices still
    // takes row 2, so the size is 3.
    SnapshotList list = {stock("600000.SH", 10, 10.1), stock("300001.SZ", 20, 19), stock("600009.SH", M, M, 1)};
    list[0].second->name = "浦发银行";
    const RiseDownRun run = calcRiseDown(list, types, {}, RiseDownLists::With);
    const RiseDownStockTable& table = *run.table;
    QCOMPARE(table.size(), 3);
    QCOMPARE(table.code(0), QStringLiteral("600000"));
    QCOMPARE(table.market(0), QStringLiteral("SH"));
    QCOMPARE(table.key(1), QStringLiteral("300001.SZ"));
    QCOMPARE(table.name(0), QStringLiteral("浦发银行"));
    QCOMPARE(table.name(1), QString());
    QCOMPARE(table.lastPrice(0), 10.1);
    QCOMPARE(table.preClose(1), 20.0);
    QCOMPARE(table.changePercent(0), 1.0);  // the whole percent, not a hair below
    QCOMPARE(table.changePercent(1), -5.0);
    QCOMPARE(table.find(QStringLiteral("SZ"), QStringLiteral("300001")), 1);
    // The code alone does not identify a stock: 300001 is in the table, but under SZ.
    QCOMPARE(table.find(QStringLiteral("SH"), QStringLiteral("300001")), -1);
}

void TestRiseDownFigures::withoutListsSameFigures()
{
    NamedStockTypes types;
    // Both lists are built before the first pass, so `types` already holds the names of the small
    // market and of the real day when either is calculated.
    for (const SnapshotList& list : {marketList(types), loadMarketDay(types)}) {
        const RiseDownRun with = calcRiseDown(list, types, hs300, RiseDownLists::With);
        const RiseDownRun without = calcRiseDown(list, types, hs300, RiseDownLists::Without);
        QVERIFY(!without.table);
        for (const RiseDownFigures& figures : without.groups)
            QVERIFY(!figures.hasStocks());
        // One side has no lists here, so compareRuns() comes down to groups, bars and counts.
        compareRuns(without, with);
    }
}

void TestRiseDownFigures::cacheGivesTheSameFigures_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asksAgain"); // the second run calls the classifier
    QTest::newRow("same instruments") << "none" << false;
    QTest::newRow("a new risk warning (classifier revision)") << "riskWarning" << true;
    QTest::newRow("a new 沪深300 member") << "hs300" << true;
    // Puts each later instrument one position further on. A class kept by position without regard
    // to the instrument would then be given to the neighbouring stock.
    QTest::newRow("an instrument listed at the front") << "insert" << true;
    // Leaves the length of the list as it was, so a comparison of sizes alone would not notice the
    // change.
    QTest::newRow("another instrument at a position") << "replace" << true;
    QTest::newRow("cache cleared") << "clear" << true;
}

// Fills a cache with one run, changes one input, and calculates again with the same cache. Each
// cached run is compared with one that has no cache, so a class that outlived the change shows up
// as a difference.
void TestRiseDownFigures::cacheGivesTheSameFigures()
{
    QFETCH(QString, change);
    QFETCH(bool, asksAgain);
    NamedStockTypes types;
    SnapshotList list = marketList(types);
    QSet<QString> members = hs300;
    RiseDownClassCache cache;
    const RiseDownRun first = calcRiseDown(list, types, members, RiseDownLists::With, &cache);
    compareRuns(first, calcRiseDown(list, types, members, RiseDownLists::With));
    // One entry for each snapshot item, including those that end up in no group.
    QCOMPARE(cache.size(), list.size());

    // Each branch changes one thing the classification depends on; "none" matches no branch.
    // Position 2 in the replace case is 600004.SH, a main-board stock that gives way to a ChiNext
    // one with another limit.
    if (change == QLatin1String("riskWarning"))
        types.addRiskWarning("SH", "600004"); // +5 % is now its limit
    else if (change == QLatin1String("hs300"))
        members.insert(QStringLiteral("SH600004"));
    else if (change == QLatin1String("insert"))
        list.insert(list.begin(), stock("600200.SH", 10, 9.5));
    else if (change == QLatin1String("replace"))
        list[2] = stock("300200.SZ", 10, 11.5);
    else if (change == QLatin1String("clear"))
        cache.clear();

    // Read directly before the cached run, and compared before the next uncached one: runs without
    // a cache ask the classifier too and would blur the count.
    const int callsBefore = types.calls();
    const RiseDownRun cached = calcRiseDown(list, types, members, RiseDownLists::With, &cache);
    QCOMPARE(types.calls() > callsBefore, asksAgain);
    compareRuns(cached, calcRiseDown(list, types, members, RiseDownLists::With));
}

void TestRiseDownFigures::realDayLists()
{
    NamedStockTypes types;
    const SnapshotList day = loadMarketDay(types);
    // Fixes the input, so that a changed data file fails here and not at the bar counts below.
    QCOMPARE(int(day.size()), 5189);
    // Without members for 沪深300, so no stock of the day is placed in that group.
    const RiseDownRun run = calcRiseDown(day, types, {}, RiseDownLists::With);
    checkListsAgainstFigures(run);

    const RiseDownFigures* all = groupOf(run, GroupAllA);
    const RiseDownFigures* chiNext = groupOf(run, GroupChiNext);
    QVERIFY(all && chiNext);
    QCOMPARE(int(all->stocks->limitUp().size()), 110);
    QCOMPARE(int(chiNext->stocks->limitUp().size()), 6);
    const auto keys = [&](int bar) {
        QStringList k;
        for (int row : all->stocks->bars[bar])
            k << run.table->key(row);
        return k;
    };
    // These three bars hold the rises from above 0 up to 3 %, where stocks lie closest together.
    // Counts alone would not show two stocks trading places between bars, so some are looked up by
    // key as well.
    QCOMPARE(all->bars[11], 942);
    QCOMPARE(all->bars[12], 991);
    QCOMPARE(all->bars[13], 793);
    QVERIFY(keys(12).contains(QStringLiteral("600265.SH")));
    QVERIFY(keys(12).contains(QStringLiteral("601668.SH")));
    QVERIFY(keys(13).contains(QStringLiteral("600499.SH")));
    QVERIFY(keys(13).contains(QStringLiteral("300632.SZ")));

    // Both days' lists of all six groups, with their stock tables, stay under 1 MiB.
    std::size_t listBytes = 0;
    for (const RiseDownFigures& figures : run.groups)
        listBytes += figures.stocks->memoryBytes();
    // Added once, not per group, because the groups share it.
    const std::size_t tableBytes = run.table->memoryBytes();
    qInfo("one day: lists %zu bytes, stock table %zu bytes (%d rows)", listBytes, tableBytes, run.table->size());
    // Twice one day, so lists and table of a single day have to stay below 512 KiB together.
    QVERIFY(2 * (listBytes + tableBytes) < 1024 * 1024);
}

// Each row is one stock's day and what the board must say of it. For a close of 10.00 before, the
// main-board limits are 11.00 and 9.00, ChiNext's 12.00 and 8.00, and those of a risk warning
// 10.50 and 9.50.
void TestRiseDownFigures::limitBoardOfOneStock_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("named");
    QTest::addColumn<double>("preClose");
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    // M here means a quote without an opening price, which does not keep the stock off the board.
    QTest::addColumn<double>("open");
    QTest::addColumn<int>("suspended");
    // Where this is false the two flags after it are not looked at, as there is no board to read
    // them from.
    QTest::addColumn<bool>("boardKnown"); // the group has a board at all
    QTest::addColumn<bool>("broken");     // 炸板
    QTest::addColumn<bool>("opened");     // 跌停打开
    // The high of 11.00 reached the limit and the last price of 10.50 is below it: broken. The low
    // of 9.90 stayed above 9.00, so nothing opened on the other side.
    QTest::newRow("broken limit-up") << "600000.SH" << plain << 10.0 << 10.5 << 11.0 << 9.9 << M << 0 << true << true << false;
    QTest::newRow("limit-up held") << "600000.SH" << plain << 10.0 << 11.0 << 11.0 << 10.2 << M << 0 << true << false << false;
    QTest::newRow("high a cent short of the limit") << "600000.SH" << plain << 10.0 << 10.5 << 10.99 << 9.9 << M << 0 << true << false << false;
    QTest::newRow("limit-down opened") << "000001.SZ" << plain << 10.0 << 9.5 << 10.1 << 9.0 << M << 0 << true << false << true;
    QTest::newRow("limit-down held") << "000001.SZ" << plain << 10.0 << 9.0 << 9.3 << 9.0 << M << 0 << true << false << false;
    // Each side is judged on its own: the high touched 11.00 and the close left it, while the low
    // touched 9.00 and the close is still there.
    QTest::newRow("from limit-up to limit-down") << "600000.SH" << plain << 10.0 << 9.0 << 11.0 << 9.0 << M << 0 << true << true << false;
    QTest::newRow("from limit-down to limit-up") << "600000.SH" << plain << 10.0 << 11.0 << 11.0 << 9.0 << M << 0 << true << false << true;
    QTest::newRow("flat after both limits") << "600000.SH" << plain << 10.0 << 10.0 << 11.0 << 9.0 << M << 0 << true << true << true;
    QTest::newRow("suspended at a limit's high") << "600000.SH" << plain << 10.0 << 10.0 << 11.0 << 9.0 << M << 1 << false << false << false;
    // The stock takes part, so the group has a board, but without a limit there is nothing to
    // touch and both counts stay 0.
    QTest::newRow("new listing without a limit") << "603284.SH" << newListing << 10.0 << 14.0 << 15.0 << 9.0 << M << 0 << true << false << false;
    QTest::newRow("risk warning: 5 % is its limit") << "600012.SH" << st << 10.0 << 10.2 << 10.5 << 9.5 << M << 0 << true << true << true;
    QTest::newRow("ChiNext: +10 % is no limit") << "300001.SZ" << plain << 10.0 << 10.5 << 11.0 << 9.0 << M << 0 << true << false << false;
    QTest::newRow("ChiNext: +20 % touched") << "300001.SZ" << plain << 10.0 << 11.0 << 12.0 << 8.0 << M << 0 << true << true << true;
    // 3.35 x 1.1 = 3.685, half up to the cent: 3.69; 3.35 x 0.9 = 3.015: 3.02.
    QTest::newRow("cent rounding: 3.69 is the limit-up of 3.35") << "600000.SH" << plain << 3.35 << 3.5 << 3.69 << 3.4 << M << 0 << true << true << false;
    QTest::newRow("cent rounding: 3.68 is not") << "600000.SH" << plain << 3.35 << 3.5 << 3.68 << 3.4 << M << 0 << true << false << false;
    QTest::newRow("cent rounding: 3.02 is the limit-down of 3.35") << "600000.SH" << plain << 3.35 << 3.1 << 3.3 << 3.02 << M << 0 << true << false << true;
    QTest::newRow("no high in the quote") << "600000.SH" << plain << 10.0 << 10.5 << M << 9.9 << M << 0 << false << false << false;
    QTest::newRow("a high of 0 (no trade in the feed)") << "600000.SH" << plain << 10.0 << 10.5 << 0.0 << 0.0 << M << 0 << false << false << false;
    // Range rules: a day that cannot be is no day; the stock takes no part in the board.
    QTest::newRow("low above high (columns swapped)") << "600000.SH" << plain << 10.0 << 10.5 << 9.9 << 11.0 << M << 0 << false << false << false;
    QTest::newRow("high and low in fen (x 100)") << "600000.SH" << plain << 10.0 << 10.5 << 1100.0 << 990.0 << M << 0 << false << false << false;
    QTest::newRow("a low of 0") << "600000.SH" << plain << 10.0 << 10.5 << 11.0 << 0.0 << M << 0 << false << false << false;
    // A finite number other than M, so a check for a missing value would let it through; it has to
    // fail as a low above the high.
    QTest::newRow("a low of 1e308") << "600000.SH" << plain << 10.0 << 10.5 << 11.0 << 1e308 << M << 0 << false << false << false;
    QTest::newRow("last above the high") << "600000.SH" << plain << 10.0 << 10.5 << 10.4 << 9.9 << M << 0 << false << false << false;
    QTest::newRow("last below the low") << "000001.SZ" << plain << 10.0 << 9.5 << 10.1 << 9.6 << M << 0 << false << false << false;
    QTest::newRow("open above the high") << "600000.SH" << plain << 10.0 << 10.5 << 11.0 << 9.9 << 11.2 << 0 << false << false << false;
    QTest::newRow("open inside the range") << "600000.SH" << plain << 10.0 << 10.5 << 11.0 << 9.9 << 10.1 << 0 << true << true << false;
    QTest::newRow("high two cents beyond the limit-up") << "600000.SH" << plain << 10.0 << 10.5 << 11.02 << 9.9 << M << 0 << false << false << false;
    // One cent over 11.00 is accepted and counts as touching the limit, while 11.02 in the row
    // before takes the stock off the board.
    QTest::newRow("high a cent beyond the limit-up (rounding)") << "600000.SH" << plain << 10.0 << 10.5 << 11.01 << 9.9 << M << 0 << true << true << false;
    QTest::newRow("low two cents below the limit-down") << "000001.SZ" << plain << 10.0 << 9.5 << 10.1 << 8.98 << M << 0 << false << false << false;
    QTest::newRow("ST: a 10 % high is beyond its limit") << "600012.SH" << st << 10.0 << 10.2 << 11.0 << 9.5 << M << 0 << false << false << false;
    QTest::newRow("new listing: no limit to be beyond") << "603284.SH" << newListing << 10.0 << 14.0 << 30.0 << 9.0 << M << 0 << true << false << false;
    // The float 10.6f reads as about 10.60000038 and 9.9f as about 9.89999962. Such prices must
    // still count as a possible day, and 10.60 is short of 11.00, so nothing is broken.
    QTest::newRow("a float's high (the stored 10.6f)") << "600000.SH" << plain << 10.0 << 10.6 << double(10.6f) << double(9.9f) << double(10.0f) << 0 << true << false << false;
}

void TestRiseDownFigures::limitBoardOfOneStock()
{
    QFETCH(QString, key);
    QFETCH(int, named);
    QFETCH(double, preClose);
    QFETCH(double, last);
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(double, open);
    QFETCH(int, suspended);
    QFETCH(bool, boardKnown);
    QFETCH(bool, broken);
    QFETCH(bool, opened);
    NamedStockTypes types;
    const std::string k = key.toStdString();
    const auto dot = k.find('.');
    if (named == st)
        types.addRiskWarning(k.substr(dot + 1), k.substr(0, dot));
    if (named == newListing)
        types.addNoPriceLimit(k.substr(dot + 1), k.substr(0, dot));
    // With a single stock its row is 0 and each count is 0 or 1, which is why the flags can be
    // compared as integers and the lists with {0}.
    SnapshotList list = {stock(k, preClose, last, suspended)};
    list[0].second->high = high;
    list[0].second->low = low;
    list[0].second->open = open;
    for (RiseDownLists lists : {RiseDownLists::Without, RiseDownLists::With}) {
        const RiseDownRun run = calcRiseDown(list, types, {}, lists);
        // The group exists even where the stock takes no part in the board, as with a suspended
        // one; only the board is missing.
        const RiseDownFigures* all = groupOf(run, GroupAllA);
        QVERIFY(all);
        QCOMPARE(bool(all->limitBoard), boardKnown);
        // The board is an optional and must not be dereferenced when empty.
        if (!boardKnown)
            continue;
        QCOMPARE(all->limitBoard->brokenLimitUp, int(broken));
        QCOMPARE(all->limitBoard->openedLimitDown, int(opened));
        if (lists == RiseDownLists::With) {
            QCOMPARE(all->stocks->brokenLimitUp, broken ? RiseDownStockLists::Rows{0} : RiseDownStockLists::Rows{});
            QCOMPARE(all->stocks->openedLimitDown, opened ? RiseDownStockLists::Rows{0} : RiseDownStockLists::Rows{});
        }
    }
    // Without the board the run tells nothing of it.
    QVERIFY(!groupOf(calcRiseDown(list, types, {}, RiseDownLists::With, nullptr, RiseDownBoard::Without), GroupAllA)->limitBoard);
}

void TestRiseDownFigures::limitBoardPerGroupInOneRun()
{
    // The small market with a day behind each price: every stock's high the
    // larger of close and previous close, its low the smaller; three of them
    // touched a limit in between.
    NamedStockTypes types;
    SnapshotList list = marketList(types);
    // These days alone give no broken or opened limit: a stock that closes at a limit still holds
    // it, and the others never reached one. The counts below therefore come from the three touches
    // alone.
    for (auto& item : list) {
        const QuoterAllData& q = *item.second;
        item.second->high = std::max(q.lastPrice, q.preClose);
        item.second->low = std::min(q.lastPrice, q.preClose);
    }
    const auto touch = [&list](const std::string& key, double high, double low) {
        for (auto& item : list) {
            if (item.first == key) {
                item.second->high = high;
                item.second->low = low;
            }
        }
    };
    touch("600004.SH", 11.0, 10.0);    // main +5 %, touched limit-up: 炸板 in groups 0, 1
    touch("300002.SZ", 12.0, 8.0);     // ChiNext +15 %, both limits: groups 0, 2, 4
    touch("600519.SH", 11.0, 9.0);     // 沪深300 +3.75 %, both: groups 0, 1, 5
    const RiseDownRun run = calcRiseDown(list, types, hs300, RiseDownLists::With);
    checkListsAgainstFigures(run);
    // Broken limit-ups, then opened limit-downs, for groups 0 to 5. Group 0 has all three stocks
    // broken but two opened, as 600004.SH never fell below 10.00. Group 3 expects a board with
    // zeros, not a missing one.
    const QVector<RiseDownLimitBoard> expected = {{3, 2}, {2, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 1}};
    for (int group = 0; group < GroupCount; ++group) {
        const RiseDownFigures* figures = groupOf(run, group);
        QVERIFY(figures && figures->limitBoard);
        QCOMPARE(figures->limitBoard->brokenLimitUp, expected[group].brokenLimitUp);
        QCOMPARE(figures->limitBoard->openedLimitDown, expected[group].openedLimitDown);
        // checkListsAgainstFigures() leaves these two lists out, so their lengths are compared
        // here.
        QCOMPARE(int(figures->stocks->brokenLimitUp.size()), expected[group].brokenLimitUp);
        QCOMPARE(int(figures->stocks->openedLimitDown.size()), expected[group].openedLimitDown);
    }
    // The bars and counts are those of a run without the board.
    compareRuns(run, calcRiseDown(list, types, hs300, RiseDownLists::With, nullptr, RiseDownBoard::Without));
}

void TestRiseDownFigures::sealRate_data()
{
    QTest::addColumn<int>("limitUp");
    QTest::addColumn<int>("broken");
    QTest::addColumn<double>("rate"); // -1: none
    // 110 held and 51 broken make 161 stocks that reached the limit, about 68.3 % of them held.
    QTest::newRow("the real day") << 110 << 51 << 100.0 * 110 / 161;
    QTest::newRow("all held") << 5 << 0 << 100.0;
    QTest::newRow("all broken") << 0 << 4 << 0.0;
    QTest::newRow("no stock reached the limit") << 0 << 0 << -1.0;
}

void TestRiseDownFigures::sealRate()
{
    QFETCH(int, limitUp);
    QFETCH(int, broken);
    QFETCH(double, rate);
    const std::optional<double> got = riseDownSealRate(limitUp, broken);
    // A rate of 0 is still a rate: four broken and none held gives 0.0, while no stock at the
    // limit gives no value.
    QCOMPARE(bool(got), rate >= 0);
    if (got)
        QCOMPARE(*got, rate);
    RiseDownFigures figures;
    // Set before the board, so the missing rate in the next check is due to the absent board and
    // not to an empty count.
    figures.counts[CountLimitUp] = limitUp;
    QVERIFY(!figures.sealRate()); // no board, no rate
    figures.limitBoard = RiseDownLimitBoard{broken, 0};
    QCOMPARE(figures.sealRate(), got);
}

void TestRiseDownFigures::stockTableKeepsTheDay()
{
    NamedStockTypes types;
    SnapshotList list = {stock("600000.SH", 10, 10.5), stock("600001.SH", 10, 9.5)};
    list[0].second->open = 10.1;
    list[0].second->high = 10.8;
    list[0].second->low = 9.95;
    list[0].second->volume = 123456789;
    list[0].second->amount = 1.3e9;
    const RiseDownRun run = calcRiseDown(list, types, {}, RiseDownLists::With);
    const RiseDownStockTable& table = *run.table;
    // Compared as floats, because a double does not survive float precision: 10.1 becomes about
    // 10.10000038 and the volume 123456789 becomes 123456792.
    QCOMPARE(float(table.open(0)), 10.1f);
    QCOMPARE(float(table.high(0)), 10.8f);
    QCOMPARE(float(table.low(0)), 9.95f);
    QCOMPARE(float(table.volume(0)), 123456789.0f);
    QCOMPARE(float(table.amount(0)), 1.3e9f);
    QCOMPARE(table.changeAmount(0), 0.5);
    QCOMPARE(table.changeAmount(1), -0.5);
    // A row without them reads them as missing; the table knows which any row has.
    QCOMPARE(table.open(1), M);
    QCOMPARE(table.amount(1), M);
    // The mask joins the fields of all rows: the second stock has none of the five, yet the first
    // is enough to set them.
    QCOMPARE(table.fields(), unsigned(RiseDownStockTable::FieldOpen | RiseDownStockTable::FieldHigh | RiseDownStockTable::FieldLow
                                      | RiseDownStockTable::FieldVolume | RiseDownStockTable::FieldAmount));
    const RiseDownRun bare = calcRiseDown({stock("600000.SH", 10, 10.5)}, types, {}, RiseDownLists::With);
    QCOMPARE(bare.table->fields(), 0u);
}

QTEST_MAIN(TestRiseDownFigures)
#include "tst_risedownfigures.moc"
