// SPDX-License-Identifier: MIT
#include "risedown/CRiseDownLadderWindow.h"

#include "risedown/CRiseDownLadderModel.h"
#include "risedown/CRiseDownStockListModel.h"
#include "risedown/RiseDownLadder.h"
#include "risedown/RiseDownStockTable.h"

#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <iterator>

namespace QV {

namespace {
constexpr int initialWidth = 560;
constexpr int initialHeight = 480;
// Column widths as multiples of the width of a digit; the name takes the rest.
constexpr int columnDigits[CRiseDownLadderModel::ColumnCount] = {14, 10, 9, 9, 13};
// The list window finds a stock's code and name by the stock list's columns.
static_assert(int(CRiseDownLadderModel::ColumnCode) == int(CRiseDownStockListModel::ColumnCode)
                  && int(CRiseDownLadderModel::ColumnName) == int(CRiseDownStockListModel::ColumnName),
              "the ladder's code and name columns are the stock list's");

// Stocks sort by the chosen column within their height; the heights stay
// highest first whichever the column and order.
class LadderSortModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // The proxy compares only siblings, so both sides are heights or both are stocks of one
    // height. The indexes are the source model's, which lets isHeightRow() read them unmapped.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        // For heights 5 and 3, ascending order calls 5 the lesser and so puts it first; descending
        // order calls 3 the lesser and puts it last. Either way 5 stands above 3.
        if (CRiseDownLadderModel::isHeightRow(left) && CRiseDownLadderModel::isHeightRow(right)) {
            const int a = left.data(CRiseDownLadderModel::HeightRole).toInt();
            const int b = right.data(CRiseDownLadderModel::HeightRole).toInt();
            // Descending order places right first where lessThan(left, right).
            return sortOrder() == Qt::AscendingOrder ? a > b : a < b;
        }
        return QSortFilterProxyModel::lessThan(left, right);
    }
};
} // namespace

CRiseDownLadderWindow::CRiseDownLadderWindow(QWidget* parent)
    : CRiseDownListWindow(parent, QStringLiteral("CRiseDownLadderWindow"),
                          QVector<int>(std::begin(columnDigits), std::end(columnDigits)))
{
    model = new CRiseDownLadderModel(this);
    auto* view = new QTreeView(this);
    // Has to come before the lines below: sortModel() is null until this call, and the view gets
    // its model and header sections in it.
    setUpView(view, view->header(), new LadderSortModel(this), model, CRiseDownLadderModel::SortRole,
              QSize(initialWidth, initialHeight));
    view->setSortingEnabled(true);
    view->setRootIsDecorated(true);
    // Lets the view measure one row and reuse its height for the rest, which holds as each row is
    // one line of text.
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    // Double-click reports a stock; a height stays open.
    view->setExpandsOnDoubleClick(false);
    // A height row reads across the table; a new sort or ladder keeps every height open.
    auto spanHeights = [this, view] {
        // The view drops its spans and expanded rows on a model reset, so both are set again for
        // each top row of the proxy.
        for (int row = 0; row < sortModel()->rowCount(); ++row)
            view->setFirstColumnSpanned(row, QModelIndex(), true);
        view->expandAll();
    };
    // Connected after setUpView() gave the view its model, so the view's own slots for these
    // signals run first and spanHeights works on a view that is already up to date.
    connect(sortModel(), &QAbstractItemModel::layoutChanged, this, spanHeights);
    connect(sortModel(), &QAbstractItemModel::modelReset, this, spanHeights);
    // Last, because it styles the view and sizes the header that setUpView() stored.
    applyTheme();
}

CRiseDownLadderWindow::~CRiseDownLadderWindow() = default;

QTreeView* CRiseDownLadderWindow::treeView() const
{
    // The cast holds because the constructor hands setUpView() a QTreeView and nothing else sets
    // the view.
    return static_cast<QTreeView*>(itemView());
}

QString CRiseDownLadderWindow::windowTitleFor(const RiseDownFigures& figures)
{
    const QString highest = figures.ladder ? QStringLiteral("最高 %1板").arg(RiseDown::ladderHeightText(figures.ladder->highest()))
                                           : QStringLiteral("无数据");
    return QStringLiteral("%1 · 连板天梯 · %2 · %3")
        .arg(QString::fromUtf8(RiseDown::groupText(figures.group)), highest, figures.date);
}

void CRiseDownLadderWindow::showLadder(const RiseDownFigures& figures)
{
    QTreeView* view = treeView();
    const QSortFilterProxyModel* proxy = sortModel();
    // The row count matters as well: before the first call the group and day already have default
    // values that could match, but the model is still empty, so the sort and the current row are
    // set up as for a new ladder.
    const bool sameLadder = figures.group == shownGroup && figures.isYesterday == shownYesterday && model->rowCount() > 0;
    shownGroup = figures.group;
    shownYesterday = figures.isYesterday;
    if (!sameLadder) {
        // Emptying the model drops the selection and the current row, so setLadderOf() finds no
        // keys to carry from one group or day into another.
        model->setHeights({});
        // A new ladder starts from this sort; showing the same one again keeps the sort the user
        // chose.
        view->sortByColumn(CRiseDownLadderModel::ColumnAmount, Qt::DescendingOrder);
    }
    setLadderOf(figures);
    if (!sameLadder && proxy->rowCount() > 0) {
        // On the first stock of the highest height, so Enter opens it at once.
        const QModelIndex top = proxy->index(0, 0);
        // A height may have no stock rows when the figures came without stocks; the height row
        // itself is then made current.
        const QModelIndex first = proxy->rowCount(top) > 0 ? proxy->index(0, 0, top) : top;
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollToTop();
    }
}

void CRiseDownLadderWindow::refresh(const RiseDownFigures& figures)
{
    // showLadder() sets the group and day compared here, so a refresh can't change what the window
    // is showing.
    if (figures.group != shownGroup || figures.isYesterday != shownYesterday)
        return;
    setLadderOf(figures);
}

void CRiseDownLadderWindow::setLadderOf(const RiseDownFigures& figures)
{
    QTreeView* view = treeView();
    const QSortFilterProxyModel* proxy = sortModel();
    // The ladder is rebuilt: the selection and the current stock follow by key.
    const QSet<QString> selected = [this] {
        const QStringList keys = selectedKeys();
        return QSet<QString>(keys.begin(), keys.end());
    }();
    // Empty when nothing or a height row is current, and then no row is made current below.
    const QString current = view->currentIndex().data(CRiseDownLadderModel::KeyRole).toString();

    // The keys above must be read before this reset. It also triggers spanHeights, so the heights
    // are open again when the loop below runs.
    model->setHeights(CRiseDownLadderModel::heightsOf(figures));
    const bool withAmount = figures.table && figures.table->hasField(RiseDownStockTable::FieldAmount);
    // Tables may lack the amounts; a hidden column also drops out of shownColumns() and so out of
    // a copy.
    view->setColumnHidden(CRiseDownLadderModel::ColumnAmount, !withAmount);
    setWindowTitle(windowTitleFor(figures));

    // Collected over all heights and applied in one go, so the selection changes once and not once
    // a stock.
    QItemSelection selection;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex height = proxy->index(row, 0);
        for (int stock = 0; stock < proxy->rowCount(height); ++stock) {
            const QModelIndex index = proxy->index(stock, 0, height);
            const QString key = index.data(CRiseDownLadderModel::KeyRole).toString();
            // One cell is enough here, as the Rows flag in the final select() widens it to the
            // whole row.
            if (selected.contains(key))
                selection.select(index, index);
            // NoUpdate moves the current row without touching the selection.
            if (!current.isEmpty() && key == current)
                view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    if (!selected.isEmpty())
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndexList CRiseDownLadderWindow::selectedStocks() const
{
    // Walks the proxy and not the selection's own list, which comes in the order of selecting;
    // this gives the order on screen.
    const QSortFilterProxyModel* proxy = sortModel();
    const QItemSelectionModel* selection = treeView()->selectionModel();
    QModelIndexList stocks;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex height = proxy->index(row, 0);
        const bool whole = selection->isRowSelected(row, QModelIndex());
        for (int stock = 0; stock < proxy->rowCount(height); ++stock) {
            // One test for both cases, so a stock selected along with its height is listed once.
            if (whole || selection->isRowSelected(stock, height))
                stocks << proxy->index(stock, 0, height);
        }
    }
    return stocks;
}

QStringList CRiseDownLadderWindow::selectedKeys() const
{
    QStringList keys;
    for (const QModelIndex& index : selectedStocks())
        keys << index.data(CRiseDownLadderModel::KeyRole).toString();
    return keys;
}

QString CRiseDownLadderWindow::selectedRowsText() const
{
    // Title line and stock lines use the same list of columns, which keeps them aligned when the
    // amount is hidden.
    const QVector<int> columns = shownColumns();
    QStringList cells{QStringLiteral("连板")};
    for (int column : columns)
        cells << CRiseDownLadderModel::copyTitle(column);
    QStringList lines{cells.join(QLatin1Char('\t'))};
    for (const QModelIndex& index : selectedStocks()) {
        // The height goes on every line, because the copied lines lose the height rows that group
        // them.
        cells = QStringList{RiseDown::ladderHeightText(index.data(CRiseDownLadderModel::HeightRole).toInt())};
        for (int column : columns)
            cells << index.sibling(index.row(), column).data(CRiseDownLadderModel::CopyRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    // With nothing selected the result is still the title line; copySelection() tests for that
    // case before it calls this.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool CRiseDownLadderWindow::isStockRow(const QModelIndex& index) const
{
    // The index comes from the view and so belongs to the proxy, whose internalId means something
    // else; only the source index can be tested for a height row. An invalid index would count as
    // a stock, so activate() checks validity first.
    return !CRiseDownLadderModel::isHeightRow(sortModel()->mapToSource(index));
}

} // namespace QV
