// SPDX-License-Identifier: MIT
#pragma once
// Sectors with members a test sets; counts and records the look-ups.
#include "CSectorManager.h"

#include <QMap>
#include <QStringList>

#include <atomic>
#include <mutex>

class FakeSectorManager : public CSectorManager
{
public:
    void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members) override;

    // Adds a member; a null entry when market and code are both empty.
    void addMember(const QString& sector, const std::string& market, const std::string& code);
    int lookups() const { return m_lookups.load(); }
    QStringList sectorsAsked() const; // the sector of each look-up, in call order

private:
    mutable std::mutex m_mutex;
    QStringList m_sectorsAsked;
    QMap<QString, QList<std::shared_ptr<CInstrumentDetail>>> m_sectors;
    std::atomic<int> m_lookups{0};
};
