// SPDX-License-Identifier: MIT
#pragma once
// A GBK copy of a UTF-8 file, as a Chinese spreadsheet saves it, made by
// iconv so that the test does not encode with the codec the code decodes with.
#include <QProcess>
#include <QString>

inline bool gbkCopy(const QString& source, const QString& target)
{
    QProcess iconv;
    iconv.setStandardOutputFile(target);
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("GBK"), source});
    return iconv.waitForFinished(60000) && iconv.exitStatus() == QProcess::NormalExit && iconv.exitCode() == 0;
}
