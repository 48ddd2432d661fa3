// SPDX-License-Identifier: MIT
#include "CPushButtonGroup.h"

#include "CPushButton.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace UF {

CPushButtonGroup::CPushButtonGroup(Qt::Orientation orientation, int, QString backgroundKey, QWidget* parent)
    : CWidgetList(orientation, parent)
{
    setObjectName(QStringLiteral("CPushButtonGroup"));
    setBackgroundKey(backgroundKey);
    m_group.setExclusive(true);
}

CPushButtonGroup::~CPushButtonGroup() = default;

void CPushButtonGroup::addPushButton(CPushButton* button, bool)
{
    if (!button)
        return;
    button->setCheckable(true);
    m_group.addButton(button, button->id());
    connect(button, &CPushButton::sigChecked, this, [this](int id) { onButtonChecked(id); });
    m_preferred.insert(button, button->testAttribute(Qt::WA_Resized) ? button->width() : button->sizeHint().width());
    addFixedWidget(button, AnchorCenter);
    fitButtons();
}

int CPushButtonGroup::preferredLength() const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    int length = 0;
    int shown = 0;
    for (const Item& item : m_items) {
        if (!item.widget) {
            length += item.space;
            continue;
        }
        ++shown;
        const auto it = m_preferred.constFind(item.widget);
        length += it != m_preferred.constEnd() ? it.value() : horizontal ? item.widget->width() : item.widget->height();
    }
    return length + std::max(0, shown - 1) * spacing();
}

void CPushButtonGroup::fitButtons()
{
    // Only a horizontal strip shrinks its buttons; a column keeps them.
    if (orientation() != Qt::Horizontal || m_preferred.isEmpty())
        return;
    // The list drops children that are gone; a stale entry here is never read.
    int buttonsTotal = 0;
    for (const Item& item : m_items) {
        const auto it = item.widget ? m_preferred.constFind(item.widget) : m_preferred.constEnd();
        if (it != m_preferred.constEnd())
            buttonsTotal += it.value();
    }
    // The spaces between the buttons give way first (the list shrinks them);
    // only when the buttons alone overflow do they shrink, sharing the length.
    const int room = std::max(0, width());
    const bool fits = room >= buttonsTotal;
    // Cumulative rounding: the shrunk widths add up to the room exactly.
    int seen = 0;
    int given = 0;
    for (const Item& item : m_items) {
        const auto it = item.widget ? m_preferred.constFind(item.widget) : m_preferred.constEnd();
        if (it == m_preferred.constEnd())
            continue;
        int w = it.value();
        if (!fits && buttonsTotal > 0) {
            seen += it.value();
            const int upTo = static_cast<int>(static_cast<long long>(seen) * room / buttonsTotal);
            w = upTo - given;
            given = upTo;
        }
        if (item.widget->width() != w || item.widget->minimumWidth() != w || item.widget->maximumWidth() != w)
            item.widget->setFixedWidth(w);
    }
}

void CPushButtonGroup::resizeEvent(QResizeEvent* event)
{
    fitButtons();
    CWidgetList::resizeEvent(event);
}

void CPushButtonGroup::setCheckedByID(int id)
{
    if (QAbstractButton* b = m_group.button(id))
        b->setChecked(true);
}

int CPushButtonGroup::checkedId() const
{
    return m_group.checkedId();
}

CPushButton* CPushButtonGroup::button(int id) const
{
    return static_cast<CPushButton*>(m_group.button(id));
}

void CPushButtonGroup::onButtonChecked(int id)
{
    // Tell the owner, not our own ancestors: the owner decides what a group means.
    if (auto* owner = dynamic_cast<CEventDeliverer*>(parentWidget()))
        owner->handleEvent(EVT_BUTTON_CHECKED, id, 0, QString(), nullptr);
}

bool CPushButtonGroup::handleEvent(int event, int a, int b, QString text, void* data)
{
    return CWidgetList::handleEvent(event, a, b, text, data);
}

void CPushButtonGroup::paintEvent(QPaintEvent* event)
{
    CWidgetList::paintEvent(event);
}

} // namespace UF
