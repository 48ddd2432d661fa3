#pragma once
// The stocks of one rise/fall bucket as table rows: code, name, last price,
// change in percent and previous close.
//
// setRows() updates the rows in place, matched by instrument: rows of
// instruments still present keep their place and change their values, gone
// ones are removed and new ones appended. Views and proxies above keep their
// selection and scroll position across a refresh.
#include "WideDataViewExport.h"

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
    enum Column { ColumnCode = 0, ColumnName, ColumnLastPrice, ColumnChange, ColumnPreClose, ColumnCount };
    enum Role {
        SortRole = Qt::UserRole,  // numbers as double, texts as text
        KeyRole,                  // "600000.SH"
        MarketRole,
        CodeRole,
    };

    struct Row
    {
        QString market;
        QString code;
        QString name;
        double lastPrice = 0;
        double changePercent = 0;
        double preClose = 0;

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
    // The text a cell shows.
    static QString displayText(const Row& row, int column);

private:
    QVector<Row> stockRows;
};

} // namespace QV
