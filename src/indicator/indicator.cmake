list(APPEND WDV_MODULE_SOURCES
  indicator/IndicatorCatalogue.h indicator/IndicatorCatalogue.cpp
  indicator/CachePolicy.h indicator/CachePolicy.cpp
  indicator/CUpdateCoalescer.h indicator/CUpdateCoalescer.cpp
  indicator/CWideDataViewData.h indicator/CWideDataViewData.cpp
  indicator/CWideDataViewDataRequest.cpp
  indicator/CWideDataViewDataIntake.cpp
  indicator/CWideDataViewDataGraph.cpp
)
