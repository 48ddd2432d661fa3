# SPDX-License-Identifier: MIT
list(APPEND WDV_HOST_SOURCES
  CSingletonT.h CSingletonImpl.h
  CEventDeliverer.h CEventDeliverer.cpp
  CUiResourceChangeHandler.h CUiResourceChangeHandler.cpp
  CUiResource.h CUiResource.cpp
  CEventWidgetT.h
  CBaseWidget.h CBaseWidget.cpp
  CWidgetList.h CWidgetList.cpp
  CButtonColor.h
  CPushButton.h CPushButton.cpp
  CPushButtonGroup.h CPushButtonGroup.cpp
  CRadioButton.h CRadioButton.cpp
  CRadioButtonGroup.h CRadioButtonGroup.cpp
  FormatNumber.h FormatNumber.cpp
  ScopedPainterSave.h
)
