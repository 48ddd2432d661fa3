#pragma once
// A strip of exclusive push buttons, each at its own size. When the user
// clicks a button, the group delivers event 5 (EVT_BUTTON_CHECKED) with a =
// the button's id to its parent's handleEvent(), on the GUI thread and before
// the click returns; clicking the checked button again reports it again.
// setCheckedByID() checks a button from code and delivers nothing.
#include "wdv_host_export.h"

#include "CWidgetList.h"

#include <QButtonGroup>

namespace UF {

class CPushButton;

class WDV_HOST_EXPORT CPushButtonGroup : public CWidgetList
{
    Q_OBJECT
public:
    enum { EVT_BUTTON_CHECKED = 5 };

    CPushButtonGroup(Qt::Orientation orientation, int, QString backgroundKey, QWidget* parent);
    ~CPushButtonGroup() override;

    void addPushButton(CPushButton* button, bool);
    void setCheckedByID(int id);
    int checkedId() const;
    CPushButton* button(int id) const;

    bool handleEvent(int event, int a, int b, QString text, void* data) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onButtonChecked(int id);

    QButtonGroup m_group;
};

} // namespace UF
