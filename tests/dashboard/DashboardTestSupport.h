// SPDX-License-Identifier: MIT
#pragma once
// Shared helpers of the dashboard tests.
#include "dashboard/CWideDataView.h"
#include "panel/CWideDataViewItemWidget.h"

#include <QMap>
#include <QWidget>

// The dashboard's panels keyed by type, found through its children.
inline QMap<int, QV::CWideDataViewItemWidget*> panelsOf(const QV::CWideDataView& view)
{
    QMap<int, QV::CWideDataViewItemWidget*> panels;
    for (QV::CWideDataViewItemWidget* panel : view.findChildren<QV::CWideDataViewItemWidget*>())
        panels.insert(panel->panelType(), panel);
    return panels;
}
