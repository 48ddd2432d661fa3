// SPDX-License-Identifier: MIT
// Construction, requests, framework events and layout of the indicator panel.
#include "panel/CWideDataViewItemWidget.h"
#include "panel/CWideDataViewItemWidget_p.h"
#include "panel/PanelTestHooks.h"

#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"

#include "CRadioButtonGroup.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>
#include <QResizeEvent>
#include <QTimer>

namespace QV {

std::function<void(CWideDataViewItemWidget&)> PanelTestHooks::afterChartPainted;

PanelFrameScope::PanelFrameScope(CWideDataViewItemWidgetPrivate& d, const CWideDataViewData* data, bool fresh)
    : d(d)
    , data(data)
    , outer(d.frame)
{
    if (data && (fresh || !d.frame))
        d.frame = data->frame();
}

PanelFrameScope::~PanelFrameScope()
{
    // The frame of this scope goes under the data object's mutex.
    ChartFramePtr taken = std::move(d.frame);
    d.frame = std::move(outer);
    if (data)
        data->releaseFrame(taken);
}

namespace {
constexpr int defaultTitleHeight = 22;
constexpr int wideLegendHeight = 60;   // types 6 and 7: names over values
constexpr int defaultLegendHeight = 30;
constexpr int defaultTimelineHeight = 20;
constexpr int dayWidth = 100;          // "今日" / "昨日"
constexpr int indexSelectorWidth = 290; // four index buttons
constexpr int selectorMinX = 100;      // never over the title
const char* const defaultCode = "SH000300";
constexpr int idleRenderDelayMs = 16;  // one frame: time for the feed's next event
constexpr int quietMs = 250;           // no data for this long: the chart is repainted whole where it was not

bool hasWideLegend(int type)
{
    return type == PanelNorthbound || type == PanelSouthbound;
}
} // namespace

CWideDataViewItemWidget::CWideDataViewItemWidget(int type, QWidget* parent)
    : UF::CBaseWidget(QStringLiteral("CWideDataViewItemWidget"), false, parent)
    , type(type)
    , titleHeight(defaultTitleHeight)
    , d(new CWideDataViewItemWidgetPrivate(this))
{
    d->quiet.setSingleShot(true);
    d->quiet.setInterval(quietMs);
    QObject::connect(&d->quiet, &QTimer::timeout, this, [this]() { d->settle(); });
    // Created through a shared pointer at once: request() needs the weak self-reference.
    viewData = boost::shared_ptr<CWideDataViewData>(new CWideDataViewData(type, this));
    legendHeight = hasWideLegend(type) ? wideLegendHeight : defaultLegendHeight;
    timelineHeight = defaultTimelineHeight;
    createSelector();
    setFocusPolicy(Qt::StrongFocus);
    // The paint covers every pixel of its region: no background under it.
    setAttribute(Qt::WA_OpaquePaintEvent, graphVisible);
}

CWideDataViewItemWidget::~CWideDataViewItemWidget()
{
    // The callbacks keep the data object alive: stop its events reaching this
    // panel and let the service release them, or it would run on forever.
    if (viewData) {
        viewData->detachEventTarget();
        viewData->unRequest();
    }
}

void CWideDataViewItemWidget::setGraphVisible(bool visible)
{
    graphVisible = visible;
    setAttribute(Qt::WA_OpaquePaintEvent, graphVisible);
    update();
}

QString CWideDataViewItemWidget::indexCodeFor(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("SHFFFFFF");
    case 1:
        return QStringLiteral("SH000001");
    case 2:
        return QStringLiteral("SH399001");
    case 3:
        return QStringLiteral("SH399006");
    default:
        return QStringLiteral("FFFFFF");
    }
}

void CWideDataViewItemWidget::createSelector()
{
    if (type == PanelRiseDown) {
        selectorGroup = new UF::CRadioButtonGroup(this, 0, 0, false);
        selectorGroup->addButton(QStringLiteral("今日"), 0, true, false);
        selectorGroup->addButton(QStringLiteral("昨日"), 1, false, false);
        selectorGroup->setFixedSize(dayWidth, titleHeight);
    } else if (type == PanelBullBear) {
        selectorGroup = new UF::CRadioButtonGroup(this, 0, 0, false);
        selectorGroup->addButton(QStringLiteral("沪深全A"), 0, true, false);
        selectorGroup->addButton(QStringLiteral("上证指数"), 1, false, false);
        selectorGroup->addButton(QStringLiteral("深圳成指"), 2, false, false);
        selectorGroup->addButton(QStringLiteral("创业板指"), 3, false, false);
        selectorGroup->setFixedSize(indexSelectorWidth, titleHeight);
    }
    if (type == PanelBullBear)
        setCode(indexCodeFor(0));
    else
        setCode(QString::fromLatin1(defaultCode));
}

bool CWideDataViewItemWidget::handleEvent(int event, int a, int b, QString text, void* data)
{
    switch (event) {
    case EVT_RADIO_CHOSEN:
        if (type == PanelBullBear)
            setCode(indexCodeFor(a));
        unRequest();
        request();
        return true;
    case EVT_DATA_UPDATED:
    case EVT_RANGE_EXCEEDED:
        if (viewData) {
            // Every merge folded into this event since the last one.
            viewData->takePendingUpdate();
            // One frame for the whole event: every decision below reads it.
            PanelFrameScope scope(*d, viewData.get(), true);
            const CChartFrame& f = *d->frame;
            // A live bar left the shared range, or the axis was laid out for
            // another range than the lines follow: refit.
            if (f.refitDue)
                viewData->noteChange(CacheChange::RangeExceeded);
            // A refit or merges that came after the cache was repainted: the
            // next event repaints it, or, if the feed has gone quiet, the panel does.
            if (!f.isCurrent() && viewData->armIdleRender()) {
                QTimer::singleShot(idleRenderDelayMs, this, [this]() {
                    if (viewData->renderIfIdle()) {
                        d->followCross();
                        update();
                    }
                });
            }
            // A refit made where the merge ran moved the axis under the cross;
            // a repaint of the newest bars only would leave it where it was.
            const PanelCrossRects crossBefore = d->crossCover();
            const QPoint crossWas(viewData->crossX, viewData->crossY);
            d->followCross();
            if (QPoint(viewData->crossX, viewData->crossY) != crossWas)
                d->updateCross(crossBefore);
            d->quiet.start();
            if (event == EVT_DATA_UPDATED && d->overlayOnlyChanged()) {
                update(d->newestBarsRegion());
                Q_EMIT dataChanged();
                return true;
            }
        }
        if (viewData || event == EVT_DATA_UPDATED)
            update();
        Q_EMIT dataChanged();
        return true;
    default:
        return UF::CBaseWidget::handleEvent(event, a, b, text, data);
    }
}

void CWideDataViewItemWidget::request()
{
    if (viewData)
        viewData->request();
}

void CWideDataViewItemWidget::unRequest()
{
    if (!viewData)
        return;
    viewData->unRequest();
    viewData->clearResults();
    // The cache still shows the old lines and axis until it is repainted
    // without them; the axis and the cross then read the same empty range.
    viewData->noteChange(CacheChange::Cleared);
    update();
    Q_EMIT dataChanged();
}

void CWideDataViewItemWidget::setCode(const QString& code)
{
    if (viewData)
        viewData->setCode(code);
}

QRect CWideDataViewItemWidget::titleRect() const
{
    return QRect(0, 0, width(), titleHeight);
}

QRect CWideDataViewItemWidget::legendRect() const
{
    return QRect(0, titleHeight, width(), legendHeight);
}

// Heights are held at 0: a panel not yet laid out is smaller than its strips.
QRect CWideDataViewItemWidget::graphArea() const
{
    return QRect(0, titleHeight + legendHeight, width(), qMax(0, height() - timelineHeight - legendHeight - titleHeight));
}

QRect CWideDataViewItemWidget::crossArea() const
{
    return QRect(0, titleHeight + legendHeight, width(), qMax(0, height() - legendHeight - titleHeight));
}

QRect CWideDataViewItemWidget::timelineRect() const
{
    return QRect(0, height() - timelineHeight, width(), timelineHeight);
}

void CWideDataViewItemWidgetPrivate::clearPaintCaches()
{
    textCache.clear();
    crossCached = false;
    timelineCached = false;
    legend.clearFit();
}

// The chart on screen is the cache as it was last painted whole, and the
// newest bars over it: a merge that left cache and axis as they were changed
// only the newest bars, the legend's values and the value label.
bool CWideDataViewItemWidgetPrivate::overlayOnlyChanged()
{
    return newestBarsOnly(painted, *frame, q->graphArea().size());
}

QRegion CWideDataViewItemWidgetPrivate::newestBarsRegion()
{
    QRegion region = frame->newestBarsBand(q->graphArea());
    for (const QRect& r : legendChanges(*q))
        region += r;
    const PanelCrossLayout& c = crossLayout(q->crossArea());
    if (c.labels)
        region += c.valueBox;
    return region;
}

void CWideDataViewItemWidgetPrivate::followCross()
{
    if (!q->viewData)
        return;
    PanelFrameScope scope(*this, q->viewData.get());
    cross.follow(*q->viewData, *frame, q->graphArea());
}

void CWideDataViewItemWidgetPrivate::settle()
{
    if (q->viewData && q->viewData->settleCache()) {
        followCross();
        q->update();
    }
}

void CWideDataViewItemWidget::relayout()
{
    d->clearPaintCaches();
    if (selectorGroup) {
        // Narrower than title and selector: the choices shrink alike, never past the edge.
        const int preferred = type == PanelBullBear ? indexSelectorWidth : dayWidth;
        selectorGroup->setFixedWidth(qMax(0, qMin(preferred, width() - selectorMinX)));
        selectorGroup->move(qMax(width() - selectorGroup->width(), selectorMinX), (titleHeight - selectorGroup->height()) / 2);
    }
    if (viewData) {
        d->syncDevicePixelRatio();
        viewData->setGraphRect(QRect(0, 0, width(), graphArea().height()));
        d->followCross();
    }
    update();
}

void CWideDataViewItemWidget::resizeEvent(QResizeEvent* event)
{
    UF::CBaseWidget::resizeEvent(event);
    relayout();
}

bool CWideDataViewItemWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && d->showLegendToolTip(static_cast<QHelpEvent*>(event)))
        return true;
    const bool handled = UF::CBaseWidget::event(event);
    if (event->type() == QEvent::ScreenChangeInternal && viewData) {
        d->clearPaintCaches();
        d->syncDevicePixelRatio();
        update();
    }
    return handled;
}

QString CWideDataViewItemWidget::legendToolTip() const
{
    if (!viewData)
        return QString();
    // Every entry, also those the row had no room for.
    QStringList lines;
    PanelFrameScope scope(*d, viewData.get());
    for (const CChartFrame::LegendItem& item : d->frame->legendItems(CPanelCross::legendBar(*viewData)))
        lines << item.label + legendValueText(item.value);
    return lines.join(QLatin1Char('\n'));
}

bool CWideDataViewItemWidgetPrivate::showLegendToolTip(QHelpEvent* help)
{
    if (!q->legendRect().contains(help->pos()))
        return false;
    const QString text = q->legendToolTip();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, q, q->legendRect());
    return true;
}

void CWideDataViewItemWidgetPrivate::syncDevicePixelRatio()
{
    q->viewData->setDevicePixelRatio(q->devicePixelRatioF());
}

void CWideDataViewItemWidget::themeChanged()
{
    // The cache and the packed output colours hold the old theme's colours.
    d->clearTheme();
    d->clearPaintCaches();
    if (viewData) {
        viewData->recolourOutputs();
    }
    UF::CBaseWidget::themeChanged();
}

bool CWideDataViewItemWidget::hasData() const
{
    return viewData && viewData->maxBarCount() > 0;
}

} // namespace QV
