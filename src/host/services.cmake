# SPDX-License-Identifier: MIT
list(APPEND WDV_HOST_SOURCES
  ExchangeTime.h ExchangeTime.cpp
  CTradingCalendar.h CTradingCalendar.cpp CTradingCalendarTable.h
  CFormulaParam.h CFormulaDetail.h CFormulaKey.h CFormulaKey.cpp
  RPCFormulaMetaResult.h RPCFormulaResult.h RPCFormulaInstantResult.h RPCFormulaResultCache.h
  CInstrumentDetail.h TSMetaInfo.h TRegionInfo.h QuoterBase.h QuoterBase.cpp QuoterAllData.h
  CFormulaManager.h CFormulaManager.cpp
  CFormulaOperateManager.h CFormulaOperateManager.cpp
  CStockManager.h CStockManager.cpp
  CSectorManager.h CSectorManager.cpp
  IndicatorUtils.h IndicatorUtils.cpp
  IdGenerator.h IdGenerator.cpp
  CMarketDataSource.h CMarketDataSource.cpp
  StockTypeCenter.h StockTypeCenter.cpp
  CExchangeClient.h CExchangeClient.cpp
  RPCEngine.h RPCEngine.cpp
  IndexBaseDataReq.h IndexBaseDataReq.cpp
  IndexBaseData.h IndexBaseData.cpp
  Singletons.cpp
)
