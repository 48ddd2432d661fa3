// SPDX-License-Identifier: MIT
// The one place where the process-wide service slots exist.
#include "CSingletonImpl.h"

#include "CExchangeClient.h"
#include "CFormulaManager.h"
#include "CFormulaOperateManager.h"
#include "CMarketDataSource.h"
#include "CSectorManager.h"
#include "CStockManager.h"
#include "CUiResource.h"
#include "RPCEngine.h"
#include "StockTypeCenter.h"

// The engine's threads are stopped and joined at exit.
template <>
RPCEngine* WdvSingletonDetail::builtIn<RPCEngine>()
{
    // Constructing the engine starts no threads; the first getStrand() does. As a local static it
    // is made once, on the first call, and keeps one address.
    static RPCEngine engine;
    return &engine;
}

template class WDV_HOST_EXPORT CSingletonT<CUiResource>;
template class WDV_HOST_EXPORT CSingletonT<CFormulaManager>;
template class WDV_HOST_EXPORT CSingletonT<CFormulaOperateManager>;
template class WDV_HOST_EXPORT CSingletonT<CStockManager>;
template class WDV_HOST_EXPORT CSingletonT<CSectorManager>;
template class WDV_HOST_EXPORT CSingletonT<UF::CMarketDataSource>;
template class WDV_HOST_EXPORT CSingletonT<StockTypeCenter>;
template class WDV_HOST_EXPORT CSingletonT<RPCEngine>;
template class WDV_HOST_EXPORT CManualSingletonT<CExchangeClient>;
