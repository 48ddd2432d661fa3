// SPDX-License-Identifier: MIT
#pragma once
// What the rise/fall list windows share: a top-level window over the
// dashboard filled by one item view of stocks, sorted through a proxy, in the
// theme's palette and font with column widths in digits. Ctrl+C on the view
// copies the selected rows, Enter or a double-click on a stock emits
// stockActivated(), Escape closes the window.
//
// The rows' roles and the code and name columns are the stock list model's;
// a model shown here gives its stock rows the same.
#include "CUiResourceChangeHandler.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;
class QModelIndex;
class QSize;
class QSortFilterProxyModel;

namespace QV {

class CRiseDownListWindow : public QWidget, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    ~CRiseDownListWindow() override;

    // The selected rows as copied: a header line, then a line a row.
    virtual QString selectedRowsText() const = 0;
    // Keys ("600000.SH") of the selected stocks, in the shown order.
    virtual QStringList selectedKeys() const = 0;

    // The sorting model between the view and the stocks.
    QSortFilterProxyModel* sortModel() const { return proxy; }

    // Takes the new theme's palette and font.
    void themeChanged() override;

Q_SIGNALS:
    // A stock was chosen (double-click or Enter): its market, its code and its name as the
    // list shows it, so the host need not look it up.
    void stockActivated(QString market, QString code, QString name);

protected:
    // A window owned by parent, named objectName; columnDigits gives each
    // column's width in digits (the name column stretches instead).
    CRiseDownListWindow(QWidget* parent, const QString& objectName, QVector<int> columnDigits);

    // Makes view, with its header, showing source through proxy sorted by
    // sortRole, the whole window, of initialSize until shown. The view turns
    // its sorting on after (QAbstractItemView has none).
    void setUpView(QAbstractItemView* view, QHeaderView* header, QSortFilterProxyModel* proxy, QAbstractItemModel* source,
                   int sortRole, QSize initialSize);
    QAbstractItemView* itemView() const { return view; }

    // The columns in sight, in model order.
    QVector<int> shownColumns() const;
    // The width of a column of numbers in the view's font.
    int columnWidth(int column) const;

    // The theme's palette and font, then the column widths they give.
    void applyTheme();
    // What a window adds to the theme, before the columns take their widths.
    virtual void styleView() {}
    // Whether index (of the proxy) is one stock's row.
    virtual bool isStockRow(const QModelIndex& index) const;

    // On the view: Copy copies the selected rows, Enter chooses the current stock.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int digitWidth() const;
    void activate(const QModelIndex& index);
    void copySelection() const;

    const QVector<int> digitsOfColumn;
    QSortFilterProxyModel* proxy = nullptr;
    QAbstractItemView* view = nullptr;
    QHeaderView* header = nullptr;
};

} // namespace QV
