#pragma once
/// @file
/// The instrument directory and trading calendar.
/// The built-in default knows no instruments and treats today as the last
/// trading day with the standard sessions 9:30 to 15:00, exchange time (China
/// Standard Time).
#include "wdv_host_export.h"

#include "CInstrumentDetail.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <utility>

/// The instrument directory and trading calendar.
class WDV_HOST_EXPORT CStockManager
{
public:
    virtual ~CStockManager();

    /// Null when unknown. Codes are market followed by code ("SH000300").
    virtual std::shared_ptr<CInstrumentDetail> getInstrumentDetail(const QString& code);
    /// Exchange midnight of the last trading day, seconds since the epoch.
    virtual int getLastTradingDay(const QString& market);
    /// Session start and end of `day` in ms; may move `day` to a trading day.
    virtual std::pair<qint64, qint64> getStartEndTime(std::shared_ptr<CInstrumentDetail> instrument, int& day);
};
