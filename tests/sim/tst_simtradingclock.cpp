// SPDX-License-Identifier: MIT
#include "SimTradingClock.h"

#include "CTradingCalendar.h"
#include "ExchangeTime.h"

#include <QtTest>

// Checks how SimTradingClock maps exchange time to trading dates and minute bars, and how a clock
// object moves. The table-driven tests feed rows from their _data slots to the static functions,
// which need no clock object. The last two tests build clocks, one at speed 0 and one at the
// highest speed with a stop time, and read them while real time passes.
class TestSimTradingClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void slotOfTime_data();
    void slotOfTime();
    void slotLabels_data();
    void slotLabels();
    void weekendBelongsToFriday();
    void closedDayBelongsToTheSessionBefore_data();
    void closedDayBelongsToTheSessionBefore();
    void frozenClockMovesOnlyWhenSet();
    void fastClockEndsAtItsStop();
};

// 2026-12-22 is a Tuesday.
static const QDate tuesday(2026, 12, 22);

// Bars are labelled by the minute that completes them, so a time between two labels belongs to the
// later bar. Progress is the elapsed share of that bar, and -1 means no bar has begun yet.
void TestSimTradingClock::slotOfTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("slot");
    QTest::addColumn<double>("progress");
    QTest::newRow("before the opening call") << QTime(9, 24, 59) << -1 << 0.0;
    QTest::newRow("opening call starts bar 0") << QTime(9, 25) << 0 << 0.0;
    QTest::newRow("9:30 completes bar 0") << QTime(9, 30) << 0 << 1.0;
    QTest::newRow("just after 9:30 forms bar 1") << QTime(9, 30, 30) << 1 << 0.5;
    QTest::newRow("9:31 completes bar 1") << QTime(9, 31) << 1 << 1.0;
    QTest::newRow("11:30 is bar 120") << QTime(11, 30) << 120 << 1.0;
    QTest::newRow("midday break holds bar 120") << QTime(12, 15) << 120 << 1.0;
    QTest::newRow("13:00 still bar 120") << QTime(13, 0) << 120 << 1.0;
    // 15 of the 60 seconds leading to 13:01 have passed, hence 0.25.
    QTest::newRow("after 13:00 forms bar 121") << QTime(13, 0, 15) << 121 << 0.25;
    QTest::newRow("14:30 is bar 210") << QTime(14, 30) << 210 << 1.0;
    QTest::newRow("15:00 is the last bar") << QTime(15, 0) << 240 << 1.0;
    QTest::newRow("evening: day complete") << QTime(20, 0) << 240 << 1.0;
}

void TestSimTradingClock::slotOfTime()
{
    QFETCH(QTime, time);
    QFETCH(int, slot);
    QFETCH(double, progress);
    const QDateTime at = UF::ExchangeTime::at(tuesday, time);
    QCOMPARE(SimTradingClock::slotAt(at), slot);
    // QCOMPARE allows a tiny relative difference between doubles, but an expected 0.0 matches only
    // an exact zero.
    QCOMPARE(SimTradingClock::slotProgressAt(at), progress);
}

void TestSimTradingClock::slotLabels_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QTime>("label");
    QTest::newRow("first") << 0 << QTime(9, 30);
    // Morning labels are 9:30 plus the slot in minutes, so 120 gives 11:30. Afternoon labels count
    // on from 13:00, so 121 gives 13:01 and 240 gives 15:00.
    QTest::newRow("end of morning") << 120 << QTime(11, 30);
    QTest::newRow("first after the break") << 121 << QTime(13, 1);
    QTest::newRow("last") << 240 << QTime(15, 0);
}

void TestSimTradingClock::slotLabels()
{
    QFETCH(int, slot);
    QFETCH(QTime, label);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(SimTradingClock::slotTimeMs(tuesday, slot), UF::ExchangeTime::timeZone());
    QCOMPARE(at, UF::ExchangeTime::at(tuesday, label));
    // The label time itself completes that slot.
    QCOMPARE(SimTradingClock::slotAt(at), slot);
}

void TestSimTradingClock::weekendBelongsToFriday()
{
    const QDateTime saturday = UF::ExchangeTime::at(QDate(2026, 12, 26), QTime(10, 0));
    QCOMPARE(SimTradingClock::tradingDateOf(saturday), QDate(2026, 12, 25));
    QCOMPARE(SimTradingClock::slotAt(saturday), 240);
    QCOMPARE(SimTradingClock::previousTradingDate(QDate(2026, 12, 28), 1), QDate(2026, 12, 25));
    // Two sessions back from Tuesday the 22nd: Monday the 21st, then Friday the 18th, with the
    // weekend not counted.
    QCOMPARE(SimTradingClock::previousTradingDate(tuesday, 2), QDate(2026, 12, 18));
    QCOMPARE(SimTradingClock::midnightMs(tuesday), UF::ExchangeTime::at(tuesday, QTime(0, 0)).toMSecsSinceEpoch());
}

void TestSimTradingClock::closedDayBelongsToTheSessionBefore_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QDate>("session");
    QTest::newRow("New Year's Day 2027, a Friday") << UF::ExchangeTime::at(QDate(2027, 1, 1), QTime(10, 0)) << QDate(2026, 12, 31);
    // A Wednesday inside a long closure, so the step back must cross weekdays as well as a
    // weekend.
    QTest::newRow("Spring Festival 2026") << UF::ExchangeTime::at(QDate(2026, 2, 18), QTime(14, 0)) << QDate(2026, 2, 13);
}

void TestSimTradingClock::closedDayBelongsToTheSessionBefore()
{
    QFETCH(QDateTime, at);
    QFETCH(QDate, session);
    QCOMPARE(SimTradingClock::tradingDateOf(at), session);
    // No bar forms on a closed day: the session before stays complete.
    QCOMPARE(SimTradingClock::slotAt(at), 240);
    QCOMPARE(SimTradingClock::slotProgressAt(at), 1.0);
    // Going forward over the closure and one session back must return to the same date, which ties
    // the clock to the calendar.
    QCOMPARE(SimTradingClock::previousTradingDate(UF::CTradingCalendar::nextTradingDay(session), 1), session);
}

void TestSimTradingClock::frozenClockMovesOnlyWhenSet()
{
    const QDateTime start = UF::ExchangeTime::at(tuesday, QTime(10, 0));
    SimTradingClock clock(start, 0);
    // Lets real time pass, so a clock that ran by itself would no longer equal start.
    QTest::qWait(20);
    QCOMPARE(clock.now(), start);
    clock.set(start.addSecs(90));
    QCOMPARE(clock.now(), start.addSecs(90));
    // 10:00 completes bar 30 and 10:01 bar 31, so 10:01:30 is forming bar 32.
    QCOMPARE(clock.currentSlot(), 32);
    QCOMPARE(clock.tradingDate(), tuesday);
}

// Three days from a Friday's opening call at the highest speed: the clock ends on
// Monday's opening call, not beyond, however long it is read after.
void TestSimTradingClock::fastClockEndsAtItsStop()
{
    const QDateTime friday = UF::ExchangeTime::at(QDate(2026, 12, 25), QTime(9, 25));
    const QDateTime monday = UF::ExchangeTime::at(QDate(2026, 12, 28), QTime(9, 25));
    SimTradingClock clock(friday, SimTradingClock::maxSpeed, friday.addSecs(3 * 24 * 60 * 60));
    QCOMPARE(clock.stopTime(), monday);
    // Polls until the clock arrives, failing after QtTest's default timeout of five seconds.
    QTRY_COMPARE(clock.now(), monday);
    // Reading again later shows that the clock holds at its stop instead of running past it.
    QTest::qWait(50);
    QCOMPARE(clock.now(), monday);
    QCOMPARE(clock.tradingDate(), QDate(2026, 12, 28));
    QCOMPARE(clock.currentSlot(), 0);
}

QTEST_GUILESS_MAIN(TestSimTradingClock)
#include "tst_simtradingclock.moc"
