list(APPEND WDV_MODULE_SOURCES
  indicator/IndicatorCatalogue.h indicator/IndicatorCatalogue.cpp
  indicator/CWideDataViewData.h
)
