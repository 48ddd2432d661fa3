// SPDX-License-Identifier: MIT
#include "CRadioButtonGroup.h"

#include "CRadioButton.h"

#include <QResizeEvent>

namespace UF {

namespace {
constexpr int buttonSpacing = 2;
}

CRadioButtonGroup::CRadioButtonGroup(QWidget* parent, int, int, bool)
    : CWidgetList(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("CRadioButtonGroup"));
    // The buttons sit on their owner's strip: paint no ground of our own.
    setBackgroundKey(QString());
    setSpacing(buttonSpacing);
    m_group.setExclusive(true);
    // A click (mouse, space or arrow key) emits pressed, then the toggles it
    // causes, then clicked. Only a click that changed the choice is reported:
    // clicking the chosen button again, or checking one from code, is not.
    connect(&m_group, &QButtonGroup::idPressed, this, [this](int) { m_choiceChanged = false; });
    connect(&m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            m_choiceChanged = true;
    });
    connect(&m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_choiceChanged)
            return;
        m_choiceChanged = false;
        if (auto* owner = dynamic_cast<CEventDeliverer*>(parentWidget()))
            owner->handleEvent(EVT_RADIO_CHOSEN, id, 0, QString(), nullptr);
    });
}

CRadioButtonGroup::~CRadioButtonGroup() = default;

CRadioButton* CRadioButtonGroup::addButton(QString text, int id, bool checked, bool)
{
    auto* button = new CRadioButton(text, id, this);
    button->resize(button->sizeHint());
    m_group.addButton(button, id);
    if (checked)
        button->setChecked(true);
    addStretchWidget(button, 1, AnchorFill, false);
    return button;
}

int CRadioButtonGroup::checkedId() const
{
    return m_group.checkedId();
}

CRadioButton* CRadioButtonGroup::button(int id) const
{
    return static_cast<CRadioButton*>(m_group.button(id));
}

bool CRadioButtonGroup::handleEvent(int event, int a, int b, QString text, void* data)
{
    return CWidgetList::handleEvent(event, a, b, text, data);
}

void CRadioButtonGroup::scaleChanged()
{
    CWidgetList::scaleChanged();
}

void CRadioButtonGroup::paintEvent(QPaintEvent* event)
{
    CWidgetList::paintEvent(event);
}

void CRadioButtonGroup::resizeEvent(QResizeEvent* event)
{
    CWidgetList::resizeEvent(event);
}

} // namespace UF
