// SPDX-License-Identifier: MIT
#pragma once
// The stocks of one rise/fall bucket as table rows: code, name, last price,
// change in percent, previous close, change in yuan and, where the quote has
// them, the day's open, high, low, volume and amount (as a terminal writes
// them: volume in 手 or 万手, amount in 万 or 亿; prices coloured against the
// previous close).
//
// setRows() updates the rows in place, matched by instrument: rows of
// instruments still present keep their place and change their values, gone
// ones are removed and new ones appended. Views and proxies above keep their
// selection and scroll position across a refresh.
#include "WideDataViewExport.h"

#include "risedown/RiseDownTypes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVector>

namespace QV {

class RiseDownStockTable;

class CRiseDownStockListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColumnCode = 0,
        ColumnName,
        ColumnLastPrice,
        ColumnChange,
        ColumnPreClose,
        ColumnChangeAmount,
        ColumnOpen,
        ColumnHigh,
        ColumnLow,
        ColumnVolume,
        ColumnAmount,
        ColumnCount
    };
    enum Role {
        SortRole = Qt::UserRole,  // numbers as double, texts as text
        KeyRole,                  // "600000.SH"
        MarketRole,
        CodeRole,
        CopyRole,                 // copyText()
    };

    struct Row
    {
        QString market;
        QString code;
        QString name;
        double lastPrice = 0;
        double changePercent = 0;
        double preClose = 0;
        // missingPrice (the largest double) where the quote has none.
        double changeAmount = RiseDown::missingPrice;
        double open = RiseDown::missingPrice;
        double high = RiseDown::missingPrice;
        double low = RiseDown::missingPrice;
        double volume = RiseDown::missingPrice; // shares
        double amount = RiseDown::missingPrice; // yuan

        QString key() const { return code + QLatin1Char('.') + market; }
    };

    explicit CRiseDownStockListModel(QObject* parent = nullptr);

    // Rows of the given table positions.
    static QVector<Row> rowsOf(const RiseDownStockTable& table, const std::vector<int>& positions);

    void setRows(const QVector<Row>& rows);
    const QVector<Row>& rows() const { return stockRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString columnTitle(int column);
    // The title a copy gives a column: with its unit where the cells are
    // written as bare numbers ("成交量(手)", "成交额(元)", "涨跌幅(%)").
    static QString copyTitle(int column);
    // The cell as a copy gives it: numbers as a spreadsheet reads them
    // ("2592", "804800", "5.90"), empty where the quote has no value.
    static QString copyText(const Row& row, int column);
    // Whether a column shows a value only some quotes have, and which one
    // (a RiseDownStockTable::Field); 0 for the columns every row has.
    static unsigned columnField(int column);
    // Volume in shares as 手 (100 shares), from 10,000 手 as 万手.
    static QString volumeText(double shares);
    // The text a cell shows.
    static QString displayText(const Row& row, int column);
    // What data() gives for a cell of row, by role.
    static QVariant cellData(const Row& row, int column, int role);
    // Columns of numbers (sorted largest first on a first click).
    static bool isNumeric(int column);
    // Columns coloured by the sign of the change.
    static bool isColouredByChange(int column);

private:
    QVector<Row> stockRows;
};

} // namespace QV
