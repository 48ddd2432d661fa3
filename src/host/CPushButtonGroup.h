#pragma once
// A strip of exclusive push buttons, each at its own size. When the user
// clicks a button, the group delivers event 5 (EVT_BUTTON_CHECKED) with a =
// the button's id to its parent's handleEvent(), on the GUI thread and before
// the click returns; clicking the checked button again reports it again.
// setCheckedByID() checks a button from code and delivers nothing.
//
// Each button keeps the width it had when it was added while the strip has
// room for all of them; a narrower strip shrinks every button alike, so none
// is cut off or pushed out (a button's text is elided only when even that
// is too narrow).
#include "wdv_host_export.h"

#include "CWidgetList.h"

#include <QButtonGroup>
#include <QHash>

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
    // The strip's length with every button at its own width.
    int preferredLength() const;

    bool handleEvent(int event, int a, int b, QString text, void* data) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onButtonChecked(int id);
    void fitButtons();

    QButtonGroup m_group;
    // Width of each button when it was added, by the list's children.
    QHash<QWidget*, int> m_preferred;
};

} // namespace UF
