#include "risedown/CRiseDownStockListModel.h"

#include "risedown/RiseDownStockTable.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "FormatNumber.h"

#include <QBrush>
#include <QSet>

#include <cmath>

namespace QV {

namespace {
constexpr int priceDecimals = 2;
constexpr int changeDecimals = 2;
// The flat test of the statistics.
constexpr double flatTolerance = 0.00001;
const QString invalidText = QStringLiteral("非法值");

const QColor& color(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}
} // namespace

CRiseDownStockListModel::CRiseDownStockListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QVector<CRiseDownStockListModel::Row> CRiseDownStockListModel::rowsOf(const RiseDownStockTable& table,
                                                                     const std::vector<int>& positions)
{
    QVector<Row> rows;
    rows.reserve(static_cast<int>(positions.size()));
    for (int position : positions) {
        if (position < 0 || position >= table.size())
            continue;
        rows.append({table.market(position), table.code(position), table.name(position), table.lastPrice(position),
                     table.changePercent(position), table.preClose(position)});
    }
    return rows;
}

void CRiseDownStockListModel::setRows(const QVector<Row>& rows)
{
    QHash<QString, int> incoming;
    incoming.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        incoming.insert(rows[i].key(), i);

    // Gone instruments leave, in runs from the end so the positions stay valid.
    for (int last = stockRows.size() - 1; last >= 0;) {
        if (incoming.contains(stockRows[last].key())) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !incoming.contains(stockRows[first - 1].key()))
            --first;
        beginRemoveRows(QModelIndex(), first, last);
        stockRows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // The ones still there take their new values where they stand.
    QSet<QString> kept;
    kept.reserve(stockRows.size());
    for (Row& row : stockRows) {
        const QString key = row.key();
        row = rows[incoming.value(key)];
        kept.insert(key);
    }
    if (!stockRows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(stockRows.size() - 1, ColumnCount - 1));

    QVector<Row> added;
    for (const Row& row : rows) {
        if (!kept.contains(row.key()))
            added.append(row);
    }
    if (added.isEmpty())
        return;
    beginInsertRows(QModelIndex(), stockRows.size(), stockRows.size() + added.size() - 1);
    stockRows += added;
    endInsertRows();
}

int CRiseDownStockListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : stockRows.size();
}

int CRiseDownStockListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CRiseDownStockListModel::columnTitle(int column)
{
    switch (column) {
    case ColumnCode:
        return QStringLiteral("代码");
    case ColumnName:
        return QStringLiteral("名称");
    case ColumnLastPrice:
        return QStringLiteral("最新价");
    case ColumnChange:
        return QStringLiteral("涨跌幅");
    case ColumnPreClose:
        return QStringLiteral("昨收");
    default:
        return QString();
    }
}

QString CRiseDownStockListModel::displayText(const Row& row, int column)
{
    switch (column) {
    case ColumnCode:
        return row.code;
    case ColumnName:
        return row.name;
    case ColumnLastPrice:
        return formatDoubleNumber(row.lastPrice, priceDecimals, FormatPlain, false, invalidText);
    case ColumnChange:
        return formatDoubleNumber(row.changePercent, changeDecimals, FormatPercent, false, invalidText);
    case ColumnPreClose:
        return formatDoubleNumber(row.preClose, priceDecimals, FormatPlain, false, invalidText);
    default:
        return QString();
    }
}

QVariant CRiseDownStockListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= stockRows.size() || index.column() >= ColumnCount)
        return QVariant();
    const Row& row = stockRows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, column);
    case SortRole:
        switch (column) {
        case ColumnCode:
            return row.code;
        case ColumnName:
            return row.name;
        case ColumnLastPrice:
            return row.lastPrice;
        case ColumnChange:
            return row.changePercent;
        default:
            return row.preClose;
        }
    case Qt::ForegroundRole:
        // Looked up at every paint, so a theme switch shows at once.
        if (!isColouredByChange(column))
            return QVariant();
        if (std::abs(row.changePercent) <= flatTolerance)
            return QBrush(color("ic_clr_risedown_widget_gray_text"));
        return QBrush(color(row.changePercent > 0 ? "ic_clr_risedown_widget_rise" : "ic_clr_risedown_widget_down"));
    case Qt::TextAlignmentRole:
        if (column == ColumnCode || column == ColumnName)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case KeyRole:
        return row.key();
    case MarketRole:
        return row.market;
    case CodeRole:
        return row.code;
    default:
        return QVariant();
    }
}

QVariant CRiseDownStockListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::TextAlignmentRole)
        return int((section == ColumnCode || section == ColumnName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // A first click on a number shows the largest first; texts go A to Z.
    if (role == Qt::InitialSortOrderRole)
        return int(isNumeric(section) ? Qt::DescendingOrder : Qt::AscendingOrder);
    return QVariant();
}

bool CRiseDownStockListModel::isNumeric(int column)
{
    return column != ColumnCode && column != ColumnName;
}

bool CRiseDownStockListModel::isColouredByChange(int column)
{
    // The price reads with its change: up red, down green.
    return column == ColumnChange || column == ColumnLastPrice;
}

} // namespace QV
