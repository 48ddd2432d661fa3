// SPDX-License-Identifier: MIT
#include "CSectorManager.h"

CSectorManager::~CSectorManager() = default;

void CSectorManager::getSectorStockList(const QString&, QList<std::shared_ptr<CInstrumentDetail>>& members)
{
    // Clears entries the caller left, so a reused list ends empty.
    members.clear();
}
