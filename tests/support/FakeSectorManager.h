#pragma once
// Sectors with members a test sets; counts the look-ups.
#include "CSectorManager.h"

#include <QMap>

#include <atomic>
#include <mutex>

class FakeSectorManager : public CSectorManager
{
public:
    void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members) override;

    // Adds a member; a null entry when market and code are both empty.
    void addMember(const QString& sector, const std::string& market, const std::string& code);
    int lookups() const { return m_lookups.load(); }

private:
    std::mutex m_mutex;
    QMap<QString, QList<std::shared_ptr<CInstrumentDetail>>> m_sectors;
    std::atomic<int> m_lookups{0};
};
