// SPDX-License-Identifier: MIT
// From the distribution to the stocks: tooltips of bars and counts, the
// stock list of a bucket (order, sorting, refresh in place, copy, keys) and
// the stock a trader picks there reaching the dashboard's signal.
#include "RiseDownFixture.h"

#include "dashboard/CWideDataView.h"
#include "risedown/CRiseDownStockListModel.h"
#include "risedown/CRiseDownStockListWindow.h"
#include "risedown/CRiseDownWidget.h"
#include "risedown/RiseDownBucket.h"
#include "risedown/RiseDownStatistics.h"
#include "risedown/CSortArrowStyle.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace QV;
using namespace QV::RiseDown;

namespace {

// Fills in the name on the quote that the fixture's stock() made. The pair holds the quote by
// shared pointer, so the name is written into the object itself and the returned item points at
// it.
std::pair<std::string, std::shared_ptr<QuoterAllData>> named(const std::string& key, double preClose, double last,
                                                             const std::string& name)
{
    auto item = stock(key, preClose, last);
    item.second->name = name;
    return item;
}

// A small market: four limit-up stocks, three in bar 16 (5 % .. 6 %), two
// limit-down, one flat.
SnapshotList smallMarket()
{
    // The order of the entries matters to callers, because boardMarket() and the refresh tests
    // replace or edit them by position: 4 is 600005, 5 is 600006, 6 is 000007 and 8 is 000009. A
    // new stock therefore belongs at the end. It would also change the row counts and titles that
    // the tests expect.
    return {
        named("600001.SH", 10, 11, "甲"),     named("600002.SH", 20, 22, "乙"),   named("000003.SZ", 5, 5.5, "丙"),
        named("000004.SZ", 8, 8.8, "丁"),     named("600005.SH", 10, 10.55, "戊"), named("600006.SH", 10, 10.51, "己"),
        named("000007.SZ", 10, 10.59, "庚"),  named("600008.SH", 10, 9, "辛"),    named("000009.SZ", 30, 27, "壬"),
        named("600010.SH", 10, 10, "癸"),
    };
}

// Like named(), but for the prices and turnover of the day instead of the name. The volume is
// given in shares and the tests expect it in lots of 100, so 5000 here reads as 50手 in the list.
std::pair<std::string, std::shared_ptr<QuoterAllData>> quoted(const std::string& key, double preClose, double last, double open,
                                                              double high, double low, double volume, double amount)
{
    auto item = stock(key, preClose, last);
    item.second->open = open;
    item.second->high = high;
    item.second->low = low;
    item.second->volume = volume;
    item.second->amount = amount;
    return item;
}

// Three rises with their whole day: open above, below and at the previous close.
SnapshotList quotedMarket()
{
    // The volumes and amounts are picked to fall on both sides of the unit steps. 1234500 shares
    // are 12345 lots and read 1.23万手, while 300000 shares are 3000 lots and stay 3000手. An amount
    // of 130000000 reads 1.30亿, and 1530000 reads 153.00万.
    return {
        quoted("600001.SH", 10, 10.5, 10.2, 10.8, 9.9, 1234500, 130000000),
        quoted("600002.SH", 20, 21, 19.5, 21.5, 19, 5000, 105000),
        quoted("000003.SZ", 5, 5.2, 5, 5.3, 4.9, 300000, 1530000),
    };
}

// The small market with its day: 600005 and 000007 ran to the limit-up and
// fell back (炸板), 000009 rose off its limit-down (跌停打开).
SnapshotList boardMarket()
{
    // The quotes are reached through their shared pointers, so the loop below edits the objects in
    // the list even though it touches no prices of its own.
    SnapshotList list = smallMarket();
    for (auto& item : list) {
        // Gives each stock the narrowest day that fits its two prices, so that a limit is touched
        // just where the stock still stands at it. 600006, for example, gets a high of 10.51 and a
        // low of 10 and stays out of the board figures. The lines after the loop then widen the
        // day of the chosen stocks.
        item.second->high = std::max(item.second->lastPrice, item.second->preClose);
        item.second->low = std::min(item.second->lastPrice, item.second->preClose);
    }
    // Positions 4 and 6 are 600005 and 000007. Both closed at 10 before, so a high of 11 is the 10
    // % limit, while their last prices of 10.55 and 10.59 are below it. With the four stocks still
    // at the limit, six have touched it.
    list[4].second->high = 11;
    list[6].second->high = 11;
    // The whole entry is replaced, not just its high and low. The low of 27 is 10 % under the
    // previous close of 30 and the last price of 28 is above it, which leaves 600008 as the one
    // stock still at its limit-down.
    list[8] = quoted("000009.SZ", 30, 28, 29, 30, 27, 1000, 28000);
    return list;
}

// Runs the real calculation on the list in the calling thread and hands back the figures of one
// group, so a stock list window can be tested without a source or an engine. A group the run did
// not produce gives default figures, and a test that goes on with them fails on its title or row
// count.
RiseDownFigures figuresOf(const SnapshotList& list, int group = GroupAllA, const QString& date = QStringLiteral("2026-12-25"))
{
    NamedStockTypes types;
    // The lists have to be asked for: the windows under test show the stocks behind a bucket, not
    // just their number.
    RiseDownRun run = calcRiseDown(list, types, {}, RiseDownLists::With);
    for (RiseDownFigures& figures : run.groups) {
        if (figures.group != group)
            continue;
        // The run's groups get their date and table here. The date ends up in the window title, so
        // the default argument is what the expected titles finish with, and the table is the one
        // the whole run shares.
        figures.date = date;
        figures.table = run.table;
        return figures;
    }
    return {};
}

// Reads the codes through the sorting proxy, so they come in the order the user sees and not in
// the order of the model underneath.
QStringList codesInView(const CRiseDownStockListWindow& window)
{
    QStringList codes;
    QSortFilterProxyModel* proxy = window.sortModel();
    for (int row = 0; row < proxy->rowCount(); ++row)
        codes << proxy->index(row, CRiseDownStockListModel::ColumnCode).data().toString();
    return codes;
}

// Selects whole rows by code, wherever the sorting has put them. Codes not in the list are skipped
// without a word, so tests that depend on the selection compare selectedKeys() or the copied text
// afterwards. The current cell is left to the caller.
void selectCodes(CRiseDownStockListWindow& window, const QStringList& codes)
{
    QTableView* view = window.tableView();
    // The rows below are added with Select, which keeps what is already selected. Without this
    // line the first row that a new list selects by itself would stay in the selection.
    view->clearSelection();
    QSortFilterProxyModel* proxy = window.sortModel();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (codes.contains(proxy->index(row, 0).data().toString()))
            view->selectionModel()->select(proxy->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

} // namespace

// Qt Test runs initTestCase() once before the rest and calls each test once for every row of the
// _data slot that bears its name. The tests build their own windows, so nothing is handed from one
// to the next except what the process shares: the theme, the clipboard, the tooltip and the time
// zone. A test that changes one of these has to put it back or clear it before use.
class TestRiseDownList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bucketTexts_data();
    void bucketTexts();
    void tooltipOfWhatIsUnderThePointer_data();
    void tooltipOfWhatIsUnderThePointer();
    void listShowsTheBucketLargestMoveFirst_data();
    void listShowsTheBucketLargestMoveFirst();
    void changeAndPriceInThemeColours();
    void sortsByEveryColumn_data();
    void sortsByEveryColumn();
    void firstClickSortsNumbersLargestFirst_data();
    void firstClickSortsNumbersLargestFirst();
    void sortArrowPointsTheWayItSorts();
    void refreshUpdatesInPlaceAndKeepsSelection();
    void ctrlCCopiesSelectedRows();
    void dayColumnsOfTheQuote_data();
    void dayColumnsOfTheQuote();
    void dayColumnsHiddenWithoutTheirValues();
    void enterAndDoubleClickActivateAStock();
    void escapeCloses();
    void clickOnBarOrCountOpensItsList_data();
    void clickOnBarOrCountOpensItsList();
    void openListFollowsTheRefresh();
    void limitBoardAndLadderInTheHeader_data();
    void limitBoardAndLadderInTheHeader();
    void clickOnALimitBoardFigureOpensItsList_data();
    void clickOnALimitBoardFigureOpensItsList();
    void stockActivatedReachesTheDashboard();
};

// Settles what the whole process shares before any window exists. The colour checks read the theme
// that is current when they run, so they start from a known one.
void TestRiseDownList::initTestCase()
{
    qputenv("TZ", "Asia/Shanghai");
    // Setting the variable alone does not reach the C library's time functions. tzset() makes them
    // read it again.
    tzset();
    CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeDark);
}

// The numbers follow from the layout of the bars: 0 and 21 are the limits, 1 and 20 take in
// everything beyond the ninth step, 2 to 10 are falls and 11 to 19 are rises. A step is 1 %, or 2
// % in a group with 20 % limits. Rise bar 16 thus starts at (16 - 11) * 1 = 5 %, and fall bar 2 of
// the wide kind at (10 - 2) * 2 = 16 %.
void TestRiseDownList::bucketTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("twenty");
    QTest::addColumn<int>("stocks");
    QTest::addColumn<QString>("text");
    // Kept as plain int because Qt Test checks the type of a value against its column, and the
    // column is declared as int. The int(...) casts further down serve the same purpose.
    const int bar = RiseDownBucket::Bar;
    const int count = RiseDownBucket::Count;
    QTest::newRow("10 %: rise 5..6") << bar << 16 << false << 221 << "涨 5%~6%: 221 只";
    QTest::newRow("10 %: limit-up") << bar << 21 << false << 110 << "涨停: 110 只";
    QTest::newRow("10 %: folded fall bar") << bar << 1 << false << 25 << "跌 > 9%: 25 只";
    QTest::newRow("10 %: fall 8..9") << bar << 2 << false << 12 << "跌 8%~9%: 12 只";
    QTest::newRow("10 %: small fall") << bar << 10 << false << 1344 << "跌 0%~1%: 1344 只";
    QTest::newRow("10 %: small rise") << bar << 11 << false << 1327 << "涨 0%~1%: 1327 只";
    QTest::newRow("10 %: folded rise bar") << bar << 20 << false << 39 << "涨 > 9%: 39 只";
    QTest::newRow("10 %: limit-down") << bar << 0 << false << 22 << "跌停: 22 只";
    QTest::newRow("20 %: rise 2..4") << bar << 12 << true << 80 << "涨 2%~4%: 80 只";
    QTest::newRow("20 %: fall 16..18") << bar << 2 << true << 3 << "跌 16%~18%: 3 只";
    QTest::newRow("20 %: folded fall bar") << bar << 1 << true << 1 << "跌 > 18%: 1 只";
    QTest::newRow("20 %: folded rise bar") << bar << 20 << true << 2 << "涨 > 18%: 2 只";
    QTest::newRow("20 %: small rise") << bar << 11 << true << 400 << "涨 0%~2%: 400 只";
    QTest::newRow("20 %: limit-up") << bar << 21 << true << 6 << "涨停: 6 只";
    QTest::newRow("count: rise") << count << int(CountRise) << false << 3763 << "涨: 3763 只";
    QTest::newRow("count: limit-up") << count << int(CountLimitUp) << false << 110 << "涨停: 110 只";
    QTest::newRow("count: flat") << count << int(CountFlat) << false << 72 << "平: 72 只";
    // A count covers no percent range, so the wide steps leave its text as it is.
    QTest::newRow("count: suspended") << count << int(CountSuspended) << true << 10 << "停牌: 10 只";
    const int board = RiseDownBucket::Board;
    QTest::newRow("board: 炸板") << board << int(RiseDownBucket::BoardBrokenLimitUp) << false << 51 << "炸板: 51 只 (触及涨停后打开)";
    QTest::newRow("board: 跌停打开") << board << int(RiseDownBucket::BoardOpenedLimitDown) << true << 9 << "跌停打开: 9 只 (触及跌停后打开)";
}

// Needs no widget, since the text is made from the bucket, the step width and the number of stocks
// alone. The kind travels through the data table as an int and is cast back here.
void TestRiseDownList::bucketTexts()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(bool, twenty);
    QFETCH(int, stocks);
    QFETCH(QString, text);
    QCOMPARE(riseDownBucketToolTip({static_cast<RiseDownBucket::Kind>(kind), index}, twenty, stocks), text);
}

void TestRiseDownList::tooltipOfWhatIsUnderThePointer_data()
{
    QTest::addColumn<bool>("twenty");
    QTest::addColumn<int>("bar");   // -1: the limit-up count of the header
    QTest::addColumn<QString>("text");
    QTest::newRow("10 % bar 16") << false << 16 << "涨 5%~6%: 221 只";
    QTest::newRow("10 % bar 1") << false << 1 << "跌 > 9%: 25 只";
    QTest::newRow("20 % bar 12") << true << 12 << "涨 2%~4%: 6 只";
    QTest::newRow("header limit-up") << false << -1 << "涨停: 110 只";
}

// Asks for the tooltip in two ways: by calling toolTipAt() with a point, and by sending the widget
// the event that Qt sends when the pointer rests. The first shows that the right bucket is found
// under the point, the second that its text gets on screen.
void TestRiseDownList::tooltipOfWhatIsUnderThePointer()
{
    QFETCH(bool, twenty);
    QFETCH(int, bar);
    QFETCH(QString, text);
    // Declared ahead of the widget so that it is destroyed after it. The other tests with services
    // keep the same order.
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(532, 300);
    // The axis labels and the group have to agree on the step width, or bar 12 would be described
    // with the wrong range: 2 % to 4 % for the wide steps, 1 % to 2 % for the narrow ones.
    widget.resetAxisLabels(twenty);
    widget.selectGroup(twenty ? GroupChiNext : GroupAllA);
    QMap<int, int> bars;
    // A common value for all bars, with two exceptions set below. If the pointer were matched to a
    // neighbouring bar, the number in the text would give it away as well as the range.
    for (int i = 0; i < BarCount; ++i)
        bars[i] = 6;
    bars[1] = 25;
    bars[16] = 221;
    // Feeds the figures in through the widget's own signal, with no calculation behind them. The
    // 110 is the limit-up count that the header row of the data expects.
    Q_EMIT widget.sigUpdateData(false, widget.group(), bars, 3763, 110, 1344, 22, 72, 10, 221);
    // Lets queued deliveries run before the layout is read, so that the layout belongs to the
    // figures just sent.
    QCoreApplication::processEvents();
    const CRiseDownHistogramLayout layout = widget.histogramLayout();
    QPoint at;
    if (bar >= 0) {
        at = layout.bars().at(bar).slot.center();
    } else {
        // The header text is looked up by its count and not by its position. Were it missing, the
        // point would stay at 0,0 and the comparison below would fail.
        for (const auto& header : layout.headerTexts()) {
            if (header.countIndex == CountLimitUp)
                at = header.rect.center();
        }
    }
    QCOMPARE(widget.toolTipAt(at), text);
    // What the pointer resting there shows.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Made by hand so that the test need not wait for Qt's hover delay. The event carries the
    // point twice, in widget and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    QTRY_COMPARE(QToolTip::text(), text);
    // The tooltip belongs to the application and not to this widget, so it is taken away before
    // the next data row looks for its own text.
    QToolTip::hideText();
    // Between two bars and on the caption: nothing.
    QVERIFY(widget.toolTipAt(QPoint(layout.tickX(5) + 1, layout.baselineY() - 2)).isEmpty());
    QVERIFY(widget.toolTipAt(QPoint(6, 8)).isEmpty());
}

// A title has four parts parted by " · ": the group, the bucket, the number of stocks and the
// date. Other tests pick parts of it by that position.
void TestRiseDownList::listShowsTheBucketLargestMoveFirst_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("title");
    QTest::newRow("limit-up bar") << int(RiseDownBucket::Bar) << int(BarLimitUp)
                                  << QStringList{"600001", "600002", "000003", "000004"} << "沪深A股 · 涨停 · 4 只 · 2026-12-25";
    QTest::newRow("bar 16") << int(RiseDownBucket::Bar) << 16 << QStringList{"000007", "600005", "600006"}
                            << "沪深A股 · 涨 5%~6% · 3 只 · 2026-12-25";
    QTest::newRow("limit-down count, falls first") << int(RiseDownBucket::Count) << int(CountLimitDown)
                                                   << QStringList{"600008", "000009"} << "沪深A股 · 跌停 · 2 只 · 2026-12-25";
    // Stocks at the limit-up are rises too, so the four of them and the three in bar 16 make
    // seven.
    QTest::newRow("rise count") << int(RiseDownBucket::Count) << int(CountRise)
                                << QStringList{"600001", "600002", "000003", "000004", "000007", "600005", "600006"}
                                << "沪深A股 · 涨 · 7 只 · 2026-12-25";
    QTest::newRow("flat count") << int(RiseDownBucket::Count) << int(CountFlat) << QStringList{"600010"}
                                << "沪深A股 · 平 · 1 只 · 2026-12-25";
}

// The codes are compared as sets and the order is checked separately on the change itself. This
// keeps the test independent of how equal changes are arranged.
void TestRiseDownList::listShowsTheBucketLargestMoveFirst()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QStringList, codes);
    QFETCH(QString, title);
    CRiseDownStockListWindow window(nullptr);
    window.showBucket(figuresOf(smallMarket()), {static_cast<RiseDownBucket::Kind>(kind), index});
    QCOMPARE(window.windowTitle(), title);
    // Equal changes (the limit-ups) may stand in any order among themselves.
    const QStringList shown = codesInView(window);
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(codes.begin(), codes.end()));
    QSortFilterProxyModel* proxy = window.sortModel();
    for (int row = 1; row < proxy->rowCount(); ++row) {
        // SortRole gives the bare number, where the displayed text would be something like
        // "5.90%". The sign is dropped, so a fall of 10 % ranks as high as a rise of 10 %.
        const double before = std::abs(proxy->index(row - 1, CRiseDownStockListModel::ColumnChange).data(CRiseDownStockListModel::SortRole).toDouble());
        const double after = std::abs(proxy->index(row, CRiseDownStockListModel::ColumnChange).data(CRiseDownStockListModel::SortRole).toDouble());
        // The small tolerance is for changes that are equal on paper but come from different
        // divisions, such as 11 / 10 and 5.5 / 5, and may differ in their last bits.
        QVERIFY2(before >= after - 1e-9, qPrintable(shown.join(',')));
    }
    QCOMPARE(window.tableView()->horizontalHeader()->sortIndicatorSection(), int(CRiseDownStockListModel::ColumnChange));
}

// Bar 16 sorted by change has 000007 on top: from 10 to 10.59 is 5.90 %. The same window is then
// filled with the limit-downs and finally seen under another theme, so the test also covers a list
// that changes after it was opened.
void TestRiseDownList::changeAndPriceInThemeColours()
{
    CRiseDownStockListWindow window(nullptr);
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::bar(16));
    QSortFilterProxyModel* proxy = window.sortModel();
    const QModelIndex change = proxy->index(0, CRiseDownStockListModel::ColumnChange);
    QCOMPARE(change.data().toString(), QStringLiteral("5.90%"));
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnLastPrice).data().toString(), QStringLiteral("10.59"));
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnPreClose).data().toString(), QStringLiteral("10.00"));
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnName).data().toString(), QStringLiteral("庚"));
    // The resource hands out a pointer and the colour is copied from it. The copy keeps the dark
    // theme's value, whatever theme is set later.
    const QColor rise = *CSingletonT<CUiResource>::instance()->getColor(QStringLiteral("ic_clr_risedown_widget_rise"));
    QCOMPARE(change.data(Qt::ForegroundRole).value<QBrush>().color(), rise);
    // The last price reads with its change.
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnLastPrice).data(Qt::ForegroundRole).value<QBrush>().color(), rise);
    // No brush at all is what is expected here, not a neutral colour: the view then draws the cell
    // in its normal text colour.
    QVERIFY(!proxy->index(0, CRiseDownStockListModel::ColumnPreClose).data(Qt::ForegroundRole).isValid());

    // The proxy stays the same object when the window shows another bucket, but the indexes are
    // asked for anew, because an index is not meant to be kept across a change of the model.
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::count(CountLimitDown));
    const QColor down = *CSingletonT<CUiResource>::instance()->getColor(QStringLiteral("ic_clr_risedown_widget_down"));
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnChange).data(Qt::ForegroundRole).value<QBrush>().color(), down);
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnLastPrice).data(Qt::ForegroundRole).value<QBrush>().color(), down);
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnChange).data().toString(), QStringLiteral("-10.00%"));

    // A theme switch shows at once: the colours are looked up at each use.
    CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeLight);
    const QColor lightDown = *CSingletonT<CUiResource>::instance()->getColor(QStringLiteral("ic_clr_risedown_widget_down"));
    // The window is not filled again after the switch. The cell has to give the new colour just by
    // being asked.
    QCOMPARE(proxy->index(0, CRiseDownStockListModel::ColumnChange).data(Qt::ForegroundRole).value<QBrush>().color(), lightDown);
    const QColor lightBg = *CSingletonT<CUiResource>::instance()->getColor(QStringLiteral("ic_clr_risedown_widget_bg"));
    // The table's background comes from its palette and not from the model, so it has to follow
    // the theme by a way of its own.
    QCOMPARE(window.tableView()->palette().color(QPalette::Base), lightBg);
    // The theme is shared by the whole process, and the tests that follow expect the dark one.
    CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeDark);
}

// Where several stocks share a value, the expected list stops before them, because their order
// among themselves is not settled.
void TestRiseDownList::sortsByEveryColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("codes");
    // The rise count: 600001 (10→11), 600002 (20→22), 000003 (5→5.5), 000004 (8→8.8),
    // 600005 (10→10.55), 600006 (10→10.51), 000007 (10→10.59).
    QTest::newRow("code ascending") << 0 << int(Qt::AscendingOrder)
                                    << QStringList{"000003", "000004", "000007", "600001", "600002", "600005", "600006"};
    QTest::newRow("code descending") << 0 << int(Qt::DescendingOrder)
                                     << QStringList{"600006", "600005", "600002", "600001", "000007", "000004", "000003"};
    // Names compare by character: 丁 < 丙 < 乙 < 己 < 庚 < 戊 < 甲.
    QTest::newRow("name ascending") << 1 << int(Qt::AscendingOrder)
                                    << QStringList{"000004", "000003", "600002", "600006", "000007", "600005", "600001"};
    QTest::newRow("last price ascending") << 2 << int(Qt::AscendingOrder)
                                          << QStringList{"000003", "000004", "600006", "600005", "000007", "600001", "600002"};
    // 5.1 %, 5.5 % and 5.9 % are distinct, and the four limit-ups that follow are all at 10 %.
    QTest::newRow("change ascending") << 3 << int(Qt::AscendingOrder) << QStringList{"600006", "600005", "000007"};
    // A previous close of 20 occurs once. Four stocks with 10 come next, so the first row is as
    // far as the order is known.
    QTest::newRow("previous close descending") << 4 << int(Qt::DescendingOrder) << QStringList{"600002"};
}

// Each row sets the sort indicator in code, which sorts the view without the window being on
// screen.
void TestRiseDownList::sortsByEveryColumn()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, codes);
    CRiseDownStockListWindow window(nullptr);
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::count(CountRise));
    // As a click on the header does.
    window.tableView()->horizontalHeader()->setSortIndicator(column, static_cast<Qt::SortOrder>(order));
    const QStringList shown = codesInView(window);
    // Compares just the head of the list, as long as the expected codes reach. A list shorter than
    // that fails here as well.
    QCOMPARE(shown.mid(0, codes.size()), codes);
}

void TestRiseDownList::firstClickSortsNumbersLargestFirst_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::newRow("code: A to Z") << int(CRiseDownStockListModel::ColumnCode) << int(Qt::AscendingOrder);
    QTest::newRow("name: A to Z") << int(CRiseDownStockListModel::ColumnName) << int(Qt::AscendingOrder);
    QTest::newRow("last price: largest first") << int(CRiseDownStockListModel::ColumnLastPrice) << int(Qt::DescendingOrder);
    QTest::newRow("change: largest first") << int(CRiseDownStockListModel::ColumnChange) << int(Qt::DescendingOrder);
    QTest::newRow("previous close: largest first") << int(CRiseDownStockListModel::ColumnPreClose) << int(Qt::DescendingOrder);
}

// A click on a column not sorted by yet: numbers largest first, texts A to Z;
// a second click turns the order round.
void TestRiseDownList::firstClickSortsNumbersLargestFirst()
{
    QFETCH(int, column);
    QFETCH(int, order);
    CRiseDownStockListWindow window(nullptr);
    // The clicks below are aimed at pixels of the header, so the window must be on screen with its
    // sections laid out.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::count(CountRise));
    QHeaderView* header = window.tableView()->horizontalHeader();
    auto click = [header](int section) {
        // The middle of the section, in the coordinates of the viewport, which allow for a table
        // scrolled sideways. The click goes to the viewport because that is the widget in a header
        // that receives the mouse.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // Away from the list's own sort first, so the next click is a first one.
    click(column == CRiseDownStockListModel::ColumnName ? CRiseDownStockListModel::ColumnCode : CRiseDownStockListModel::ColumnName);
    click(column);
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(int(header->sortIndicatorOrder()), order);
    QSortFilterProxyModel* proxy = window.sortModel();
    // Guards the loop below, which would pass without comparing anything on a list of one row.
    QVERIFY(proxy->rowCount() > 2);
    for (int row = 1; row < proxy->rowCount(); ++row) {
        const QVariant before = proxy->index(row - 1, column).data(CRiseDownStockListModel::SortRole);
        const QVariant after = proxy->index(row, column).data(CRiseDownStockListModel::SortRole);
        // Texts and numbers come out of the same role, and the type of the value decides how two
        // rows are compared. Neighbours may be equal, as the limit-ups are in the change column.
        const bool inOrder = before.userType() == QMetaType::QString
                                 ? (order == Qt::AscendingOrder ? before.toString() <= after.toString() : before.toString() >= after.toString())
                                 : (order == Qt::AscendingOrder ? before.toDouble() <= after.toDouble() : before.toDouble() >= after.toDouble());
        QVERIFY2(inOrder, qPrintable(QStringLiteral("row %1: %2 then %3").arg(row).arg(before.toString(), after.toString())));
    }
    // The column is already the sorted one now, so this click is the one that turns the order
    // round, whichever order it started with.
    click(column);
    QCOMPARE(int(header->sortIndicatorOrder()), order == Qt::AscendingOrder ? int(Qt::DescendingOrder) : int(Qt::AscendingOrder));
}

// The header's arrow points down while the largest come first and up for
// the smallest first.
void TestRiseDownList::sortArrowPointsTheWayItSorts()
{
    CRiseDownStockListWindow window(nullptr);
    auto* style = qobject_cast<CSortArrowStyle*>(window.tableView()->horizontalHeader()->style());
    // The cast gives null if the header carries another style, and the test must stop before the
    // pointer is used to draw.
    QVERIFY(style);
    // Widths of the arrow's first and last rows of ink.
    auto ends = [](QStyle* drawing, QStyleOptionHeader::SortIndicator indicator) {
        QImage image(24, 24, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. On white, anything dark that is found later is ink
        // from the arrow.
        image.fill(Qt::white);
        QStyleOptionHeader option;
        option.rect = image.rect();
        option.sortIndicator = indicator;
        // Which role the style paints with is left open, so the three likely text roles are all
        // black.
        option.palette.setColor(QPalette::ButtonText, Qt::black);
        option.palette.setColor(QPalette::Text, Qt::black);
        option.palette.setColor(QPalette::WindowText, Qt::black);
        {
            // The inner braces end the painter before the pixels are read. It must be finished
            // with the image by then.
            QPainter painter(&image);
            drawing->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter);
        }
        // One entry for each row that has ink, from top to bottom. Blank rows are left out, so the
        // first and last entries are the two ends of the arrow wherever it sits in the image. Pale
        // pixels from smoothed edges do not count as ink.
        QVector<int> widths;
        for (int y = 0; y < image.height(); ++y) {
            int ink = 0;
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 160;
            if (ink > 0)
                widths.append(ink);
        }
        // Nothing drawn gives two equal widths, which fail both comparisons below.
        return widths.isEmpty() ? qMakePair(0, 0) : qMakePair(widths.first(), widths.last());
    };
    // Qt's header gives "up" for a descending sort.
    const QPair<int, int> descending = ends(style, QStyleOptionHeader::SortUp);
    const QPair<int, int> ascending = ends(style, QStyleOptionHeader::SortDown);
    QVERIFY2(descending.first > descending.second,
             qPrintable(QStringLiteral("largest first: rows %1 to %2 wide").arg(descending.first).arg(descending.second)));
    QVERIFY2(ascending.first < ascending.second,
             qPrintable(QStringLiteral("smallest first: rows %1 to %2 wide").arg(ascending.first).arg(ascending.second)));
}

// A refresh has to change rows one by one. A model reset would clear the view's selection and
// current cell, and a trader would lose the stock in hand at every update.
void TestRiseDownList::refreshUpdatesInPlaceAndKeepsSelection()
{
    CRiseDownStockListWindow window(nullptr);
    window.resize(460, 300);
    window.show();
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::bar(16));
    selectCodes(window, {"600005"});
    // The current cell is set besides the selection because the two are kept separately by the
    // view, and both have to stay with the stock when its row moves.
    window.tableView()->setCurrentIndex(window.sortModel()->index(codesInView(window).indexOf("600005"), 0));
    QCOMPARE(window.selectedKeys(), QStringList{"600005.SH"});
    // Set up after the list was first filled, so that the count is about the refresh alone.
    QSignalSpy resets(window.stockModel(), &QAbstractItemModel::modelReset);

    // Next refresh: 600006 left the bar, 600005 moved up in it, 000011 came in.
    SnapshotList next = smallMarket();
    // From 10 to 10.595 is 5.95 %, which passes the 5.90 % of 000007 and takes the first row.
    // 600006 drops to 3 % and so leaves the bar, and the new 000011 enters at 5.2 % as the last
    // row.
    next[4] = named("600005.SH", 10, 10.595, "戊");
    next[5] = named("600006.SH", 10, 10.3, "己");
    next.push_back(named("000011.SZ", 10, 10.52, "子"));
    window.refresh(figuresOf(next));

    QCOMPARE(resets.count(), 0);
    QCOMPARE(codesInView(window), (QStringList{"600005", "000007", "000011"}));
    // The row number of 600005 went from 1 to 0, so this holds only if the selection follows the
    // stock and not the position.
    QCOMPARE(window.selectedKeys(), QStringList{"600005.SH"});
    QCOMPARE(window.tableView()->currentIndex().data(CRiseDownStockListModel::KeyRole).toString(), QStringLiteral("600005.SH"));
    QCOMPARE(window.windowTitle(), QStringLiteral("沪深A股 · 涨 5%~6% · 3 只 · 2026-12-25"));
    // The price is shown with two decimals, so 10.595 reads 10.60.
    QCOMPARE(window.sortModel()->index(0, CRiseDownStockListModel::ColumnLastPrice).data().toString(), QStringLiteral("10.60"));

    // Another group's or day's refresh leaves the list alone.
    window.refresh(figuresOf(next, GroupShanghaiA));
    // Still the three rows from before, among them two with Shenzhen codes.
    QCOMPARE(codesInView(window), (QStringList{"600005", "000007", "000011"}));
}

// Covers two lists in the same window: quotes without the day's values, where the copy has six
// columns, and quotes that carry them, where the copy must use plain numbers.
void TestRiseDownList::ctrlCCopiesSelectedRows()
{
    CRiseDownStockListWindow window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::bar(16));
    selectCodes(window, {"000007", "600006"});
    // The clipboard outlives the tests, so text from an earlier copy is removed first. Otherwise
    // it could pass for the result of this key press.
    QApplication::clipboard()->clear();
    QTest::keyClick(window.tableView(), Qt::Key_C, Qt::ControlModifier);
    // Quotes without the day's values: their columns are out of sight and out
    // of the copy. The change is a number, its unit in the title.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("代码\t名称\t最新价\t涨跌幅(%)\t昨收\t涨跌额\n"
                                                              "000007\t庚\t10.59\t5.90\t10.00\t0.59\n"
                                                              "600006\t己\t10.51\t5.10\t10.00\t0.51\n"));

    // The day's volume and amount as a spreadsheet sums them: whole 手 and
    // yuan, no 万 or 亿, no thousands separator; a value the quote lacks is an empty cell.
    SnapshotList day = {quoted("600001.SH", 10, 10.5, 10.2, 10.8, 9.9, 259200, 804800),
                        quoted("600002.SH", 20, 21, 19.5, 21.5, 19, 1234500, 1300000000),
                        quoted("000003.SZ", 5, 5.2, 5, 5.3, 4.9, 300000, std::numeric_limits<double>::max())};
    window.showBucket(figuresOf(day), RiseDownBucket::count(CountRise));
    // Puts the rows in the order of the expected table below. By change the first two would be
    // equal at 5 %, with no settled order.
    window.tableView()->horizontalHeader()->setSortIndicator(CRiseDownStockListModel::ColumnCode, Qt::AscendingOrder);
    window.tableView()->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(window.tableView(), Qt::Key_C, Qt::ControlModifier);
    // Every copied line ends in a line break, so the split leaves an empty string at the end. The
    // rows are read by number and do not reach it.
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    const QStringList titles = lines.value(0).split(QLatin1Char('\t'));
    // The columns are found by their titles and not by position, because hidden columns are
    // missing from the copy. A title that is not there gives -1, which the check below catches.
    const int volume = titles.indexOf(QStringLiteral("成交量(手)"));
    const int amount = titles.indexOf(QStringLiteral("成交额(元)"));
    QVERIFY(volume >= 0 && amount >= 0);
    // Volumes are in lots: 300000 shares make 3000, 259200 make 2592 and 1234500 make 12345. The
    // amount of 000003 was set to the largest double, the mark for a value the quote lacks, and
    // becomes an empty cell.
    const QStringList wanted[] = {{"000003", "3000", ""}, {"600001", "2592", "804800"}, {"600002", "12345", "1300000000"}};
    for (int row = 0; row < 3; ++row) {
        // value() gives an empty string for a line that does not exist, so a copy that is too
        // short fails the comparison instead of stopping the program.
        const QStringList cells = lines.value(row + 1).split(QLatin1Char('\t'));
        // An empty cell must keep its tab. Without it the cells after it would slide under the
        // wrong titles in a spreadsheet.
        QCOMPARE(cells.size(), titles.size());
        QCOMPARE((QStringList{cells.value(0), cells.value(volume), cells.value(amount)}), wanted[row]);
    }
}

void TestRiseDownList::dayColumnsOfTheQuote_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("texts");   // rows in code order: 000003, 600001, 600002
    QTest::addColumn<QStringList>("colours"); // rise, down, gray or none
    QTest::addColumn<QStringList>("ascending");
    // The first row in ascending order as Ctrl+C gives it: a bare number under a title with the unit.
    QTest::addColumn<QString>("copyTitle");
    QTest::addColumn<QString>("copied");
    QTest::newRow("涨跌额") << int(CRiseDownStockListModel::ColumnChangeAmount) << QStringList{"0.20", "0.50", "1.00"}
                         << QStringList{"rise", "rise", "rise"} << QStringList{"000003", "600001", "600002"}
                         << QStringLiteral("涨跌额") << QStringLiteral("0.20");
    // The three opens cover the three cases: 5.00 equals its previous close and is gray, 10.20 is
    // above 10 and 19.50 is below 20.
    QTest::newRow("今开 against the previous close") << int(CRiseDownStockListModel::ColumnOpen) << QStringList{"5.00", "10.20", "19.50"}
                                                   << QStringList{"gray", "rise", "down"} << QStringList{"000003", "600001", "600002"}
                                                   << QStringLiteral("今开") << QStringLiteral("5.00");
    QTest::newRow("最高") << int(CRiseDownStockListModel::ColumnHigh) << QStringList{"5.30", "10.80", "21.50"}
                        << QStringList{"rise", "rise", "rise"} << QStringList{"000003", "600001", "600002"}
                        << QStringLiteral("最高") << QStringLiteral("5.30");
    QTest::newRow("最低") << int(CRiseDownStockListModel::ColumnLow) << QStringList{"4.90", "9.90", "19.00"}
                        << QStringList{"down", "down", "down"} << QStringList{"000003", "600001", "600002"}
                        << QStringLiteral("最低") << QStringLiteral("4.90");
    // The order goes by the number of shares, 5000, 300000, 1234500. Sorted as texts, "1.23万手"
    // would come first.
    QTest::newRow("成交量 in 手 and 万手") << int(CRiseDownStockListModel::ColumnVolume) << QStringList{"3000手", "1.23万手", "50手"}
                                       << QStringList{"none", "none", "none"} << QStringList{"600002", "000003", "600001"}
                                       << QStringLiteral("成交量(手)") << QStringLiteral("50");
    // In ascending order 105000, 1530000 and 130000000, although the texts read 10.50万, 153.00万
    // and 1.30亿. The copy gives the full number without a unit.
    QTest::newRow("成交额 in 万 and 亿") << int(CRiseDownStockListModel::ColumnAmount) << QStringList{"153.00万", "1.30亿", "10.50万"}
                                     << QStringList{"none", "none", "none"} << QStringList{"600002", "000003", "600001"}
                                     << QStringLiteral("成交额(元)") << QStringLiteral("105000");
}

// Goes through one column in three steps: its texts and colours with the rows in code order, then
// its own sorting, then its place in the copied text.
void TestRiseDownList::dayColumnsOfTheQuote()
{
    QFETCH(int, column);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, ascending);
    QFETCH(QString, copyTitle);
    QFETCH(QString, copied);
    CRiseDownStockListWindow window(nullptr);
    window.showBucket(figuresOf(quotedMarket()), RiseDownBucket::count(CountRise));
    QVERIFY(!window.tableView()->isColumnHidden(column));
    QTableView* view = window.tableView();
    // The expected texts and colours are listed by code, so the rows have to be in that order
    // before they are compared.
    view->horizontalHeader()->setSortIndicator(CRiseDownStockListModel::ColumnCode, Qt::AscendingOrder);
    // Turns the short words of the data table into resource keys. "none" has no entry because it
    // is handled before the lookup.
    const QMap<QString, QString> keys = {{"rise", "ic_clr_risedown_widget_rise"}, {"down", "ic_clr_risedown_widget_down"},
                                         {"gray", "ic_clr_risedown_widget_gray_text"}};
    QSortFilterProxyModel* proxy = window.sortModel();
    for (int row = 0; row < texts.size(); ++row) {
        const QModelIndex cell = proxy->index(row, column);
        QCOMPARE(cell.data().toString(), texts[row]);
        const QVariant brush = cell.data(Qt::ForegroundRole);
        if (colours[row] == QLatin1String("none")) {
            QVERIFY(!brush.isValid());
        } else {
            const QColor wanted = *CSingletonT<CUiResource>::instance()->getColor(keys.value(colours[row]));
            QCOMPARE(brush.value<QBrush>().color(), wanted);
        }
    }
    view->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    QCOMPARE(codesInView(window), ascending);

    // Copied with the rest of the row, under its title.
    view->selectRow(0);
    // Takes the text from the window directly, which leaves the clipboard out of this test.
    const QStringList lines = window.selectedRowsText().split(QLatin1Char('\n'));
    const QStringList titles = lines.value(0).split(QLatin1Char('\t'));
    const int at = titles.indexOf(copyTitle);
    QVERIFY(at >= 0);
    // These quotes lack nothing, so no column is hidden and the copy holds the full number of
    // them.
    QCOMPARE(titles.size(), int(CRiseDownStockListModel::ColumnCount));
    QCOMPARE(lines.value(1).split(QLatin1Char('\t')).value(at), copied);
}

// The largest double stands for a value the quote does not have. A column is hidden when no stock
// in the list can fill it, while the change in price stays, since it needs just the last price and
// the previous close.
void TestRiseDownList::dayColumnsHiddenWithoutTheirValues()
{
    // Quotes with a high and low but no open, volume or amount (a file with only some columns).
    SnapshotList list = quotedMarket();
    for (auto& item : list) {
        item.second->open = std::numeric_limits<double>::max();
        item.second->volume = std::numeric_limits<double>::max();
        item.second->amount = std::numeric_limits<double>::max();
    }
    CRiseDownStockListWindow window(nullptr);
    window.showBucket(figuresOf(list), RiseDownBucket::count(CountRise));
    QTableView* view = window.tableView();
    for (int column : {CRiseDownStockListModel::ColumnOpen, CRiseDownStockListModel::ColumnVolume, CRiseDownStockListModel::ColumnAmount})
        QVERIFY2(view->isColumnHidden(column), qPrintable(CRiseDownStockListModel::columnTitle(column)));
    for (int column : {CRiseDownStockListModel::ColumnChangeAmount, CRiseDownStockListModel::ColumnHigh, CRiseDownStockListModel::ColumnLow})
        QVERIFY2(!view->isColumnHidden(column), qPrintable(CRiseDownStockListModel::columnTitle(column)));
    view->selectRow(0);
    // A hidden column must be missing from the copy too, title included.
    QVERIFY(!window.selectedRowsText().contains(QStringLiteral("今开")));

    // The next day's quotes carry them all again: the columns come back.
    window.refresh(figuresOf(quotedMarket()));
    // The refresh is for the same group and date as the open list, so it is taken up, and the
    // columns are shown or hidden again by what the new quotes hold.
    QVERIFY(!view->isColumnHidden(CRiseDownStockListModel::ColumnVolume));
}

// Both rows are down 10 %, so which stock comes first is not settled. The test therefore compares
// the signal with what the model shows in that row and not with fixed codes.
void TestRiseDownList::enterAndDoubleClickActivateAStock()
{
    CRiseDownStockListWindow window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::count(CountLimitDown));
    QSignalSpy activated(&window, &CRiseDownStockListWindow::stockActivated);
    QTableView* view = window.tableView();
    // A new list starts on its first row: Enter works at once.
    QCOMPARE(view->currentIndex().row(), 0);
    QCOMPARE(window.selectedKeys().size(), 1);
    // Column 2 is the last price: Enter has to work from any cell of a row, not just from the
    // code.
    view->setCurrentIndex(window.sortModel()->index(1, 2));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    const QString market = activated.at(0).at(0).toString();
    const QString code = activated.at(0).at(1).toString();
    // The signal carries the market first and then the code, while a key is the code, a dot and
    // the market, as in 000009.SZ.
    QCOMPARE(code + "." + market, window.sortModel()->index(1, 0).data(CRiseDownStockListModel::KeyRole).toString());
    // With the name the row shows, for the host's status line.
    QCOMPARE(activated.at(0).at(2).toString(), window.sortModel()->index(1, CRiseDownStockListModel::ColumnName).data().toString());
    QVERIFY(!activated.at(0).at(2).toString().isEmpty());

    const QRect cell = view->visualRect(window.sortModel()->index(0, 1));
    // A plain click goes before the double click, as it does with a real mouse. The total of 2
    // below is one from Enter and one from the double click, so the plain click must not activate
    // anything.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.at(1).at(1).toString(), window.sortModel()->index(0, 0).data().toString());
}

// The key goes to the table, where the focus is in use, and has to close the window around it. The
// window lives on the stack here, so closing may hide it but must not delete it.
void TestRiseDownList::escapeCloses()
{
    CRiseDownStockListWindow window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showBucket(figuresOf(smallMarket()), RiseDownBucket::bar(16));
    QTest::keyClick(window.tableView(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestRiseDownList::clickOnBarOrCountOpensItsList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rows");
    QTest::newRow("bar 16") << int(RiseDownBucket::Bar) << 16 << 3;
    QTest::newRow("limit-up bar") << int(RiseDownBucket::Bar) << int(BarLimitUp) << 4;
    // No stock fell by 5 % to 6 %. The bar can be clicked all the same and opens a list without
    // rows.
    QTest::newRow("empty bar 5") << int(RiseDownBucket::Bar) << 5 << 0;
    QTest::newRow("limit-up count") << int(RiseDownBucket::Count) << int(CountLimitUp) << 4;
    // The two limit-down stocks are falls as well, so they turn up under both counts.
    QTest::newRow("fall count") << int(RiseDownBucket::Count) << int(CountFall) << 2;
    QTest::newRow("suspended count") << int(RiseDownBucket::Count) << int(CountSuspended) << 0;
}

// Follows the whole way from quotes in the source over the calculation to a click in the panel,
// and checks that the list belongs to the bucket that was clicked.
void TestRiseDownList::clickOnBarOrCountOpensItsList()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, rows);
    RiseDownServices services;
    // The quotes are in place before the panel is shown, so they are there when it first asks for
    // them.
    services.source.setWholeQuote(smallMarket());
    CRiseDownWidget panel(nullptr);
    panel.resize(532, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    services.engine.runFor(30);
    // The figures arrive some time after the engine has run. Four limit-ups tell that they are in,
    // and the layout is read after that because it is built from the counts.
    QTRY_COMPARE(panel.histogram()->counts()[CountLimitUp], 4);

    CDrawRiseDownWidget* histogram = panel.histogram();
    const CRiseDownHistogramLayout layout = histogram->histogramLayout();
    QPoint at;
    if (kind == RiseDownBucket::Bar) {
        // The slot is the full column that belongs to a bar, so there is something to hit even
        // where the bar has no height.
        at = layout.bars().at(index).slot.center();
    } else {
        for (const auto& header : layout.headerTexts()) {
            // The header has two rows of counts, with rise, flat and fall in the upper one. The
            // click is moved 4 pixels up or down from the middle, away from the row next to it.
            if (header.countIndex == index)
                at = header.rect.center() + QPoint(0, header.countIndex == CountRise || header.countIndex == CountFlat
                                                              || header.countIndex == CountFall ? -4 : 4);
        }
    }
    QTest::mouseClick(histogram, Qt::LeftButton, Qt::NoModifier, at);
    // The panel makes its list window at the first click, so the pointer is checked before it is
    // used.
    QVERIFY(panel.stockList());
    QTRY_VERIFY(panel.stockList()->isVisible());
    QCOMPARE(panel.stockList()->bucket(), (RiseDownBucket{static_cast<RiseDownBucket::Kind>(kind), index}));
    QCOMPARE(panel.stockList()->sortModel()->rowCount(), rows);
}

// The widths go from roomy to too narrow and show in what order the figures give way: first 跌停打开,
// then the two of the ladder, and last 炸板 together with 封板率.
void TestRiseDownList::limitBoardAndLadderInTheHeader_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("highest");              // 0: absent
    QTest::addColumn<double>("previousChange");    // NaN: absent
    QTest::addColumn<QStringList>("shown");        // the figures left of the counts, column by column from the right
    const double absent = std::numeric_limits<double>::quiet_NaN();
    // Four stocks are at the limit-up and two fell back from it, so 4 of 6 held, which is 67 %
    // when rounded.
    const QStringList board{"炸板 2", "封板率 67%"};
    const QStringList boardAndOpened = board + QStringList{"跌停打开 1"};
    const QStringList all = boardAndOpened + QStringList{"最高 4板", "昨涨停 +2.6%"};
    // The rise/fall panel of a 1600-pixel dashboard is about 530 wide, of a 1024-pixel one about 340.
    QTest::newRow("1600 dashboard") << 532 << 0 << absent << boardAndOpened;
    QTest::newRow("1600 dashboard with the ladder") << 532 << 4 << 2.59 << all;
    QTest::newRow("跌停打开 gives way first") << 460 << 4 << 2.59 << board + QStringList{"最高 4板", "昨涨停 +2.6%"};
    QTest::newRow("then the ladder") << 380 << 4 << 2.59 << board;
    QTest::newRow("wide") << 900 << 0 << absent << boardAndOpened;
    QTest::newRow("wide with the ladder") << 900 << 4 << 2.59 << all;
    // The two ladder figures do not depend on each other: one may be missing and the other is
    // still shown.
    QTest::newRow("wide, only the highest") << 900 << 4 << absent << boardAndOpened + QStringList{"最高 4板"};
    QTest::newRow("wide, falling limit-ups") << 900 << 3 << -1.26 << boardAndOpened + QStringList{"最高 3板", "昨涨停 -1.3%"};
    // A change that rounds to nothing reads level, never "-0.0%"; the top height reads "15+".
    QTest::newRow("wide, level, top height") << 900 << 15 << -0.04 << boardAndOpened + QStringList{"最高 15+板", "昨涨停 0.0%"};
    QTest::newRow("1024 dashboard") << 339 << 4 << 2.59 << QStringList();
    QTest::newRow("narrow") << 250 << 4 << 2.59 << QStringList();
    QTest::newRow("narrower than the counts") << 120 << 4 << 2.59 << QStringList();
}

// Builds the layout twice from the same widget, with and without the extra figures, to show that
// these take just the free space and move nothing that was there before.
void TestRiseDownList::limitBoardAndLadderInTheHeader()
{
    QFETCH(int, width);
    QFETCH(int, highest);
    QFETCH(double, previousChange);
    QFETCH(QStringList, shown);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(width, 300);
    // The figures are not ready when this call returns, hence the wait for them on the next line.
    widget.calcDistribution(boardMarket(), false);
    QTRY_VERIFY(widget.shownFigures().limitBoard.has_value());
    CRiseDownHistogramLayout::LadderFigures ladder;
    if (highest > 0)
        ladder.highest = highest;
    // NaN is unequal to everything, itself included, so it has to be asked for by function.
    if (!std::isnan(previousChange))
        ladder.previousLimitUpChange = previousChange;
    const CRiseDownHistogramLayout layout(widget.size(), widget.labelFont(), widget.labels(), widget.bars(), widget.counts(),
                                          widget.dateLabel(), widget.shownFigures().limitBoard, ladder);
    // The counts, the caption and the date stand where they stand without the figures.
    const CRiseDownHistogramLayout without(widget.size(), widget.labelFont(), widget.labels(), widget.bars(), widget.counts(),
                                           widget.dateLabel());
    QCOMPARE(layout.headerTexts().size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(layout.headerTexts()[i].text, without.headerTexts()[i].text);
        QCOMPARE(layout.headerTexts()[i].rect, without.headerTexts()[i].rect);
    }
    QCOMPARE(layout.captionRect(), without.captionRect());
    QCOMPARE(layout.dateRect(widget.dateLabel()), without.dateRect(widget.dateLabel()));

    QStringList texts;
    for (const auto& board : layout.boardTexts())
        texts << board.text;
    QCOMPARE(texts, shown);
    const QRect date = layout.dateRect(widget.dateLabel());
    for (const auto& board : layout.boardTexts()) {
        QVERIFY(widget.rect().contains(board.rect));
        QVERIFY(!board.rect.intersects(layout.captionRect()) && !board.rect.intersects(date));
        for (const auto& count : layout.headerTexts())
            QVERIFY(!board.rect.intersects(count.rect));
        // The row texts of one column may overlap a little in height, so 3 pixels are taken off
        // the top and bottom of the other one first. The address comparison keeps a text from
        // being checked against itself.
        for (const auto& other : layout.boardTexts())
            QVERIFY(&other == &board || !board.rect.intersects(other.rect.adjusted(0, 3, 0, -3)));
    }
    // Nothing was placed, so the pointers fetched below would be null.
    if (shown.isEmpty())
        return;
    // Each column further left; the two rows of a column share its left edge.
    const auto* broken = layout.boardText(CRiseDownHistogramLayout::BoardBrokenLimitUp);
    const auto* opened = layout.boardText(CRiseDownHistogramLayout::BoardOpenedLimitDown);
    const auto* highestText = layout.boardText(CRiseDownHistogramLayout::BoardHighest);
    QCOMPARE(layout.boardText(CRiseDownHistogramLayout::BoardSealRate)->rect.left(), broken->rect.left());
    if (opened)
        QVERIFY(opened->rect.right() < broken->rect.left());
    // The ladder stands left of 跌停打开, or directly left of 炸板 when 跌停打开 had to give way.
    if (highestText)
        QVERIFY(highestText->rect.right() < (opened ? opened : broken)->rect.left());
    // The side decides the colour and must match the rounded text. At one decimal, -0.04 reads
    // 0.0% and counts as level, while -1.26 reads -1.3% and counts as a fall.
    if (const auto* change = layout.boardText(CRiseDownHistogramLayout::BoardPreviousLimitUp))
        QCOMPARE(change->side, previousChange > 0.05 ? 1 : previousChange < -0.05 ? -1 : 0);

    // What the widget shows and explains.
    const CRiseDownHistogramLayout shownLayout = widget.histogramLayout();
    // From here on the pointers refer to the layout the widget itself uses, because toolTipAt()
    // answers for that one and not for the one built above.
    broken = shownLayout.boardText(CRiseDownHistogramLayout::BoardBrokenLimitUp);
    const auto* rate = shownLayout.boardText(CRiseDownHistogramLayout::BoardSealRate);
    opened = shownLayout.boardText(CRiseDownHistogramLayout::BoardOpenedLimitDown);
    QCOMPARE(widget.toolTipAt(broken->rect.center() - QPoint(0, 3)), QStringLiteral("炸板: 2 只 (触及涨停后打开)"));
    // The tooltip is finer than the header: 4 / 6 is given as 66.7%, where the header has 67%. The
    // points are moved 3 pixels away from the other row of the column.
    QCOMPARE(widget.toolTipAt(rate->rect.center() + QPoint(0, 3)), QStringLiteral("封板率: 66.7% (涨停 4 / 触及涨停 6)"));
    // 跌停打开 may be left out for want of room, but not at 532 pixels or more.
    QVERIFY(opened || width < 532);
    if (opened)
        QCOMPARE(widget.toolTipAt(opened->rect.center() - QPoint(0, 3)), QStringLiteral("跌停打开: 1 只 (触及跌停后打开)"));
}

void TestRiseDownList::clickOnALimitBoardFigureOpensItsList_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<int>("bucket"); // -1: the figure opens nothing
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("title");
    // 000007 is up 5.9 % and 600005 is up 5.5 %, so the codes can be compared in order.
    QTest::newRow("炸板") << int(CRiseDownHistogramLayout::BoardBrokenLimitUp) << int(RiseDownBucket::BoardBrokenLimitUp)
                        << QStringList{"000007", "600005"} << QStringLiteral("炸板 · 2 只");
    QTest::newRow("跌停打开") << int(CRiseDownHistogramLayout::BoardOpenedLimitDown) << int(RiseDownBucket::BoardOpenedLimitDown)
                          << QStringList{"000009"} << QStringLiteral("跌停打开 · 1 只");
    // The seal rate names no stocks of its own.
    QTest::newRow("封板率") << int(CRiseDownHistogramLayout::BoardSealRate) << -1 << QStringList() << QString();
}

// The same path as a click on a bar or count, for the figures that come from the day's high and
// low. The panel is wide enough for the three figures the data names.
void TestRiseDownList::clickOnALimitBoardFigureOpensItsList()
{
    QFETCH(int, figure);
    QFETCH(int, bucket);
    QFETCH(QStringList, codes);
    QFETCH(QString, title);
    RiseDownServices services;
    services.source.setWholeQuote(boardMarket());
    CRiseDownWidget panel(nullptr);
    panel.resize(532, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    services.engine.runFor(30);
    CDrawRiseDownWidget* histogram = panel.histogram();
    QTRY_VERIFY(histogram->shownFigures().limitBoard.has_value());
    const CRiseDownHistogramLayout layout = histogram->histogramLayout();
    const auto* text = layout.boardText(figure);
    // A figure without room gives null, so this stops the test before the pointer is used.
    QVERIFY(text);
    // Away from the row the column's other text shares.
    const QPoint at = text->rect.center() + QPoint(0, text->rect.top() == layout.headerTexts()[0].rect.top() ? -3 : 3);
    QTest::mouseClick(histogram, Qt::LeftButton, Qt::NoModifier, at);
    if (bucket < 0) {
        // The panel is new for each data row, so a null pointer here means that this click opened
        // no list.
        QVERIFY(!panel.stockList());
        return;
    }
    QVERIFY(panel.stockList());
    QTRY_VERIFY(panel.stockList()->isVisible());
    CRiseDownStockListWindow* list = panel.stockList();
    QCOMPARE(list->bucket(), RiseDownBucket::board(bucket));
    QCOMPARE(codesInView(*list), codes);
    // Parts 1 and 2 of the title are the bucket and the number. The group and the date around them
    // are left out, as the test does not set the date the panel shows.
    QCOMPARE(list->windowTitle().section(QStringLiteral(" · "), 1, 2), title);
}

// Like the refresh of a single window, but with the new quotes coming through the source and the
// panel. The panel has to pass them on to a list that is already open.
void TestRiseDownList::openListFollowsTheRefresh()
{
    RiseDownServices services;
    services.source.setWholeQuote(smallMarket());
    CRiseDownWidget panel(nullptr);
    panel.resize(532, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    services.engine.runFor(30);
    QTRY_COMPARE(panel.histogram()->counts()[CountLimitUp], 4);
    panel.openStockList(RiseDownBucket::count(CountLimitUp));
    CRiseDownStockListWindow* list = panel.stockList();
    selectCodes(*list, {"000004"});

    // The next refresh: one more limit-up stock, the selected one stays.
    SnapshotList next = smallMarket();
    // From 10 to 11 moves 600005 from bar 16 to the limit-up, which makes five stocks there.
    next[4] = named("600005.SH", 10, 11, "戊");
    services.source.setWholeQuote(next);
    panel.histogram()->hide();
    panel.histogram()->show();
    services.engine.runFor(30);
    // The pointer from before the refresh is still in use: the open window takes the new rows and
    // is not replaced by another.
    QTRY_COMPARE(list->sortModel()->rowCount(), 5);
    QCOMPARE(list->selectedKeys(), QStringList{"000004.SZ"});
    QVERIFY(list->windowTitle().contains(QStringLiteral("涨停 · 5 只")));
    QCOMPARE(list->bucket(), RiseDownBucket::count(CountLimitUp));
}

// Listens at the dashboard and not at the list, so the signal has to be passed on from the list
// window by way of the panel. Its arguments must arrive in the order in which the list sends them.
void TestRiseDownList::stockActivatedReachesTheDashboard()
{
    RiseDownServices services;
    services.source.setWholeQuote(smallMarket());
    CWideDataView view;
    view.resize(1600, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    services.engine.runFor(30);
    CRiseDownWidget* panel = view.findChild<CRiseDownWidget*>();
    // The panel is found by its type among the children of the dashboard, which gives null if
    // there is none.
    QVERIFY(panel);
    QTRY_COMPARE(panel->histogram()->counts()[CountLimitDown], 2);
    QSignalSpy activated(&view, &CWideDataView::stockActivated);
    panel->openStockList(RiseDownBucket::count(CountLimitDown));
    QTableView* table = panel->stockList()->tableView();
    table->setCurrentIndex(panel->stockList()->sortModel()->index(0, 0));
    // This is the Enter key of the number pad. The Return key is a different key to Qt and is used
    // in the test of the window.
    QTest::keyClick(table, Qt::Key_Enter);
    QCOMPARE(activated.count(), 1);
    const QString key = panel->stockList()->sortModel()->index(0, 0).data(CRiseDownStockListModel::KeyRole).toString();
    QCOMPARE(activated.at(0).at(1).toString() + "." + activated.at(0).at(0).toString(), key);
    // Both stocks are down 10 %, so either may stand in the first row. The name expected below
    // depends on which one it is.
    QVERIFY(key == QLatin1String("600008.SH") || key == QLatin1String("000009.SZ"));
    QCOMPARE(activated.at(0).at(2).toString(), key == QLatin1String("600008.SH") ? QStringLiteral("辛") : QStringLiteral("壬"));
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the test class, with its Q_OBJECT, is declared in this source file and not in a
// header.
QTEST_MAIN(TestRiseDownList)
#include "tst_risedownlist.moc"
