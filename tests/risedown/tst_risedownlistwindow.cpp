// SPDX-License-Identifier: MIT
// What the stock list and the ladder share, checked on each of them: Ctrl+C
// copies a selection and nothing without one, Enter reports the current
// stock, Escape closes, a theme switch reaches the window, its view and its
// header, and the name column alone takes what a wider window gives.
#include "RiseDownFixture.h"

#include "risedown/CRiseDownLadderWindow.h"
#include "risedown/CRiseDownStockListModel.h"
#include "risedown/CRiseDownStockListWindow.h"
#include "risedown/RiseDownBucket.h"
#include "risedown/RiseDownStatistics.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <memory>

using namespace QV;
using namespace QV::RiseDown;

namespace {

// Runs the same five checks on both windows, which are told apart by the values of this enum.
// initTestCase_data() puts the values into a global table, and each check fetches its row, has
// listWindow() build the matching window around one fixed set of figures, then sends keys to the
// view or resizes the window. Clipboard and theme belong to the whole process, so the checks set
// them before relying on them.
enum Kind { StockList, Ladder };

// Three limit-ups and a fall; the three are the limit-up bar of the stock
// list and the first boards of the ladder.
RiseDownFigures threeLimitUps()
{
    // The second price is 10 % above the first for three stocks (20 to 22) and 5 % below for the
    // fourth (10 to 9.5).
    SnapshotList list = {stock("600001.SH", 10, 11), stock("600002.SH", 20, 22), stock("000003.SZ", 5, 5.5),
                         stock("000005.SZ", 10, 9.5)};
    // Matched to list by index, so the order counts: 600002.SH gets 乙, which
    // enterReportsTheCurrentStock() expects back.
    const char* const names[] = {"甲", "乙", "丙", "戊"};
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].second->name = names[i];
    NamedStockTypes types;
    // RiseDownLists::With, because the stock lists are dereferenced further down.
    RiseDownRun run = calcRiseDown(list, types, {}, RiseDownLists::With);
    const auto allA = std::find_if(run.groups.begin(), run.groups.end(),
                                   [](const RiseDownFigures& group) { return group.group == GroupAllA; });
    if (allA == run.groups.end())
        return {};
    RiseDownFigures figures = *allA;
    // The table comes from the run, not from the group, so the copied figures need it attached.
    figures.table = run.table;
    figures.date = QStringLiteral("2026-02-24");
    RiseDownLadder ladder;
    ladder.heights[1] = 3;
    figures.ladder = ladder;
    // The lists are copied, extended and swapped in, which leaves those of run unchanged.
    // heights[1] and ladder[1] must agree: a count of 3 and the three limit-up stocks.
    auto lists = std::make_shared<RiseDownStockLists>(*figures.stocks);
    lists->ladder[1] = lists->limitUp();
    figures.stocks = lists;
    return figures;
}

struct ListWindow
{
    // Owns the window. view and header are borrowed from it and are valid only as long as it
    // lives.
    std::unique_ptr<CRiseDownListWindow> window;
    QAbstractItemView* view = nullptr;
    QHeaderView* header = nullptr;
};

// The window of kind, showing threeLimitUps().
ListWindow listWindow(int kind)
{
    ListWindow list;
    // QAbstractItemView has no accessor for a header, so both pointers are taken from the concrete
    // window first. Moving the unique_ptr afterwards leaves the window where it is, and the
    // pointers with it.
    if (kind == StockList) {
        auto window = std::make_unique<CRiseDownStockListWindow>(nullptr);
        window->showBucket(threeLimitUps(), RiseDownBucket::bar(BarLimitUp));
        list.view = window->tableView();
        list.header = window->tableView()->horizontalHeader();
        list.window = std::move(window);
    } else {
        auto window = std::make_unique<CRiseDownLadderWindow>(nullptr);
        window->showLadder(threeLimitUps());
        list.view = window->treeView();
        list.header = window->treeView()->header();
        list.window = std::move(window);
    }
    return list;
}

// The row of the stock with key, in the view's model.
QModelIndex rowOf(const ListWindow& list, const QString& key)
{
    const QAbstractItemModel* model = list.view->model();
    // The search is recursive because a tree can hold stocks below its top rows. It stops at the
    // first hit; without one, value(0) gives an invalid index.
    const QModelIndexList found = model->match(model->index(0, 0), CRiseDownStockListModel::KeyRole, key, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

QColor themeColor(const char* key)
{
    // Read anew at each call, so after setTheme() it gives the new theme's colour. key must name
    // an existing colour, since the result is dereferenced.
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}

} // namespace

class TestRiseDownListWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void copyTakesOnlyASelection();
    void enterReportsTheCurrentStock();
    void escapeCloses();
    void themeReachesWindowViewAndHeader();
    void nameColumnTakesTheRest();
};

void TestRiseDownListWindow::initTestCase_data()
{
    // QFETCH_GLOBAL must name the same type and column, hence int here and the casts of the enum
    // below.
    QTest::addColumn<int>("kind");
    QTest::newRow("stock list") << int(StockList);
    QTest::newRow("ladder") << int(Ladder);
}

void TestRiseDownListWindow::initTestCase()
{
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library take up the TZ just set.
    tzset();
    CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeDark);
}

void TestRiseDownListWindow::copyTakesOnlyASelection()
{
    QFETCH_GLOBAL(int, kind);
    const ListWindow list = listWindow(kind);
    // clearSelection() leaves the current index alone, so a copy that fell back on the current row
    // would overwrite "kept" and fail here.
    list.view->clearSelection();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(list.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));

    list.view->selectAll();
    // Counts stocks, not cells, although selectAll() takes all columns.
    QCOMPARE(list.window->selectedKeys().size(), 3);
    QTest::keyClick(list.view, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, list.window->selectedRowsText());
    // Looked up apart from selectedRowsText(), which could be wrong in the same way as the
    // clipboard.
    for (const char* code : {"600001", "600002", "000003"})
        QVERIFY2(copied.contains(QLatin1String(code)), qPrintable(copied));
}

void TestRiseDownListWindow::enterReportsTheCurrentStock()
{
    QFETCH_GLOBAL(int, kind);
    const ListWindow list = listWindow(kind);
    // The spy has to exist before the key press, or it misses the signal.
    QSignalSpy activated(list.window.get(), &CRiseDownListWindow::stockActivated);
    const QModelIndex stock = rowOf(list, QStringLiteral("600002.SH"));
    QVERIFY(stock.isValid());
    // From any column of the row: the code and name are the row's.
    list.view->setCurrentIndex(stock.sibling(stock.row(), CRiseDownStockListModel::ColumnChange));
    QTest::keyClick(list.view, Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0), (QVariantList{QStringLiteral("SH"), QStringLiteral("600002"), QStringLiteral("乙")}));
}

void TestRiseDownListWindow::escapeCloses()
{
    QFETCH_GLOBAL(int, kind);
    const ListWindow list = listWindow(kind);
    list.window->show();
    // A window that was never shown is not visible either, so the last check only means something
    // once this one has passed.
    QVERIFY(QTest::qWaitForWindowExposed(list.window.get()));
    QTest::keyClick(list.view, Qt::Key_Escape);
    QVERIFY(!list.window->isVisible());
}

void TestRiseDownListWindow::themeReachesWindowViewAndHeader()
{
    QFETCH_GLOBAL(int, kind);
    const ListWindow list = listWindow(kind);
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    const QFont font = *resources->getFont(QStringLiteral("fnt_quote_list_name"));
    // Light comes first because the window was built in the dark theme, so the first pass is a
    // real switch. Ending on dark restores what initTestCase() set.
    for (const CUiResource::Theme theme : {CUiResource::ThemeLight, CUiResource::ThemeDark}) {
        resources->setTheme(theme);
        // No event loop runs after setTheme(), so the new colours must be in place when it
        // returns.
        QCOMPARE(list.window->palette().color(QPalette::Window), themeColor("clr_order_operation_background"));
        QCOMPARE(list.view->palette().color(QPalette::Base), themeColor("ic_clr_risedown_widget_bg"));
        QCOMPARE(list.header->palette().color(QPalette::Button), themeColor("clr_order_operation_background"));
        QCOMPARE(list.header->palette().color(QPalette::ButtonText), themeColor("ic_clr_risedown_widget_gray_text"));
        for (const QWidget* widget : {static_cast<QWidget*>(list.view), static_cast<QWidget*>(list.header)}) {
            QCOMPARE(widget->font().family(), font.family());
            QCOMPARE(widget->font().pixelSize(), font.pixelSize());
        }
    }
}

void TestRiseDownListWindow::nameColumnTakesTheRest()
{
    QFETCH_GLOBAL(int, kind);
    const ListWindow list = listWindow(kind);
    list.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.window.get()));
    // Measured after the window is exposed, when its first layout is done.
    QVector<int> before;
    for (int column = 0; column < list.header->count(); ++column)
        before << list.header->sectionSize(column);
    const int grown = 200;
    list.window->resize(list.window->width() + grown, list.window->height());
    // The resize may reach the header later, so this waits for it; the other columns are compared
    // only after that.
    QTRY_COMPARE(list.header->sectionSize(CRiseDownStockListModel::ColumnName),
                 before[CRiseDownStockListModel::ColumnName] + grown);
    for (int column = 0; column < list.header->count(); ++column) {
        if (column != CRiseDownStockListModel::ColumnName)
            QCOMPARE(list.header->sectionSize(column), before[column]);
    }
}

// Supplies main() with the QApplication that widgets and clipboard need. The moc include is there
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRiseDownListWindow)
#include "tst_risedownlistwindow.moc"
