// SPDX-License-Identifier: MIT
#pragma once
// Sector membership of the simulated host: "沪深300", the 300 largest caps.
#include "CSectorManager.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class SimUniverse;

class SimSectorService : public CSectorManager
{
public:
    explicit SimSectorService(const SimUniverse& universe);

    void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members) override;

    // Replaces the "沪深300" members (a real day's list): (market, code) pairs.
    void setHs300Members(const std::vector<std::pair<std::string, std::string>>& members);

private:
    std::mutex m_mutex;
    QList<std::shared_ptr<CInstrumentDetail>> m_hs300;
};
