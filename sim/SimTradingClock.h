// SPDX-License-Identifier: MIT
#pragma once
// The simulated trading clock and calendar.
//
// Simulated time runs from a chosen start at `speed` simulated seconds per
// real second (speed 1 from the current time is plain real time; speed 0
// stands still until set()), up to an optional stop. Trading days are those of the exchanges' calendar (UF::CTradingCalendar); the day's 241
// bar slots cover 9:30 to 11:30 and 13:01 to 15:00. Bar slot k is labelled
// with its minute and forms during the minute before that label (slot 0,
// 9:30, forms during the opening call). Dates, days and slots are those of
// exchange time (China Standard Time), whatever the process timezone.
// Safe from any thread.
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>

#include <mutex>

class SimTradingClock
{
public:
    static constexpr int barSlots = 241;
    static constexpr int morningSlots = 121;          // 9:30 ... 11:30
    static constexpr int morningFirstMinute = 9 * 60 + 30;
    static constexpr int afternoonFirstMinute = 13 * 60 + 1;
    static constexpr int openingCallMinute = 9 * 60 + 25;
    static constexpr int closeMinute = 15 * 60;

    static constexpr double maxSpeed = 100000;

    // Throws std::invalid_argument for a speed that is not a number from 0 to maxSpeed. A valid
    // `stop` is where simulated time ends: the clock runs up to it and reads it from then on.
    SimTradingClock(const QDateTime& start, double speed, const QDateTime& stop = QDateTime());

    // In exchange time.
    QDateTime now() const;
    double speed() const { return m_speed; }
    // Invalid when the clock runs on without end.
    QDateTime stopTime() const { return m_stop; }
    // Moves simulated time to `at`; it keeps running from there at speed().
    void set(const QDateTime& at);

    // The trading day whose session `at` belongs to (the one before, on a closed day).
    static QDate tradingDateOf(const QDateTime& at);
    static QDate previousTradingDate(const QDate& day, unsigned n);
    // Exchange midnight, ms since the epoch.
    static qint64 midnightMs(const QDate& day);

    // The slot forming at `at` on its trading date: -1 before the opening
    // call, 240 (complete) after the close or at a weekend.
    static int slotAt(const QDateTime& at);
    // How far the slot forming at `at` has come, 0 ... 1 (1 when complete).
    static double slotProgressAt(const QDateTime& at);
    // Minute of the day that labels slot k.
    static int slotMinute(int slot);
    // Bar time of slot k on `day`, ms since the epoch (exchange time).
    static qint64 slotTimeMs(const QDate& day, int slot);

    QDate tradingDate() const { return tradingDateOf(now()); }
    int currentSlot() const { return slotAt(now()); }

private:
    mutable std::mutex m_mutex;
    QDateTime m_start;
    QElapsedTimer m_elapsed;
    const double m_speed;
    const QDateTime m_stop;
};
