// SPDX-License-Identifier: MIT
#include "FakeSectorManager.h"

// Answers sector look-ups from member lists built with addMember(), replacing the caller's list
// and logging each sector asked; an unknown sector gives an empty list.
void FakeSectorManager::getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members)
{
    ++m_lookups;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sectorsAsked.append(sector);
    members = m_sectors.value(sector);
}

QStringList FakeSectorManager::sectorsAsked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sectorsAsked;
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
    // The first member creates the sector's list. Repeated members are kept, in the order they
    // were added.
    m_sectors[sector].append(d);
}
