#include "CPushButtonGroup.h"

#include "CPushButton.h"

#include <QPainter>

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
    addFixedWidget(button, AnchorCenter);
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
