// SPDX-License-Identifier: MIT
#include "DemoLog.h"

#include "HostLog.h"
#include "TestPaths.h"

#include <QtTest>

#include <clocale>

// Logs one Chinese line through DemoLog while the process is in the C locale, then reads the file
// back raw to see that UTF-8 bytes were stored.
class TestDemoLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileIsUtf8UnderTheCLocale();
};

void TestDemoLog::fileIsUtf8UnderTheCLocale()
{
    // A fresh minimal system has no LANG: the C locale, whose character set is ASCII.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const QString path = TestPaths::outputFile(QStringLiteral("demolog_utf8.log"));
    // A file left by an earlier run could satisfy the final check on its own.
    QFile::remove(path);
    QString error;
    QVERIFY2(DemoLog::configure(path, error), qPrintable(error));
    WDV_LOG_INFO(this, "QV::Test::log", std::string("全市场资金流向 ST甲"));
    QVERIFY2(DemoLog::configure(QString(), error), qPrintable(error));   // closes the file
    std::setlocale(LC_ALL, previous.c_str());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Bytes are compared undecoded, so the locale cannot influence this side.
    const QByteArray written = file.readAll();
    QVERIFY2(written.contains("[QV::Test::log] 全市场资金流向 ST甲"), written.constData());
}

QTEST_GUILESS_MAIN(TestDemoLog)
#include "tst_demolog.moc"
