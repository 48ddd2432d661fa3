// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CUiResourceChangeHandler: a receiver of theme changes.
#include "wdv_host_export.h"

/// Receiver of resource changes. Every live handler is registered with
/// CUiResource, which calls themeChanged() after a theme switch (or
/// CUiResource::notifyThemeChanged()) and scaleChanged() after a scale change,
/// on the GUI thread.
///
/// @since 0.3
class WDV_HOST_EXPORT CUiResourceChangeHandler
{
public:
    /// Registers the handler with CUiResource.
    CUiResourceChangeHandler();
    /// Unregisters the handler.
    virtual ~CUiResourceChangeHandler();

    CUiResourceChangeHandler(const CUiResourceChangeHandler&) = delete;
    CUiResourceChangeHandler& operator=(const CUiResourceChangeHandler&) = delete;

    /// Called when the fixed fonts change; does nothing by default.
    virtual void setFixFont();
    /// Called after a theme switch, on the GUI thread; does nothing by default.
    virtual void themeChanged();
    /// Called after a scale change, on the GUI thread; does nothing by default.
    virtual void scaleChanged();
};
