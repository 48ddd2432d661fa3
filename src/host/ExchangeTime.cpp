// SPDX-License-Identifier: MIT
#include "ExchangeTime.h"

namespace {
// Converts between instants and the exchange's calendar, with timeZone() as the one zone behind
// each conversion.
constexpr int chinaStandardOffsetSeconds = 8 * 60 * 60;
}

namespace UF::ExchangeTime {

QTimeZone timeZone()
{
    // Built on the first call and reused; C++ runs this initialiser once even when threads race to
    // it.
    static const QTimeZone zone = [] {
        const QTimeZone shanghai(QByteArrayLiteral("Asia/Shanghai"));
        return shanghai.isValid() ? shanghai : QTimeZone(chinaStandardOffsetSeconds);
    }();
    return zone;
}

QDateTime toExchange(const QDateTime& at)
{
    return at.toTimeZone(timeZone());
}

QDateTime at(const QDate& day, const QTime& time)
{
    return QDateTime(day, time, timeZone());
}

qint64 midnightMs(const QDate& day)
{
    return day.startOfDay(timeZone()).toMSecsSinceEpoch();
}

QDate dateOf(qint64 msSinceEpoch)
{
    // 57,600,000 ms is 16:00 UTC on 1 January 1970 but midnight at UTC+8, so the date is 2
    // January.
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, timeZone()).date();
}

QDate today()
{
    return toExchange(QDateTime::currentDateTime()).date();
}

} // namespace UF::ExchangeTime
