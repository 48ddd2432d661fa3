// SPDX-License-Identifier: MIT
#pragma once
// Where tests find the real-day snapshot (data/ of the repository) and put what they render.
#include <QDir>
#include <QString>

namespace TestPaths {
inline QString sharedDataDir()
{
    const QByteArray dir = qgetenv("WDV_SHARED_DATA_DIR");
    return dir.isEmpty() ? QStringLiteral(WDV_SOURCE_DATA_DIR) : QString::fromLocal8Bit(dir);
}
inline QString sharedDataFile(const QString& name)
{
    return QDir(sharedDataDir()).filePath(name);
}
inline QString outputFile(const QString& name)
{
    const QByteArray dir = qgetenv("WDV_TEST_OUTPUT_DIR");
    const QString base = dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
    QDir().mkpath(base);
    return QDir(base).filePath(name);
}
} // namespace TestPaths
