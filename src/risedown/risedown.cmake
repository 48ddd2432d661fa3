list(APPEND WDV_MODULE_SOURCES
  risedown/RiseDownTypes.h
  risedown/RiseDownStockTable.h
  risedown/RiseDownStockTable.cpp
  risedown/RiseDownFigures.h
  risedown/RiseDownFigures.cpp
  risedown/RiseDownClassCache.h
  risedown/RiseDownClassCache.cpp
  risedown/RiseDownClassify.h
  risedown/RiseDownStatistics.h
  risedown/RiseDownStatistics.cpp
  risedown/CDrawRiseDownWidget.h
  risedown/CDrawRiseDownWidget.cpp
  risedown/CDrawRiseDownWidgetStats.cpp
  risedown/CDrawRiseDownWidgetPaint.cpp
  risedown/CRiseDownWidget.h
  risedown/CRiseDownWidget.cpp
)
