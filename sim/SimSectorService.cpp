// SPDX-License-Identifier: MIT
#include "SimSectorService.h"

#include "SimUniverse.h"

// Answers requests for the members of one sector from a stored list, first filled from the
// universe and replaceable later. Reading and replacing take the same mutex.
SimSectorService::SimSectorService(const SimUniverse& universe)
{
    for (int i : universe.hs300()) {
        const SimInstrument& s = universe.stocks()[i];
        auto detail = std::make_shared<CInstrumentDetail>();
        detail->market = s.market;
        detail->code = s.code;
        detail->name = s.name;
        m_hs300.append(detail);
    }
}

void SimSectorService::getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members)
{
    // Cleared first, so an unknown sector gives an empty list.
    members.clear();
    if (sector == QStringLiteral("沪深300")) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copies the list but shares the detail objects with the caller.
        members = m_hs300;
    }
}

void SimSectorService::setHs300Members(const std::vector<std::pair<std::string, std::string>>& members)
{
    // Built before locking, so readers wait only for the assignment. The name is not set here.
    QList<std::shared_ptr<CInstrumentDetail>> list;
    for (const auto& member : members) {
        auto detail = std::make_shared<CInstrumentDetail>();
        detail->market = member.first;
        detail->code = member.second;
        list.append(detail);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hs300 = list;
}
