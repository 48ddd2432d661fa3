list(APPEND WDV_MODULE_SOURCES
  risedown/RiseDownTypes.h
  risedown/CDrawRiseDownWidget.h
  risedown/CDrawRiseDownWidget.cpp
  risedown/CDrawRiseDownWidgetStats.cpp
  risedown/CDrawRiseDownWidgetPaint.cpp
  risedown/CRiseDownHistogramLayout.h
  risedown/CRiseDownHistogramLayout.cpp
  risedown/CRiseDownWidget.h
  risedown/CRiseDownWidget.cpp
)
