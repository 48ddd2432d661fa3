// SPDX-License-Identifier: MIT
#include "risedown/CRiseDownListWindow.h"

#include "risedown/CRiseDownStockListModel.h"
#include "risedown/CSortArrowStyle.h"
#include "risedown/RiseDownListTheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <utility>

namespace QV {

// Only keeps the column widths and the name. The view, header and proxy stay null until the
// derived constructor calls setUpView(), which therefore has to come before applyTheme(),
// shownColumns() or any use of itemView().
CRiseDownListWindow::CRiseDownListWindow(QWidget* parent, const QString& objectName, QVector<int> columnDigits)
    : QWidget(parent, Qt::Window)
    , digitsOfColumn(std::move(columnDigits))
{
    setObjectName(objectName);
}

CRiseDownListWindow::~CRiseDownListWindow() = default;

void CRiseDownListWindow::setUpView(QAbstractItemView* itemView, QHeaderView* itemHeader, QSortFilterProxyModel* sortProxy,
                                    QAbstractItemModel* source, int sortRole, QSize initialSize)
{
    proxy = sortProxy;
    view = itemView;
    header = itemHeader;
    // Source and sort role are in place before the view attaches to the proxy, so the view starts
    // on a complete model.
    proxy->setSourceModel(source);
    proxy->setSortRole(sortRole);
    // A refresh re-sorts the changed rows and keeps the selection on its stocks.
    proxy->setDynamicSortFilter(true);

    view->setModel(proxy);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name takes what the window gives beyond the numbers.
    header->setStretchLastSection(false);
    // The header has its sections only once the view has a model, so this can't move above
    // setModel().
    header->setSectionResizeMode(CRiseDownStockListModel::ColumnName, QHeaderView::Stretch);
    header->setHighlightSections(false);
    // QWidget::setStyle() doesn't take ownership of the style.
    header->setStyle(new CSortArrowStyle(this));
    // Key presses reach eventFilter() before the view acts on them.
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &CRiseDownListWindow::activate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    resize(initialSize);
}

QVector<int> CRiseDownListWindow::shownColumns() const
{
    QVector<int> columns;
    // Runs over logical columns, so the result is in model order even if the header shows them in
    // another.
    for (int column = 0; column < digitsOfColumn.size(); ++column) {
        if (!header->isSectionHidden(column))
            columns << column;
    }
    return columns;
}

int CRiseDownListWindow::digitWidth() const
{
    // Measured anew at each call, so the width follows the view's current font.
    return QFontMetrics(view->font()).horizontalAdvance(QLatin1Char('0'));
}

int CRiseDownListWindow::columnWidth(int column) const
{
    // A column of 9 digits in a font with digits 8 pixels wide gets 72 pixels.
    return digitsOfColumn[column] * digitWidth();
}

// The default suits a flat list; a model with other kinds of rows overrides it, and activate()
// then ignores those rows.
bool CRiseDownListWindow::isStockRow(const QModelIndex&) const
{
    return true;
}

void CRiseDownListWindow::activate(const QModelIndex& index)
{
    // Enter passes the current index, which is invalid when no row is current.
    if (!index.isValid() || !isStockRow(index))
        return;
    // Any cell of the row may have been clicked, so the values are read from fixed columns of the
    // same row.
    const QModelIndex first = index.sibling(index.row(), CRiseDownStockListModel::ColumnCode);
    Q_EMIT stockActivated(first.data(CRiseDownStockListModel::MarketRole).toString(),
                          first.data(CRiseDownStockListModel::CodeRole).toString(),
                          index.sibling(index.row(), CRiseDownStockListModel::ColumnName).data().toString());
}

void CRiseDownListWindow::copySelection() const
{
    // Leaves the clipboard as it was when no stock is selected, where the text could be a bare
    // title line.
    if (selectedKeys().isEmpty())
        return;
    QApplication::clipboard()->setText(selectedRowsText());
}

bool CRiseDownListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Before the view: it would copy one cell and take Enter its own way.
    if (watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        // Return is the main key, Enter the one on the number pad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            activate(view->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CRiseDownListWindow::keyPressEvent(QKeyEvent* event)
{
    // The view ignores a key it has no use for, and Qt then passes the event on to this parent.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CRiseDownListWindow::themeChanged()
{
    applyTheme();
}

void CRiseDownListWindow::applyTheme()
{
    // The font has to be set before the widths below, which are measured with it; styleView()
    // comes between so that its changes count as well.
    applyRiseDownListTheme(this, view, header);
    styleView();
    for (int column = 0; column < digitsOfColumn.size(); ++column) {
        // The name column is in stretch mode and takes its width from the space left.
        if (column != CRiseDownStockListModel::ColumnName)
            header->resizeSection(column, columnWidth(column));
    }
    // The cells' colours are looked up while painting and no model signal announces a theme
    // change, so the repaint is asked for here.
    view->viewport()->update();
}

} // namespace QV
