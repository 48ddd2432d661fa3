// SPDX-License-Identifier: MIT
#include "risedown/CRiseDownWidget.h"

#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/CRiseDownLadderWindow.h"
#include "risedown/CRiseDownStockListWindow.h"

#include "CButtonColor.h"
#include "CPushButton.h"
#include "CPushButtonGroup.h"
#include "CSingletonT.h"
#include "CUiResource.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

namespace QV {

namespace {
// Puts a rise/fall histogram above a strip of group buttons and opens two windows from it, a stock
// list for a clicked bucket and a ladder. Button and day events arrive in handleEvent() and are
// passed to the histogram, which holds the figures for today and yesterday. When it reports
// changed figures, followRefresh() hands them to whichever window is visible and shows that group
// and day. The windows are created on first use and then reused, and they keep their own group and
// day when the panel switches to another. Layout and painting fill the part of the bottom row that
// the buttons leave free.
constexpr int panelTypeRiseDown = 1;
constexpr int buttonWidth = 80;
constexpr int buttonHeight = 25;
constexpr int buttonSpace = 2;
// Height kept free above the histogram by layoutChildren().
constexpr int titleStripHeight = 22;
constexpr int histogramRightInset = 2;
const char* const stripBackgroundKey = "clr_order_operation_background";
} // namespace

struct WIDEDATAVIEW_NO_EXPORT CRiseDownWidget::Private
{
    // Qt children of the panel; the list window exists once a bucket was opened.
    UF::CPushButtonGroup* groupButtons = nullptr;
    CDrawRiseDownWidget* distributionWidget = nullptr;
    // The group chosen last; handleEvent() compares it with the new one to see whether the axis
    // labels must change.
    int currentGroupId = 0;
    // QPointer turns null when the window is destroyed, so the next opening creates a new one
    // instead of using a dangling pointer.
    QPointer<CRiseDownStockListWindow> stockListWindow;
    QPointer<CRiseDownLadderWindow> ladderWindow;
};

CRiseDownWidget::CRiseDownWidget(QWidget* parent)
    : CWideDataViewItemWidget(panelTypeRiseDown, parent)
    , d(std::make_unique<Private>())
{
    createChildren();
}

// Defaulted here, where Private is a complete type, as deleting it through the unique_ptr in d
// requires.
CRiseDownWidget::~CRiseDownWidget() = default;

UF::CPushButtonGroup* CRiseDownWidget::groupStrip() const
{
    return d->groupButtons;
}

CDrawRiseDownWidget* CRiseDownWidget::histogram() const
{
    return d->distributionWidget;
}

int CRiseDownWidget::checkedGroup() const
{
    return d->currentGroupId;
}

CRiseDownStockListWindow* CRiseDownWidget::stockList() const
{
    return d->stockListWindow;
}

CRiseDownLadderWindow* CRiseDownWidget::ladderWindow() const
{
    return d->ladderWindow;
}

void CRiseDownWidget::createChildren()
{
    d->distributionWidget = new CDrawRiseDownWidget(this);
    d->groupButtons = new UF::CPushButtonGroup(Qt::Horizontal, 0, QString::fromLatin1(stripBackgroundKey), this);

    const UF::CButtonColor background(QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_normal"),
                                      QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_hover"),
                                      QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_press"),
                                      QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_disable"));
    // Grows by 82 pixels for each button: five buttons would need 5 * (2 + 80) = 410.
    int stripWidth = 0;
    for (int id = 0; id < RiseDown::GroupCount; ++id) {
        // The button's id is the group number, so the id that comes back with EVT_GROUP_CHECKED
        // can be used as a group directly.
        auto* button = new UF::CPushButton(background, id, this);
        button->setTextColorKey("ic_clr_risedown_widget_bottom_group_btn_txt_nomal",
                                "ic_clr_risedown_widget_bottom_group_btn_txt_hover",
                                "ic_clr_risedown_widget_bottom_group_btn_txt_press",
                                "ic_clr_risedown_widget_bottom_group_btn_txt_disable");
        button->setText(QString::fromUtf8(RiseDown::groupText(id)));
        button->setFixedSize(buttonWidth, buttonHeight);
        // Each button is preceded by its space, so the strip holds both whole.
        stripWidth += buttonSpace + buttonWidth;
        d->groupButtons->addFixedSpace(buttonSpace);
        d->groupButtons->addPushButton(button, false);
    }
    d->groupButtons->setFixedSize(stripWidth, buttonHeight);
    d->groupButtons->setCheckedByID(RiseDown::GroupAllA);
    // Kept equal to the button checked above, so the first comparison in handleEvent() starts from
    // the right group.
    d->currentGroupId = RiseDown::GroupAllA;

    // The signal carries the bucket as two plain integers; openStockList() checks the rebuilt
    // bucket before using it.
    connect(d->distributionWidget, &CDrawRiseDownWidget::sigBucketClicked, this,
            [this](int kind, int index) { openStockList({static_cast<RiseDownBucket::Kind>(kind), index}); });
    connect(d->distributionWidget, &CDrawRiseDownWidget::sigLadderClicked, this, &CRiseDownWidget::openLadder);
    // Slots run in the order they were connected, so the open windows already have the new figures
    // when listeners of figuresChanged() are told.
    connect(d->distributionWidget, &CDrawRiseDownWidget::sigFiguresChanged, this, &CRiseDownWidget::followRefresh);
    connect(d->distributionWidget, &CDrawRiseDownWidget::sigFiguresChanged, this, &CRiseDownWidget::figuresChanged);
    // Today's figures are this panel's data.
    connect(d->distributionWidget, &CDrawRiseDownWidget::sigFiguresChanged, this, &CWideDataViewItemWidget::dataChanged);
}

void CRiseDownWidget::openStockList(const RiseDownBucket& bucket)
{
    // A click that yields no valid bucket opens nothing and leaves an open list as it is.
    if (!bucket.isValid())
        return;
    if (!d->stockListWindow) {
        d->stockListWindow = new CRiseDownStockListWindow(this);
        connect(d->stockListWindow, &CRiseDownStockListWindow::stockActivated, this, &CRiseDownWidget::stockActivated);
    }
    // Filled before show(), because the list fits its width to its columns only while it is
    // hidden.
    d->stockListWindow->showBucket(d->distributionWidget->shownFigures(), bucket);
    d->stockListWindow->show();
    // The window may already be open behind others, where show() alone would not bring it forward.
    d->stockListWindow->raise();
    d->stockListWindow->activateWindow();
}

// Works like openStockList(), with one ladder window that is created once and refilled with the
// shown figures at each opening.
void CRiseDownWidget::openLadder()
{
    if (!d->ladderWindow) {
        d->ladderWindow = new CRiseDownLadderWindow(this);
        connect(d->ladderWindow, &CRiseDownLadderWindow::stockActivated, this, &CRiseDownWidget::stockActivated);
    }
    d->ladderWindow->showLadder(d->distributionWidget->shownFigures());
    d->ladderWindow->show();
    d->ladderWindow->raise();
    d->ladderWindow->activateWindow();
}

void CRiseDownWidget::followRefresh(bool isYesterday, int group)
{
    // Hidden windows are skipped, as opening them fills them anew. The comparison is with the
    // window's own group and day, not the panel's, so a list left open follows its figures after
    // the panel has moved on.
    const bool list = d->stockListWindow && d->stockListWindow->isVisible() && d->stockListWindow->group() == group
                      && d->stockListWindow->isYesterday() == isYesterday;
    const bool ladder = d->ladderWindow && d->ladderWindow->isVisible() && d->ladderWindow->group() == group
                        && d->ladderWindow->isYesterday() == isYesterday;
    if (!list && !ladder)
        return;
    // Fetched by the reported day rather than through shownFigures(), since the refresh may
    // concern a day the panel is not showing.
    const RiseDownDay day = d->distributionWidget->figures(isYesterday);
    // A group missing from the day yields default figures. The lines below therefore set day,
    // group and date in any case; the list's refresh() would drop figures whose group or day did
    // not match.
    RiseDownFigures figures = day.groups.value(group);
    figures.isYesterday = isYesterday;
    figures.group = group;
    figures.date = day.date;
    if (list)
        d->stockListWindow->refresh(figures);
    if (ladder)
        d->ladderWindow->refresh(figures);
}

// For both events handled here, a carries the choice: the group number or the day. Other events go
// on to the base class with their arguments unchanged.
bool CRiseDownWidget::handleEvent(int event, int a, int b, QString text, void* data)
{
    if (event == EVT_GROUP_CHECKED) {
        // The axis labels change only when ChiNext is entered or left. Going from one other group
        // to another, or choosing ChiNext again, keeps them.
        if (a == RiseDown::GroupChiNext && d->currentGroupId != RiseDown::GroupChiNext)
            d->distributionWidget->resetAxisLabels(true);
        else if (d->currentGroupId == RiseDown::GroupChiNext && a != RiseDown::GroupChiNext)
            d->distributionWidget->resetAxisLabels(false);
        d->distributionWidget->selectGroup(a);
        // Updated last, because the comparisons above need the previous group.
        d->currentGroupId = a;
        return true;
    }
    if (event == EVT_DAY_CHOSEN) {
        if (a == DayToday)
            d->distributionWidget->setShowYesterday(false);
        else if (a == DayYesterday)
            d->distributionWidget->setShowYesterday(true);
        // A day other than these two changes nothing, yet the event still counts as handled.
        return true;
    }
    // Not the indicator panel's handler: the hidden formula data must not repaint this panel.
    return UF::CBaseWidget::handleEvent(event, a, b, text, data);
}

void CRiseDownWidget::resizeEvent(QResizeEvent* event)
{
    CWideDataViewItemWidget::resizeEvent(event);
    layoutChildren();
}

// In a panel of 300 by 200 with a strip 25 high, the histogram starts at y 22 and is 298 wide and
// 200 - 25 - 22 = 153 high; the strip sits at y 175.
void CRiseDownWidget::layoutChildren()
{
    const int w = width();
    const int h = height();
    const int stripHeight = d->groupButtons ? d->groupButtons->height() : 0;
    if (d->distributionWidget)
        d->distributionWidget->setGeometry(0, titleStripHeight, w - histogramRightInset, h - stripHeight - titleStripHeight);
    if (d->groupButtons) {
        // At its own length where the panel is wide enough, else the panel's
        // width: the strip shrinks its buttons alike rather than lose some.
        const int stripWidth = std::min(d->groupButtons->preferredLength(), w);
        // The fixed width has to change first: setGeometry() keeps to a widget's minimum and
        // maximum size, so the strip would otherwise stay at its old width.
        d->groupButtons->setFixedWidth(std::max(0, stripWidth));
        d->groupButtons->setGeometry(0, h - stripHeight, d->groupButtons->width(), stripHeight);
    }
}

QRect CRiseDownWidget::stripRemainder() const
{
    if (!d->groupButtons)
        return QRect();
    const QRect strip = d->groupButtons->geometry();
    // QRect::right() is the last column inside the strip, hence the + 1. A strip of 410 in a panel
    // of 500 ends at 409 and leaves 90 pixels from x 410; a strip as wide as the panel leaves an
    // empty rectangle.
    return QRect(strip.right() + 1, strip.top(), width() - strip.right() - 1, strip.height());
}

void CRiseDownWidget::paintEvent(QPaintEvent* event)
{
    CWideDataViewItemWidget::paintEvent(event);
    const QRect band = stripRemainder();
    // Nothing to do when the strip fills the row or the repaint does not touch the band.
    if (band.isEmpty() || !event->region().intersects(band))
        return;
    QPainter painter(this);
    // Uses the same colour key as the button strip, so the strip's background seems to run on to
    // the panel's edge.
    painter.fillRect(band, *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(stripBackgroundKey)));
}

RiseDownDay CRiseDownWidget::figures(bool yesterday) const
{
    return d->distributionWidget->figures(yesterday);
}

bool CRiseDownWidget::hasFigures(bool yesterday) const
{
    return d->distributionWidget->hasFigures(yesterday);
}

bool CRiseDownWidget::hasData() const
{
    // Yesterday's figures alone do not count as data.
    return hasFigures(false);
}

} // namespace QV
