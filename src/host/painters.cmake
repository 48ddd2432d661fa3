list(APPEND WDV_HOST_SOURCES
  CDrawStyle.h CDrawStyle.cpp
)
