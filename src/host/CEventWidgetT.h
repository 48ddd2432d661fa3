// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// UF::CEventWidgetT: a Qt widget that is also a framework event deliverer.
#include "CEventDeliverer.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QWidget>

namespace UF {

/// The widget @p W with framework event delivery.
///
/// The shown flag follows the widget's show and hide handlers: it is set and
/// cleared after the Qt handler has run. Unless a parent deliverer is given,
/// deliverEvent() goes to the nearest framework ancestor of the widget, and
/// follows the widget when it is moved to another parent.
///
/// @tparam W the Qt widget class it extends
/// @since 0.3
template <typename W>
class CEventWidgetT : public W, public CEventDeliverer
{
public:
    /// A widget with its receiver of framework events.
    /// @param parent the parent widget
    /// @param parentDeliverer the receiver of deliverEvent(); when null, the nearest framework
    ///        ancestor, which it follows when the widget is moved
    explicit CEventWidgetT(QWidget* parent = nullptr, CEventDeliverer* parentDeliverer = nullptr)
        : W(parent)
        , CEventDeliverer(parentDeliverer)
        , m_followParent(parentDeliverer == nullptr)
    {
        if (m_followParent)
            setParentDeliverer(nearestFrameworkAncestor());
    }

    /// Whether the widget was shown and not hidden since.
    /// @return the shown flag
    bool isShownFlag() const { return m_shown; }

protected:
    /// Passes the event to @p W.
    /// @param event the focus event
    void focusInEvent(QFocusEvent* event) override { W::focusInEvent(event); }
    /// Passes the event to @p W, then sets the shown flag.
    /// @param event the show event
    void showEvent(QShowEvent* event) override
    {
        W::showEvent(event);
        m_shown = true;
    }
    /// Passes the event to @p W, then clears the shown flag.
    /// @param event the hide event
    void hideEvent(QHideEvent* event) override
    {
        W::hideEvent(event);
        m_shown = false;
    }
    /// Follows a new parent widget.
    /// @param event the change event
    void changeEvent(QEvent* event) override
    {
        W::changeEvent(event);
        if (event->type() == QEvent::ParentChange && m_followParent)
            setParentDeliverer(nearestFrameworkAncestor());
    }

    /// The nearest ancestor widget that is a framework deliverer.
    /// @return that ancestor, or null
    CEventDeliverer* nearestFrameworkAncestor() const
    {
        for (QWidget* w = W::parentWidget(); w; w = w->parentWidget()) {
            if (auto* deliverer = dynamic_cast<CEventDeliverer*>(w))
                return deliverer;
        }
        return nullptr;
    }

    /// The shown flag.
    bool m_shown = false;

private:
    bool m_followParent;
};

} // namespace UF
