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
    setSpacing(buttonSpacing);
    m_group.setExclusive(true);
    connect(&m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this, [this](QAbstractButton* b) {
        // Only a user's choice is reported, and only once per choice.
        if (auto* owner = dynamic_cast<CEventDeliverer*>(parentWidget()))
            owner->handleEvent(EVT_RADIO_CHOSEN, m_group.id(b), 0, QString(), nullptr);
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
