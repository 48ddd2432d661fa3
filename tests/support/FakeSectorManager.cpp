#include "FakeSectorManager.h"

void FakeSectorManager::getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members)
{
    ++m_lookups;
    std::lock_guard<std::mutex> lock(m_mutex);
    members = m_sectors.value(sector);
}

void FakeSectorManager::addMember(const QString& sector, const std::string& market, const std::string& code)
{
    std::shared_ptr<CInstrumentDetail> d;
    if (!market.empty() || !code.empty()) {
        d = std::make_shared<CInstrumentDetail>();
        d->market = market;
        d->code = code;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sectors[sector].append(d);
}
