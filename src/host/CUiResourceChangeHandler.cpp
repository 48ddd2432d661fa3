// SPDX-License-Identifier: MIT
#include "CUiResourceChangeHandler.h"

#include "CSingletonT.h"
#include "CUiResource.h"

// Ties registration to the object's lifetime: the constructor adds it through the installed
// resource, the destructor removes it, and the notices do nothing unless overridden.
CUiResourceChangeHandler::CUiResourceChangeHandler()
{
    CSingletonT<CUiResource>::instance()->registerHandler(this);
}

CUiResourceChangeHandler::~CUiResourceChangeHandler()
{
    CSingletonT<CUiResource>::instance()->unregisterHandler(this);
}

void CUiResourceChangeHandler::setFixFont() {}

void CUiResourceChangeHandler::themeChanged() {}

void CUiResourceChangeHandler::scaleChanged() {}
