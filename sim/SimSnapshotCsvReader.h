// SPDX-License-Identifier: MIT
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

#include "SimRowName.h"

#include <QString>
#include <QStringList>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// One row, packed: a file may hold millions. Code, market and suspension in
// one word, the day's values as float: a value in cents reads back as that
// cent up to 131,072 yuan; other values, volume and amount keep seven digits,
// as the statistics' stock table does.
class SimSnapshotRow
{
public:
    // The day's values, in this order.
    enum DayField { Open, High, Low, Volume, Amount, DayFieldCount };

    double preClose = 0;
    double close = 0;

    std::string name() const { return m_name.str(); } // UTF-8
    std::string_view nameView() const { return m_name.view(); }
    void setName(std::string_view name) { m_name.assign(name); }
    std::string code() const;   // six digits
    std::string market() const; // "SH" or "SZ"
    int codeNumber() const { return int(m_instrument & codeMask); }
    bool shenzhen() const { return (m_instrument & shenzhenBit) != 0; }
    bool suspended() const { return (m_instrument & suspendedBit) != 0; }
    // code 0 to 999999.
    void setInstrument(int code, bool shenzhen);
    // False, changing nothing, unless code is six digits and market SH or SZ.
    bool setInstrument(const std::string& code, const std::string& market);
    void setSuspended(bool suspended);

    // The day so far; DBL_MAX where the file has no such column or value.
    double day(DayField field) const;
    void setDay(DayField field, double value);
    double open() const { return day(Open); }
    double high() const { return day(High); }
    double low() const { return day(Low); }
    double volume() const { return day(Volume); } // shares
    double amount() const { return day(Amount); } // yuan

private:
    static constexpr std::uint32_t codeMask = (1u << 20) - 1;
    static constexpr std::uint32_t shenzhenBit = 1u << 20;
    static constexpr std::uint32_t suspendedBit = 1u << 21;

    SimRowName m_name;
    float m_day[DayFieldCount] = {missingDay, missingDay, missingDay, missingDay, missingDay};
    std::uint32_t m_instrument = 0;

    static constexpr float missingDay = std::numeric_limits<float>::quiet_NaN();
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
