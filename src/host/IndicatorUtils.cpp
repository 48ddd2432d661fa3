// SPDX-License-Identifier: MIT
#include "IndicatorUtils.h"

#include "ExchangeTime.h"
#include "FormatNumber.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {
// Helpers for instrument text, the Python folder, log times and shown decimals; the folder is
// process-wide state, reached by its getter and setter under this mutex.
QMutex& pythonDirMutex()
{
    static QMutex mutex;
    return mutex;
}
QString& pythonDirValue()
{
    static QString dir = QStringLiteral("python");
    return dir;
}
constexpr int maxShownDecimals = 6;
} // namespace

namespace UF {

QString getDetailQsMarket(const std::shared_ptr<CInstrumentDetail>& instrument)
{
    return instrument ? sToQs(instrument->market) : QString();
}

QString getDetailQsCode(const std::shared_ptr<CInstrumentDetail>& instrument)
{
    return instrument ? sToQs(instrument->code) : QString();
}

QString getPythonDir()
{
    QMutexLocker lock(&pythonDirMutex());
    // The copy is made before the lock is released, so a concurrent setPythonDir() cannot change
    // it midway.
    return pythonDirValue();
}

void setPythonDir(const QString& dir)
{
    QMutexLocker lock(&pythonDirMutex());
    pythonDirValue() = dir;
}

long long millisecondsToTime(long long ms)
{
    // Exchange time, so a log line reads the same on any PC.
    const QDateTime t = UF::ExchangeTime::toExchange(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    const QDate d = t.date();
    const QTime c = t.time();
    // 5 March 2024, 14:07:09 becomes 20240305140709; the LL factors keep the arithmetic out of
    // 32-bit int.
    return ((d.year() * 100LL + d.month()) * 100 + d.day()) * 1000000LL + c.hour() * 10000LL + c.minute() * 100 + c.second();
}

double getGraphShowTick(const double& value, const double& step)
{
    if (!std::isfinite(value) || !std::isfinite(step) || step <= 0)
        return 0;
    // Decimals of the step itself, fewer for large magnitudes where cents are noise.
    int decimals = 0;
    double s = step;
    // Step 0.25 goes to 2.5 and then 25, giving 2 decimals. The tolerance absorbs binary rounding,
    // and the cap ends the loop for steps that never come out whole.
    while (decimals < maxShownDecimals && std::fabs(s - std::round(s)) > 1e-9) {
        s *= 10;
        ++decimals;
    }
    // With step 0.25, a value of 1500 is cut to 1 decimal and 20000 to none.
    const double magnitude = std::fabs(value);
    if (magnitude >= 10000)
        decimals = 0;
    else if (magnitude >= 1000)
        decimals = std::min(decimals, 1);
    return decimals;
}

} // namespace UF
