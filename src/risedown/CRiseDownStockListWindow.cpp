// SPDX-License-Identifier: MIT
#include "risedown/CRiseDownStockListWindow.h"

#include "risedown/CRiseDownStockListModel.h"
#include "risedown/CSortArrowStyle.h"
#include "risedown/RiseDownListTheme.h"
#include "risedown/RiseDownStockTable.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace QV {

namespace {
// A window of about twenty rows.
constexpr int initialWidth = 460;
constexpr int initialHeight = 480;
// Column widths as multiples of the width of a digit.
constexpr int columnDigits[CRiseDownStockListModel::ColumnCount] = {9, 10, 9, 9, 9, 9, 9, 9, 9, 11, 11};
constexpr int rowPadding = 6;
constexpr int scrollBarRoom = 40;
} // namespace

CRiseDownStockListWindow::CRiseDownStockListWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CRiseDownStockListWindow"));
    model = new CRiseDownStockListModel(this);
    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(model);
    proxy->setSortRole(CRiseDownStockListModel::SortRole);
    // A refresh re-sorts the changed rows and keeps the selection on its stocks.
    proxy->setDynamicSortFilter(true);

    view = new QTableView(this);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // The name takes what the window gives beyond the numbers.
    view->horizontalHeader()->setSectionResizeMode(CRiseDownStockListModel::ColumnName, QHeaderView::Stretch);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStyle(new CSortArrowStyle(this));
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &CRiseDownStockListWindow::activate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    resize(initialWidth, initialHeight);
    applyTheme();
}

CRiseDownStockListWindow::~CRiseDownStockListWindow() = default;

QString CRiseDownStockListWindow::windowTitleFor(const RiseDownFigures& figures, const RiseDownBucket& bucket, int stocks)
{
    const bool twenty = figures.group == RiseDown::GroupChiNext;
    return QStringLiteral("%1 · %2 · %3 只 · %4")
        .arg(QString::fromUtf8(RiseDown::groupText(figures.group)), bucket.name(twenty), QString::number(stocks), figures.date);
}

void CRiseDownStockListWindow::showBucket(const RiseDownFigures& figures, const RiseDownBucket& bucket)
{
    const bool sameList = bucket == shownBucket && figures.group == shownGroup && figures.isYesterday == shownYesterday;
    shownBucket = bucket;
    shownGroup = figures.group;
    shownYesterday = figures.isYesterday;
    if (!sameList) {
        // Another bucket starts afresh: no stale selection, largest move first.
        model->setRows({});
        view->sortByColumn(CRiseDownStockListModel::ColumnChange, bucket.isFall() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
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
    if (figures.group != shownGroup || figures.isYesterday != shownYesterday)
        return;
    setRowsOf(figures);
}

void CRiseDownStockListWindow::setRowsOf(const RiseDownFigures& figures)
{
    QVector<CRiseDownStockListModel::Row> rows;
    if (figures.hasStocks()) {
        const RiseDownStockLists& lists = *figures.stocks;
        std::vector<int> positions;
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
        view->setColumnHidden(column, field != 0 && (fields & field) == 0);
    }
    if (!isVisible())
        resize(preferredWidth(), height());
}

int CRiseDownStockListWindow::preferredWidth() const
{
    const int digit = QFontMetrics(view->font()).horizontalAdvance(QLatin1Char('0'));
    int width = 0;
    for (int column = 0; column < CRiseDownStockListModel::ColumnCount; ++column) {
        if (!view->isColumnHidden(column))
            width += columnDigits[column] * digit;
    }
    // Room for the frame and a scroll bar.
    return std::max(initialWidth, width + scrollBarRoom);
}

QStringList CRiseDownStockListWindow::selectedKeys() const
{
    QModelIndexList selected = view->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList keys;
    for (const QModelIndex& index : selected)
        keys << index.data(CRiseDownStockListModel::KeyRole).toString();
    return keys;
}

QString CRiseDownStockListWindow::selectedRowsText() const
{
    QModelIndexList selected = view->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    QStringList cells;
    // The columns in sight, as they stand.
    QVector<int> columns;
    for (int column = 0; column < CRiseDownStockListModel::ColumnCount; ++column) {
        if (!view->isColumnHidden(column))
            columns << column;
    }
    for (int column : columns)
        cells << CRiseDownStockListModel::copyTitle(column);
    lines << cells.join(QLatin1Char('\t'));
    for (const QModelIndex& index : selected) {
        cells.clear();
        for (int column : columns)
            cells << proxy->index(index.row(), column).data(CRiseDownStockListModel::CopyRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CRiseDownStockListWindow::copySelection() const
{
    if (view->selectionModel()->selectedRows().isEmpty())
        return;
    QApplication::clipboard()->setText(selectedRowsText());
}

void CRiseDownStockListWindow::activate(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QModelIndex first = proxy->index(index.row(), 0);
    Q_EMIT stockActivated(first.data(CRiseDownStockListModel::MarketRole).toString(),
                          first.data(CRiseDownStockListModel::CodeRole).toString(),
                          proxy->index(index.row(), CRiseDownStockListModel::ColumnName).data().toString());
}

bool CRiseDownStockListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Before the view: it would copy one cell and report Enter its own way.
    if (watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            activate(view->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CRiseDownStockListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CRiseDownStockListWindow::themeChanged()
{
    applyTheme();
}

void CRiseDownStockListWindow::applyTheme()
{
    applyRiseDownListTheme(this, view);
    const QFont font = view->font();
    const QFontMetrics metrics(font);
    // The grid is drawn in the palette's mid colour; scroll bars take the same palette.
    view->setShowGrid(true);
    view->setGridStyle(Qt::SolidLine);
    view->verticalHeader()->setDefaultSectionSize(metrics.height() + rowPadding);
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < CRiseDownStockListModel::ColumnCount; ++column) {
        if (column != CRiseDownStockListModel::ColumnName)
            view->setColumnWidth(column, columnDigits[column] * digit);
    }
    view->viewport()->update();
}

} // namespace QV
