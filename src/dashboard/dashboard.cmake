# SPDX-License-Identifier: MIT
list(APPEND WDV_MODULE_SOURCES
  dashboard/CWideDataView.h dashboard/CWideDataView.cpp
)
