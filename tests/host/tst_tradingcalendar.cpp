// SPDX-License-Identifier: MIT
// The exchanges' trading days: weekends and the published closures off,
// 1 January off in every year, weekdays in a year the table does not know.
#include "CTradingCalendar.h"

#include <QtTest>

// Checks UF::CTradingCalendar through its static queries, comparing each answer with a fixed date
// or flag. QtTest runs each slot once per row of the _data slot that shares its name, while
// coveredYears stands alone. The rows share no state, so their order does not matter. Most lie
// around the 2026 Spring Festival closure and the turn of a year.
class TestTradingCalendar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tradingDay_data();
    void tradingDay();
    void previousTradingDay_data();
    void previousTradingDay();
    void coveredYears();
};

void TestTradingCalendar::tradingDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("trading");
    QTest::newRow("an ordinary Tuesday") << QDate(2026, 2, 10) << true;
    QTest::newRow("a Saturday") << QDate(2026, 2, 14) << false;
    QTest::newRow("Spring Festival Monday") << QDate(2026, 2, 16) << false;
    QTest::newRow("last closed day, a Monday") << QDate(2026, 2, 23) << false;
    QTest::newRow("first session after it") << QDate(2026, 2, 24) << true;
    QTest::newRow("2025 National Day, Wednesday 8th") << QDate(2025, 10, 8) << false;
    QTest::newRow("2026 National Day over on the 8th") << QDate(2026, 10, 8) << true;
    QTest::newRow("2026 New Year's 2 January") << QDate(2026, 1, 2) << false;
    QTest::newRow("1 January of a year not in the table") << QDate(2027, 1, 1) << false;
    QTest::newRow("a weekday of a year not in the table") << QDate(2027, 2, 10) << true;
    QTest::newRow("1 January 2024, before the table") << QDate(2024, 1, 1) << false;
    QTest::newRow("invalid date") << QDate() << false;
}

void TestTradingCalendar::tradingDay()
{
    QFETCH(QDate, day);
    QFETCH(bool, trading);
    QCOMPARE(UF::CTradingCalendar::isTradingDay(day), trading);
}

void TestTradingCalendar::previousTradingDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("n");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("yesterday of the real day") << QDate(2026, 2, 24) << 1 << QDate(2026, 2, 13);
    // Sessions counted back from the 24th are 13, 12, 11, 10 and 9 February; the closure uses up
    // none of the five.
    QTest::newRow("five sessions back over the closure") << QDate(2026, 2, 24) << 5 << QDate(2026, 2, 9);
    QTest::newRow("over a weekend") << QDate(2026, 2, 9) << 1 << QDate(2026, 2, 6);
    // Zero steps from a closed Saturday still moves back, to the latest session before it.
    QTest::newRow("n 0 on a closed day") << QDate(2026, 2, 21) << 0 << QDate(2026, 2, 13);
    // Friday 2 January is closed too, so Monday the 5th reaches back to Wednesday.
    QTest::newRow("into the new year") << QDate(2026, 1, 5) << 1 << QDate(2025, 12, 31);
    QTest::newRow("over 1 January of an uncovered year") << QDate(2027, 1, 4) << 1 << QDate(2026, 12, 31);
}

void TestTradingCalendar::previousTradingDay()
{
    QFETCH(QDate, day);
    QFETCH(int, n);
    QFETCH(QDate, expected);
    QCOMPARE(UF::CTradingCalendar::previousTradingDay(day, unsigned(n)), expected);
    // Stepping forward undoes a single step back only when the start was itself a session, so
    // other rows skip this.
    if (n == 1 && UF::CTradingCalendar::isTradingDay(day))
        QCOMPARE(UF::CTradingCalendar::nextTradingDay(expected), day);
}

void TestTradingCalendar::coveredYears()
{
    QVERIFY(UF::CTradingCalendar::coversYear(2025));
    QVERIFY(UF::CTradingCalendar::coversYear(2026));
    // Uncovered does not mean unanswered: tradingDay has rows for 2027 as well.
    QVERIFY(!UF::CTradingCalendar::coversYear(2027));
}

QTEST_GUILESS_MAIN(TestTradingCalendar)
#include "tst_tradingcalendar.moc"
