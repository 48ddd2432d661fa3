// SPDX-License-Identifier: MIT
#include "CTradingCalendar.h"

#include "CTradingCalendarTable.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace {
// Decides whether a date is a trading day from its weekday and a closure table parsed on first
// use, and steps day by day to find the neighbouring trading days. The searches all ask
// isTradingDay() and stop at an invalid date, which they hand back instead of looping.
constexpr int saturday = 6;

struct Closures
{
    QSet<qint64> days; // Julian days
    // Filled from the closures themselves, so a year without a single listed closure counts as not
    // covered.
    QSet<int> years;
};

// The shipped table, "date,holiday" a line under a header. It is built
// into the library, so a malformed line is a build fault: fail at once.
Closures parseClosures()
{
    Closures closures;
    const QStringList lines = QString::fromUtf8(tradingCalendarClosureTable).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QDate day = QDate::fromString(line.section(QLatin1Char(','), 0, 0), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            throw std::logic_error("trading calendar table: malformed line " + std::to_string(i + 1));
        closures.days.insert(day.toJulianDay());
        closures.years.insert(day.year());
    }
    return closures;
}

const Closures& closures()
{
    // A function-local static is initialised once even when threads race to the first call; if
    // parsing throws, the next call parses again.
    static const Closures table = parseClosures();
    return table;
}
} // namespace

namespace UF {

bool CTradingCalendar::isTradingDay(const QDate& day)
{
    if (!day.isValid() || day.dayOfWeek() >= saturday)
        return false;
    const Closures& table = closures();
    if (table.years.contains(day.year()))
        return !table.days.contains(day.toJulianDay());
    return !(day.month() == 1 && day.day() == 1);
}

bool CTradingCalendar::coversYear(int year)
{
    return closures().years.contains(year);
}

QDate CTradingCalendar::tradingDayOnOrBefore(const QDate& day)
{
    QDate d = day;
    while (d.isValid() && !isTradingDay(d))
        d = d.addDays(-1);
    return d;
}

QDate CTradingCalendar::previousTradingDay(const QDate& day, unsigned n)
{
    // A Sunday with n = 1 settles on Friday first and then steps to Thursday, if neither is a
    // closure.
    QDate d = tradingDayOnOrBefore(day);
    while (n > 0 && d.isValid()) {
        d = tradingDayOnOrBefore(d.addDays(-1));
        --n;
    }
    return d;
}

QDate CTradingCalendar::nextTradingDay(const QDate& day)
{
    QDate d = day.addDays(1);
    while (d.isValid() && !isTradingDay(d))
        d = d.addDays(1);
    return d;
}

} // namespace UF
