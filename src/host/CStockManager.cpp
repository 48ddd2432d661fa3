// SPDX-License-Identifier: MIT
#include "CStockManager.h"

#include "ExchangeTime.h"

namespace {
// Answers the default directory and calendar: no instrument is ever found, today stands in for the
// last trading day, and the session window is the given day's midnight plus fixed minute offsets.
constexpr qint64 msPerMinute = 60 * 1000;
constexpr int sessionOpenMinute = 9 * 60 + 30;
constexpr int sessionCloseMinute = 15 * 60;
} // namespace

CStockManager::~CStockManager() = default;

std::shared_ptr<CInstrumentDetail> CStockManager::getInstrumentDetail(const QString&)
{
    return nullptr;
}

int CStockManager::getLastTradingDay(const QString&)
{
    return static_cast<int>(UF::ExchangeTime::midnightMs(UF::ExchangeTime::today()) / 1000);
}

std::pair<qint64, qint64> CStockManager::getStartEndTime(std::shared_ptr<CInstrumentDetail>, int& day)
{
    // Widened before the multiplication: a present-day value in seconds times 1000 does not fit a
    // 32-bit int.
    const qint64 midnight = qint64(day) * 1000;
    return {midnight + sessionOpenMinute * msPerMinute, midnight + sessionCloseMinute * msPerMinute};
}
