#pragma once
// Shared helpers of the dashboard tests.
#include "dashboard/CWideDataView.h"
#include "panel/CWideDataViewItemWidget.h"

#include <QMap>
#include <QWidget>

// The dashboard's panels keyed by type, found through its children.
inline QMap<int, QV::CWideDataViewItemWidget*> panelsOf(const QV::CWideDataView& view)
{
    // The panel class has no meta-object of its own: findChildren<> cannot tell it apart.
    QMap<int, QV::CWideDataViewItemWidget*> panels;
    for (QWidget* child : view.findChildren<QWidget*>()) {
        if (auto* panel = dynamic_cast<QV::CWideDataViewItemWidget*>(child))
            panels.insert(panel->panelType(), panel);
    }
    return panels;
}
