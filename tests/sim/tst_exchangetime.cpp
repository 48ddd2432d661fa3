// SPDX-License-Identifier: MIT
// Exchange time whatever the process timezone: the simulated clock and
// calendar, and the midnights of the host's default calendar services, in
// zones far from China and in one whose daylight saving starts at midnight.
#include "SimTradingClock.h"

#include "CMarketDataSource.h"
#include "CStockManager.h"
#include "ExchangeTime.h"
#include "IndicatorUtils.h"

#include <QtTest>

#include <ctime>

namespace {
// 2026-12-25 12:30 in Shanghai is 2026-12-24 23:30 in New York.
const QDateTime christmasNoonUtc(QDate(2026, 12, 25), QTime(4, 30), Qt::UTC);
// Cairo's daylight saving starts at 00:00 on Friday 2026-04-24: that midnight does not exist there.
const QDate cairoGapDay(2026, 4, 24);

// An empty zone removes TZ instead of setting it to nothing, which lets cleanup() restore an
// environment that had no TZ. tzset() makes the C library reread the variable, because
// localtime_r() need not do so by itself.
void setProcessZone(const QByteArray& zone)
{
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}
} // namespace

class TestExchangeTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void datesAndSlotsAreTheExchanges_data();
    void datesAndSlotsAreTheExchanges();
    void defaultCalendarMidnightsAreTheExchanges_data();
    void defaultCalendarMidnightsAreTheExchanges();
    void logTimesAreTheExchanges_data();
    void logTimesAreTheExchanges();
    void clockRefusesAnUnusableSpeed_data();
    void clockRefusesAnUnusableSpeed();

private:
    QByteArray savedZone;
    bool zoneWasSet = false;
};

void TestExchangeTime::init()
{
    // Qt Test calls init() before every data row, so the zone to restore is recorded before the
    // test body replaces it.
    zoneWasSet = qEnvironmentVariableIsSet("TZ");
    savedZone = qgetenv("TZ");
}

// This also runs after a failed QCOMPARE, which returns early from the test body, so one row's
// zone does not leak into the next.
void TestExchangeTime::cleanup()
{
    setProcessZone(zoneWasSet ? savedZone : QByteArray());
}

// The calendar and log time tests call this function for their own rows, so a zone added here runs
// in all three tests.
void TestExchangeTime::datesAndSlotsAreTheExchanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("Cairo") << QByteArray("Africa/Cairo");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai");
}

void TestExchangeTime::datesAndSlotsAreTheExchanges()
{
    QFETCH(QByteArray, zone);
    setProcessZone(zone);
    // The instant stays the same but its wall clock follows the process zone: in New York it reads
    // 24 December 23:30, so code that simply took date() would be a day early.
    const QDateTime local = christmasNoonUtc.toLocalTime();
    QCOMPARE(SimTradingClock::tradingDateOf(local), QDate(2026, 12, 25));
    QCOMPARE(SimTradingClock::slotAt(local), SimTradingClock::morningSlots - 1);   // the midday break

    // Speed 0 keeps the clock still, so now() can be compared with an exact time.
    SimTradingClock clock(local, 0);
    QCOMPARE(clock.tradingDate(), QDate(2026, 12, 25));
    QCOMPARE(clock.now().time(), QTime(12, 30));

    // Midnight 00:00 China Standard Time is 16:00 UTC the day before.
    const qint64 gapMidnight = QDateTime(cairoGapDay.addDays(-1), QTime(16, 0), Qt::UTC).toMSecsSinceEpoch();
    // The expected value is built in UTC and never passes through the process zone, so it holds in
    // Cairo too, where local midnight of that day is missing.
    QCOMPARE(SimTradingClock::midnightMs(cairoGapDay), gapMidnight);
    QCOMPARE(UF::ExchangeTime::dateOf(gapMidnight), cairoGapDay);
    QCOMPARE(SimTradingClock::previousTradingDate(cairoGapDay, 1), QDate(2026, 4, 23));
    // Slot 0 is the 9:30 opening bar, which is 01:30 UTC.
    const QDateTime firstBar = QDateTime::fromMSecsSinceEpoch(SimTradingClock::slotTimeMs(cairoGapDay, 0), Qt::UTC);
    QCOMPARE(firstBar, QDateTime(cairoGapDay, QTime(1, 30), Qt::UTC));
}

void TestExchangeTime::defaultCalendarMidnightsAreTheExchanges_data()
{
    datesAndSlotsAreTheExchanges_data();
}

void TestExchangeTime::defaultCalendarMidnightsAreTheExchanges()
{
    QFETCH(QByteArray, zone);
    setProcessZone(zone);
    UF::CMarketDataSource source;
    const qint64 last = source.getMarketLastTradeDate("SH");
    const QDate lastDate = UF::ExchangeTime::dateOf(last);
    // Going from instant to exchange date and back must give the same milliseconds. A New York
    // midnight would fail, as it falls around midday in Shanghai.
    QCOMPARE(last, UF::ExchangeTime::midnightMs(lastDate));
    // Two days of slack cover a run on Sunday, when the last weekday is Friday.
    QVERIFY(lastDate <= UF::ExchangeTime::today() && lastDate >= UF::ExchangeTime::today().addDays(-2));
    QVERIFY(lastDate.dayOfWeek() <= 5);
    const qint64 previous = source.getMarketPreviousTradeDate("SH", 1);
    QCOMPARE(previous, UF::ExchangeTime::midnightMs(SimTradingClock::previousTradingDate(lastDate, 1)));

    CStockManager stocks;
    const int day = stocks.getLastTradingDay(QStringLiteral("SH"));
    // The day comes back in seconds as an int, so it is widened before the multiplication, which
    // would overflow 32 bits.
    QCOMPARE(qint64(day) * 1000, UF::ExchangeTime::midnightMs(UF::ExchangeTime::today()));
}

void TestExchangeTime::logTimesAreTheExchanges_data()
{
    datesAndSlotsAreTheExchanges_data();
}

void TestExchangeTime::logTimesAreTheExchanges()
{
    QFETCH(QByteArray, zone);
    setProcessZone(zone);
    // 04:00 UTC on Christmas is noon in Shanghai; the request log reads exchange time.
    const qint64 ms = QDateTime(QDate(2026, 12, 25), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch();
    // The expected number is the decimal digits of year, month, day, hour, minute and second in a
    // row.
    QCOMPARE(millisecondsToTime(ms), 20261225120000LL);
}

// NaN compares false with everything, so a plain range check can miss it, while 1e12 is finite and
// passes a check for finiteness alone.
void TestExchangeTime::clockRefusesAnUnusableSpeed_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("beyond the bound") << 1e12;
}

void TestExchangeTime::clockRefusesAnUnusableSpeed()
{
    QFETCH(double, speed);
    QVERIFY_EXCEPTION_THROWN(SimTradingClock(christmasNoonUtc, speed), std::invalid_argument);
}

QTEST_GUILESS_MAIN(TestExchangeTime)
#include "tst_exchangetime.moc"
