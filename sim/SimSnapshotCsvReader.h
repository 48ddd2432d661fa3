#pragma once
// Reads a whole-market snapshot from a CSV file (RFC 4180: quoted fields,
// CRLF and a UTF-8 byte-order mark tolerated). Columns are found by their
// header names, in any order, extra columns ignored:
// - the project's own layout code,market,name,pre_close,close,suspended
//   (market "SH" or "SZ"; suspended 1 or 0, empty meaning 0);
// - akshare's whole-market spot quote 代码,名称,最新价,…,昨收,…,成交量,…
//   with "sh600000"-style codes; a zero volume means suspended.
// A code may carry its market as such a prefix instead of a market column.
// Optional columns give the day behind the last price (SimSnapshotDayColumns).
//
// A malformed line is skipped with one warning that names its line number.
// A repeated instrument is reported and its last line kept. A row whose price
// the statistics cannot use (zero, missing or below 0.00001) is kept with a
// warning. A file that cannot be read, is no regular file, is too large,
// lacks a needed column or holds no usable row fails with an error text.
#include <QString>
#include <QStringList>

#include <cfloat>
#include <string>
#include <vector>

struct SimSnapshotRow
{
    std::string code;
    std::string market;
    std::string name;     // UTF-8
    double preClose = 0;
    double close = 0;
    bool suspended = false;
    // The day so far; DBL_MAX where the file has no such column or value.
    double open = DBL_MAX;
    double high = DBL_MAX;
    double low = DBL_MAX;
    double volume = DBL_MAX; // shares
    double amount = DBL_MAX; // yuan
};

class SimSnapshotCsvReader
{
public:
    // A longer line is malformed.
    static constexpr int maxLineBytes = 64 * 1024;
    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;

    static const char* header() { return "code,market,name,pre_close,close,suspended"; }

    // True when the file gave at least one row; `warnings` gets one text
    // per skipped line, repeated instrument and unusable price.
    bool read(const QString& path, std::vector<SimSnapshotRow>& rows);

    QString errorText() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

private:
    void warn(const QString& text);

    QString m_error;
    QStringList m_warnings;
};
