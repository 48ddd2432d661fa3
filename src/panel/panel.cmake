list(APPEND WDV_MODULE_SOURCES
  panel/CWideDataViewItemWidget.h
)
