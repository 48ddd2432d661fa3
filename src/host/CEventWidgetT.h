#pragma once
// A Qt widget that is also a framework event deliverer. The shown flag
// follows the widget's show and hide handlers.
#include "CEventDeliverer.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QShowEvent>

namespace UF {

template <typename W>
class CEventWidgetT : public W, public CEventDeliverer
{
public:
    explicit CEventWidgetT(QWidget* parent = nullptr, CEventDeliverer* parentDeliverer = nullptr)
        : W(parent)
        , CEventDeliverer(parentDeliverer)
    {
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
    void changeEvent(QEvent* event) override { W::changeEvent(event); }

    bool m_shown = false;
};

} // namespace UF
