list(APPEND WDV_MODULE_SOURCES
  dashboard/WideDataViewExport.h
  dashboard/HostLog.h dashboard/HostLog.cpp
  dashboard/CWideDataView.h dashboard/CWideDataView.cpp
)
