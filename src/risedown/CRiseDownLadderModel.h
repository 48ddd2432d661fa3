// SPDX-License-Identifier: MIT
#pragma once
// The limit-up ladder of one group as a tree: one top row a height, highest
// first, naming its stocks' count and the 晋级率 that led to it; under it the
// stocks of that height (code, name, last price, change, amount), in the
// columns and texts of the stock list.
//
// setHeights() replaces the ladder; views above keep what they can by key
// (heightKey(), the stock's "600000.SH").
#include "risedown/CRiseDownStockListModel.h"
#include "risedown/RiseDownFigures.h"

#include <QAbstractItemModel>
#include <QString>
#include <QVector>

#include <optional>

namespace QV {

class CRiseDownLadderModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { ColumnCode = 0, ColumnName, ColumnLastPrice, ColumnChange, ColumnAmount, ColumnCount };
    enum Role {
        SortRole = CRiseDownStockListModel::SortRole,
        KeyRole = CRiseDownStockListModel::KeyRole,
        MarketRole = CRiseDownStockListModel::MarketRole,
        CodeRole = CRiseDownStockListModel::CodeRole,
        CopyRole = CRiseDownStockListModel::CopyRole,
        HeightRole = CopyRole + 1, // the row's height in boards, on height and stock rows
    };

    struct Height
    {
        int height = 0; // boards; the top height holds the longer streaks too
        int count = 0;  // stocks of the group at this height
        // 晋级率 of the stocks one board lower yesterday; none at the first board.
        std::optional<RiseDownPromotion> promotion;
        QVector<CRiseDownStockListModel::Row> stocks;
    };

    explicit CRiseDownLadderModel(QObject* parent = nullptr);

    // The heights with stocks, highest first; empty without a ladder.
    static QVector<Height> heightsOf(const RiseDownFigures& figures);
    // "1进2", "2进3", "3进4", "高位" of a RiseDown::PromotionHeight.
    static QString promotionName(int promotionHeight);
    // The promotion height that leads to height boards today; -1 for the first board.
    static int promotionToward(int height);
    // "4板 · 2 只 · 3进4 50.0% (2/4)".
    static QString heightText(const Height& height);
    // The column of the stock list that a ladder column shows.
    static int listColumn(int column);

    void setHeights(const QVector<Height>& heights);
    const QVector<Height>& heights() const { return ladder; }

    // Whether index is a height row (else a stock row).
    static bool isHeightRow(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Title of a column in a copy, with its unit.
    static QString copyTitle(int column);

private:
    QVector<Height> ladder;
};

} // namespace QV
