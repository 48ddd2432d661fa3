/*
 * Turns a text file of index members into (market, code) pairs, giving up on the whole file at the
 * first line it cannot place. The bytes pass a size check and are split on line feeds; each
 * trimmed line then goes through one pattern, a market rule and a duplicate check before it is
 * appended. The error and warning texts describe the latest read, since each call clears them
 * first.
 */
#include "SimMemberListReader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

bool SimMemberListReader::read(const QString& path, std::vector<Member>& members)
{
    members.clear();
    m_error.clear();
    m_warnings.clear();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        m_error = QStringLiteral("member list %1 is not a regular file").arg(path);
        return false;
    }
    // A missing file has size 0 and passes here; the failed open below reports it.
    if (info.size() > maxFileBytes) {
        m_error = QStringLiteral("member list %1 is larger than %2 MiB").arg(path).arg(maxFileBytes / (1024 * 1024));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read member list %1: %2").arg(path, file.errorString());
        return false;
    }
    // Asking for one byte over the cap lets the size check below catch a file that grew after it
    // was measured.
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

    static const QRegularExpression pattern(QStringLiteral("^(\\d{6})(?:\\.(SH|SZ))?$"), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> seen;
    const QList<QByteArray> lines = data.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString text = QString::fromUtf8(lines[i]).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = pattern.match(text);
        QString market = m.captured(2).toUpper();
        const QString code = m.captured(1);
        if (m.hasMatch() && market.isEmpty()) {
            // A bare "600519" becomes SH and "000001" becomes SZ, while "900901" keeps an empty
            // market and fails below. A written suffix skips this rule, so "900901.SH" passes.
            const QChar first = code.at(0);
            market = first == QLatin1Char('6') ? QStringLiteral("SH")
                   : first == QLatin1Char('0') || first == QLatin1Char('3') ? QStringLiteral("SZ") : QString();
        }
        if (!m.hasMatch() || market.isEmpty()) {
            m_error = QStringLiteral("%1: line %2: \"%3\" is no Shanghai or Shenzhen code (one a line, as 600519 or 600519.SH)")
                          .arg(path).arg(line).arg(text.left(40));
            // Members found above the bad line are dropped, so the caller never gets part of an
            // index.
            members.clear();
            return false;
        }
        // "600519" and "600519.sh" both give "600519.SH", so the two spellings count as one
        // member.
        const QString key = code + QLatin1Char('.') + market;
        if (seen.contains(key)) {
            m_warnings << QStringLiteral("%1: line %2: %3 is listed again; kept once").arg(path).arg(line).arg(key);
            continue;
        }
        seen.insert(key);
        members.emplace_back(market.toStdString(), code.toStdString());
    }
    if (members.empty()) {
        m_error = QStringLiteral("member list %1 names no code").arg(path);
        return false;
    }
    return true;
}
