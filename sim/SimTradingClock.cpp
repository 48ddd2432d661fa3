// SPDX-License-Identifier: MIT
#include "SimTradingClock.h"

#include "CTradingCalendar.h"
#include "ExchangeTime.h"

#include <QTime>

#include <cmath>
#include <stdexcept>

namespace {
// Turns real elapsed time into simulated exchange time, and points in time into trading days and
// one-minute bar slots. now() is computed from a start, a stopwatch and the speed; set() replaces
// the first two under the same mutex. The calendar and slot functions are static and use none of
// that state.
constexpr int secondsPerMinute = 60;

bool isTradingDay(const QDate& day)
{
    return UF::CTradingCalendar::isTradingDay(day);
}
double minuteOfDay(const QDateTime& at)
{
    const QTime t = UF::ExchangeTime::toExchange(at).time();
    return t.hour() * 60 + t.minute() + (t.second() + t.msec() / 1000.0) / secondsPerMinute;
}
} // namespace

namespace {
double checkedSpeed(double speed)
{
    // A NaN or huge speed would overflow the simulated milliseconds.
    if (!std::isfinite(speed) || speed > SimTradingClock::maxSpeed)
        throw std::invalid_argument("simulated clock speed must be a finite number up to 100000");
    return speed < 0 ? 0 : speed;
}
} // namespace

SimTradingClock::SimTradingClock(const QDateTime& start, double speed, const QDateTime& stop)
    : m_start(UF::ExchangeTime::toExchange(start))
    , m_speed(checkedSpeed(speed))
    , m_stop(stop.isValid() ? UF::ExchangeTime::toExchange(stop) : QDateTime())
{
    m_elapsed.start();
}

QDateTime SimTradingClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Computed from the start each time, so rounding errors don't add up: 1500 ms at speed 60 is
    // 90 seconds past m_start.
    const QDateTime running = m_start.addMSecs(qint64(std::llround(double(m_elapsed.elapsed()) * m_speed)));
    return m_stop.isValid() && running > m_stop ? m_stop : running;
}

void SimTradingClock::set(const QDateTime& at)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Start and stopwatch change under one lock; otherwise now() could add the old elapsed time to
    // the new start.
    m_start = UF::ExchangeTime::toExchange(at);
    m_elapsed.restart();
}

QDate SimTradingClock::tradingDateOf(const QDateTime& at)
{
    return UF::CTradingCalendar::tradingDayOnOrBefore(UF::ExchangeTime::toExchange(at).date());
}

QDate SimTradingClock::previousTradingDate(const QDate& day, unsigned n)
{
    // With n = 0 the day comes back as it is, even a closed one.
    QDate d = day;
    while (n > 0) {
        d = d.addDays(-1);
        if (isTradingDay(d))
            --n;
    }
    return d;
}

qint64 SimTradingClock::midnightMs(const QDate& day)
{
    return UF::ExchangeTime::midnightMs(day);
}

int SimTradingClock::slotAt(const QDateTime& at)
{
    if (!isTradingDay(UF::ExchangeTime::toExchange(at).date()))
        return barSlots - 1;
    const double m = minuteOfDay(at);
    if (m < openingCallMinute)
        return -1;
    if (m <= morningFirstMinute)
        return 0;
    // A slot ends at its label, so the minute is rounded up: 9:30:20 and 9:31:00 are both slot 1,
    // and 9:31:01 is slot 2.
    if (m <= morningFirstMinute + morningSlots - 1)
        return int(std::ceil(m - morningFirstMinute));
    // Through the lunch break the last morning slot, 120, stays current.
    if (m <= afternoonFirstMinute - 1)
        return morningSlots - 1;
    // Counted from 13:00 (minute 780): 13:00:30 rounds up to 1 and gives slot 121, 15:00 gives 120
    // + 120 = 240.
    if (m <= closeMinute)
        return morningSlots - 1 + int(std::ceil(m - (afternoonFirstMinute - 1)));
    return barSlots - 1;
}

double SimTradingClock::slotProgressAt(const QDateTime& at)
{
    const int slot = slotAt(at);
    if (slot < 0)
        return 0;
    // Needed apart from the test below: on a closed day slotAt() gives 240, yet the time of day
    // may be before 15:00.
    if (!isTradingDay(UF::ExchangeTime::toExchange(at).date()))
        return 1;
    const double m = minuteOfDay(at);
    const double end = slotMinute(slot);
    if (m >= end)
        return 1;
    // Slot 0 forms over the five minutes from 9:25, the others over one: 9:27 is 2 / 5 = 0.4.
    const double begin = slot == 0 ? openingCallMinute : end - 1;
    return (m - begin) / (end - begin);
}

int SimTradingClock::slotMinute(int slot)
{
    if (slot < morningSlots)
        return morningFirstMinute + slot;
    return afternoonFirstMinute + slot - morningSlots;
}

qint64 SimTradingClock::slotTimeMs(const QDate& day, int slot)
{
    const int minute = slotMinute(slot);
    return UF::ExchangeTime::at(day, QTime(minute / 60, minute % 60)).toMSecsSinceEpoch();
}
