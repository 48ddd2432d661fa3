# SPDX-License-Identifier: MIT
list(APPEND WDV_MODULE_SOURCES
  panel/CWideDataViewItemWidget.h
  panel/CWideDataViewItemWidget.cpp
  panel/CWideDataViewItemWidgetInput.cpp
  panel/CWideDataViewItemWidgetPaint.cpp
  panel/CPanelLegend.h
  panel/CPanelLegend.cpp
  panel/CPanelCross.h
  panel/CPanelCross.cpp
  panel/CPanelTheme.h
  panel/CPanelTheme.cpp
)
