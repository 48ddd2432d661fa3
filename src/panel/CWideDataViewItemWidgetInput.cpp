// Keys and mouse of the indicator panel: the cross line and legend clicks.
#include "panel/CWideDataViewItemWidget.h"

#include "panel/CTextImageCache.h"

#include "indicator/CWideDataViewData.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace QV {

namespace {
constexpr int lineMargin = 1;   // a 1-pixel line and its neighbours
constexpr int labelMargin = 1;
} // namespace

void CWideDataViewItemWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveCross(true);
        break;
    case Qt::Key_Right:
        moveCross(false);
        break;
    case Qt::Key_Home:
        moveCrossToFirst();
        break;
    case Qt::Key_End:
        moveCrossToLast();
        break;
    case Qt::Key_Escape:
        // A hidden cross leaves Escape to the window (a list closes on it).
        if (viewData && viewData->crossVisible)
            hideCross();
        else
            QWidget::keyPressEvent(event);
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void CWideDataViewItemWidget::moveCross(bool left)
{
    if (!viewData)
        return;
    CWideDataViewData& d = *viewData;
    const QRegion before = crossRegion();
    const int n = d.maxBarCount();
    if (!d.crossVisible) {
        d.crossVisible = true;
        d.crossIndex = left ? n - 1 : 0;
    } else if (left) {
        d.crossIndex = qMax(d.crossIndex - 1, 0);
    } else if (n > 0) {
        d.crossIndex = qMin(d.crossIndex + 1, n - 1);
    } else {
        ++d.crossIndex;
    }
    d.crossX = d.xAtIndex(d.crossIndex);
    d.crossY = d.yAtIndex(d.crossIndex, graphArea());
    updateCross(before);
}

void CWideDataViewItemWidget::moveCrossToLast()
{
    if (!viewData)
        return;
    CWideDataViewData& d = *viewData;
    const QRegion before = crossRegion();
    d.crossVisible = true;
    d.crossIndex = d.maxBarCount() - 1;
    d.crossX = d.xAtIndex(d.crossIndex);
    d.crossY = d.yAtIndex(d.crossIndex, graphArea());
    updateCross(before);
}

void CWideDataViewItemWidget::hideCross()
{
    if (!viewData)
        return;
    const QRegion before = crossRegion();
    viewData->crossVisible = false;
    updateCross(before);
}

void CWideDataViewItemWidget::moveCrossToFirst()
{
    if (!viewData)
        return;
    CWideDataViewData& d = *viewData;
    const QRegion before = crossRegion();
    d.crossVisible = true;
    d.crossIndex = 0;
    d.crossX = d.xAtIndex(0);
    updateCross(before);
}

void CWideDataViewItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseMoveEvent(event);
    if (!viewData)
        return;
    CWideDataViewData& d = *viewData;
    const QRegion before = crossRegion();
    d.crossY = event->pos().y();
    d.crossIndex = d.indexAtX(event->pos().x());
    d.crossX = d.xAtIndex(d.crossIndex);
    updateCross(before);
}

void CWideDataViewItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !viewData)
        return;
    CWideDataViewData& d = *viewData;
    const QRegion before = crossRegion();
    d.crossVisible = !d.crossVisible;
    d.crossY = event->pos().y();
    d.crossIndex = d.indexAtX(event->pos().x());
    d.crossX = d.xAtIndex(d.crossIndex);
    updateCross(before);
}

void CWideDataViewItemWidget::mousePressEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mousePressEvent(event);
    if (!viewData)
        return;
    auto toggle = [this](const QString& key) {
        viewData->toggleOutputHidden(key);
        viewData->refreshCache();
        update();
    };
    // Two-line legends take no clicks.
    if (!legendRects.isEmpty()) {
        for (const LegendPaint& entry : qAsConst(paintedLegend)) {
            if (entry.bounds.contains(event->pos())) {
                toggle(entry.key);
                return;
            }
        }
    }
    for (auto it = legendRects.constBegin(); it != legendRects.constEnd(); ++it) {
        if (it.value().contains(event->pos())) {
            toggle(it.key());
            return;
        }
    }
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
void CWideDataViewItemWidget::enterEvent(QEnterEvent* event)
#else
void CWideDataViewItemWidget::enterEvent(QEvent* event)
#endif
{
    QWidget::enterEvent(event);
}

void CWideDataViewItemWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!viewData)
        return;
    // The index stays, so the legend keeps the values under the last position.
    const QRegion before = crossRegion();
    viewData->crossY = -1;
    viewData->crossX = -1;
    updateCross(before);
    // What sped up the cross moves over this panel is not needed until it comes back.
    viewData->dropFrame();
    textCache->dropTextImages();
}

QRegion CWideDataViewItemWidget::crossRegion() const
{
    QRegion region;
    if (!viewData)
        return region;
    const QRect area = crossArea();
    const CrossLayout& c = crossLayout(area);
    if (c.lines) {
        if (c.lineY >= 0)
            region += QRect(0, c.lineY - lineMargin, width(), 1 + 2 * lineMargin);
        region += QRect(viewData->crossX - lineMargin, c.top, 1 + 2 * lineMargin, area.height());
    }
    if (c.labels) {
        // Texts are clipped to their boxes.
        region += c.valueBox.adjusted(-labelMargin, -labelMargin, labelMargin, labelMargin);
        region += c.timeBox.adjusted(-labelMargin, -labelMargin, labelMargin, labelMargin);
        region += timelineLabelsUnderTag();
    }
    return region & area;
}

// Only the old and new cross, and the legend when the index it shows has
// changed: the rest of the panel is unchanged by a cross move.
void CWideDataViewItemWidget::updateCross(const QRegion& before)
{
    QRegion region = before | crossRegion();
    if (viewData->crossIndex != legendPaintedIndex)
        region |= legendRect();
    update(region);
}

} // namespace QV
