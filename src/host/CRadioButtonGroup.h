#pragma once
// A row of exclusive radio buttons sharing the row's length equally. When
// the user chooses another button, the group delivers event 94
// (EVT_RADIO_CHOSEN) with a = the button's id to its parent's handleEvent(),
// on the GUI thread and before the click returns. Checking a button from
// code, or clicking the one already chosen, delivers nothing.
#include "wdv_host_export.h"

#include "CWidgetList.h"

#include <QButtonGroup>

namespace UF {

class CRadioButton;

class WDV_HOST_EXPORT CRadioButtonGroup : public CWidgetList
{
    Q_OBJECT
public:
    enum { EVT_RADIO_CHOSEN = 94 };

    CRadioButtonGroup(QWidget* parent, int, int, bool);
    ~CRadioButtonGroup() override;

    CRadioButton* addButton(QString text, int id, bool checked, bool);
    int checkedId() const;
    CRadioButton* button(int id) const;

    bool handleEvent(int event, int a, int b, QString text, void* data) override;
    void scaleChanged() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QButtonGroup m_group;
    bool m_choiceChanged = false;
};

} // namespace UF
