// SPDX-License-Identifier: MIT
// The host services of the simulated host, each against the seeded market.
#include "SimExchangeDriver.h"
#include "SimHost.h"
#include "SimInstrumentDirectory.h"
#include "SimClosingHistory.h"
#include "SimMarket.h"
#include "SimMarketDataSource.h"
#include "SimSectorService.h"
#include "SimStockTypeCenter.h"
#include "SimTradingClock.h"

#include "CExchangeClient.h"
#include "CFormulaManager.h"
#include "CFormulaOperateManager.h"
#include "CMarketDataSource.h"
#include "CSingletonT.h"

#include "ExchangeTime.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {
const QDate tuesday(2026, 12, 22);
constexpr int seed = 99;

// Gives the position of the first stock that pick accepts, or -1. pick is a plain function
// pointer, so a lambda passed here cannot capture anything.
int firstStock(const SimUniverse& u, bool (*pick)(const SimInstrument&))
{
    for (int i = 0; i < int(u.stocks().size()); ++i) {
        if (pick(u.stocks()[i]))
            return i;
    }
    return -1;
}
} // namespace

// Lets a QVariant hold a std::string; the signal spy in the rollover test reads the new date
// through one.
Q_DECLARE_METATYPE(std::string)

class TestSimServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void directoryKnowsStocksAndIndexes_data();
    void directoryKnowsStocksAndIndexes();
    void sessionsOfTheTradingDay();
    void riskWarningFromNames();
    void noPriceLimitFromNames_data();
    void noPriceLimitFromNames();
    void hs300Sector();
    void wholeQuoteIsTheCurrentMinute();
    void previousDayArrivesOnAnotherThread();
    void loadedSnapshotsReplaceTheSimulation();
    void pastDaysAnsweredByDate_data();
    void pastDaysAnsweredByDate();
    void rolloverEmitsNewTradingDate();
    void hostInstallsAndRemovesItsServices();
};

void TestSimServices::directoryKnowsStocksAndIndexes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("plain");
    QTest::newRow("CSI 300") << "SH000300" << "SH" << "000300";
    QTest::newRow("Shanghai composite") << "SH000001" << "SH" << "000001";
    // The key begins with SH but the detail must say SZ, so the market cannot be taken from the
    // first two letters of the key.
    QTest::newRow("Shenzhen component, as the selector names it") << "SH399001" << "SZ" << "399001";
    QTest::newRow("ChiNext index") << "SH399006" << "SZ" << "399006";
    QTest::newRow("whole market") << "SHFFFFFF" << "SH" << "FFFFFF";
    QTest::newRow("unknown") << "SH999999" << "" << "";
    // A key with a market and no code must give no detail, just as an unknown one does.
    QTest::newRow("too short") << "SH" << "" << "";
}

void TestSimServices::directoryKnowsStocksAndIndexes()
{
    QFETCH(QString, code);
    QFETCH(QString, market);
    QFETCH(QString, plain);
    SimMarket m(seed, tuesday);
    SimInstrumentDirectory directory(m);
    const auto detail = directory.getInstrumentDetail(code);
    // An empty market in the data row stands for no detail expected, so the lookup must return
    // null exactly then.
    QCOMPARE(bool(detail), !market.isEmpty());
    if (detail) {
        QCOMPARE(QString::fromStdString(detail->market), market);
        QCOMPARE(QString::fromStdString(detail->code), plain);
    }
    // A stock is asked for in the same form as an index, market first and then code; any position
    // in the universe would do.
    const SimInstrument& s = m.universe().stocks()[10];
    const auto stock = directory.getInstrumentDetail(QString::fromStdString(s.market + s.code));
    QVERIFY(stock);
    QCOMPARE(stock->name, s.name);
}

void TestSimServices::sessionsOfTheTradingDay()
{
    SimMarket m(seed, tuesday);
    SimInstrumentDirectory directory(m);
    int day = directory.getLastTradingDay(QStringLiteral("SH"));
    // The day comes as seconds in an int, the clock works in milliseconds. Widening to qint64
    // before the multiplication matters: a current time in seconds, about 1.8 billion, times 1000
    // does not fit an int.
    QCOMPARE(qint64(day) * 1000, SimTradingClock::midnightMs(tuesday));
    // The window is a pair of milliseconds since the epoch. The checks convert it in the
    // exchange's time zone, so they hold wherever the test runs.
    const auto window = directory.getStartEndTime(nullptr, day);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(window.first, UF::ExchangeTime::timeZone()), UF::ExchangeTime::at(tuesday, QTime(9, 30)));
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(window.second, UF::ExchangeTime::timeZone()), UF::ExchangeTime::at(tuesday, QTime(15, 0)));
    // The module asks for live bars: the window ends after the day's midnight.
    QVERIFY(window.second > qint64(day) * 1000);
}

void TestSimServices::riskWarningFromNames()
{
    SimMarket m(seed, tuesday);
    SimStockTypeCenter types(m.universe());
    const auto& stocks = m.universe().stocks();
    const int st = firstStock(m.universe(), [](const SimInstrument& s) { return s.riskWarning; });
    const int plain = firstStock(m.universe(), [](const SimInstrument& s) { return !s.riskWarning; });
    // firstStock() gives -1 when nothing matches, so this must come before the indexes are used.
    QVERIFY(st >= 0 && plain >= 0);
    QVERIFY(types.isTypedStock(StockTypeCenter::TypeRiskWarning, stocks[st].market, stocks[st].code));
    QVERIFY(!types.isTypedStock(StockTypeCenter::TypeRiskWarning, stocks[plain].market, stocks[plain].code));
    // The types are not exclusive: a risk-warning stock is still an A-share.
    QVERIFY(types.isTypedStock(StockTypeCenter::TypeAShare, stocks[st].market, stocks[st].code));
    // A loaded snapshot's names win.
    types.setNames({{stocks[plain].market + stocks[plain].code, "*ST" + stocks[plain].name}});
    // The universe's own name for this stock has no ST in it; the name set just before decides.
    QVERIFY(types.isTypedStock(StockTypeCenter::TypeRiskWarning, stocks[plain].market, stocks[plain].code));
    types.setNames({{"SH600999", "ST甲"}});
    QVERIFY(types.isTypedStock(StockTypeCenter::TypeRiskWarning, "SH", "600999"));
    // An index code that setNames() did not mention is no risk-warning stock.
    QVERIFY(!types.isTypedStock(StockTypeCenter::TypeRiskWarning, "SH", "000300"));
}

void TestSimServices::noPriceLimitFromNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("noLimit");
    QTest::addColumn<bool>("riskWarning");
    QTest::newRow("first day") << QStringLiteral("N华达") << true << false;
    QTest::newRow("following days") << QStringLiteral("C电科") << true << false;
    QTest::newRow("ordinary") << QStringLiteral("中国建筑") << false << false;
    // The noLimit and riskWarning columns are checked apart from each other; no row here expects
    // both.
    QTest::newRow("risk warning") << QStringLiteral("*ST华达") << false << true;
    // The letter counts at the start of the name, not further in.
    QTest::newRow("N inside the name") << QStringLiteral("华N达") << false << false;
    // An empty name has no first letter to look at and must fall under neither type.
    QTest::newRow("empty") << QString() << false << false;
}

void TestSimServices::noPriceLimitFromNames()
{
    QFETCH(QString, name);
    QFETCH(bool, noLimit);
    QFETCH(bool, riskWarning);
    SimMarket m(seed, tuesday);
    SimStockTypeCenter types(m.universe());
    const unsigned long long before = types.revision();
    // Two names go in at once. The second begins with N like a stock on its first day, but 510050
    // is no A-share code, so the last check expects no match.
    types.setNames({{"SH600999", name.toStdString()}, {"SH510050", "N基金"}});
    // Callers that keep answers see that the names changed.
    QVERIFY(types.revision() != before);
    QCOMPARE(types.isTypedStock(StockTypeCenter::TypeNoPriceLimit, "SH", "600999"), noLimit);
    QCOMPARE(types.isTypedStock(StockTypeCenter::TypeRiskWarning, "SH", "600999"), riskWarning);
    // Only A-shares are of either type.
    QVERIFY(!types.isTypedStock(StockTypeCenter::TypeNoPriceLimit, "SH", "510050"));
}

void TestSimServices::hs300Sector()
{
    SimMarket m(seed, tuesday);
    SimSectorService sectors(m.universe());
    QList<std::shared_ptr<CInstrumentDetail>> members;
    sectors.getSectorStockList(QStringLiteral("沪深300"), members);
    QCOMPARE(members.size(), 300);
    // The order matters as well as the number: the sector list starts with the stock that hs300()
    // puts first.
    const SimInstrument& largest = m.universe().stocks()[m.universe().hs300().front()];
    QCOMPARE(members.first()->market + members.first()->code, largest.market + largest.code);
    // The list still holds the 300 members from the call before, so this also shows that an
    // unknown sector empties it.
    sectors.getSectorStockList(QStringLiteral("中证500"), members);
    QVERIFY(members.isEmpty());
}

void TestSimServices::wholeQuoteIsTheCurrentMinute()
{
    SimMarket m(seed, tuesday);
    SimTradingClock clock(UF::ExchangeTime::at(tuesday, QTime(13, 30)), 0);
    SimMarketDataSource source(m, clock);
    UF::CMarketDataSource::WholeQuote quotes;
    // An empty code list asks for the whole market, so these two entries together must bring one
    // quote for each stock of the day.
    source.getWholeQuoter({{"SH", {}}, {"SZ", {}}}, quotes);
    const auto day = m.day();
    QCOMPARE(int(quotes.size()), day->stockCount());
    // The expected prices are taken from the slot the clock stands in, the same clock that the
    // source was given.
    const int slot = SimTradingClock::slotAt(clock.now());
    // A sample of one stock in 97 keeps the test quick. The same i indexes quotes and stocks, so
    // the quotes must come in the universe's order.
    for (int i = 0; i < day->stockCount(); i += 97) {
        const SimInstrument& s = m.universe().stocks()[i];
        // Quotes are named code first, as in 600000.SH, where the directory takes SH600000.
        QCOMPARE(quotes[i].first, s.code + "." + s.market);
        // The market counts in cents and the quote in units of 100 cents: 1091 becomes 10.91.
        QCOMPARE(quotes[i].second->lastPrice, day->priceCents(i, slot) / 100.0);
        QCOMPARE(quotes[i].second->preClose, day->preCloseCents(i) / 100.0);
        QCOMPARE(quotes[i].second->suspendStatus == QuoterAllData::Suspended, day->suspended(i));
    }
    const SimInstrument& one = m.universe().stocks()[5];
    // With a code in the list, the answer narrows to that one stock.
    source.getWholeQuoter({{one.market, {one.code}}}, quotes);
    QCOMPARE(int(quotes.size()), 1);
    // The vector still holds the quote from the call before; an unknown market must leave it
    // empty.
    source.getWholeQuoter({{"HK", {}}}, quotes);
    QVERIFY(quotes.empty());

    QCOMPARE(source.getMarketLastTradeDate("SH"), SimTradingClock::midnightMs(tuesday));
    // An age of 1 is one trading day back, here Monday the 21st.
    QCOMPARE(source.getMarketPreviousTradeDate("SH", 1), SimTradingClock::midnightMs(QDate(2026, 12, 21)));
}

void TestSimServices::previousDayArrivesOnAnotherThread()
{
    SimMarket m(seed, tuesday);
    SimTradingClock clock(UF::ExchangeTime::at(tuesday, QTime(10, 0)), 0);
    SimMarketDataSource source(m, clock);
    // The callback runs on another thread, hence the atomics. The received map needs none: it is
    // written before calls is raised and read after the test has seen calls at 1.
    std::atomic<int> calls{0};
    std::atomic<bool> otherThread{false};
    UF::CMarketDataSource::QuoteMap received;
    const std::thread::id caller = std::this_thread::get_id();
    TSMetaInfo meta;
    meta.market = "SZ";
    // The code matches no stock, and still the answer below holds all of Shenzhen: a day snapshot
    // goes by market.
    meta.code = "xxxxxx";
    meta.dataKind = UF::CMarketDataSource::dataKindDaySnapshot;
    meta.period = 86400000;
    // Set before the request, so that the test can tell an answer held back from one that is
    // merely slow.
    source.holdDeliveries(true);
    // The lambda refers to local variables of the test, so it must have run before the test
    // returns; the waits below see to that.
    source.requestTodayAsync(ProxyDefault, meta, TRegionInfo(), [&](int, int, const UF::CMarketDataSource::QuoteMap& quotes) {
        otherThread = std::this_thread::get_id() != caller;
        received = quotes;
        ++calls;
    });
    // Gives a delivery that ignored the hold time to show up before calls is checked.
    QTest::qWait(50);
    QCOMPARE(calls.load(), 0);   // held back
    source.holdDeliveries(false);
    QTRY_COMPARE(calls.load(), 1);
    QVERIFY(otherThread.load());
    // Polled rather than read once, as the source's own count need not be up at the moment the
    // callback raises calls.
    QTRY_COMPARE(source.deliveredCount(), 1);

    const auto day = m.day();
    int shenzhen = 0;
    for (int i = 0; i < day->stockCount(); ++i) {
        const SimInstrument& s = m.universe().stocks()[i];
        if (s.market != "SZ")
            continue;
        ++shenzhen;
        // The map is keyed by the bare code, without the market that the quotes above carry.
        const auto it = received.find(s.code);
        QVERIFY(it != received.end());
        // The map's values are lists; the snapshot is the first element. The cast gives null for
        // another type of data, which the next line catches.
        auto q = std::dynamic_pointer_cast<QuoterAllData>(it->second.front());
        QVERIFY(q);
        // Yesterday closed where today starts.
        QCOMPARE(q->lastPrice, day->preCloseCents(i) / 100.0);
        QCOMPARE(q->preClose, day->previousPreCloseCents(i) / 100.0);
    }
    // Each Shenzhen stock was found above, so equal counts also rule out entries from elsewhere.
    QCOMPARE(int(received.size()), shenzhen);
}

void TestSimServices::loadedSnapshotsReplaceTheSimulation()
{
    SimMarket m(seed, tuesday);
    SimTradingClock clock(UF::ExchangeTime::at(tuesday, QTime(10, 0)), 0);
    SimMarketDataSource source(m, clock);
    std::vector<SimSnapshotRow> rows(2);
    const auto fill = [](SimSnapshotRow& row, const char* code, const char* market, const char* name, double preClose, double close,
                         bool suspended) {
        row.setInstrument(code, market);
        row.setName(name);
        row.preClose = preClose;
        row.close = close;
        row.setSuspended(suspended);
    };
    fill(rows[0], "600000", "SH", "甲", 10.0, 10.5, false);
    fill(rows[1], "000001", "SZ", "乙", 11.0, 11.0, true);
    // The same two rows serve as today and as yesterday: the first is checked through the quotes,
    // the second through the request.
    source.setCurrentSnapshot(rows);
    source.setPreviousSnapshot(rows);
    UF::CMarketDataSource::WholeQuote quotes;
    source.getWholeQuoter({{"SH", {}}, {"SZ", {}}}, quotes);
    // Two quotes, not thousands: the loaded rows take the place of the simulated market and are
    // not mixed into it.
    QCOMPARE(int(quotes.size()), 2);
    QCOMPARE(quotes[0].first, std::string("600000.SH"));
    QCOMPARE(quotes[0].second->lastPrice, 10.5);
    QCOMPARE(quotes[1].second->suspendStatus, int(QuoterAllData::Suspended));

    // Starts at -1 so that no answer yet and an empty answer, which would be 0, stay apart.
    std::atomic<int> entries{-1};
    TSMetaInfo meta;
    meta.market = "SH";
    meta.dataKind = UF::CMarketDataSource::dataKindDaySnapshot;
    source.requestTodayAsync(ProxyDefault, meta, TRegionInfo(),
                             [&](int, int, const UF::CMarketDataSource::QuoteMap& q) { entries = int(q.size()); });
    // One of the two loaded rows is from Shanghai, and the request named that market.
    QTRY_COMPARE(entries.load(), 1);
}

void TestSimServices::pastDaysAnsweredByDate_data()
{
    QTest::addColumn<QString>("loaded"); // "": the simulation, "snapshot": a real day alone, "history": with its files
    QTest::newRow("simulated market") << "";
    QTest::newRow("real snapshot without history") << "snapshot";
    QTest::newRow("real snapshot with history") << "history";
}

void TestSimServices::pastDaysAnsweredByDate()
{
    QFETCH(QString, loaded);
    SimMarket m(seed, tuesday);
    SimTradingClock clock(UF::ExchangeTime::at(tuesday, QTime(10, 0)), 0);
    SimMarketDataSource source(m, clock);
    // The simulated market stays in December; with a snapshot loaded, the source must count its
    // past days back from this date instead.
    const QDate realDay(2026, 2, 24);
    std::vector<SimSnapshotRow> rows(1);
    rows[0].setInstrument("600000", "SH");
    rows[0].preClose = 10;
    rows[0].close = 11;
    if (!loaded.isEmpty()) {
        source.setCurrentSnapshot(rows);
        source.setTradeDate(realDay);
    }
    if (loaded == QLatin1String("history")) {
        std::map<QDate, std::vector<SimSnapshotRow>> days;
        days[QDate(2026, 2, 12)] = rows;
        days[QDate(2026, 2, 13)] = rows;
        // The 13th gets a close of its own, 12.1, while the 12th keeps 11, so an answer from the
        // wrong day shows.
        days[QDate(2026, 2, 13)][0].close = 12.1;
        source.setHistory(days);
    }
    // The dates the widget asks for, ages 1 to 3.
    QVector<QDate> dates;
    for (unsigned age = 1; age <= 3; ++age)
        dates.append(UF::ExchangeTime::dateOf(source.getMarketPreviousTradeDate("SH", age)));
    // The first Shanghai stock of the simulation, or the loaded one.
    int stock = 0;
    // Needs no bound, because the universe always holds Shanghai stocks.
    while (m.universe().stocks()[stock].market != "SH")
        ++stock;
    const std::string code = loaded.isEmpty() ? m.universe().stocks()[stock].code : std::string("600000");
    // A close of -1 means not answered and 0 means answered without this stock.
    QVector<double> closes(3, -1);
    std::atomic<int> answered{0};
    // All three requests are sent before any answer is waited for. Each callback keeps its own
    // copy of i and writes its own place in closes, so the order of the answers does not matter.
    for (int i = 0; i < 3; ++i) {
        TSMetaInfo meta;
        meta.market = "SH";
        meta.dataKind = UF::CMarketDataSource::dataKindDaySnapshot;
        TRegionInfo region;
        // The start of the region picks the day that is asked for.
        region.start = SimTradingClock::midnightMs(dates[i]);
        source.requestTodayAsync(ProxyDefault, meta, region, [&, i](int, int, const UF::CMarketDataSource::QuoteMap& q) {
            const auto it = q.find(code);
            closes[i] = it == q.end() ? 0 : std::dynamic_pointer_cast<QuoterAllData>(it->second.front())->lastPrice;
            ++answered;
        });
    }
    // Waits for the last of the three before closes is read, and before the locals the callbacks
    // refer to are gone.
    QTRY_COMPARE(answered.load(), 3);
    if (loaded.isEmpty()) {
        // The simulated days before, each closing where the next one opened.
        const std::shared_ptr<const SimClosingHistory> history = m.history();
        for (int i = 0; i < 3; ++i) {
            // dayOf() gives null for a date the history does not keep; the three ages must all be
            // in it.
            const SimClosingHistory::Day* day = history->dayOf(dates[i]);
            QVERIFY(day);
            QCOMPARE(closes[i], day->closeCents[stock] / 100.0);
        }
        QCOMPARE(dates[0], QDate(2026, 12, 21));
    } else if (loaded == QLatin1String("snapshot")) {
        // Yesterday is the simulated one, as before; nothing older is made up.
        QCOMPARE(dates[0], QDate(2026, 2, 13));
        // The answers for the 2nd and 3rd day back came without the stock, which the callback
        // noted as 0.
        QCOMPARE(closes[1], 0.0);
        QCOMPARE(closes[2], 0.0);
    } else {
        // The files' dates are the days before, the calendar beyond them.
        QCOMPARE(dates, (QVector<QDate>{QDate(2026, 2, 13), QDate(2026, 2, 12), QDate(2026, 2, 11)}));
        // The 13th closes at 12.1 and the 12th at 11. The 11th is a date from the calendar with no
        // file behind it, so the stock is absent and the close is 0.
        QCOMPARE(closes, (QVector<double>{12.1, 11, 0}));
    }
}

void TestSimServices::rolloverEmitsNewTradingDate()
{
    SimMarket m(seed, tuesday);
    // One second before midnight, so that a small step of the clock crosses the date.
    SimTradingClock clock(UF::ExchangeTime::at(tuesday, QTime(23, 59, 59)), 0);
    CExchangeClient client;
    SimExchangeDriver driver(m, clock, client);
    SimMarketDataSource source(m, clock);
    QSignalSpy spy(&client, &CExchangeClient::sigNewTradingDate);
    // The clock and the market agree on the date, so there is nothing to roll and poll() answers
    // false.
    QVERIFY(!driver.poll());
    clock.set(UF::ExchangeTime::at(tuesday.addDays(1), QTime(0, 0, 1)));
    // Nothing calls poll() after the clock is set: the driver has to notice by itself while this
    // waits and runs the event loop.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().value<std::string>(), std::string("20261223"));
    QCOMPARE(m.day()->date(), tuesday.addDays(1));
    // The source was made before the rollover and must follow the market to its new day.
    QCOMPARE(source.getMarketPreviousTradeDate("SH", 1), SimTradingClock::midnightMs(tuesday));
    // A weekend passes without a new trading date.
    clock.set(UF::ExchangeTime::at(QDate(2026, 12, 26), QTime(12, 0)));
    // One call moves the market from Wednesday the 23rd straight to the Friday; on a Saturday the
    // last trading day is the current one.
    QVERIFY(driver.poll());   // Friday the 25th
    clock.set(UF::ExchangeTime::at(QDate(2026, 12, 27), QTime(12, 0)));
    // On Sunday that Friday is still current, so there is nothing new to announce.
    QVERIFY(!driver.poll());
}

void TestSimServices::hostInstallsAndRemovesItsServices()
{
    // Noted before a host exists, as the state that must be back once it is gone.
    CFormulaManager* builtInFormulas = CSingletonT<CFormulaManager>::instance();
    CExchangeClient* builtInClient = CManualSingletonT<CExchangeClient>::instance();
    {
        SimHost::Options options;
        options.start = UF::ExchangeTime::at(tuesday, QTime(10, 0));
        options.speed = 0;
        SimHost host(options);
        // Code that asks the singleton for its client must get the host's own object.
        QCOMPARE(CManualSingletonT<CExchangeClient>::instance(), &host.exchangeClient());
        QVERIFY(CSingletonT<CFormulaManager>::instance() != builtInFormulas);
        QVERIFY(CSingletonT<CFormulaOperateManager>::instance()->getFormula(QStringLiteral("多空对比")));
        // An unknown name gives null, so the check above is not met by a manager that returns
        // something for any name.
        QVERIFY(!CSingletonT<CFormulaOperateManager>::instance()->getFormula(QStringLiteral("unknown")));
        QCOMPARE(CSingletonT<UF::CMarketDataSource>::instance()->getMarketLastTradeDate("SH"), SimTradingClock::midnightMs(tuesday));
    }
    // The host is destroyed at the end of the block, and with that both singletons must hand out
    // the objects from before again.
    QCOMPARE(CSingletonT<CFormulaManager>::instance(), builtInFormulas);
    QCOMPARE(CManualSingletonT<CExchangeClient>::instance(), builtInClient);
}

QTEST_GUILESS_MAIN(TestSimServices)
#include "tst_simservices.moc"
