// SPDX-License-Identifier: MIT
// The dashboard end to end on the simulated host.
#include "DashboardTestSupport.h"
#include "dashboard/CWideDataView.h"
#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"
#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/CRiseDownWidget.h"
#include "risedown/RiseDownStatistics.h"

#include "SimFormulaBook.h"
#include "SimFormulaService.h"
#include "SimHost.h"
#include "SimMarket.h"
#include "SimMarketDataSource.h"
#include "SimTradingClock.h"

#include "CSingletonT.h"
#include "ExchangeTime.h"
#include "StockTypeCenter.h"

#include <QtTest>

#include <boost/weak_ptr.hpp>

#include <memory>

namespace {
// Runs the dashboard against a simulated host whose clock a test starts with frozenAt() and then
// moves with set(), so the expected bar counts follow from the chosen time. Panel data arrives on
// service threads, which is why checks on a filling panel poll with the QTRY macros instead of
// comparing at once. Where a view is a local of the test it is declared after the host and so
// destroyed before it. One test does without a view and compares the formula's history directly
// with the counts worked out from a quote.
QDate lastWeekday()
{
    QDate day = UF::ExchangeTime::today();
    // Qt numbers Monday 1 to Sunday 7: a Saturday steps back once and a Sunday twice, both ending
    // on Friday.
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

// The options the tests share: a test picks the time of day, while the seed stays the same from
// run to run.
SimHost::Options frozenAt(const QTime& time)
{
    SimHost::Options options;
    options.seed = 1234;
    options.start = UF::ExchangeTime::at(lastWeekday(), time);
    // With speed 0 a test advances the time itself through host.clock().set().
    options.speed = 0;
    options.liveIntervalMs = 100;
    return options;
}

// Adds up the stocks of one group. Index 1, the limit-up count, is left out of the sum, and the
// upper bound of 300 checked later holds only if no stock is in two of the four summed counts.
int countSum(const QV::CDrawRiseDownWidget& histogram, bool yesterday, int group)
{
    int sum = 0;
    for (int c : {0, 2, 4, 5})   // rise, fall, flat, suspended
        sum += histogram.countOf(yesterday, c, group);
    return sum;
}
} // namespace

// QtTest runs the private slots as tests; the slot ending in _data supplies the rows for the one
// with the same name without it.
class TestWideDataViewSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void panelsFillWithHistoryAndFollowLiveBars();
    void bullBearFollowsTheChosenIndex_data();
    void bullBearFollowsTheChosenIndex();
    void riseDownPanelShowsBothDays();
    void riseFallCountsAgreeWithTheSnapshot();
    void destroyingTheDashboardWhileDeliveringLeavesNothing();
};

void TestWideDataViewSim::panelsFillWithHistoryAndFollowLiveBars()
{
    SimHost host(frozenAt(QTime(10, 0)));
    QV::CWideDataView view;
    view.resize(1200, 700);
    view.show();
    // The spy has to be connected before request(), or the first signal could be missed and the
    // count of one below would prove nothing.
    QSignalSpy ready(&view, &QV::CWideDataView::hasDataChanged);
    view.request();
    const auto panels = panelsOf(view);
    // Checked first because the loops below would pass without testing anything on an empty list.
    QCOMPARE(panels.size(), 8);
    // History: bars 9:30 ... 10:00, in every panel, the hidden one of the rise/fall panel included.
    for (auto* panel : panels)
        QTRY_COMPARE(panel->data()->maxBarCount(), 31);
    // Every formula answered and the rise/fall panel's first refresh stored: told once.
    QTRY_VERIFY(view.hasData());
    // One signal for the whole dashboard, not one for each of the eight panels.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.first().at(0).toBool(), true);

    // Five more minutes give five more bars: 31 + 5 = 36, from 9:30 to 10:05 inclusive.
    host.clock().set(UF::ExchangeTime::at(lastWeekday(), QTime(10, 5)));
    for (auto* panel : panels)
        QTRY_COMPARE(panel->data()->maxBarCount(), 36);

    // Painting while bars arrive on the service threads (meaningful under the sanitizers).
    QImage image(view.size(), QImage::Format_ARGB32);
    // render() paints before it returns. The image is not examined; the step is there to make
    // painting and delivery overlap.
    view.render(&image);

    view.unRequest();
    // Polled, since the count may reach zero some time after unRequest() returns.
    QTRY_COMPARE(host.formulaService().subscriptionCount(), 0);
    for (auto* panel : panels)
        QCOMPARE(panel->data()->maxBarCount(), 0);
    QCOMPARE(view.hasData(), false);
    QCOMPARE(ready.last().at(0).toBool(), false);
}

// A row gives the radio button's id, the code the panel's result must be keyed by, and the key to
// look up among the simulated indexes.
void TestWideDataViewSim::bullBearFollowsTheChosenIndex_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("index");
    QTest::newRow("沪深全A") << 0 << "SHFFFFFF" << "SHFFFFFF";
    QTest::newRow("上证指数") << 1 << "SH000001" << "SH000001";
    QTest::newRow("深圳成指") << 2 << "SH399001" << "SH399001";
    QTest::newRow("创业板指") << 3 << "SH399006" << "SH399006";
}

void TestWideDataViewSim::bullBearFollowsTheChosenIndex()
{
    QFETCH(int, button);
    QFETCH(QString, code);
    QFETCH(QString, index);
    SimHost host(frozenAt(QTime(10, 0)));
    QV::CWideDataView view;
    view.request();
    QV::CWideDataViewItemWidget* panel = panelsOf(view).value(QV::PanelBullBear);
    // The initial choice has to be loaded before it is changed, so that the click below acts on a
    // filled panel.
    QTRY_COMPARE(panel->data()->maxBarCount(), 31);
    // The selector's radio buttons report their id with event 94.
    panel->handleEvent(QV::CWideDataViewItemWidget::EVT_RADIO_CHOSEN, button, 0, QString(), nullptr);
    // Exactly one result may remain: that of the earlier choice has to be gone, not merely joined
    // by the new one.
    QTRY_VERIFY(panel->data()->resultsSnapshot().size() == 1 && panel->data()->resultsSnapshot().firstKey().code == code);
    QTRY_COMPARE(panel->data()->maxBarCount(), 31);
    const RPCFormulaResultCache cache = panel->data()->resultsSnapshot().first();
    const auto& indexes = host.market().universe().indexes();
    // indexSeries() takes a position, not a code, so the key is searched for here; -1 left over
    // means it was not found.
    int position = -1;
    for (int j = 0; j < int(indexes.size()); ++j) {
        if (QString::fromStdString(indexes[j].key) == index)
            position = j;
    }
    QVERIFY(position >= 0);
    // Bars count from 9:30 as 0, so 30 is the 10:00 bar, the last of the 31.
    QCOMPARE(cache.result.values.value(0).value(30), host.market().day()->indexSeries(position, SimMarketDay::IndexBull, 30));
}

void TestWideDataViewSim::riseDownPanelShowsBothDays()
{
    SimHost host(frozenAt(QTime(14, 0)));
    QV::CWideDataView view;
    view.resize(1200, 700);
    view.show();
    // request() is not called in this test: the histogram has to fill after show() alone. The cast
    // gives null if the panel at this place is of another type, which the next line catches.
    auto* riseDown = dynamic_cast<QV::CRiseDownWidget*>(panelsOf(view).value(QV::PanelRiseDown));
    QVERIFY(riseDown && riseDown->histogram());
    const QV::CDrawRiseDownWidget& histogram = *riseDown->histogram();
    QTRY_VERIFY(histogram.barsOf(false).size() == 6);
    QTRY_VERIFY(histogram.barsOf(true).size() == 6);
    const QString today = lastWeekday().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(histogram.lastDate(), today);
    // Taken from the trading clock and not as one calendar day back, because the day before a
    // Monday is a Sunday.
    QCOMPARE(histogram.previousDate(),
             SimTradingClock::previousTradingDate(lastWeekday(), 1).toString(QStringLiteral("yyyy-MM-dd")));
    for (bool yesterday : {false, true}) {
        // Every A-share of the simulation is classified; the "沪深300" group holds at most its 300.
        QVERIFY(countSum(histogram, yesterday, 0) > 5000);
        QVERIFY(countSum(histogram, yesterday, 5) > 250 && countSum(histogram, yesterday, 5) <= 300);
        QVERIFY(histogram.countOf(yesterday, 1, 0) > 0);   // limit-up stocks
        QVERIFY(histogram.countOf(yesterday, 5, 0) > 0);   // suspended
    }
}

// The rise/fall header and the formula of rising and falling stocks read the
// same market: at every minute of a day, halfway through it, the formula's
// values are the group-0 counts of the whole-market quote taken then.
void TestWideDataViewSim::riseFallCountsAgreeWithTheSnapshot()
{
    SimHost host(frozenAt(QTime(9, 0)));
    const SimFormulaDefinition* formula = SimFormulaBook::byName(QV::panelFormulaName(QV::PanelRiseFallCount));
    QVERIFY(formula);
    // The loop below reads exactly four outputs and pairs them by position with countOf, so their
    // number is fixed here.
    QCOMPARE(formula->outputs.size(), 4);
    // Output order: rising, falling, limit-up, limit-down; as count indexes:
    const int countOf[] = {QV::RiseDown::CountRise, QV::RiseDown::CountFall, QV::RiseDown::CountLimitUp,
                           QV::RiseDown::CountLimitDown};
    const UF::CMarketDataSource::MarketCodes markets{{"SH", {}}, {"SZ", {}}};
    const QDate day = host.market().day()->date();
    int sawLimitUp = 0;
    for (int slot = 0; slot < SimTradingClock::barSlots; ++slot) {
        const int minute = SimTradingClock::slotMinute(slot);
        // Half a minute before the slot's minute: 571 would give 9:31:00, less 30 seconds 9:30:30.
        // The comparison two lines down confirms that this moment belongs to the slot.
        const QDateTime at = UF::ExchangeTime::at(day, QTime(minute / 60, minute % 60).addSecs(-30));
        host.clock().set(at);
        QCOMPARE(SimTradingClock::slotAt(host.clock().now()), slot);

        UF::CMarketDataSource::WholeQuote quotes;
        host.marketData().getWholeQuoter(markets, quotes);
        const QV::RiseDownRun run = QV::calcRiseDown(quotes, *CSingletonT<StockTypeCenter>::instance(), {},
                                                     QV::RiseDownLists::Without);
        QVERIFY(!run.groups.empty());
        // The counts are read from the front group, so it must be the one of all A-shares.
        QCOMPARE(run.groups.front().group, int(QV::RiseDown::GroupAllA));

        // History is asked for up to this slot and with the clock's progress inside it, so last()
        // below is the unfinished bar at the same moment as the quote.
        const auto history = SimFormulaBook::history(*formula, *host.market().day(), 0, slot,
                                                     SimTradingClock::slotProgressAt(host.clock().now()));
        for (int i = 0; i < 4; ++i) {
            const double value = history->values[i].last();
            const int expected = run.groups.front().counts[countOf[i]];
            QVERIFY2(value == expected, qPrintable(QStringLiteral("%1 at %2: %3, the snapshot %4")
                                                       .arg(formula->outputs[i].name, at.toString(QStringLiteral("hh:mm:ss")))
                                                       .arg(value)
                                                       .arg(expected)));
        }
        // Remembers the day's highest limit-up count; were it 0 throughout, that comparison would
        // only ever have matched zero with zero.
        sawLimitUp = std::max(sawLimitUp, run.groups.front().counts[QV::RiseDown::CountLimitUp]);
    }
    QVERIFY(sawLimitUp > 0);
}

void TestWideDataViewSim::destroyingTheDashboardWhileDeliveringLeavesNothing()
{
    // Weak pointers do not keep the data objects alive, and the vector stands outside the block so
    // that it can be checked after the host has gone.
    std::vector<boost::weak_ptr<QV::CWideDataViewData>> data;
    {
        SimHost::Options options = frozenAt(QTime(9, 40));
        // Ten times as often as in the other tests, to make it likelier that a delivery meets the
        // destruction.
        options.liveIntervalMs = 10;
        SimHost host(options);
        // Held by pointer so that reset() can end the view while the host is still running.
        auto view = std::make_unique<QV::CWideDataView>();
        view->resize(900, 600);
        view->show();
        view->request();
        for (auto* panel : panelsOf(*view)) {
            data.push_back(panel->data());
            QTRY_VERIFY(panel->data()->maxBarCount() > 0);
        }
        // Bars keep arriving on the service threads while the dashboard goes.
        for (int m = 41; m < 60; ++m) {
            host.clock().set(UF::ExchangeTime::at(lastWeekday(), QTime(9, m)));
            QTest::qWait(3);
        }
        // unRequest() is deliberately not called first: destroying the view has to be enough.
        view.reset();
        // Twenty further minutes, 10:00 to 10:19, pass with the view gone; a callback still
        // reaching for a widget would show up here.
        for (int m = 0; m < 20; ++m) {
            host.clock().set(UF::ExchangeTime::at(lastWeekday(), QTime(10, m)));
            QTest::qWait(3);
        }
        // Without a single delivery the test would pass without having tried anything.
        QVERIFY(host.formulaService().deliveryCount() > 0);
    }
    // The host released the callbacks: every data object has ended.
    for (const auto& d : data)
        QVERIFY(d.expired());
}

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestWideDataViewSim)
#include "tst_widedataview_sim.moc"
