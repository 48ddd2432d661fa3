list(APPEND WDV_MODULE_SOURCES
  dashboard/WideDataViewExport.h
)
