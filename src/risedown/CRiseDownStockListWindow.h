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

#include "CRiseDownListWindow.h"
#include "RiseDownBucket.h"
#include "RiseDownFigures.h"

#include <QModelIndexList>

class QTableView;

namespace QV {

class CRiseDownStockListModel;

/// The stock list of one rise/fall bucket: a window over the dashboard.
class CRiseDownStockListWindow : public CRiseDownListWindow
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
    QString selectedRowsText() const override;
    /// Keys ("600000.SH") of the selected rows, in the shown order.
    QStringList selectedKeys() const override;

    /// The table of the list.
    QTableView* tableView() const;
    /// The model of the stocks (an internal type).
    CRiseDownStockListModel* stockModel() const { return model; }

    /// The window title for @p bucket of @p figures with @p stocks stocks.
    static QString windowTitleFor(const RiseDownFigures& figures, const RiseDownBucket& bucket, int stocks);

protected:
    /// The grid and the row height in the theme's font.
    void styleView() override;

private:
    void setRowsOf(const RiseDownFigures& figures);
    void showColumnsOf(const RiseDownStockTable* table);
    int preferredWidth() const;
    // The selected rows of the proxy, in the shown order.
    QModelIndexList selectedRows() const;

    CRiseDownStockListModel* model = nullptr;
    RiseDownBucket shownBucket;
    int shownGroup = RiseDown::GroupAllA;
    bool shownYesterday = false;
};

} // namespace QV
