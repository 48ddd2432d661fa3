#pragma once
// The rise/fall panel (type 1): the inherited "今日"/"昨日" radio buttons in
// the title strip, the histogram below it and a strip of six market-group
// buttons along the bottom edge.
//
// Ownership: both children have the panel as Qt parent. Button events arrive
// in handleEvent() on the GUI thread and become calls on the histogram;
// resizeEvent() places the children again. A click on a bar or a header
// count of the histogram opens the stock list of that bucket (a window the
// panel owns), which follows the refreshes of its group and day; a stock
// chosen there is reported by stockActivated().
#include "WideDataViewExport.h"

#include "CWideDataViewItemWidget.h"

#include "CRiseDownStockListWindow.h"
#include "RiseDownBucket.h"
#include "RiseDownFigures.h"

#include <QPointer>
#include <QString>

namespace UF {
class CPushButtonGroup;
}

namespace QV {

class CDrawRiseDownWidget;

class WIDEDATAVIEW_EXPORT CRiseDownWidget : public CWideDataViewItemWidget
{
    Q_OBJECT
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

    // The figures of a day for every group, with the stocks behind them, as
    // the panel last received them (GUI thread).
    RiseDownDay figures(bool yesterday) const;
    bool hasFigures(bool yesterday) const;
    // Has today's figures; the day's figures alone may come later.
    bool hasData() const override;

    // Opens (or turns) the stock list to a bucket of the shown group and day.
    void openStockList(const RiseDownBucket& bucket);
    // The list window while it exists, else null.
    CRiseDownStockListWindow* stockList() const { return stockListWindow; }

Q_SIGNALS:
    // A stock chosen in the list (double-click or Enter).
    void stockActivated(QString market, QString code, QString name);
    // A group's figures of a day were stored (GUI thread).
    void figuresChanged(bool isYesterday, int group);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void layoutChildren();
    // The bottom band right of the group strip: the strip's ground, not the grid's.
    QRect stripRemainder() const;

private:
    void createChildren();
    void followRefresh(bool isYesterday, int group);

    // Members in declaration order.
    UF::CPushButtonGroup* groupButtons = nullptr;
    CDrawRiseDownWidget* distributionWidget = nullptr;
    int currentGroupId = 0;
    QPointer<CRiseDownStockListWindow> stockListWindow;
};

} // namespace QV
