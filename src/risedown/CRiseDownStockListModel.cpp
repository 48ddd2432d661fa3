// SPDX-License-Identifier: MIT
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
constexpr double priceTolerance = 0.0005;
// Volumes are held in shares and shown in lots (手) of 100.
constexpr double sharesPerLot = 100;
// From this many lots on, volumeText() counts in 万手.
constexpr double lotsPerTenThousand = 10000;
constexpr int volumeDecimals = 2;
const QString invalidText = QStringLiteral("非法值");

// key has to name a colour that getColor() knows, since the pointer it returns is dereferenced
// here.
const QColor& color(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}
} // namespace

CRiseDownStockListModel::CRiseDownStockListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// The rows come in the order of positions, each a snapshot of the table's values, so a model that
// holds them needs no table afterwards.
QVector<CRiseDownStockListModel::Row> CRiseDownStockListModel::rowsOf(const RiseDownStockTable& table,
                                                                     const std::vector<int>& positions)
{
    QVector<Row> rows;
    rows.reserve(static_cast<int>(positions.size()));
    for (int position : positions) {
        // Positions outside the table are passed over: with 3 stocks, positions 0, 5, 2 give two
        // rows, so the result can be shorter than the input.
        if (position < 0 || position >= table.size())
            continue;
        // The braces fill the first members of Row by position, so their order here must follow
        // its declaration; the remaining ones are set by name.
        Row row{table.market(position), table.code(position), table.name(position), table.lastPrice(position),
                table.changePercent(position), table.preClose(position)};
        row.changeAmount = table.changeAmount(position);
        row.open = table.open(position);
        row.high = table.high(position);
        row.low = table.low(position);
        row.volume = table.volume(position);
        row.amount = table.amount(position);
        rows.append(row);
    }
    return rows;
}

// Merges by key in three steps, removal, update and append, where a reset would cost the views
// their selection and current row. The steps depend on this order: the update counts on every row
// left having a counterpart in rows.
void CRiseDownStockListModel::setRows(const QVector<Row>& rows)
{
    QHash<QString, int> incoming;
    incoming.reserve(rows.size());
    // If a key occurs twice, the later position replaces the earlier one, so the update step takes
    // the last values.
    for (int i = 0; i < rows.size(); ++i)
        incoming.insert(rows[i].key(), i);

    // Gone instruments leave, in runs from the end so the positions stay valid.
    for (int last = stockRows.size() - 1; last >= 0;) {
        if (incoming.contains(stockRows[last].key())) {
            --last;
            continue;
        }
        // Widens the gap downwards to cover neighbours that are gone too. With A B C D held and
        // only A and D incoming, D is kept, C opens a run that reaches down to B, rows 1 to 2
        // leave in one removal, and the scan goes on at A.
        int first = last;
        while (first > 0 && !incoming.contains(stockRows[first - 1].key()))
            --first;
        // Qt needs this call before the rows change and endRemoveRows() after, so that the proxy
        // and the selection can shift their indexes.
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
        // Can't miss: rows whose key is not in incoming were removed above.
        row = rows[incoming.value(key)];
        kept.insert(key);
    }
    // One signal spans all rows and columns without comparing values; the proxy re-sorts on it.
    // With no rows left there would be no valid range to name.
    if (!stockRows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(stockRows.size() - 1, ColumnCount - 1));

    // Newcomers go to the end in the order of rows, so the model's own order may differ from that
    // of rows; the order on screen is the proxy's.
    QVector<Row> added;
    for (const Row& row : rows) {
        if (!kept.contains(row.key()))
            added.append(row);
    }
    // beginInsertRows() must not be called with an empty range.
    if (added.isEmpty())
        return;
    // Both ends are inclusive: 2 rows added to 5 take positions 5 to 6.
    beginInsertRows(QModelIndex(), stockRows.size(), stockRows.size() + added.size() - 1);
    stockRows += added;
    endInsertRows();
}

int CRiseDownStockListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a cell has no rows below it, so a valid parent gives 0.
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
    case ColumnChangeAmount:
        return QStringLiteral("涨跌额");
    case ColumnOpen:
        return QStringLiteral("今开");
    case ColumnHigh:
        return QStringLiteral("最高");
    case ColumnLow:
        return QStringLiteral("最低");
    case ColumnVolume:
        return QStringLiteral("成交量");
    case ColumnAmount:
        return QStringLiteral("成交额");
    default:
        return QString();
    }
}

// Copied cells are bare numbers, so the unit that the screen text carries moves into the title.
// The scale must match copyText(): percent, lots and whole yuan.
QString CRiseDownStockListModel::copyTitle(int column)
{
    switch (column) {
    case ColumnChange:
        return QStringLiteral("涨跌幅(%)");
    case ColumnVolume:
        return QStringLiteral("成交量(手)");
    case ColumnAmount:
        return QStringLiteral("成交额(元)");
    default:
        return columnTitle(column);
    }
}

// The flag for RiseDownStockTable::hasField() that goes with a column; 0 for the columns listed
// without one.
unsigned CRiseDownStockListModel::columnField(int column)
{
    switch (column) {
    case ColumnOpen: return RiseDownStockTable::FieldOpen;
    case ColumnHigh: return RiseDownStockTable::FieldHigh;
    case ColumnLow: return RiseDownStockTable::FieldLow;
    case ColumnVolume: return RiseDownStockTable::FieldVolume;
    case ColumnAmount: return RiseDownStockTable::FieldAmount;
    default: return 0;
    }
}

QString CRiseDownStockListModel::volumeText(double shares)
{
    // Written as a negation so that NaN, which fails every comparison, is caught along with
    // negative volumes.
    if (!(shares >= 0) || shares >= RiseDown::missingPrice)
        return invalidText;
    const double lots = shares / sharesPerLot;
    // 1,230,000 shares are 12,300 lots and read 1.23万手; 50,000 shares are 500 lots and stay below
    // the limit as 500手.
    if (lots >= lotsPerTenThousand)
        return formatDoubleNumber(lots / lotsPerTenThousand, volumeDecimals, FormatPlain, false, invalidText) + QStringLiteral("万手");
    return formatDoubleNumber(lots, 0, FormatPlain, false, invalidText) + QStringLiteral("手");
}

namespace {
// The value a column shows and sorts by, for the numeric columns.
double numberOf(const CRiseDownStockListModel::Row& row, int column)
{
    switch (column) {
    case CRiseDownStockListModel::ColumnLastPrice: return row.lastPrice;
    case CRiseDownStockListModel::ColumnChange: return row.changePercent;
    case CRiseDownStockListModel::ColumnChangeAmount: return row.changeAmount;
    case CRiseDownStockListModel::ColumnOpen: return row.open;
    case CRiseDownStockListModel::ColumnHigh: return row.high;
    case CRiseDownStockListModel::ColumnLow: return row.low;
    case CRiseDownStockListModel::ColumnVolume: return row.volume;
    case CRiseDownStockListModel::ColumnAmount: return row.amount;
    // Also the answer for code, name and unknown columns, so callers have to rule those out before
    // they ask.
    default: return row.preClose;
    }
}

// Sign of a column's value against the previous close: 1 above, -1 below,
// 0 level, no colour (2) for the columns that are no price or move.
int sideOf(const CRiseDownStockListModel::Row& row, int column)
{
    constexpr int uncoloured = 2;
    double delta = 0;
    switch (column) {
    case CRiseDownStockListModel::ColumnChangeAmount:
        // Already a difference from the previous close, so it needs no subtraction.
        delta = row.changeAmount;
        break;
    case CRiseDownStockListModel::ColumnOpen:
    case CRiseDownStockListModel::ColumnHigh:
    case CRiseDownStockListModel::ColumnLow: {
        const double price = numberOf(row, column);
        // Without a usable price on both sides there is nothing to compare; the negated tests also
        // catch NaN. An open of 10.50 on a close of 10.00 passes and gives 0.50, so side 1.
        if (!(price > flatTolerance) || price >= RiseDown::missingPrice || !(row.preClose > flatTolerance))
            return uncoloured;
        delta = price - row.preClose;
        break;
    }
    default:
        return uncoloured;
    }
    // Reached with a missing 涨跌额, which would otherwise count as a large rise.
    if (delta >= RiseDown::missingPrice)
        return uncoloured;
    // Half a tenth of a cent: the day's prices are kept as float.
    return delta > priceTolerance ? 1 : delta < -priceTolerance ? -1 : 0;
}
} // namespace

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
    case ColumnChangeAmount:
    case ColumnOpen:
    case ColumnHigh:
    case ColumnLow:
        return formatDoubleNumber(numberOf(row, column), priceDecimals, FormatPlain, false, invalidText);
    case ColumnVolume:
        // Has its own text because the unit changes with the size.
        return volumeText(row.volume);
    case ColumnAmount:
        return formatDoubleNumber(row.amount, 0, FormatMagnitude, false, invalidText);
    default:
        return QString();
    }
}

QString CRiseDownStockListModel::copyText(const Row& row, int column)
{
    if (column == ColumnCode)
        return row.code;
    if (column == ColumnName)
        return row.name;
    // Must stand before numberOf(), which answers an unknown column with the previous close.
    if (column < 0 || column >= ColumnCount)
        return QString();
    const double value = numberOf(row, column);
    // A value the quote lacks is an empty cell, never a text among numbers.
    if (!std::isfinite(value) || value >= RiseDown::missingPrice)
        return QString();
    switch (column) {
    case ColumnChange:
        // No percent sign, so a spreadsheet reads the cell as a number.
        return QString::number(value, 'f', changeDecimals);
    case ColumnVolume:
        // Always in lots, never in 万手, so the copied column keeps one unit: 1,230,000 shares give
        // 12300.
        return value < 0 ? QString() : QString::number(value / sharesPerLot, 'f', 0);
    case ColumnAmount:
        return value < 0 ? QString() : QString::number(value, 'f', 0);
    default:
        return QString::number(value, 'f', priceDecimals);
    }
}

QVariant CRiseDownStockListModel::data(const QModelIndex& index, int role) const
{
    // An index past the last row gives an empty value instead of a read beyond the list.
    if (!index.isValid() || index.row() >= stockRows.size() || index.column() >= ColumnCount)
        return QVariant();
    return cellData(stockRows[index.row()], index.column(), role);
}

// Static and fed with a row, so the ladder model gets the same texts, colours and sort values for
// its stocks without a list model. The column counts in this class's numbering, which is why the
// ladder translates its own first.
QVariant CRiseDownStockListModel::cellData(const Row& row, int column, int role)
{
    // The -1 that the ladder's listColumn() gives for an unknown column ends here.
    if (column < 0 || column >= ColumnCount)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, column);
    case SortRole:
        // Raw values and not the shown texts: as text 10.50 would sort before 9.80, and volumes in
        // 手 and 万手 could not be compared.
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
            return numberOf(row, column);
        }
    case Qt::ForegroundRole:
        // Looked up at every paint, so a theme switch shows at once.
        if (!isColouredByChange(column)) {
            // The day's prices and 涨跌额 against the previous close; volume and amount uncoloured.
            const int side = sideOf(row, column);
            // Only the mark for no colour is above 1; the view then paints with its palette's text
            // colour.
            if (side > 1)
                return QVariant();
            // A side of 0 falls through both tests to the grey of an unchanged price.
            return QBrush(color(side > 0 ? "ic_clr_risedown_widget_rise" : side < 0 ? "ic_clr_risedown_widget_down"
                                                                                   : "ic_clr_risedown_widget_gray_text"));
        }
        // A change within the tolerance on either side counts as flat, so a rounding remainder
        // such as 0.000005 stays grey.
        if (std::abs(row.changePercent) <= flatTolerance)
            return QBrush(color("ic_clr_risedown_widget_gray_text"));
        return QBrush(color(row.changePercent > 0 ? "ic_clr_risedown_widget_rise" : "ic_clr_risedown_widget_down"));
    case Qt::TextAlignmentRole:
        if (column == ColumnCode || column == ColumnName)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case KeyRole:
        // The same for every column, so any cell of a row identifies its stock.
        return row.key();
    case MarketRole:
        return row.market;
    case CodeRole:
        return row.code;
    case CopyRole:
        return copyText(row, column);
    // Roles not listed get an empty value, which leaves the view its defaults.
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
    // Follows the alignment of the cells below, so each title stands over its values.
    if (role == Qt::TextAlignmentRole)
        return int((section == ColumnCode || section == ColumnName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // A first click on a number shows the largest first; texts go A to Z.
    if (role == Qt::InitialSortOrderRole)
        return int(isNumeric(section) ? Qt::DescendingOrder : Qt::AscendingOrder);
    return QVariant();
}

bool CRiseDownStockListModel::isNumeric(int column)
{
    // Decides by exclusion, so a column number out of range also counts as numeric; callers pass
    // real columns.
    return column != ColumnCode && column != ColumnName;
}

bool CRiseDownStockListModel::isColouredByChange(int column)
{
    // The price reads with its change: up red, down green.
    return column == ColumnChange || column == ColumnLastPrice;
}

} // namespace QV
