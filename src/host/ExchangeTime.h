// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The exchanges' clock: China Standard Time, whatever the PC's timezone.
/// Trading dates, day boundaries and bar times are taken in this zone.
#include "wdv_host_export.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace UF::ExchangeTime {
/// "Asia/Shanghai", or a fixed UTC+8 where the zone data is missing.
WDV_HOST_EXPORT QTimeZone timeZone();
/// The exchange's wall-clock time at `at`.
WDV_HOST_EXPORT QDateTime toExchange(const QDateTime& at);
/// `time` on `day` in exchange time.
WDV_HOST_EXPORT QDateTime at(const QDate& day, const QTime& time);
/// The exchange's midnight of `day` (its first instant, should a zone
/// transition fall there), ms since the epoch.
WDV_HOST_EXPORT qint64 midnightMs(const QDate& day);
/// The exchange date of an instant given in ms since the epoch.
WDV_HOST_EXPORT QDate dateOf(qint64 msSinceEpoch);
/// Today in China Standard Time.
WDV_HOST_EXPORT QDate today();
} // namespace UF::ExchangeTime
