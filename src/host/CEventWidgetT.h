#pragma once
// A Qt widget that is also a framework event deliverer.
//
// The shown flag follows the widget's show and hide handlers: it is set and
// cleared after the Qt handler has run. Unless a parent deliverer is given,
// deliverEvent() goes to the nearest framework ancestor of the widget, and
// follows the widget when it is moved to another parent.
#include "CEventDeliverer.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QWidget>

namespace UF {

template <typename W>
class CEventWidgetT : public W, public CEventDeliverer
{
public:
    explicit CEventWidgetT(QWidget* parent = nullptr, CEventDeliverer* parentDeliverer = nullptr)
        : W(parent)
        , CEventDeliverer(parentDeliverer)
        , m_followParent(parentDeliverer == nullptr)
    {
        if (m_followParent)
            setParentDeliverer(nearestFrameworkAncestor());
    }

    bool isShownFlag() const { return m_shown; }

protected:
    void focusInEvent(QFocusEvent* event) override { W::focusInEvent(event); }
    void showEvent(QShowEvent* event) override
    {
        W::showEvent(event);
        m_shown = true;
    }
    void hideEvent(QHideEvent* event) override
    {
        W::hideEvent(event);
        m_shown = false;
    }
    void changeEvent(QEvent* event) override
    {
        W::changeEvent(event);
        if (event->type() == QEvent::ParentChange && m_followParent)
            setParentDeliverer(nearestFrameworkAncestor());
    }

    // The nearest ancestor widget that is a framework deliverer, or null.
    CEventDeliverer* nearestFrameworkAncestor() const
    {
        for (QWidget* w = W::parentWidget(); w; w = w->parentWidget()) {
            if (auto* deliverer = dynamic_cast<CEventDeliverer*>(w))
                return deliverer;
        }
        return nullptr;
    }

    bool m_shown = false;

private:
    bool m_followParent;
};

} // namespace UF
