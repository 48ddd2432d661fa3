// SPDX-License-Identifier: MIT
#pragma once
// The limit-up ladder (连板天梯) of one group and day: a window over the
// dashboard with one row a height, highest first, its count and 晋级率, and
// under it that height's stocks, titled "<group> · 连板天梯 · 最高 N板 · <date>".
//
// The panel opens it from 最高 in the header and hands it every later refresh
// of that group and day; it keeps its sort, its selection (by stock) and the
// heights in the order highest first whatever the sort. Double-click or Enter
// on a stock emits stockActivated(); Ctrl+C copies the selected stocks (all of
// a selected height's) as tab-separated numbers under a header line with the
// units; Escape closes it.
#include "risedown/CRiseDownListWindow.h"
#include "risedown/RiseDownFigures.h"

#include <QModelIndexList>

class QTreeView;

namespace QV {

class CRiseDownLadderModel;

class CRiseDownLadderWindow : public CRiseDownListWindow
{
    Q_OBJECT
public:
    explicit CRiseDownLadderWindow(QWidget* parent);
    ~CRiseDownLadderWindow() override;

    // Shows the ladder of figures, the stocks by amount largest first.
    void showLadder(const RiseDownFigures& figures);
    // A refresh of the same group and day; others are ignored.
    void refresh(const RiseDownFigures& figures);

    int group() const { return shownGroup; }
    bool isYesterday() const { return shownYesterday; }

    // The selected stocks as copied: a header line, then a line a stock in
    // the shown order, its height first.
    QString selectedRowsText() const override;
    // Keys ("600000.SH") of the selected stocks, in the shown order.
    QStringList selectedKeys() const override;

    QTreeView* treeView() const;
    CRiseDownLadderModel* ladderModel() const { return model; }

    static QString windowTitleFor(const RiseDownFigures& figures);

protected:
    // A height names no one stock.
    bool isStockRow(const QModelIndex& index) const override;

private:
    void setLadderOf(const RiseDownFigures& figures);
    // The selected stock rows of the view, a selected height standing for its stocks.
    QModelIndexList selectedStocks() const;

    CRiseDownLadderModel* model = nullptr;
    int shownGroup = RiseDown::GroupAllA;
    bool shownYesterday = false;
};

} // namespace QV
