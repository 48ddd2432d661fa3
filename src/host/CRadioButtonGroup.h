// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A row of exclusive radio buttons sharing the row's length equally. When
/// the user chooses another button, the group delivers event 94
/// (EVT_RADIO_CHOSEN) with a = the button's id to its parent's handleEvent(),
/// on the GUI thread and before the click returns. Checking a button from
/// code, or clicking the one already chosen, delivers nothing.
#include "wdv_host_export.h"

#include "CWidgetList.h"

#include <QButtonGroup>

namespace UF {

class CRadioButton;

/// A row of exclusive radio buttons sharing the row's length equally.
class WDV_HOST_EXPORT CRadioButtonGroup : public CWidgetList
{
    Q_OBJECT
public:
    /// Framework event delivered to the parent when a button is chosen (a = its id).
    enum { EVT_RADIO_CHOSEN = 94 };

    /// An empty row, as a child of @p parent.
    CRadioButtonGroup(QWidget* parent, int, int, bool);
    /// Ends the row and its buttons.
    ~CRadioButtonGroup() override;

    /// Adds a button of @p id with @p text, checked when @p checked; returns it.
    CRadioButton* addButton(QString text, int id, bool checked, bool);
    /// Id of the checked button, -1 when none.
    int checkedId() const;
    /// The button of @p id, or null.
    CRadioButton* button(int id) const;

    /// Handles the framework events of its buttons; others go to CWidgetList::handleEvent().
    bool handleEvent(int event, int a, int b, QString text, void* data) override;
    /// Lays the buttons out again.
    void scaleChanged() override;

protected:
    /// Paints the row's background.
    void paintEvent(QPaintEvent* event) override;
    /// Shares the row's length between the buttons.
    void resizeEvent(QResizeEvent* event) override;

private:
    QButtonGroup m_group;
    bool m_choiceChanged = false;
};

} // namespace UF
