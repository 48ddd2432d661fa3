// SPDX-License-Identifier: MIT
#include "SimMemberListReader.h"

#include "SimTextDecoder.h"

#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

// Turns a text file of stock codes into market and code pairs, then tests those pairs against
// loaded snapshot rows. read() resets the error, the warnings and the drop count, and gives up at
// the first bad line; checkAgainst() resets only the error, so run after read() it adds to the
// warnings of the list. Both passes stop storing warnings at a cap, count the surplus in
// m_dropped, and end with countDropped(), which reports that count and zeroes it for the next
// pass.
bool SimMemberListReader::read(const QString& path, std::vector<Member>& members)
{
    members.clear();
    m_error.clear();
    m_warnings.clear();
    m_dropped = 0;
    const QFileInfo info(path);
    // A path that does not exist passes this test, so that open() below reports it with the
    // system's own reason.
    if (info.exists() && !info.isFile()) {
        m_error = QStringLiteral("member list %1 is not a regular file").arg(path);
        return false;
    }
    if (info.size() > maxFileBytes) {
        m_error = QStringLiteral("member list %1 is larger than %2 MiB").arg(path).arg(maxFileBytes / (1024 * 1024));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read member list %1: %2").arg(path, file.errorString());
        return false;
    }
    // One byte beyond the limit is asked for: a file that grew after the size test, or reports no
    // true size, shows itself as too large without being loaded whole.
    QByteArray data = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot read member list %1: %2").arg(path, file.errorString());
        return false;
    }
    if (data.size() > maxFileBytes) {
        m_error = QStringLiteral("member list %1 is larger than %2 MiB").arg(path).arg(maxFileBytes / (1024 * 1024));
        return false;
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    if (SimTextDecoder::looksUtf16(data)) {
        m_error = QStringLiteral("member list %1 looks like UTF-16 text, which is not read: save the file as UTF-8").arg(path);
        return false;
    }

    // The digits matched are ASCII only, and the suffix is optional: "600519" leaves capture 2
    // empty, "600519.sh" gives "sh", put in upper case below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{6})(?:\\.(SH|SZ))?$"), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> seen;
    const QList<QByteArray> lines = data.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        // With its size: Qt 5 would end the text at a NUL byte, and take what came before it.
        const QString text = QString::fromUtf8(lines[i].constData(), lines[i].size()).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = pattern.match(text);
        QString market = m.captured(2).toUpper();
        const QString code = m.captured(1);
        // 600519 becomes SH and 300750 becomes SZ, while 830799 leaves the market empty and is
        // refused below. A written suffix is not compared with the first digit: 600519.SZ passes
        // here.
        if (m.hasMatch() && market.isEmpty()) {
            const QChar first = code.at(0);
            market = first == QLatin1Char('6') ? QStringLiteral("SH")
                   : first == QLatin1Char('0') || first == QLatin1Char('3') ? QStringLiteral("SZ") : QString();
        }
        if (!m.hasMatch() || market.isEmpty()) {
            m_error = QStringLiteral("%1: line %2: \"%3\" is no Shanghai or Shenzhen code (one a line, as 600519 or 600519.SH)")
                          .arg(path).arg(line).arg(text.left(40).replace(QChar(0), QStringLiteral("\\0")));
            // Lines before the bad one have already been added; a failed read must not hand back
            // part of a list.
            members.clear();
            return false;
        }
        // Built after the market is settled, so "600519" and "600519.sh" give the same key and
        // count as a repeat.
        const QString key = code + QLatin1Char('.') + market;
        if (seen.contains(key)) {
            warn(QStringLiteral("%1: line %2: %3 is listed again; kept once").arg(path).arg(line).arg(key));
            continue;
        }
        seen.insert(key);
        members.emplace_back(market.toStdString(), code.toStdString());
    }
    countDropped(path, "more codes listed again");
    // Reached with no member by an empty file or one of blank lines and comments only.
    if (members.empty()) {
        m_error = QStringLiteral("member list %1 names no code").arg(path);
        return false;
    }
    return true;
}

void SimMemberListReader::warn(const QString& text)
{
    if (m_warnings.size() >= keptWarnings) {
        ++m_dropped;
        return;
    }
    m_warnings << text;
}

void SimMemberListReader::countDropped(const QString& path, const char* what)
{
    if (m_dropped > 0)
        m_warnings << QStringLiteral("%1: … and %2 %3").arg(path, QLocale(QLocale::English, QLocale::UnitedStates).toString(m_dropped),
                                                         QLatin1String(what));
    m_dropped = 0;
}

// The rows of all days are pooled, so a member found on a single day counts as held.
bool SimMemberListReader::checkAgainst(const QString& path, const std::vector<Member>& members, const std::vector<const Rows*>& days)
{
    m_error.clear();
    QSet<QString> held;
    bool anyDay = false;
    for (const Rows* rows : days) {
        if (!rows)
            continue;
        anyDay = true;
        for (const SimSnapshotRow& row : *rows)
            held.insert(QString::fromStdString(row.market() + row.code()));
    }
    // Without a day there is nothing to compare with, and the list is accepted. A day that is
    // present but has no rows does count, and then no member can be found.
    if (!anyDay)
        return true;
    // Warnings of the list itself keep their own cap.
    const int before = m_warnings.size();
    int found = 0;
    for (const Member& member : members) {
        const QString market = QString::fromStdString(member.first), code = QString::fromStdString(member.second);
        if (held.contains(market + code)) {
            ++found;
            continue;
        }
        const QString other = market == QLatin1String("SH") ? QStringLiteral("SZ") : QStringLiteral("SH");
        const QString text = held.contains(other + code)
            ? QStringLiteral("%1: %2.%3 is in no snapshot file, but %2.%4 is: its suffix names the other market; it is not counted")
                  .arg(path, code, market, other)
            : QStringLiteral("%1: %2.%3 is in no snapshot file; it is not counted").arg(path, code, market);
        // Only warnings added since `before` count against the cap, so a list that used up its own
        // share in read() still gets its missing members named.
        if (m_warnings.size() - before >= keptWarnings)
            ++m_dropped;
        else
            m_warnings << text;
    }
    countDropped(path, "more members in no snapshot file");
    // Some missing members only cause warnings; the check fails when not one is found, which
    // includes an empty member list.
    if (found == 0) {
        m_error = QStringLiteral("none of the %1 members of %2 is in the snapshot files: the group 沪深300 would be empty")
                      .arg(members.size())
                      .arg(path);
        return false;
    }
    return true;
}
