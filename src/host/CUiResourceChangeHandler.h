#pragma once
// Receiver of resource changes. Every live handler is registered with
// CUiResource, which calls themeChanged() after a theme switch and
// scaleChanged() after a scale change, on the GUI thread.
#include "wdv_host_export.h"

class WDV_HOST_EXPORT CUiResourceChangeHandler
{
public:
    CUiResourceChangeHandler();
    virtual ~CUiResourceChangeHandler();

    CUiResourceChangeHandler(const CUiResourceChangeHandler&) = delete;
    CUiResourceChangeHandler& operator=(const CUiResourceChangeHandler&) = delete;

    virtual void setFixFont();
    virtual void themeChanged();
    virtual void scaleChanged();
};
