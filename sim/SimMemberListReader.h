#pragma once
// Reads the members of an index from a text file: one code a line, "600519"
// or "600519.SH" (market SH or SZ, either case), a UTF-8 byte-order mark,
// CRLF, blank lines and "#" comments tolerated. A bare code takes its market
// from its first digit (6: SH; 0, 3: SZ). A line that is none of these fails
// the file with a text naming the file and the line; a repeated code is kept
// once and reported.
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class SimMemberListReader
{
public:
    using Member = std::pair<std::string, std::string>; // market, code

    static constexpr qint64 maxFileBytes = qint64(16) * 1024 * 1024;

    // True when the file gave at least one member.
    bool read(const QString& path, std::vector<Member>& members);

    QString errorText() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

private:
    QString m_error;
    QStringList m_warnings;
};
