#pragma once
// Reads a whole-market snapshot from a CSV file (RFC 4180: quoted fields,
// CRLF and a UTF-8 byte-order mark tolerated). Columns are found by their
// header names, in any order, extra columns ignored:
// - the project's own layout code,market,name,pre_close,close,suspended
//   (market "SH" or "SZ", either case; suspended 1 or 0, empty meaning 0);
// - akshare's whole-market spot quote 代码,名称,最新价,…,昨收,…,成交量,…
//   with "sh600000"-style codes; a zero volume means suspended.
// A code may carry its market as such a prefix instead of a market column.
// Optional columns give the day behind the last price (SimSnapshotDayColumns).
//
// The text is UTF-8; a file whose lines are mostly no UTF-8 is read as
// GB18030 (GBK), with a warning that says so, or refused when it is neither.
//
// A malformed line (a NUL byte included) is skipped with one warning that
// names its line number. A repeated instrument is reported and its last line
// kept. A row whose price the statistics cannot use (zero, missing or below
// 0.00001) is kept with a warning. The first 100 warnings are kept and
// printed, the rest counted in one last warning. A file that cannot be read,
// is no regular file, is too large, changed while it was read, lacks a needed
// column or holds no A-share row with a usable price fails with an error text.
#include "SimSnapshotDayColumns.h"

#include <QString>
#include <QStringList>

#include <cfloat>
#include <functional>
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

class SimTextDecoder;

class SimSnapshotCsvReader
{
public:
    // A longer line is malformed.
    static constexpr int maxLineBytes = 64 * 1024;
    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;
    static constexpr int keptWarnings = 100;
    static constexpr qint64 chunkBytes = 1024 * 1024;

    static const char* header() { return "code,market,name,pre_close,close,suspended"; }

    // Called after each chunk read from the file with the bytes read so far.
    using Progress = std::function<void(qint64 bytesRead)>;

    explicit SimSnapshotCsvReader(Progress progress = Progress());

    // True when the file gave at least one row with a usable A-share price;
    // `warnings` gets one text per skipped line, repeated instrument and
    // unusable price, up to keptWarnings and a count of the rest.
    bool read(const QString& path, std::vector<SimSnapshotRow>& rows);

    QString errorText() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

private:
    enum WarningKind { Malformed, Repeated, NoPrice, DayRange, KindCount };
    // Traded A-share rows checked against the range rules, and those that broke each rule.
    struct RangeTally
    {
        qint64 checked = 0;
        qint64 broken[SimSnapshotDayColumns::RuleCount] = {};
    };

    bool readFile(const QString& path, QByteArray& data);
    bool chooseEncoding(const QString& path, const QByteArray& data, SimTextDecoder& decoder);
    bool checkUsable(const QString& path, const std::vector<SimSnapshotRow>& rows, int rejected);
    bool checkRanges(const QString& path, const RangeTally& tally);
    void warn(WarningKind kind, const QString& text);
    void countDropped(const QString& path);

    Progress m_progress;
    QString m_error;
    QStringList m_warnings;
    int m_dropped[KindCount] = {};
};
