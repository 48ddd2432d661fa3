// SPDX-License-Identifier: MIT
// The limit-up ladder as a trader reads it: the heights highest first with
// their counts and 晋级率, the stocks of each, sorted within their height,
// copied as numbers, reported on Enter or a double-click; the header's 最高
// opening it and its tooltips naming the counts behind 最高 and 昨涨停.
#include "RiseDownFixture.h"

#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/CRiseDownLadderModel.h"
#include "risedown/CRiseDownLadderWindow.h"
#include "risedown/CRiseDownWidget.h"
#include "risedown/RiseDownStatistics.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTreeView>

using namespace QV;
using namespace QV::RiseDown;

namespace {

// Builds on the fixture's stock() and then writes the name and amount through the shared pointer,
// so the returned pair already carries them. The amount is in plain yuan: 804800 is what the table
// later shows as 80.48万 and what the clipboard gives back as 804800.
std::pair<std::string, std::shared_ptr<QuoterAllData>> traded(const std::string& key, const std::string& name, double preClose,
                                                              double last, double amount)
{
    auto item = stock(key, preClose, last);
    item.second->name = name;
    item.second->amount = amount;
    return item;
}

// Four limit-ups: 600001 on its 4th board, 600002 on its 2nd, 000003 and
// 000004 on their first; 000005 fell. Of yesterday's five first boards one
// sealed again (1进2), of one 2-board none, of one 3-board one.
RiseDownFigures ladderFigures()
{
    // The amounts are picked so that sorting can be told apart inside the one height with two
    // stocks: on the first board 000004 trades 90000000 against 2000000 for 000003, so largest
    // first reverses their code order.
    const SnapshotList list = {
        traded("600001.SH", "甲", 10, 11, 804800),   traded("600002.SH", "乙", 20, 22, 300000000),
        traded("000003.SZ", "丙", 5, 5.5, 2000000), traded("000004.SZ", "丁", 8, 8.8, 90000000),
        traded("000005.SZ", "戊", 10, 9.5, 5000),
    };
    NamedStockTypes types;
    // The stock lists have to be asked for here, because the figures' stocks are dereferenced and
    // copied further down.
    RiseDownRun run = calcRiseDown(list, types, {}, RiseDownLists::With);
    RiseDownFigures figures;
    for (RiseDownFigures& group : run.groups) {
        if (group.group == GroupAllA)
            figures = group;
    }
    // The ladder lists hold row numbers, not codes, so the figures must carry the very table those
    // rows were looked up in.
    figures.table = run.table;
    figures.date = QStringLiteral("2026-02-24");
    // The ladder is filled by hand rather than calculated. Its counts, indexed by the number of
    // boards, must agree with the row lists set below: 1 + 1 + 2 makes the four limit-ups.
    RiseDownLadder ladder;
    ladder.heights[4] = 1;
    ladder.heights[2] = 1;
    ladder.heights[1] = 2;
    // The pair is yesterday's candidates first, then those that sealed again, so {5, 1} reads as
    // 20.0% (1/5).
    ladder.promotion[PromotionFirst] = {5, 1};
    ladder.promotion[PromotionSecond] = {1, 0};
    ladder.promotion[PromotionThird] = {1, 1};
    figures.ladder = ladder;
    // Values chosen to show both roundings of the average: 10.36 / 4 is 2.59, which the header
    // shortens to +2.6% and the tooltip gives as +2.59%. The 3 of 4 that rose make 75.0%.
    RiseDownPreviousLimitUp previous;
    previous.count = 4;
    previous.changeSum = 10.36;
    previous.up = 3;
    previous.belowMinus5 = 1;
    figures.previousLimitUp = previous;
    // The lists are copied into a new object and the pointer is swapped at the end, so the lists
    // produced by the calculation are not edited in place.
    auto lists = std::make_shared<RiseDownStockLists>(*figures.stocks);
    auto rowOf = [&](const char* code) {
        for (int row = 0; row < run.table->size(); ++row) {
            if (run.table->code(row) == QLatin1String(code))
                return row;
        }
        // A code missing from the table gives -1, which is no valid row. The codes looked up below
        // are all in the list above.
        return -1;
    };
    lists->ladder[4] = {rowOf("600001")};
    lists->ladder[2] = {rowOf("600002")};
    // Given in code order, which differs from the amount order expected on opening, so a window
    // that failed to sort would be noticed. refreshKeepsSelectionAndSort also relies on 000004
    // being the last entry.
    lists->ladder[1] = {rowOf("000003"), rowOf("000004")};
    figures.stocks = lists;
    return figures;
}

// Heights and the codes under each, as the view shows them.
QStringList shownLadder(const CRiseDownLadderWindow& window)
{
    // Reads through the sort proxy, so the lines follow the order on screen and not that of the
    // source model. A first board with two stocks comes out as "1:000004,000003".
    QStringList lines;
    QSortFilterProxyModel* proxy = window.sortModel();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex height = proxy->index(row, 0);
        QStringList codes;
        for (int stock = 0; stock < proxy->rowCount(height); ++stock)
            codes << proxy->index(stock, CRiseDownLadderModel::ColumnCode, height).data().toString();
        // The height comes from its role as a number, not from the displayed text with its count
        // and rate, so these lines stay short and independent of the wording.
        lines << QString::number(height.data(CRiseDownLadderModel::HeightRole).toInt()) + QLatin1Char(':') + codes.join(QLatin1Char(','));
    }
    return lines;
}

// Searches the stocks under every height and returns the proxy index in column 0; callers reach
// other columns through sibling(). An unknown code gives an invalid index. The result is a plain
// index, so look it up again after the rows change.
QModelIndex stockIndex(const CRiseDownLadderWindow& window, const QString& code)
{
    QSortFilterProxyModel* proxy = window.sortModel();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex height = proxy->index(row, 0);
        for (int stock = 0; stock < proxy->rowCount(height); ++stock) {
            const QModelIndex index = proxy->index(stock, 0, height);
            if (index.data(CRiseDownLadderModel::CodeRole).toString() == code)
                return index;
        }
    }
    return QModelIndex();
}

} // namespace

// Each test builds its own figures and window, so the tests share no ladder. Slots ending in _data
// feed the slot of the same name, which runs once per row. The theme and the clipboard are the
// state that outlives a test.
class TestRiseDownLadderWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void heightsHighestFirst();
    void absentLadderShowsNoHeights();
    void sortsStocksWithinTheirHeights_data();
    void sortsStocksWithinTheirHeights();
    void copiesStocksAsNumbers_data();
    void copiesStocksAsNumbers();
    void refreshKeepsSelectionAndSort();
    void enterAndDoubleClickReportAStock();
    void followsTheTheme();
    void highestAndPreviousLimitUpToolTips();
    void clickOnHighestOpensTheLadder();
};

void TestRiseDownLadderWindow::heightsHighestFirst()
{
    CRiseDownLadderWindow window(nullptr);
    window.showLadder(ladderFigures());
    // The title is made from the group, the highest height in use and the date of the figures.
    QCOMPARE(window.windowTitle(), QStringLiteral("沪深A股 · 连板天梯 · 最高 4板 · 2026-02-24"));
    QSortFilterProxyModel* proxy = window.sortModel();
    QCOMPARE(proxy->rowCount(), 3);
    // Each height with its count and the 晋级率 that led to it; the first board has none.
    QCOMPARE(proxy->index(0, 0).data().toString(), QStringLiteral("4板 · 1 只 · 3进4 100.0% (1/1)"));
    // The rate on a height is the one for the step into it: 2板 shows 1进2, with one of yesterday's
    // five first boards sealed again.
    QCOMPARE(proxy->index(1, 0).data().toString(), QStringLiteral("2板 · 1 只 · 1进2 20.0% (1/5)"));
    QCOMPARE(proxy->index(2, 0).data().toString(), QStringLiteral("1板 · 2 只"));
    // Every height open, its row across the table.
    for (int row = 0; row < 3; ++row) {
        QVERIFY(window.treeView()->isExpanded(proxy->index(row, 0)));
        // The span belongs to the view and not to the model, so it has to be asked of the view,
        // row by row.
        QVERIFY(window.treeView()->isFirstColumnSpanned(row, QModelIndex()));
    }
    const QModelIndex top = stockIndex(window, QStringLiteral("600001"));
    QCOMPARE(top.sibling(top.row(), CRiseDownLadderModel::ColumnName).data().toString(), QStringLiteral("甲"));
    QCOMPARE(top.sibling(top.row(), CRiseDownLadderModel::ColumnLastPrice).data().toString(), QStringLiteral("11.00"));
    QCOMPARE(top.sibling(top.row(), CRiseDownLadderModel::ColumnChange).data().toString(), QStringLiteral("10.00%"));
    // The table shortens the amount to units of 万: 804800 / 10000 is 80.48.
    QCOMPARE(top.sibling(top.row(), CRiseDownLadderModel::ColumnAmount).data().toString(), QStringLiteral("80.48万"));

    // Heights beyond the top one read "15+", and 高位 names the rate toward them.
    RiseDownFigures figures = ladderFigures();
    // Only the counts change here, not the row lists, which is enough because heightsOf and
    // heightText are checked directly without a window. With the fourth board at 0 that height
    // drops out, leaving the top height at position 0 and 2板 at position 1.
    figures.ladder->heights[ladderTopHeight] = 1;
    figures.ladder->heights[4] = 0;
    figures.ladder->promotion[PromotionHigh] = {2, 1};
    const QVector<CRiseDownLadderModel::Height> heights = CRiseDownLadderModel::heightsOf(figures);
    QCOMPARE(CRiseDownLadderModel::heightText(heights.value(0)), QStringLiteral("15+板 · 1 只 · 高位 50.0% (1/2)"));
    // A height whose rate has no candidates yesterday shows none, never 0 %.
    figures.ladder->promotion[PromotionFirst] = {};
    QCOMPARE(CRiseDownLadderModel::heightText(CRiseDownLadderModel::heightsOf(figures).value(1)), QStringLiteral("2板 · 1 只 · 1进2 -"));
}

void TestRiseDownLadderWindow::absentLadderShowsNoHeights()
{
    RiseDownFigures figures = ladderFigures();
    // The stock lists still hold ladder rows after this, so the empty window shows that it is the
    // missing ladder that decides and not the lists.
    figures.ladder.reset();
    CRiseDownLadderWindow window(nullptr);
    window.showLadder(figures);
    QCOMPARE(window.sortModel()->rowCount(), 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("沪深A股 · 连板天梯 · 无数据 · 2026-02-24"));
    // A single line break means the header line alone: the copied text ends every line with one,
    // and no stock line follows.
    QVERIFY(window.selectedRowsText().count(QLatin1Char('\n')) == 1);
}

void TestRiseDownLadderWindow::sortsStocksWithinTheirHeights_data()
{
    // A column of -1 leaves the header untouched, so that row checks the order the window opens
    // with; its order value is not used.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("shown");
    // The window opens on the amount, largest first.
    QTest::newRow("opened") << -1 << 0 << QStringList{"4:600001", "2:600002", "1:000004,000003"};
    QTest::newRow("amount ascending") << int(CRiseDownLadderModel::ColumnAmount) << int(Qt::AscendingOrder)
                                      << QStringList{"4:600001", "2:600002", "1:000003,000004"};
    QTest::newRow("code descending") << int(CRiseDownLadderModel::ColumnCode) << int(Qt::DescendingOrder)
                                     << QStringList{"4:600001", "2:600002", "1:000004,000003"};
    QTest::newRow("code ascending") << int(CRiseDownLadderModel::ColumnCode) << int(Qt::AscendingOrder)
                                    << QStringList{"4:600001", "2:600002", "1:000003,000004"};
    // 丁 (U+4E01) comes before 丙 (U+4E19) by code point, so 000004 leads. Sorting by pinyin would
    // put bing before ding and turn the two round.
    QTest::newRow("name ascending") << int(CRiseDownLadderModel::ColumnName) << int(Qt::AscendingOrder)
                                    << QStringList{"4:600001", "2:600002", "1:000004,000003"};
}

void TestRiseDownLadderWindow::sortsStocksWithinTheirHeights()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, shown);
    CRiseDownLadderWindow window(nullptr);
    window.showLadder(ladderFigures());
    // Setting the indicator goes through the header, the same way a click on a column would change
    // the sort.
    if (column >= 0)
        window.treeView()->header()->setSortIndicator(column, Qt::SortOrder(order));
    // The heights stay highest first whichever way the stocks sort.
    QCOMPARE(shownLadder(window), shown);
    // Sorting moves rows, and a height that lost its span would be squeezed into the first column,
    // so the spans are checked again afterwards.
    for (int row = 0; row < window.sortModel()->rowCount(); ++row)
        QVERIFY(window.treeView()->isFirstColumnSpanned(row, QModelIndex()));
}

void TestRiseDownLadderWindow::copiesStocksAsNumbers_data()
{
    QTest::addColumn<QStringList>("select"); // codes, or "h<height>" for a height row
    QTest::addColumn<QStringList>("lines");
    // The units stand in the header so that the cells can be bare numbers: 10.00 without a percent
    // sign, and the amount in full instead of in 万.
    const QString header = QStringLiteral("连板\t代码\t名称\t最新价\t涨跌幅(%)\t成交额(元)");
    QTest::newRow("one stock") << QStringList{"600001"} << QStringList{header, "4\t600001\t甲\t11.00\t10.00\t804800"};
    // Selecting only the height row copies its stocks in the order shown, which on opening is by
    // amount, largest first.
    QTest::newRow("a height stands for its stocks")
        << QStringList{"h1"} << QStringList{header, "1\t000004\t丁\t8.80\t10.00\t90000000", "1\t000003\t丙\t5.50\t10.00\t2000000"};
    // 000003 is selected both directly and through its height but must come out once. The lines
    // follow the view from the top, not the order of selection, so 600002 leads although it was
    // selected last.
    QTest::newRow("a height and one of its stocks, each once")
        << QStringList{"h1", "000003", "600002"}
        << QStringList{header, "2\t600002\t乙\t22.00\t10.00\t300000000", "1\t000004\t丁\t8.80\t10.00\t90000000",
                       "1\t000003\t丙\t5.50\t10.00\t2000000"};
}

void TestRiseDownLadderWindow::copiesStocksAsNumbers()
{
    QFETCH(QStringList, select);
    QFETCH(QStringList, lines);
    CRiseDownLadderWindow window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showLadder(ladderFigures());
    QTreeView* view = window.treeView();
    // The window opens with a current stock, and the selections below only add to what is there,
    // so without clearing, 600001 could slip into the copied text.
    view->clearSelection();
    for (const QString& item : select) {
        QModelIndex index;
        // Stock codes here are all digits, so a leading h can only mark a height; the number after
        // it is matched against the height role.
        if (item.startsWith(QLatin1Char('h'))) {
            for (int row = 0; row < window.sortModel()->rowCount(); ++row) {
                if (window.sortModel()->index(row, 0).data(CRiseDownLadderModel::HeightRole).toInt() == item.mid(1).toInt())
                    index = window.sortModel()->index(row, 0);
            }
        } else {
            index = stockIndex(window, item);
        }
        QVERIFY2(index.isValid(), qPrintable(item));
        view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The clipboard is shared by all rows of this test, so text left by the previous one could
    // otherwise pass for a copy that never happened.
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TestRiseDownLadderWindow::refreshKeepsSelectionAndSort()
{
    CRiseDownLadderWindow window(nullptr);
    window.showLadder(ladderFigures());
    // Moves the sort away from the opening one by amount, so that a refresh that reset it would be
    // seen.
    window.treeView()->header()->setSortIndicator(CRiseDownLadderModel::ColumnCode, Qt::AscendingOrder);
    QTreeView* view = window.treeView();
    view->selectionModel()->setCurrentIndex(stockIndex(window, QStringLiteral("000004")),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // The next refresh: 000004 climbed nowhere, 000003 left the ladder.
    RiseDownFigures next = ladderFigures();
    next.ladder->heights[1] = 1;
    auto lists = std::make_shared<RiseDownStockLists>(*next.stocks);
    // Keeps 000004 alone. By code it stood second under its height and now stands first, so the
    // selection has to follow the stock and not its position.
    lists->ladder[1] = {lists->ladder[1].back()};
    next.stocks = lists;
    window.refresh(next);
    QCOMPARE(shownLadder(window), (QStringList{"4:600001", "2:600002", "1:000004"}));
    QCOMPARE(window.selectedKeys(), QStringList{"000004.SZ"});
    // The current index is checked apart from the selection, since Enter acts on the current row
    // and the two are kept separately by the selection model.
    QCOMPARE(view->currentIndex().data(CRiseDownLadderModel::KeyRole).toString(), QStringLiteral("000004.SZ"));
    QCOMPARE(view->header()->sortIndicatorSection(), int(CRiseDownLadderModel::ColumnCode));
    QCOMPARE(window.sortModel()->index(2, 0).data().toString(), QStringLiteral("1板 · 1 只"));

    // Another day's ladder leaves it alone.
    next.isYesterday = true;
    // Makes the ignored figures differ visibly: had they been taken, the first board would have
    // vanished from the ladder.
    next.ladder->heights[1] = 0;
    window.refresh(next);
    QCOMPARE(shownLadder(window), (QStringList{"4:600001", "2:600002", "1:000004"}));
}

void TestRiseDownLadderWindow::enterAndDoubleClickReportAStock()
{
    CRiseDownLadderWindow window(nullptr);
    window.resize(560, 300);
    window.show();
    // The clicks below need real cell positions, so the window has to be on screen before its
    // rectangles are used.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showLadder(ladderFigures());
    QSignalSpy activated(&window, &CRiseDownLadderWindow::stockActivated);
    QTreeView* view = window.treeView();
    // Opened on the first stock of the highest height: Enter reports it at once.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    // The signal carries market, code and name separately: the key 600001.SH arrives as "SH" and
    // "600001".
    QCOMPARE(activated.at(0), (QList<QVariant>{"SH", "600001", QStringLiteral("甲")}));

    view->setCurrentIndex(stockIndex(window, QStringLiteral("000003")));
    // Return and the keypad's Enter are different keys in Qt, so both are tried.
    QTest::keyClick(view, Qt::Key_Enter);
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.at(1), (QList<QVariant>{"SZ", "000003", QStringLiteral("丙")}));

    const QModelIndex second = stockIndex(window, QStringLiteral("600002"));
    // visualRect answers in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the view itself.
    const QRect cell = view->visualRect(second.sibling(second.row(), CRiseDownLadderModel::ColumnName));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The count rises by one over the click and the double-click together, so a double-click
    // reports its stock once and the single click before it nothing.
    QCOMPARE(activated.count(), 3);
    QCOMPARE(activated.at(2), (QList<QVariant>{"SH", "600002", QStringLiteral("乙")}));

    // A height names no one stock, and stays open.
    const QModelIndex height = window.sortModel()->index(0, 0);
    view->setCurrentIndex(height);
    QTest::keyClick(view, Qt::Key_Return);
    const QRect heightRect = view->visualRect(height);
    // A tree view by default folds or unfolds a row on double-click, so the height being still
    // expanded afterwards has to be checked explicitly.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, heightRect.center());
    QCOMPARE(activated.count(), 3);
    QVERIFY(view->isExpanded(height));
}

void TestRiseDownLadderWindow::followsTheTheme()
{
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    // The theme lives in a singleton, so the test sets its starting theme itself instead of
    // trusting what ran before, and ends on the dark one again.
    resources->setTheme(CUiResource::ThemeDark);
    CRiseDownLadderWindow window(nullptr);
    window.showLadder(ladderFigures());
    const QModelIndex top = stockIndex(window, QStringLiteral("600001"));
    const QModelIndex change = top.sibling(top.row(), CRiseDownLadderModel::ColumnChange);
    QCOMPARE(change.data(Qt::ForegroundRole).value<QBrush>().color(),
             *resources->getColor(QStringLiteral("ic_clr_risedown_widget_rise")));
    resources->setTheme(CUiResource::ThemeLight);
    // The same index is read after the switch without calling the window again: the model has to
    // answer with the new colour, and the theme change must leave the rows in place for the index
    // to stay usable.
    QCOMPARE(change.data(Qt::ForegroundRole).value<QBrush>().color(),
             *resources->getColor(QStringLiteral("ic_clr_risedown_widget_rise")));
    QCOMPARE(window.treeView()->palette().color(QPalette::Base), *resources->getColor(QStringLiteral("ic_clr_risedown_widget_bg")));
    resources->setTheme(CUiResource::ThemeDark);
    QCOMPARE(window.treeView()->palette().color(QPalette::Base), *resources->getColor(QStringLiteral("ic_clr_risedown_widget_bg")));
}

void TestRiseDownLadderWindow::highestAndPreviousLimitUpToolTips()
{
    // Declared before the widget so that it is destroyed after it.
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(900, 300);
    widget.storeFigures(ladderFigures());
    const CRiseDownHistogramLayout layout = widget.histogramLayout();
    const auto* highest = layout.boardText(CRiseDownHistogramLayout::BoardHighest);
    const auto* previous = layout.boardText(CRiseDownHistogramLayout::BoardPreviousLimitUp);
    QVERIFY(highest && previous);
    QCOMPARE(highest->text, QStringLiteral("最高 4板"));
    QCOMPARE(previous->text, QStringLiteral("昨涨停 +2.6%"));
    // The counts follow from the ladder: 首板 2 is the first height, 连板 2 adds the one stock each on
    // the second and fourth. Unlike a height with no candidates, 2进3 had one that failed, so it
    // shows 0.0% (0/1).
    QCOMPARE(widget.toolTipAt(highest->rect.center() - QPoint(0, 3)),
             QStringLiteral("最高连板 4板: 1 只 (甲)\n首板 2 只 · 连板 2 只 · 一字板 0 只\n"
                            "晋级率: 1进2 20.0% (1/5) · 2进3 0.0% (0/1) · 3进4 100.0% (1/1)"));
    QCOMPARE(widget.toolTipAt(previous->rect.center() + QPoint(0, 3)),
             QStringLiteral("昨日涨停今日表现: 4 只\n平均涨跌幅 +2.59% · 上涨 3 只 (75.0%) · 跌超5% 1 只"));
}

void TestRiseDownLadderWindow::clickOnHighestOpensTheLadder()
{
    RiseDownServices services;
    CRiseDownWidget panel(nullptr);
    panel.resize(900, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    CDrawRiseDownWidget* histogram = panel.histogram();
    histogram->storeFigures(ladderFigures());
    const CRiseDownHistogramLayout layout = histogram->histogramLayout();
    const auto* highest = layout.boardText(CRiseDownHistogramLayout::BoardHighest);
    const auto* previous = layout.boardText(CRiseDownHistogramLayout::BoardPreviousLimitUp);
    QVERIFY(highest && previous);
    // 昨涨停 opens nothing; 最高 opens the ladder of the shown group and day.
    QTest::mouseClick(histogram, Qt::LeftButton, Qt::NoModifier, previous->rect.center() + QPoint(0, 3));
    // Neither the ladder nor the stock list may exist yet, which also makes sure that the next
    // click is what creates the ladder.
    QVERIFY(!panel.ladderWindow() && !panel.stockList());
    QTest::mouseClick(histogram, Qt::LeftButton, Qt::NoModifier, highest->rect.center() - QPoint(0, 3));
    QVERIFY(panel.ladderWindow());
    QTRY_VERIFY(panel.ladderWindow()->isVisible());
    QCOMPARE(shownLadder(*panel.ladderWindow()), (QStringList{"4:600001", "2:600002", "1:000004,000003"}));

    // A stock chosen there reaches the panel's signal, as from the stock list.
    QSignalSpy activated(&panel, &CRiseDownWidget::stockActivated);
    QTest::keyClick(panel.ladderWindow()->treeView(), Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    // The code is the second argument of the panel's signal.
    QCOMPARE(activated.at(0).at(1).toString(), QStringLiteral("600001"));

    // The next figures of the group reach the open ladder.
    RiseDownFigures next = ladderFigures();
    next.ladder->heights[4] = 0;
    // The climb from 4 to 5 boards has to be made twice, in the counts here and in the row lists
    // below, because the heights come from the one and their stocks from the other.
    next.ladder->heights[5] = 1;
    auto lists = std::make_shared<RiseDownStockLists>(*next.stocks);
    lists->ladder[5] = lists->ladder[4];
    lists->ladder[4].clear();
    next.stocks = lists;
    histogram->storeFigures(next);
    // The new figures may reach the window a little later, so the comparison is retried. value(0)
    // gives an empty string for an empty ladder, where at(0) would be out of range.
    QTRY_COMPARE(shownLadder(*panel.ladderWindow()).value(0), QStringLiteral("5:600001"));
    // The date is taken from the histogram and not written out, so the two are compared with each
    // other.
    QCOMPARE(panel.ladderWindow()->windowTitle(), QStringLiteral("沪深A股 · 连板天梯 · 最高 5板 · ") + histogram->lastDate());
}

// Creates the QApplication that the widgets and the clipboard need. The test class is declared in
// this source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestRiseDownLadderWindow)
#include "tst_risedownladderwindow.moc"
