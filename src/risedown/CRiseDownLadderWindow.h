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
#include "risedown/RiseDownFigures.h"

#include "CUiResourceChangeHandler.h"

#include <QModelIndexList>
#include <QWidget>

class QSortFilterProxyModel;
class QTreeView;

namespace QV {

class CRiseDownLadderModel;

class CRiseDownLadderWindow : public QWidget, public CUiResourceChangeHandler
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
    QString selectedRowsText() const;
    // Keys ("600000.SH") of the selected stocks, in the shown order.
    QStringList selectedKeys() const;

    QTreeView* treeView() const { return view; }
    QSortFilterProxyModel* sortModel() const { return proxy; }
    CRiseDownLadderModel* ladderModel() const { return model; }

    void themeChanged() override;

    static QString windowTitleFor(const RiseDownFigures& figures);

Q_SIGNALS:
    // A stock was chosen (double-click or Enter): as the stock list reports it.
    void stockActivated(QString market, QString code, QString name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyTheme();
    void setLadderOf(const RiseDownFigures& figures);
    // The selected stock rows of the view, a selected height standing for its stocks.
    QModelIndexList selectedStocks() const;
    void activate(const QModelIndex& index);
    void copySelection() const;

    CRiseDownLadderModel* model = nullptr;
    QSortFilterProxyModel* proxy = nullptr;
    QTreeView* view = nullptr;
    int shownGroup = RiseDown::GroupAllA;
    bool shownYesterday = false;
};

} // namespace QV
