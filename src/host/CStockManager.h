// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CStockManager: the instrument directory and trading calendar contract.
#include "wdv_host_export.h"

#include "CInstrumentDetail.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <utility>

/// The instrument directory and trading calendar. Called on the GUI thread under
/// a data object's lock, once per panel and request: answer from memory. The
/// built-in default knows no instruments and treats today as the last trading
/// day with the standard sessions 9:30 to 15:00, exchange time (China Standard
/// Time).
///
/// @code
/// class MyCalendar : public CStockManager
/// {
/// public:
///     int getLastTradingDay(const QString&) override { return lastDayMidnightSeconds; }
///     std::pair<qint64, qint64> getStartEndTime(std::shared_ptr<CInstrumentDetail>, int& day) override
///     {
///         const qint64 midnight = qint64(day) * 1000;
///         return {midnight + (9 * 60 + 30) * 60000LL, midnight + 15 * 60 * 60000LL};
///     }
///     int lastDayMidnightSeconds = 0;
/// };
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT CStockManager
{
public:
    /// Ends the directory.
    virtual ~CStockManager();

    /// Looks an instrument up.
    /// @param code market followed by code, such as "SH000300"
    /// @return the instrument, or null when unknown: the module then uses the code as market and code
    virtual std::shared_ptr<CInstrumentDetail> getInstrumentDetail(const QString& code);
    /// The last trading day of a market.
    /// @param market the market of the request, such as "SH"
    /// @return the exchange's midnight of that day, seconds since the epoch
    virtual int getLastTradingDay(const QString& market);
    /// The session window of a trading day.
    /// @param instrument the instrument of the request (never null)
    /// @param day the day as getLastTradingDay() gave it; may be moved to a trading day
    /// @return session start and end of that day, ms since the epoch
    virtual std::pair<qint64, qint64> getStartEndTime(std::shared_ptr<CInstrumentDetail> instrument, int& day);
};
