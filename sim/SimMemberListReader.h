// SPDX-License-Identifier: MIT
#pragma once
// Reads the members of an index from a text file: one code a line, "600519"
// or "600519.SH" (market SH or SZ, either case), a UTF-8 byte-order mark,
// CRLF, blank lines and "#" comments tolerated. A bare code takes its market
// from its first digit (6: SH; 0, 3: SZ). A line that is none of these fails
// the file with a text naming the file and the line; a repeated code is kept
// once and reported.
//
// The members are then checked against the snapshot files they are for: a
// member none of them holds is warned (a code whose suffix names the other
// market said so), and a list of which none is in them is refused, so that the
// group is never silently missing. Warnings are capped like the snapshot
// reader's, with a count of the rest.
#include "SimSnapshotCsvReader.h"

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class SimMemberListReader
{
public:
    using Member = std::pair<std::string, std::string>; // market, code
    using Rows = std::vector<SimSnapshotRow>;

    static constexpr qint64 maxFileBytes = qint64(16) * 1024 * 1024;
    static constexpr int keptWarnings = SimSnapshotCsvReader::keptWarnings;

    // True when the file gave at least one member.
    bool read(const QString& path, std::vector<Member>& members);
    // Whether the snapshots (null for a day not read from a file) hold the members; false
    // with errorText when they hold none of them. Adds its warnings to warnings().
    bool checkAgainst(const QString& path, const std::vector<Member>& members, const std::vector<const Rows*>& days);

    QString errorText() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

private:
    void warn(const QString& text);
    void countDropped(const QString& path, const char* what);

    QString m_error;
    QStringList m_warnings;
    qint64 m_dropped = 0;
};
