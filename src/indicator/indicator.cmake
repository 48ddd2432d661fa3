# SPDX-License-Identifier: MIT
list(APPEND WDV_MODULE_SOURCES
  indicator/IndicatorCatalogue.h indicator/IndicatorCatalogue.cpp
  indicator/CachePolicy.h indicator/CachePolicy.cpp
  indicator/CUpdateCoalescer.h indicator/CUpdateCoalescer.cpp
  indicator/CIndicatorSeries.h indicator/CIndicatorSeries.cpp
  indicator/CChartRenderState.h indicator/CChartRenderState.cpp
  indicator/CChartRenderer.h indicator/CChartRenderer.cpp
  indicator/CChartCache.h indicator/CChartCache.cpp
  indicator/CChartFrame.h indicator/CChartFrame.cpp
  indicator/CTimeAxis.h indicator/CTimeAxis.cpp
  indicator/CValueAxis.h indicator/CValueAxis.cpp
  indicator/CWideDataViewData.h indicator/CWideDataViewData.cpp
  indicator/CWideDataViewDataRequest.cpp
  indicator/CWideDataViewDataIntake.cpp
  indicator/CWideDataViewDataGraph.cpp
)
if(UNIX)
  list(APPEND WDV_MODULE_SOURCES indicator/CChartPixelPool.h indicator/CChartPixelPool.cpp)
endif()
