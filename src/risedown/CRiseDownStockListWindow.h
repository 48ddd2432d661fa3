// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The stock list of one rise/fall bucket: a window over the dashboard with a
/// sortable table (code, name, last price, change, previous close, change in
/// yuan, and the day's open, high, low, volume and amount where the quotes
/// have them; hidden otherwise), titled
/// "<group> · <bucket> · <n> 只 · <date>".
///
/// The panel opens it for a bucket of the shown group and day and hands it
/// every later refresh of that group and day; it keeps its bucket, its sort
/// and its selection (by instrument) across them. Double-click or Enter on a
/// row emits stockActivated(); Ctrl+C copies the selected rows as
/// tab-separated text under a header line, numbers as a spreadsheet reads
/// them and their units in the header; Escape closes it. Colours and the
/// font come from the theme and follow a switch.
#include "WideDataViewExport.h"

#include "RiseDownBucket.h"
#include "RiseDownFigures.h"

#include "CUiResourceChangeHandler.h"

#include <QWidget>

class QSortFilterProxyModel;
class QTableView;

namespace QV {

class CRiseDownStockListModel;

/// The stock list of one rise/fall bucket: a window over the dashboard.
class CRiseDownStockListWindow : public QWidget, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    /// A window owned by @p parent, hidden until showBucket().
    explicit CRiseDownStockListWindow(QWidget* parent);
    /// Ends the window.
    ~CRiseDownStockListWindow() override;

    /// Shows the bucket's stocks of figures, sorted largest move first.
    void showBucket(const RiseDownFigures& figures, const RiseDownBucket& bucket);
    /// A refresh of the same group and day: the rows update in place.
    void refresh(const RiseDownFigures& figures);

    /// The group of the shown figures.
    int group() const { return shownGroup; }
    /// Whether the shown figures are the previous day's.
    bool isYesterday() const { return shownYesterday; }
    /// The shown bucket.
    const RiseDownBucket& bucket() const { return shownBucket; }

    /// The selected rows as copied: a header line with the units, then one
    /// line per row in the shown order, cells separated by tabs, numbers bare.
    QString selectedRowsText() const;
    /// Keys ("600000.SH") of the selected rows, in the shown order.
    QStringList selectedKeys() const;

    /// The table of the list.
    QTableView* tableView() const { return view; }
    /// The sorting model between the table and the stocks.
    QSortFilterProxyModel* sortModel() const { return proxy; }
    /// The model of the stocks (an internal type).
    CRiseDownStockListModel* stockModel() const { return model; }

    /// Takes the new theme's palette.
    void themeChanged() override;

    /// The window title for @p bucket of @p figures with @p stocks stocks.
    static QString windowTitleFor(const RiseDownFigures& figures, const RiseDownBucket& bucket, int stocks);

Q_SIGNALS:
    /// A stock was chosen (double-click or Enter): its market, its code and its name as the
    /// list shows it, so the host need not look it up.
    void stockActivated(QString market, QString code, QString name);

protected:
    /// On the table: Copy copies the selected rows, Enter chooses the current stock.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyTheme();
    void setRowsOf(const RiseDownFigures& figures);
    void showColumnsOf(const RiseDownStockTable* table);
    int preferredWidth() const;
    void activate(const QModelIndex& index);
    void copySelection() const;

    CRiseDownStockListModel* model = nullptr;
    QSortFilterProxyModel* proxy = nullptr;
    QTableView* view = nullptr;
    RiseDownBucket shownBucket;
    int shownGroup = RiseDown::GroupAllA;
    bool shownYesterday = false;
};

} // namespace QV
