// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The trading days of the Shanghai and Shenzhen exchanges: the weekdays but
/// the published closures. The closures ship with the host as data (the
/// table of data/cn-exchange-holidays.csv, built into the library); a year
/// the table does not cover is taken as its weekdays less 1 January, closed
/// by law every year. Dates are exchange dates (China Standard Time).
#include "wdv_host_export.h"

#include <QDate>

namespace UF {

/// The exchanges' trading calendar; safe from any thread.
class WDV_HOST_EXPORT CTradingCalendar
{
public:
    /// Whether both exchanges trade on @p day.
    static bool isTradingDay(const QDate& day);
    /// Whether the table holds the published closures of @p year.
    static bool coversYear(int year);
    /// @p day when it is a trading day, else the last trading day before it.
    static QDate tradingDayOnOrBefore(const QDate& day);
    /// The trading day @p n trading days before @p day (n = 0: tradingDayOnOrBefore(day)).
    static QDate previousTradingDay(const QDate& day, unsigned n);
    /// The first trading day after @p day.
    static QDate nextTradingDay(const QDate& day);
};

} // namespace UF
