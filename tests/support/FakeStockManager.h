// SPDX-License-Identifier: MIT
#pragma once
// An instrument directory and calendar with values a test sets.
#include "CStockManager.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <mutex>

class FakeStockManager : public CStockManager
{
public:
    std::shared_ptr<CInstrumentDetail> getInstrumentDetail(const QString& code) override;
    int getLastTradingDay(const QString& market) override;
    std::pair<qint64, qint64> getStartEndTime(std::shared_ptr<CInstrumentDetail> instrument, int& day) override;

    void addInstrument(const QString& code, const std::string& market, const std::string& plainCode);
    int lastTradingDay = 1771862400;               // seconds; a test's "today"
    qint64 startOffsetMs = (9 * 60 + 30) * 60000LL; // window relative to day * 1000
    qint64 endOffsetMs = 15 * 60 * 60000LL;
    QStringList calls() const; // "getInstrumentDetail:<code>", "getLastTradingDay:<m>", "getStartEndTime:<day>"
    // The instrument of each getStartEndTime() call, in call order.
    QVector<std::shared_ptr<CInstrumentDetail>> startEndInstruments() const;

private:
    mutable std::mutex m_mutex;
    QMap<QString, std::shared_ptr<CInstrumentDetail>> m_instruments;
    QStringList m_calls;
    QVector<std::shared_ptr<CInstrumentDetail>> m_startEndInstruments;
};
