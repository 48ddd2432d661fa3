// SPDX-License-Identifier: MIT
#include "risedown/CRiseDownLadderModel.h"

#include "risedown/RiseDownLadder.h"

namespace QV {

using namespace RiseDown;

namespace {
// internalId of a height row; a stock row carries its height's row + 1.
constexpr quintptr heightRowId = 0;
// At one decimal a rate of 2 out of 4 reads 50.0.
constexpr int promotionDecimals = 1;
} // namespace

CRiseDownLadderModel::CRiseDownLadderModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

// Stocks at height boards today stood at height - 1 yesterday, so the rate is looked up by the
// lower height: 4 boards asks promotionHeightOf(3). A first board has no such predecessor and
// gives -1, which is no array index; heightsOf() tests for it before it reads the ladder.
int CRiseDownLadderModel::promotionToward(int height)
{
    return height >= 2 ? promotionHeightOf(height - 1) : -1;
}

QString CRiseDownLadderModel::promotionName(int promotionHeight)
{
    switch (promotionHeight) {
    case PromotionFirst: return QStringLiteral("1进2");
    case PromotionSecond: return QStringLiteral("2进3");
    case PromotionThird: return QStringLiteral("3进4");
    case PromotionHigh: return QStringLiteral("高位");
    default: return QString();
    }
}

QVector<CRiseDownLadderModel::Height> CRiseDownLadderModel::heightsOf(const RiseDownFigures& figures)
{
    QVector<Height> heights;
    if (!figures.ladder)
        return heights;
    const RiseDownLadder& ladder = *figures.ladder;
    // Counting down fixes the order of the tree's top rows, as they are appended in the order they
    // are visited.
    for (int height = ladderTopHeight; height >= 1; --height) {
        // A height without stocks gets no row, so a row number is no height: with stocks only at 4
        // and 1, rows 0 and 1 stand for 4 and 1. Code that needs the height has to read it from
        // the entry or through HeightRole.
        if (ladder.heights[height] <= 0)
            continue;
        Height row;
        row.height = height;
        row.count = ladder.heights[height];
        const int promotion = promotionToward(height);
        // Left unset at the first board, which makes heightText() end after the count.
        if (promotion >= 0)
            row.promotion = ladder.promotion[promotion];
        // Without stock positions the height keeps its count but has no rows below it, so count
        // and stocks.size() may differ.
        if (figures.hasStocks())
            row.stocks = CRiseDownStockListModel::rowsOf(*figures.table, figures.stocks->ladder[height]);
        heights.append(row);
    }
    return heights;
}

QString CRiseDownLadderModel::heightText(const Height& height)
{
    // The multi-argument arg() fills all places in one pass, so a percent sign inside an inserted
    // text is not taken for a place marker. The rate is printed unscaled before its percent sign,
    // so rate() has to give 50 and not 0.5 for 2 of 4.
    QString text = QStringLiteral("%1板 · %2 只").arg(ladderHeightText(height.height), QString::number(height.count));
    if (height.promotion) {
        const std::optional<double> rate = height.promotion->rate();
        const QString name = promotionName(promotionToward(height.height));
        // A rate without yesterday's candidates is none, never 0 %.
        text += rate ? QStringLiteral(" · %1 %2% (%3/%4)")
                           .arg(name, QString::number(*rate, 'f', promotionDecimals),
                                QString::number(height.promotion->promoted), QString::number(height.promotion->candidates))
                     : QStringLiteral(" · %1 -").arg(name);
    }
    return text;
}

// Translates by name and not by number, since the ladder shows just some of the stock list's
// columns. The -1 for any other column is answered by cellData() with an empty value.
int CRiseDownLadderModel::listColumn(int column)
{
    switch (column) {
    case ColumnCode: return CRiseDownStockListModel::ColumnCode;
    case ColumnName: return CRiseDownStockListModel::ColumnName;
    case ColumnLastPrice: return CRiseDownStockListModel::ColumnLastPrice;
    case ColumnChange: return CRiseDownStockListModel::ColumnChange;
    case ColumnAmount: return CRiseDownStockListModel::ColumnAmount;
    default: return -1;
    }
}

void CRiseDownLadderModel::setHeights(const QVector<Height>& heights)
{
    // A full reset, because a stock's internalId holds its height's position, which changes as
    // heights come and go. Indexes taken before it are void afterwards, so a caller that wants to
    // keep a selection notes the keys first.
    beginResetModel();
    ladder = heights;
    endResetModel();
}

// The validity test comes first because a default QModelIndex also has internalId 0.
bool CRiseDownLadderModel::isHeightRow(const QModelIndex& index)
{
    return index.isValid() && index.internalId() == heightRowId;
}

QModelIndex CRiseDownLadderModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return QModelIndex();
    if (!parent.isValid())
        return row < ladder.size() ? createIndex(row, column, heightRowId) : QModelIndex();
    // Only height rows have children, so a stock row as parent ends here, as does a row beyond its
    // height's stocks.
    if (!isHeightRow(parent) || parent.row() >= ladder.size() || row >= ladder[parent.row()].stocks.size())
        return QModelIndex();
    // Stocks under height row 2 carry 3; the added one keeps those under row 0 distinct from a
    // height row, and parent() takes it off again.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex CRiseDownLadderModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || isHeightRow(child))
        return QModelIndex();
    // Column 0, since by Qt's convention children hang on the first column of their parent.
    return createIndex(int(child.internalId() - 1), 0, heightRowId);
}

int CRiseDownLadderModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return ladder.size();
    // Cells of a height row outside column 0 report no children, in step with parent().
    if (isHeightRow(parent) && parent.column() == 0 && parent.row() < ladder.size())
        return ladder[parent.row()].stocks.size();
    return 0;
}

int CRiseDownLadderModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant CRiseDownLadderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (isHeightRow(index)) {
        if (index.row() >= ladder.size())
            return QVariant();
        const Height& height = ladder[index.row()];
        if (role == HeightRole || role == SortRole)
            return height.height;
        // Only the first column has a text; the window spans it over the whole row.
        if (role == Qt::DisplayRole && index.column() == ColumnCode)
            return heightText(height);
        // KeyRole lands here too, so a height row has no key and is never matched as a stock.
        return QVariant();
    }
    const int heightRow = int(index.internalId() - 1);
    if (heightRow >= ladder.size() || index.row() >= ladder[heightRow].stocks.size())
        return QVariant();
    // Answered here because cellData() knows no such role.
    if (role == HeightRole)
        return ladder[heightRow].height;
    const CRiseDownStockListModel::Row& row = ladder[heightRow].stocks[index.row()];
    // Texts, keys, colours, alignment and sort values as the stock list has them.
    return CRiseDownStockListModel::cellData(row, listColumn(index.column()), role);
}

QVariant CRiseDownLadderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    const int column = listColumn(section);
    // The first column holds both height texts and codes, so it has a title of its own.
    if (role == Qt::DisplayRole)
        return section == ColumnCode ? QStringLiteral("连板 / 代码") : CRiseDownStockListModel::columnTitle(column);
    if (role == Qt::TextAlignmentRole)
        return int((CRiseDownStockListModel::isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::InitialSortOrderRole)
        return int(CRiseDownStockListModel::isNumeric(column) ? Qt::DescendingOrder : Qt::AscendingOrder);
    return QVariant();
}

QString CRiseDownLadderModel::copyTitle(int column)
{
    return CRiseDownStockListModel::copyTitle(listColumn(column));
}

} // namespace QV
