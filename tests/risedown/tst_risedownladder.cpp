// SPDX-License-Identifier: MIT
// The limit-up ladder and yesterday's limit-ups today: streaks from the
// closes of the days before, each figure per group, and their absence
// where the days before are missing.
#include "RiseDownFixture.h"

#include "risedown/RiseDownPreviousDays.h"
#include "risedown/RiseDownStatistics.h"

#include <QtTest>

#include <cmath>

using namespace QV;
using namespace QV::RiseDown;

namespace {
using QuoteMap = UF::CMarketDataSource::QuoteMap;

// One stock's closes on the days before today, earliest first: a price, "-"
// for no row, "s" for suspended (the close of the day before).
struct History
{
    std::string key; // "600000.SH"
    // Aligned at the end: the last entry is yesterday, whatever the length, so stocks with shorter
    // histories can stand beside longer ones.
    QStringList closes;
};

// Both helpers expect a key with a dot. Without one find() gives npos, and each would return the
// whole key.
std::string codeOf(const std::string& key)
{
    return key.substr(0, key.find('.'));
}
std::string marketOf(const std::string& key)
{
    return key.substr(key.find('.') + 1);
}

// The days before today as the market-data source answers them, one answer a market and day.
RiseDownPreviousDays previousDaysOf(const std::vector<History>& stocks, int days)
{
    // Room for the full number of days, even if fewer are answered; a test leaves days out by
    // passing a smaller `days`.
    RiseDownPreviousDays previous(RiseDown::ladderPreviousDays);
    for (int age = 1; age <= days; ++age) {
        // Both markets are entered up front, so each gets an answer for the day even if it has no
        // rows. Another market, such as BJ, is added when a stock needs it.
        std::map<std::string, QuoteMap> answers{{"SH", {}}, {"SZ", {}}};
        for (const History& h : stocks) {
            // Age 1 is yesterday. With four closes, age 1 reads index 3 and age 4 index 0; age 5
            // gives -1 and the stock has no row that day.
            const int index = h.closes.size() - age;
            if (index < 0 || h.closes[index] == QLatin1String("-"))
                continue;
            // A suspended day is sent as a row with the flag set and a price of 0, whereas "-"
            // sends no row at all. Either one has to end a streak.
            const bool suspended = h.closes[index] == QLatin1String("s");
            const double close = suspended ? 0 : h.closes[index].toDouble();
            // The previous close is sent as 0, so a streak can come only from comparing the closes
            // of successive days.
            answers[marketOf(h.key)][codeOf(h.key)].push_back(FakeMarketDataSource::quote(0, close, suspended ? 1 : 0));
        }
        for (const auto& answer : answers)
            previous.add(age, answer.first, answer.second);
    }
    return previous;
}

// Closes at the limit-up price day after day from `start`, `days` of them after it.
QStringList limitUpChain(double start, int days, int limit)
{
    // The start is an entry too, so the result has days + 1 closes.
    QStringList closes{QString::number(start, 'f', 2)};
    // Counts in whole cents, since each limit price is worked out from the rounded one before it.
    // From 10.00 on the main board: 11.00, 12.10, 13.31, then 14.64 from 14.641, then 16.10 from
    // 16.104.
    qint64 cents = std::llround(start * 100);
    for (int i = 0; i < days; ++i) {
        cents = RiseDownStreaks::limitUpCents(cents, limit);
        closes.append(QString::number(cents / 100.0, 'f', 2));
    }
    return closes;
}

// Takes the last price after open, high and low, while the fixture's quote() wants it right after
// the previous close. Mixing up the two orders compiles without complaint.
std::shared_ptr<QuoterAllData> dayQuote(double preClose, double open, double high, double low, double last, int suspended = 0)
{
    std::shared_ptr<QuoterAllData> quote = FakeMarketDataSource::quote(preClose, last, suspended);
    quote->open = open;
    quote->high = high;
    quote->low = low;
    return quote;
}

// The result points into `run`, so keep the run in a variable as long as the figures are in use.
const RiseDownFigures* groupOf(const RiseDownRun& run, int group)
{
    for (const RiseDownFigures& figures : run.groups) {
        if (figures.group == group)
            return &figures;
    }
    return nullptr;
}

// A flat stock, so that group 0 exists whatever the case.
const char* const anchorKey = "600999.SH";
} // namespace

// The tests follow one path: closes become previous days, these give streaks, and a run takes the
// streaks as a raw pointer. The shared pointer from streaks() therefore has to stay in scope
// during calcRiseDown().
class TestRiseDownLadder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void streakOfOneStock_data();
    void streakOfOneStock();
    void topHeightReadsFifteenPlus();
    void groupFigures();
    void absentWithoutTheDaysBefore_data();
    void absentWithoutTheDaysBefore();
    void previousDaysFitTheMemoryBudget();
    void widgetAsksOnceADayAndAddsTheLadder();
};

void TestRiseDownLadder::streakOfOneStock_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("closes"); // the days before, earliest first
    QTest::addColumn<double>("last");    // today, against the last close
    QTest::addColumn<QString>("named");  // "ST": risk warning today, "N": new listing without a limit
    QTest::addColumn<int>("height");     // today's streak, 0: not on the ladder
    QTest::addColumn<int>("yesterday");  // streak through yesterday

    QTest::newRow("first board") << "600000.SH" << "10.00 10.00" << 11.0 << "" << 1 << 0;
    QTest::newRow("two boards") << "600000.SH" << "10.00 11.00" << 12.1 << "" << 2 << 1;
    QTest::newRow("four boards") << "600000.SH" << "10.00 11.00 12.10 13.31" << 14.64 << "" << 4 << 3;
    // 10.04 x 1.1 = 11.044 gives 11.04, and 11.04 x 1.1 = 12.144 gives 12.14. Measured in percent
    // both days stay just under 10, so a streak has to go by the limit price.
    QTest::newRow("limit price rounded down") << "600000.SH" << "10.04 11.04" << 12.14 << "" << 2 << 1;
    QTest::newRow("streak broken, not today") << "600000.SH" << "10.00 11.00 12.10" << 12.5 << "" << 0 << 2;
    // 11.00 has no close before it and cannot be judged. 12.10 is then the first board and 13.31
    // today the second.
    QTest::newRow("earliest day starts none") << "600000.SH" << "11.00 12.10" << 13.31 << "" << 2 << 1;
    QTest::newRow("missing row ends the streak") << "600000.SH" << "10.00 11.00 - 13.31" << 14.64 << "" << 1 << 0;
    QTest::newRow("no row yesterday") << "600000.SH" << "10.00 11.00 -" << 13.31 << "" << 1 << 0;
    // From 11.00 to 12.10 is exactly a limit-up, but the suspended day lies between them. The
    // streak must not bridge it, so today's board is the first.
    QTest::newRow("suspended day ends the streak") << "600000.SH" << "10.00 11.00 s 12.10" << 13.31 << "" << 1 << 0;
    QTest::newRow("20 % board") << "300001.SZ" << "10.00 12.00" << 14.4 << "" << 2 << 1;
    QTest::newRow("20 % board at +10 % yesterday") << "300001.SZ" << "10.00 11.00" << 13.2 << "" << 1 << 0;
    // Today's risk warning applies to the days before as well: 10.50 is 5 % over 10.00, and 10.50
    // x 1.05 = 11.025 rounds half up to 11.03. The next row has the same closes without the
    // warning, and there yesterday counts for nothing.
    QTest::newRow("risk warning: 5 % before too") << "600000.SH" << "10.00 10.50" << 11.03 << "ST" << 2 << 1;
    QTest::newRow("main board at +5 % yesterday") << "600000.SH" << "10.00 10.50" << 11.55 << "" << 1 << 0;
    QTest::newRow("new listing without a limit") << "600000.SH" << "10.00 11.00" << 13.2 << "N" << 0 << 0;
    // 14.40 lies above the 11.00 that a limit would allow, so it is no board; 15.84 today is 10 %
    // over it and starts a new streak.
    QTest::newRow("above the limit: no limit that day") << "603284.SH" << "10.00 14.40" << 15.84 << "" << 1 << 0;
    QTest::newRow("Beijing code") << "830001.BJ" << "10.00 13.00" << 16.9 << "" << 0 << 0;
}

void TestRiseDownLadder::streakOfOneStock()
{
    QFETCH(QString, key);
    QFETCH(QString, closes);
    QFETCH(double, last);
    QFETCH(QString, named);
    QFETCH(int, height);
    QFETCH(int, yesterday);

    NamedStockTypes types;
    const std::string k = key.toStdString();
    if (named == QLatin1String("ST"))
        types.addRiskWarning(marketOf(k), codeOf(k));
    if (named == QLatin1String("N"))
        types.addNoPriceLimit(marketOf(k), codeOf(k));
    const QStringList days = closes.split(QLatin1Char(' '));
    const std::vector<History> history{{k, days}, {anchorKey, {"10.00", "10.00"}}};
    // Answers as many days as the tested stock has entries, a missing one included. The anchor has
    // closes for the last two days, which is enough to be flat.
    const RiseDownPreviousDays previous = previousDaysOf(history, days.size());
    const std::shared_ptr<const RiseDownStreaks> streaks = previous.streaks();
    QVERIFY(streaks);

    // With no row yesterday there is no close to start from, so one is worked back from today:
    // 13.31 / 1.1 = 12.10, which makes today a limit-up.
    const double preClose = days.last() == QLatin1String("-") ? last / 1.1 : days.last().toDouble();
    const SnapshotList list{{k, FakeMarketDataSource::quote(preClose, last)}, stock(anchorKey, 10, 10)};
    const RiseDownRun run = calcRiseDown(list, types, {}, RiseDownLists::With, nullptr, RiseDownBoard::With, streaks.get());
    const RiseDownFigures* all = groupOf(run, GroupAllA);
    QVERIFY(all && all->ladder && all->previousLimitUp);
    const RiseDownLadder& ladder = *all->ladder;
    QCOMPARE(ladder.highest(), height);
    // Exactly one height may be filled, and none when the stock is not on the ladder. Height 0 is
    // no step of the ladder, so the loop starts at 1.
    for (int h = 1; h <= ladderTopHeight; ++h)
        QCOMPARE(ladder.heights[h], h == height ? 1 : 0);
    // Yesterday's streak shows as the one candidate of its promotion height.
    int candidates = 0;
    for (const RiseDownPromotion& promotion : ladder.promotion)
        candidates += promotion.candidates;
    QCOMPARE(candidates, yesterday > 0 ? 1 : 0);
    if (yesterday > 0) {
        // Streaks share promotion classes from some height on, so the class is looked up and not
        // indexed by the streak itself. The stock is promoted if it is on the ladder again today.
        const RiseDownPromotion& promotion = ladder.promotion[promotionHeightOf(yesterday)];
        QCOMPARE(promotion.candidates, 1);
        QCOMPARE(promotion.promoted, height > 0 ? 1 : 0);
    }
    QCOMPARE(all->previousLimitUp->count, yesterday > 0 ? 1 : 0);
    QVERIFY(all->hasStocks());
    // For height 0 this looks at the list of first boards instead, which must then be empty.
    QCOMPARE(int(all->stocks->ladder[std::max(1, height)].size()), height > 0 ? 1 : 0);
}

void TestRiseDownLadder::topHeightReadsFifteenPlus()
{
    // Fifteen days, each after the first at the limit-up price: the earliest
    // starts none, so yesterday's streak is 14 and today's 15 reads "15+".
    NamedStockTypes types;
    // One less than the number of days, because limitUpChain() adds the starting close itself.
    const QStringList days = limitUpChain(1.00, RiseDown::ladderPreviousDays - 1, limitMainBoard);
    QCOMPARE(days.size(), RiseDown::ladderPreviousDays);
    const RiseDownPreviousDays previous = previousDaysOf({{"600000.SH", days}}, days.size());
    const std::shared_ptr<const RiseDownStreaks> streaks = previous.streaks();
    QVERIFY(streaks);
    const double preClose = days.last().toDouble();
    // The close times 100 may land a hair beside the whole cent, so it is rounded, not cut off,
    // before the limit is taken.
    const double last = RiseDownStreaks::limitUpCents(std::llround(preClose * 100), limitMainBoard) / 100.0;
    const RiseDownRun run = calcRiseDown({{"600000.SH", FakeMarketDataSource::quote(preClose, last)}}, types, {},
                                         RiseDownLists::With, nullptr, RiseDownBoard::With, streaks.get());
    const RiseDownFigures* all = groupOf(run, GroupAllA);
    QVERIFY(all && all->ladder);
    QCOMPARE(all->ladder->highest(), ladderTopHeight);
    QCOMPARE(all->ladder->heights[ladderTopHeight], 1);
    QCOMPARE(ladderHeightText(all->ladder->highest()), QStringLiteral("15+"));
    QCOMPARE(ladderHeightText(3), QStringLiteral("3"));
    QCOMPARE(all->ladder->promotion[PromotionHigh].candidates, 1);
    QCOMPARE(all->ladder->promotion[PromotionHigh].promoted, 1);
}

void TestRiseDownLadder::groupFigures()
{
    NamedStockTypes types;
    // Yesterday's limit-ups: two first boards, two 2-board, one 3-board, one 5-board (高位).
    const std::vector<History> history{
        {"600001.SH", {"10.00", "10.00", "10.00", "11.00"}}, // first board yesterday, sealed again (一字)
        {"600002.SH", {"10.00", "10.00", "10.00", "11.00"}}, // first board yesterday, -6 % today
        {"600003.SH", {"10.00", "10.00", "11.00", "12.10"}}, // 2 boards, suspended today
        {"300004.SZ", {"10.00", "10.00", "12.00", "14.40"}}, // 2 boards on the 20 % board, +3 % today
        {"600005.SH", {"10.00", "11.00", "12.10", "13.31"}}, // 3 boards, sealed again
        {"600006.SH", limitUpChain(10.00, 5, limitMainBoard)}, // 5 boards, flat today
        {"600007.SH", {"10.00", "10.00", "10.00", "10.00"}}, // first board today
    };
    // Six days, the length of the longest history; the stocks with four closes have no rows on the
    // two earliest days.
    const RiseDownPreviousDays previous = previousDaysOf(history, 6);
    const std::shared_ptr<const RiseDownStreaks> streaks = previous.streaks();
    QVERIFY(streaks);
    // The close of 600006.SH, 16.10 after five limit-ups. It is taken by position, so keep that
    // stock sixth in the history.
    const double top = history[5].closes.last().toDouble();
    const SnapshotList list{
        {"600001.SH", dayQuote(11.00, 12.10, 12.10, 12.10, 12.10)},
        {"600002.SH", dayQuote(11.00, 11.00, 11.20, 10.30, 10.34)},
        {"600003.SH", dayQuote(12.10, 0, 0, 0, 12.10, 1)},
        {"300004.SZ", dayQuote(14.40, 14.40, 15.00, 14.40, 14.832)},
        {"600005.SH", dayQuote(13.31, 13.50, 14.64, 13.40, 14.64)},
        {"600006.SH", dayQuote(top, top, top, top, top)},
        {"600007.SH", dayQuote(10.00, 10.50, 11.00, 10.40, 11.00)},
    };
    const RiseDownRun run = calcRiseDown(list, types, {}, RiseDownLists::With, nullptr, RiseDownBoard::With, streaks.get());

    const RiseDownFigures* all = groupOf(run, GroupAllA);
    QVERIFY(all && all->ladder && all->previousLimitUp);
    const RiseDownLadder& ladder = *all->ladder;
    QCOMPARE(ladder.heights[1], 1);
    QCOMPARE(ladder.heights[2], 1);
    QCOMPARE(ladder.heights[4], 1);
    QCOMPARE(ladder.highest(), 4);
    QCOMPARE(ladder.first(), 1);
    QCOMPARE(ladder.consecutive(), 2);
    // Only 600001.SH counts: open, high, low and last are all 12.10, its limit. 600006.SH also
    // traded at a single price all day, but a flat one.
    QCOMPARE(ladder.oneWord, 1);
    QCOMPARE(ladder.promotion[PromotionFirst], (RiseDownPromotion{2, 1}));
    // The suspended 600003.SH remains a candidate although it could not be promoted, hence two
    // candidates here.
    QCOMPARE(ladder.promotion[PromotionSecond], (RiseDownPromotion{2, 0}));
    QCOMPARE(ladder.promotion[PromotionThird], (RiseDownPromotion{1, 1}));
    QCOMPARE(ladder.promotion[PromotionHigh], (RiseDownPromotion{1, 0}));
    QCOMPARE(*ladder.promotion[PromotionFirst].rate(), 50.0);

    // The suspended 2-board stock takes no part in today's performance.
    const RiseDownPreviousLimitUp& previousLimitUp = *all->previousLimitUp;
    // Six stocks were at the limit yesterday and five traded today. Three of them rose; 600006.SH
    // is flat and counts as neither up nor down, and 600002.SH at -6 % is the one below -5.
    QCOMPARE(previousLimitUp.count, 5);
    QCOMPARE(previousLimitUp.up, 3);
    QCOMPARE(previousLimitUp.belowMinus5, 1);
    double changes = 0;
    for (const auto& item : list) {
        // Leaves out the suspended stock and the one that was not at its limit yesterday. The
        // others changed by about +10, -6, +3, +9.99 and 0 %, a mean near 3.4.
        if (item.first != "600003.SH" && item.first != "600007.SH")
            changes += (item.second->lastPrice - item.second->preClose) / item.second->preClose * 100;
    }
    QVERIFY(std::fabs(*previousLimitUp.meanChange() - changes / 5) < 1e-6);
    QCOMPARE(*previousLimitUp.upShare(), 60.0);

    // The lists name the same stocks, by row of the table.
    const auto keysOf = [all](const RiseDownStockLists::Rows& rows) {
        QStringList keys;
        for (int row : rows)
            keys.append(all->table->key(row));
        return keys;
    };
    QCOMPARE(keysOf(all->stocks->ladder[1]), QStringList{"600007.SH"});
    QCOMPARE(keysOf(all->stocks->ladder[2]), QStringList{"600001.SH"});
    QCOMPARE(keysOf(all->stocks->ladder[4]), QStringList{"600005.SH"});
    QCOMPARE(keysOf(all->stocks->previousLimitUp),
             (QStringList{"600001.SH", "600002.SH", "300004.SZ", "600005.SH", "600006.SH"}));

    // Group 创业板 holds only its own stock.
    const RiseDownFigures* chiNext = groupOf(run, GroupChiNext);
    QVERIFY(chiNext && chiNext->ladder && chiNext->previousLimitUp);
    // +3 % is far from the 20 % limit, so the group has a ladder with nobody on it, and its one
    // candidate was not promoted.
    QCOMPARE(chiNext->ladder->highest(), 0);
    QCOMPARE(chiNext->ladder->promotion[PromotionSecond], (RiseDownPromotion{1, 0}));
    QCOMPARE(chiNext->previousLimitUp->count, 1);
    // No candidates means no rate, which is different from a rate of 0.
    QVERIFY(!chiNext->ladder->promotion[PromotionFirst].rate());
}

void TestRiseDownLadder::absentWithoutTheDaysBefore_data()
{
    QTest::addColumn<int>("days");       // days answered, yesterday first
    QTest::addColumn<bool>("emptyDayTwo"); // the day before yesterday answered without rows
    QTest::newRow("no day before") << 0 << false;
    // One close cannot show a limit-up, as that takes the close of the day before it.
    QTest::newRow("only yesterday") << 1 << false;
    QTest::newRow("the day before yesterday empty") << 3 << true;
}

void TestRiseDownLadder::absentWithoutTheDaysBefore()
{
    QFETCH(int, days);
    QFETCH(bool, emptyDayTwo);
    NamedStockTypes types;
    RiseDownPreviousDays previous = previousDaysOf({{"600000.SH", {"10.00", "10.00", "11.00"}}}, days);
    // Answers the second day again, now without rows, which must count as a day that is missing.
    // Yesterday then has nothing to be compared with, although the third day has its close.
    if (emptyDayTwo)
        previous.add(2, "SH", QuoteMap());
    QVERIFY(!previous.streaks());

    // Without streaks the figures are absent, not zero.
    const RiseDownRun run = calcRiseDown({stock("600000.SH", 11, 12.1)}, types, {}, RiseDownLists::With);
    const RiseDownFigures* all = groupOf(run, GroupAllA);
    QVERIFY(all);
    QVERIFY(!all->ladder);
    QVERIFY(!all->previousLimitUp);
    QVERIFY(all->stocks->previousLimitUp.empty());
}

void TestRiseDownLadder::previousDaysFitTheMemoryBudget()
{
    // Fifteen days of both markets at 5,300 stocks: the closes stay within 1 MiB.
    constexpr int stocks = 5300;
    // Fifteen days of 5,300 stocks are 79,500 closes, which leaves about 13 bytes for each, keys
    // included.
    constexpr std::size_t budget = 1024 * 1024;
    RiseDownPreviousDays previous(RiseDown::ladderPreviousDays);
    for (int age = 1; age <= RiseDown::ladderPreviousDays; ++age) {
        QuoteMap sh, sz;
        for (int i = 0; i < stocks / 2; ++i) {
            sh[QStringLiteral("%1").arg(600000 + i).toStdString()].push_back(FakeMarketDataSource::quote(10, 10 + age * 0.01));
            // Padded to six digits, from 000001 to 002650, so the codes have the length of real
            // ones.
            sz[QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')).toStdString()].push_back(FakeMarketDataSource::quote(10, 10));
        }
        previous.add(age, "SH", sh);
        previous.add(age, "SZ", sz);
    }
    QVERIFY2(previous.memoryBytes() <= budget, qPrintable(QString::number(previous.memoryBytes())));
    // Shows that the days are really held and usable, so the budget is not met by dropping them.
    QVERIFY(previous.streaks());
}

void TestRiseDownLadder::widgetAsksOnceADayAndAddsTheLadder()
{
    // Declared before the widget and so destroyed after it: the widget works with these services
    // as long as it lives.
    RiseDownServices services;
    services.source.setWholeQuote({stock("600000.SH", 11, 12.1), stock("600001.SH", 10, 11)});
    CDrawRiseDownWidget widget(nullptr);
    // Requests 0 and 1 are not about the days before, so they are answered without rows to get
    // them out of the way. The requests for the days before start at index 2.
    services.source.answer(0, QuoteMap());
    services.source.answer(1, QuoteMap());
    widget.show();
    services.engine.runFor(30);
    // The figures arrive through the event loop, so this waits for them instead of checking once.
    QTRY_VERIFY(widget.hasFigures(false));
    // The first refresh of the day asks for the days before, both markets each.
    const int first = 2;
    QCOMPARE(services.source.requestCount(), first + 2 * RiseDown::ladderPreviousDays);
    QCOMPARE(services.source.dateCalls().count(QStringLiteral("getMarketPreviousTradeDate:SH:%1").arg(RiseDown::ladderPreviousDays)), 1);
    // The days before are asked for but not yet answered: the figures must already show, without a
    // ladder.
    QVERIFY(!widget.figures(false).groups.value(GroupAllA).ladder);

    // Yesterday 600000 sealed its first board; the day before it was at 10.
    for (int i = first; i < services.source.requestCount(); ++i) {
        // The requests come in pairs, one pair a day: indexes 2 and 3 are yesterday, 4 and 5 the
        // day before. The market is read from the request, so the order within a pair does not
        // matter.
        const int age = (i - first) / 2 + 1;
        const bool shanghai = services.source.request(i).meta.market == "SH";
        QuoteMap data;
        // The other answers stay empty. Two closes of 600000 are enough for a streak of one, and
        // 600001 has no history at all.
        if (shanghai && age <= 2)
            data["600000"].push_back(FakeMarketDataSource::quote(0, age == 1 ? 11 : 10));
        services.source.answer(i, data);
    }
    QVERIFY(widget.ladderStreaks());
    services.engine.runFor(30);
    QTRY_VERIFY(widget.figures(false).groups.value(GroupAllA).ladder.has_value());
    const RiseDownFigures figures = widget.figures(false).groups.value(GroupAllA);
    // 600000 goes from 11 to 12.10, its second board, and 600001 from 10 to 11, its first. Only
    // 600000 was at the limit yesterday.
    QCOMPARE(figures.ladder->heights[2], 1);
    QCOMPARE(figures.ladder->heights[1], 1);
    QCOMPARE(figures.previousLimitUp->count, 1);

    // Later refreshes of the same day ask nothing more: hidden and shown, it refreshes at once.
    const int asked = services.source.requestCount();
    const int refreshes = services.source.wholeQuoteCalls();
    widget.hide();
    widget.show();
    services.engine.runFor(30);
    // Proves that a refresh took place; without it the unchanged number of requests would say
    // nothing.
    QVERIFY(services.source.wholeQuoteCalls() > refreshes);
    QCOMPARE(services.source.requestCount(), asked);
}

QTEST_MAIN(TestRiseDownLadder)
#include "tst_risedownladder.moc"
