#pragma once
// Sector membership of the simulated host: "沪深300", the 300 largest caps.
#include "CSectorManager.h"

class SimUniverse;

class SimSectorService : public CSectorManager
{
public:
    explicit SimSectorService(const SimUniverse& universe);

    void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members) override;

private:
    QList<std::shared_ptr<CInstrumentDetail>> m_hs300;
};
