// SPDX-License-Identifier: MIT
#include "risedown/CRiseDownStockListWindow.h"

#include "risedown/CRiseDownStockListModel.h"
#include "risedown/RiseDownStockTable.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>
#include <iterator>

namespace QV {

namespace {
// A window of about twenty rows.
constexpr int initialWidth = 460;
constexpr int initialHeight = 480;
// Column widths as multiples of the width of a digit.
constexpr int columnDigits[CRiseDownStockListModel::ColumnCount] = {9, 10, 9, 9, 9, 9, 9, 9, 9, 11, 11};
constexpr int rowPadding = 6;
// Added to the summed column widths in preferredWidth(), so the last column is not cut off by the
// frame or a vertical scroll bar.
constexpr int scrollBarRoom = 40;
} // namespace

CRiseDownStockListWindow::CRiseDownStockListWindow(QWidget* parent)
    : CRiseDownListWindow(parent, QStringLiteral("CRiseDownStockListWindow"),
                          QVector<int>(std::begin(columnDigits), std::end(columnDigits)))
{
    // The model and the proxy are children of the window and go with it. The view sits on the
    // proxy, so sorting reorders the proxy and leaves the model's rows in the order setRows()
    // keeps.
    model = new CRiseDownStockListModel(this);
    auto* view = new QTableView(this);
    setUpView(view, view->horizontalHeader(), new QSortFilterProxyModel(this), model, CRiseDownStockListModel::SortRole,
              QSize(initialWidth, initialHeight));
    view->setSortingEnabled(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Runs last, when the view and the model are in place. A virtual call from the base
    // constructor would not yet reach this class's styleView().
    applyTheme();
}

CRiseDownStockListWindow::~CRiseDownStockListWindow() = default;

QTableView* CRiseDownStockListWindow::tableView() const
{
    // The cast is unchecked and relies on itemView() being the QTableView that the constructor
    // hands to setUpView().
    return static_cast<QTableView*>(itemView());
}

QString CRiseDownStockListWindow::windowTitleFor(const RiseDownFigures& figures, const RiseDownBucket& bucket, int stocks)
{
    // Bucket names depend on the group: ChiNext alone asks for the other set of names.
    const bool twenty = figures.group == RiseDown::GroupChiNext;
    // One arg() call with four strings fills the places in a single pass, so a percent sign in a
    // bucket name is not taken for a placeholder.
    return QStringLiteral("%1 · %2 · %3 只 · %4")
        .arg(QString::fromUtf8(RiseDown::groupText(figures.group)), bucket.name(twenty), QString::number(stocks), figures.date);
}

void CRiseDownStockListWindow::showBucket(const RiseDownFigures& figures, const RiseDownBucket& bucket)
{
    // Compared before the three fields below are overwritten. The same bucket, group and day count
    // as a refresh, which leaves sort, selection and scroll position alone.
    const bool sameList = bucket == shownBucket && figures.group == shownGroup && figures.isYesterday == shownYesterday;
    shownBucket = bucket;
    shownGroup = figures.group;
    shownYesterday = figures.isYesterday;
    QTableView* view = tableView();
    const QSortFilterProxyModel* proxy = sortModel();
    if (!sameList) {
        // Another bucket starts afresh: no stale selection, largest move first.
        model->setRows({});
        // The largest move of a fall is the most negative change, so -9.8 comes before -2.1 in
        // ascending order; the other buckets sort descending.
        view->sortByColumn(CRiseDownStockListModel::ColumnChange, bucket.isFall() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // Reads shownBucket, so it has to follow the assignments above.
    setRowsOf(figures);
    if (!sameList && proxy->rowCount() > 0) {
        // On the first row, so Enter opens the largest move at once.
        view->selectionModel()->setCurrentIndex(proxy->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollToTop();
    }
}

void CRiseDownStockListWindow::refresh(const RiseDownFigures& figures)
{
    // Figures of another group or day are dropped, as the shown bucket would otherwise be filled
    // with stocks that don't belong under its title.
    if (figures.group != shownGroup || figures.isYesterday != shownYesterday)
        return;
    setRowsOf(figures);
}

void CRiseDownStockListWindow::setRowsOf(const RiseDownFigures& figures)
{
    QVector<CRiseDownStockListModel::Row> rows;
    // Without stocks rows stays empty, which clears the table and puts a count of 0 in the title.
    if (figures.hasStocks()) {
        const RiseDownStockLists& lists = *figures.stocks;
        std::vector<int> positions;
        // The bucket's kind picks the position list: a bar by its index, a board by which of the
        // two it is, and otherwise a count computed by countRows(). The positions refer to rows of
        // figures.table.
        if (shownBucket.kind == RiseDownBucket::Bar)
            positions = lists.bars[shownBucket.index];
        else if (shownBucket.kind == RiseDownBucket::Board)
            positions = shownBucket.index == RiseDownBucket::BoardBrokenLimitUp ? lists.brokenLimitUp : lists.openedLimitDown;
        else
            positions = lists.countRows(shownBucket.index);
        rows = CRiseDownStockListModel::rowsOf(*figures.table, positions);
    }
    model->setRows(rows);
    showColumnsOf(figures.table.get());
    setWindowTitle(windowTitleFor(figures, shownBucket, rows.size()));
}

void CRiseDownStockListWindow::showColumnsOf(const RiseDownStockTable* table)
{
    // A column of values no quote of the day carries stays out of sight.
    const unsigned fields = table ? table->fields() : 0;
    for (int column = 0; column < CRiseDownStockListModel::ColumnCount; ++column) {
        const unsigned field = CRiseDownStockListModel::columnField(column);
        // A column is hidden when it needs a field whose bit is missing: field 4 against fields 3
        // gives 0 and hides it, against fields 6 gives 4 and shows it.
        tableView()->setColumnHidden(column, field != 0 && (fields & field) == 0);
    }
    // Only a window not yet on screen is fitted to its columns; a visible one keeps the size the
    // user gave it.
    if (!isVisible())
        resize(preferredWidth(), height());
}

int CRiseDownStockListWindow::preferredWidth() const
{
    int width = 0;
    // Hidden columns take no room. Shown columns of 400 pixels in total give 440, which
    // initialWidth lifts to 460; 600 give 640.
    for (int column : shownColumns())
        width += columnWidth(column);
    // Room for the frame and a scroll bar.
    return std::max(initialWidth, width + scrollBarRoom);
}

QModelIndexList CRiseDownStockListWindow::selectedRows() const
{
    QModelIndexList selected = tableView()->selectionModel()->selectedRows();
    // The selection model promises no row order, so the rows are sorted by their place in the
    // proxy, which is the order on screen.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return selected;
}

QStringList CRiseDownStockListWindow::selectedKeys() const
{
    QStringList keys;
    for (const QModelIndex& index : selectedRows())
        keys << index.data(CRiseDownStockListModel::KeyRole).toString();
    return keys;
}

QString CRiseDownStockListWindow::selectedRowsText() const
{
    const QSortFilterProxyModel* proxy = sortModel();
    QStringList lines;
    QStringList cells;
    // The columns in sight, as they stand.
    const QVector<int> columns = shownColumns();
    for (int column : columns)
        cells << CRiseDownStockListModel::copyTitle(column);
    lines << cells.join(QLatin1Char('\t'));
    for (const QModelIndex& index : selectedRows()) {
        // Read through the proxy, since these row numbers are proxy rows and differ from the
        // model's once the table is sorted.
        cells.clear();
        for (int column : columns)
            cells << proxy->index(index.row(), column).data(CRiseDownStockListModel::CopyRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    // The last line ends with a newline too. With nothing selected the text is the header line
    // alone.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CRiseDownStockListWindow::styleView()
{
    QTableView* view = tableView();
    const QFontMetrics metrics(view->font());
    // The grid is drawn in the palette's mid colour; scroll bars take the same palette.
    view->setShowGrid(true);
    view->setGridStyle(Qt::SolidLine);
    // The height follows the view's current font: a font 15 pixels high gives rows of 21.
    view->verticalHeader()->setDefaultSectionSize(metrics.height() + rowPadding);
}

} // namespace QV
