#pragma once
// The rise/fall panel (type 1): the inherited "今日"/"昨日" radio buttons in
// the title strip, the histogram below it and a strip of six market-group
// buttons along the bottom edge.
//
// Ownership: both children have the panel as Qt parent. Button events arrive
// in handleEvent() on the GUI thread and become calls on the histogram;
// resizeEvent() places the children again.
#include "WideDataViewExport.h"

#include "CWideDataViewItemWidget.h"

namespace UF {
class CPushButtonGroup;
}

namespace QV {

class CDrawRiseDownWidget;

class WIDEDATAVIEW_EXPORT CRiseDownWidget : public CWideDataViewItemWidget
{
public:
    enum Event {
        EVT_GROUP_CHECKED = 5,
        EVT_DAY_CHOSEN = 94,
    };
    enum Day { DayToday = 0, DayYesterday = 1 };

    explicit CRiseDownWidget(QWidget* parent);
    ~CRiseDownWidget() override;

    bool handleEvent(int event, int a, int b, QString text, void* data) override;

    UF::CPushButtonGroup* groupStrip() const { return groupButtons; }
    CDrawRiseDownWidget* histogram() const { return distributionWidget; }
    int checkedGroup() const { return currentGroupId; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void layoutChildren();

private:
    void createChildren();

    // Members in declaration order.
    UF::CPushButtonGroup* groupButtons = nullptr;
    CDrawRiseDownWidget* distributionWidget = nullptr;
    int currentGroupId = 0;
};

} // namespace QV
