// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A strip of exclusive push buttons, each at its own size. When the user
/// clicks a button, the group delivers event 5 (EVT_BUTTON_CHECKED) with a =
/// the button's id to its parent's handleEvent(), on the GUI thread and before
/// the click returns; clicking the checked button again reports it again.
/// setCheckedByID() checks a button from code and delivers nothing.
///
/// Each button keeps the width it had when it was added while the strip has
/// room for all of them; a narrower strip shrinks every button alike, so none
/// is cut off or pushed out (a button's text is elided only when even that
/// is too narrow).
#include "wdv_host_export.h"

#include "CWidgetList.h"

#include <QButtonGroup>
#include <QHash>

namespace UF {

class CPushButton;

/// A strip of exclusive push buttons, each at its own size.
class WDV_HOST_EXPORT CPushButtonGroup : public CWidgetList
{
    Q_OBJECT
public:
    /// Framework event delivered to the parent when a button is checked (a = its id).
    enum { EVT_BUTTON_CHECKED = 5 };

    /// A strip along @p orientation over the background colour @p backgroundKey.
    CPushButtonGroup(Qt::Orientation orientation, int, QString backgroundKey, QWidget* parent);
    /// Ends the strip and its buttons.
    ~CPushButtonGroup() override;

    /// Adds @p button at the end of the strip; the strip takes it as a child.
    void addPushButton(CPushButton* button, bool);
    /// Checks the button of @p id without delivering an event.
    void setCheckedByID(int id);
    /// Id of the checked button, -1 when none.
    int checkedId() const;
    /// The button of @p id, or null.
    CPushButton* button(int id) const;
    /// The strip's length with every button at its own width.
    int preferredLength() const;

    /// Handles the framework events of its buttons; others go to CWidgetList::handleEvent().
    bool handleEvent(int event, int a, int b, QString text, void* data) override;

protected:
    /// Paints the strip's background.
    void paintEvent(QPaintEvent* event) override;
    /// Shrinks the buttons alike when the strip is shorter than preferredLength().
    void resizeEvent(QResizeEvent* event) override;

private:
    void onButtonChecked(int id);
    void fitButtons();

    QButtonGroup m_group;
    /// Width of each button when it was added, by the list's children.
    QHash<QWidget*, int> m_preferred;
};

} // namespace UF
