// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The rise/fall panel (type 1): the inherited "今日"/"昨日" radio buttons in
/// the title strip, the histogram below it and a strip of six market-group
/// buttons along the bottom edge.
///
/// Ownership: both children have the panel as Qt parent. Button events arrive
/// in handleEvent() on the GUI thread and become calls on the histogram;
/// resizeEvent() places the children again. A click on a bar or a header
/// count of the histogram opens the stock list of that bucket (a window the
/// panel owns), a click on 最高 the limit-up ladder; both follow the
/// refreshes of their group and day, and a stock chosen in either is
/// reported by stockActivated().
#include "WideDataViewExport.h"

#include "CWideDataViewItemWidget.h"

#include "CRiseDownStockListWindow.h"
#include "RiseDownBucket.h"
#include "RiseDownFigures.h"

#include <QString>

#include <memory>

namespace UF {
class CPushButtonGroup;
}

namespace QV {

class CDrawRiseDownWidget;
class CRiseDownLadderWindow;

/// The rise/fall panel (type 1): the histogram with its day and market-group buttons.
class CRiseDownWidget : public CWideDataViewItemWidget
{
    Q_OBJECT
public:
    /// The framework events the panel handles.
    enum Event {
        EVT_GROUP_CHECKED = 5,
        EVT_DAY_CHOSEN = 94,
    };
    /// The ids of the "今日" and "昨日" radio buttons.
    enum Day { DayToday = 0, DayYesterday = 1 };

    /// The panel with its histogram and buttons, as a child of @p parent; asks for the previous day's
    /// snapshots at once. GUI thread.
    explicit CRiseDownWidget(QWidget* parent);
    /// Ends the panel; the histogram stops its refresh.
    ~CRiseDownWidget() override;

    /// Group buttons (event 5) and the day choice (event 94) go to the histogram; other events
    /// to UF::CBaseWidget::handleEvent().
    bool handleEvent(int event, int a, int b, QString text, void* data) override;

    /// The strip of the six group buttons.
    UF::CPushButtonGroup* groupStrip() const;
    /// The histogram widget (an internal type).
    CDrawRiseDownWidget* histogram() const;
    /// The group shown, RiseDown::Group.
    int checkedGroup() const;

    /// The figures of a day for every group, with the stocks behind them, as
    /// the panel last received them (GUI thread).
    RiseDownDay figures(bool yesterday) const;
    /// Whether figures of that day were received.
    bool hasFigures(bool yesterday) const;
    /// Has today's figures; the day's figures alone may come later.
    bool hasData() const override;

    /// Opens (or turns) the stock list to a bucket of the shown group and day.
    void openStockList(const RiseDownBucket& bucket);
    /// The list window while it exists, else null.
    CRiseDownStockListWindow* stockList() const;
    /// Opens (or brings up) the limit-up ladder of the shown group and day.
    void openLadder();
    /// The ladder window (an internal type) while it exists, else null.
    CRiseDownLadderWindow* ladderWindow() const;

Q_SIGNALS:
    /// A stock chosen in the list (double-click or Enter).
    void stockActivated(QString market, QString code, QString name);
    /// A group's figures of a day were stored (GUI thread).
    void figuresChanged(bool isYesterday, int group);

protected:
    /// Places the histogram and the group strip again.
    void resizeEvent(QResizeEvent* event) override;
    /// Paints the bottom band right of the group strip in the strip's ground.
    void paintEvent(QPaintEvent* event) override;
    /// Places the histogram under the title strip and the group strip along the bottom edge.
    void layoutChildren();
    /// The bottom band right of the group strip: the strip's ground, not the grid's.
    QRect stripRemainder() const;

private:
    void createChildren();
    void followRefresh(bool isYesterday, int group);

    struct Private;
    const std::unique_ptr<Private> d;
};

} // namespace QV
