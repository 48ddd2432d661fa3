// SPDX-License-Identifier: MIT
#include "FakeStockManager.h"

// Looks up instruments by code in a map the test fills, and derives the trading window from a day
// and two preset offsets. Each query is logged under the mutex that guards the map. An unknown
// code gives a null pointer.
std::shared_ptr<CInstrumentDetail> FakeStockManager::getInstrumentDetail(const QString& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.append(QStringLiteral("getInstrumentDetail:") + code);
    return m_instruments.value(code);
}

int FakeStockManager::getLastTradingDay(const QString& market)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.append(QStringLiteral("getLastTradingDay:") + market);
    return lastTradingDay;
}

std::pair<qint64, qint64> FakeStockManager::getStartEndTime(std::shared_ptr<CInstrumentDetail> instrument, int& day)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.append(QStringLiteral("getStartEndTime:%1").arg(day));
    m_startEndInstruments.append(instrument);
    // Widened before multiplying, as the product overflows an int. Day 1771862400 gives base
    // 1771862400000, and the default start offset of 34200000 makes the start 1771896600000.
    const qint64 base = qint64(day) * 1000;
    return {base + startOffsetMs, base + endOffsetMs};
}

void FakeStockManager::addInstrument(const QString& code, const std::string& market, const std::string& plainCode)
{
    auto d = std::make_shared<CInstrumentDetail>();
    d->market = market;
    d->code = plainCode;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The look-up key is separate from the detail's own code. Adding a key again replaces its
    // detail.
    m_instruments.insert(code, d);
}

QVector<std::shared_ptr<CInstrumentDetail>> FakeStockManager::startEndInstruments() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_startEndInstruments;
}

QStringList FakeStockManager::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}
