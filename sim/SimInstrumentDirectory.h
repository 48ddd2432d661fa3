// SPDX-License-Identifier: MIT
#pragma once
// The instrument directory and trading calendar of the simulated host: the
// universe's stocks and indexes by "SH600000"-style code, the current
// simulated trading day and its sessions.
#include "CStockManager.h"

class SimMarket;

class SimInstrumentDirectory : public CStockManager
{
public:
    explicit SimInstrumentDirectory(SimMarket& market);

    std::shared_ptr<CInstrumentDetail> getInstrumentDetail(const QString& code) override;
    int getLastTradingDay(const QString& market) override;
    std::pair<qint64, qint64> getStartEndTime(std::shared_ptr<CInstrumentDetail> instrument, int& day) override;

private:
    SimMarket& m_market;
};
