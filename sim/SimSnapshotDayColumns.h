#pragma once
// The optional columns of a snapshot file that carry the day behind the last
// price: open, high, low, volume (shares) and amount (yuan), from the
// project's layout (open,high,low,volume,amount) or akshare's spot quote
// (今开,最高,最低,成交量,成交额). Kept apart from the reader's required
// columns: a file without them reads as before, and the values it lacks stay
// missing (the largest double), never zero.
#include <QByteArray>
#include <QList>
#include <QString>

struct SimSnapshotRow;

class SimSnapshotDayColumns
{
public:
    enum Field { Open, High, Low, Volume, Amount, FieldCount };

    // Finds the columns in the header record; false with `why` when one appears twice.
    bool locate(const QList<QByteArray>& header, QString& why);
    bool hasAny() const;
    bool has(Field field) const { return m_index[field] >= 0; }

    // Fills the row's day fields from a record of the header's width; an
    // empty field stays missing. False with `why` on a value that is no
    // number of zero or more.
    bool parse(const QList<QByteArray>& fields, SimSnapshotRow& row, QString& why) const;

    static QString fieldName(Field field);

private:
    int m_index[FieldCount] = {-1, -1, -1, -1, -1};
};
