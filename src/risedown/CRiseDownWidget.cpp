#include "risedown/CRiseDownWidget.h"

#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/CRiseDownStockListWindow.h"

#include "CButtonColor.h"
#include "CPushButton.h"
#include "CPushButtonGroup.h"
#include "CSingletonT.h"
#include "CUiResource.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace QV {

namespace {
constexpr int panelTypeRiseDown = 1;
constexpr int buttonWidth = 80;
constexpr int buttonHeight = 25;
constexpr int buttonSpace = 2;
constexpr int titleStripHeight = 22;
constexpr int histogramRightInset = 2;
const char* const stripBackgroundKey = "clr_order_operation_background";
} // namespace

CRiseDownWidget::CRiseDownWidget(QWidget* parent)
    : CWideDataViewItemWidget(panelTypeRiseDown, parent)
{
    createChildren();
}

CRiseDownWidget::~CRiseDownWidget() = default;

void CRiseDownWidget::createChildren()
{
    distributionWidget = new CDrawRiseDownWidget(this);
    groupButtons = new UF::CPushButtonGroup(Qt::Horizontal, 0, QString::fromLatin1(stripBackgroundKey), this);

    const UF::CButtonColor background(QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_normal"),
                                      QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_hover"),
                                      QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_press"),
                                      QStringLiteral("ic_clr_risedown_widget_bottom_group_btn_disable"));
    int stripWidth = 0;
    for (int id = 0; id < RiseDown::GroupCount; ++id) {
        auto* button = new UF::CPushButton(background, id, this);
        button->setTextColorKey("ic_clr_risedown_widget_bottom_group_btn_txt_nomal",
                                "ic_clr_risedown_widget_bottom_group_btn_txt_hover",
                                "ic_clr_risedown_widget_bottom_group_btn_txt_press",
                                "ic_clr_risedown_widget_bottom_group_btn_txt_disable");
        button->setText(QString::fromUtf8(RiseDown::groupText(id)));
        button->setFixedSize(buttonWidth, buttonHeight);
        // Each button is preceded by its space, so the strip holds both whole.
        stripWidth += buttonSpace + buttonWidth;
        groupButtons->addFixedSpace(buttonSpace);
        groupButtons->addPushButton(button, false);
    }
    groupButtons->setFixedSize(stripWidth, buttonHeight);
    groupButtons->setCheckedByID(RiseDown::GroupAllA);
    currentGroupId = RiseDown::GroupAllA;

    connect(distributionWidget, &CDrawRiseDownWidget::sigBucketClicked, this,
            [this](int kind, int index) { openStockList({static_cast<RiseDownBucket::Kind>(kind), index}); });
    connect(distributionWidget, &CDrawRiseDownWidget::sigFiguresChanged, this, &CRiseDownWidget::followRefresh);
    connect(distributionWidget, &CDrawRiseDownWidget::sigFiguresChanged, this, &CRiseDownWidget::figuresChanged);
}

void CRiseDownWidget::openStockList(const RiseDownBucket& bucket)
{
    if (!bucket.isValid())
        return;
    if (!stockListWindow) {
        stockListWindow = new CRiseDownStockListWindow(this);
        connect(stockListWindow, &CRiseDownStockListWindow::stockActivated, this, &CRiseDownWidget::stockActivated);
    }
    stockListWindow->showBucket(distributionWidget->shownFigures(), bucket);
    stockListWindow->show();
    stockListWindow->raise();
    stockListWindow->activateWindow();
}

void CRiseDownWidget::followRefresh(bool isYesterday, int group)
{
    if (!stockListWindow || !stockListWindow->isVisible())
        return;
    if (stockListWindow->group() != group || stockListWindow->isYesterday() != isYesterday)
        return;
    const RiseDownDay day = distributionWidget->figures(isYesterday);
    RiseDownFigures figures = day.groups.value(group);
    figures.isYesterday = isYesterday;
    figures.group = group;
    figures.date = day.date;
    stockListWindow->refresh(figures);
}

bool CRiseDownWidget::handleEvent(int event, int a, int b, QString text, void* data)
{
    if (event == EVT_GROUP_CHECKED) {
        if (a == RiseDown::GroupChiNext && currentGroupId != RiseDown::GroupChiNext)
            distributionWidget->resetAxisLabels(true);
        else if (currentGroupId == RiseDown::GroupChiNext && a != RiseDown::GroupChiNext)
            distributionWidget->resetAxisLabels(false);
        distributionWidget->selectGroup(a);
        currentGroupId = a;
        return true;
    }
    if (event == EVT_DAY_CHOSEN) {
        if (a == DayToday)
            distributionWidget->setShowYesterday(false);
        else if (a == DayYesterday)
            distributionWidget->setShowYesterday(true);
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

void CRiseDownWidget::layoutChildren()
{
    const int w = width();
    const int h = height();
    const int stripHeight = groupButtons ? groupButtons->height() : 0;
    if (distributionWidget)
        distributionWidget->setGeometry(0, titleStripHeight, w - histogramRightInset, h - stripHeight - titleStripHeight);
    if (groupButtons) {
        // At its own length where the panel is wide enough, else the panel's
        // width: the strip shrinks its buttons alike rather than lose some.
        const int stripWidth = std::min(groupButtons->preferredLength(), w);
        groupButtons->setFixedWidth(std::max(0, stripWidth));
        groupButtons->setGeometry(0, h - stripHeight, groupButtons->width(), stripHeight);
    }
}

QRect CRiseDownWidget::stripRemainder() const
{
    if (!groupButtons)
        return QRect();
    const QRect strip = groupButtons->geometry();
    return QRect(strip.right() + 1, strip.top(), width() - strip.right() - 1, strip.height());
}

void CRiseDownWidget::paintEvent(QPaintEvent* event)
{
    CWideDataViewItemWidget::paintEvent(event);
    const QRect band = stripRemainder();
    if (band.isEmpty() || !event->region().intersects(band))
        return;
    QPainter painter(this);
    painter.fillRect(band, *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(stripBackgroundKey)));
}

RiseDownDay CRiseDownWidget::figures(bool yesterday) const
{
    return distributionWidget->figures(yesterday);
}

bool CRiseDownWidget::hasFigures(bool yesterday) const
{
    return distributionWidget->hasFigures(yesterday);
}

bool CRiseDownWidget::hasData() const
{
    return hasFigures(false);
}

} // namespace QV
