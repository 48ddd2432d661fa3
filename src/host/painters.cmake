# SPDX-License-Identifier: MIT
list(APPEND WDV_HOST_SOURCES
  CDrawStyle.h CDrawStyle.cpp
  CDrawStyleScale.h CDrawStyleScale.cpp
)
