list(APPEND WDV_MODULE_SOURCES
  dashboard/WideDataViewExport.h
  dashboard/CWideDataView.h dashboard/CWideDataView.cpp
)
