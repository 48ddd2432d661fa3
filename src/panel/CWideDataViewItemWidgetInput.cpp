// SPDX-License-Identifier: MIT
// Keys and mouse of the indicator panel: the cross line and legend clicks.
#include "panel/CWideDataViewItemWidget.h"
#include "panel/CWideDataViewItemWidget_p.h"

#include "indicator/CWideDataViewData.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace QV {

namespace {
constexpr int lineMargin = 1;   // a 1-pixel line and its neighbours
constexpr int labelMargin = 1;
// Old and new vertical lines this close are repainted as one band: fewer,
// larger copies of the chart cost less than many thin ones.
constexpr int lineBridge = 16;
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
    CWideDataViewData& v = *viewData;
    PanelFrameScope scope(*d, viewData.get(), true);
    const QRegion before = crossRegion();
    const int n = d->frame->state.bars;
    int index = v.crossIndex;
    if (!v.crossVisible)
        index = left ? n - 1 : 0;
    else if (left)
        index = qMax(index - 1, 0);
    else if (n > 0)
        index = qMin(index + 1, n - 1);
    else
        ++index;
    d->cross.placeAtBar(v, *d->frame, index, graphArea(), true);
    updateCross(before);
}

void CWideDataViewItemWidget::moveCrossToLast()
{
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const QRegion before = crossRegion();
    d->cross.placeAtBar(*viewData, *d->frame, d->frame->state.bars - 1, graphArea(), true);
    updateCross(before);
}

void CWideDataViewItemWidget::hideCross()
{
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const QRegion before = crossRegion();
    d->cross.hide(*viewData);
    updateCross(before);
}

// The horizontal line stays where it was.
void CWideDataViewItemWidget::moveCrossToFirst()
{
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const QRegion before = crossRegion();
    d->cross.placeAtBar(*viewData, *d->frame, 0, graphArea(), false);
    updateCross(before);
}

void CWideDataViewItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseMoveEvent(event);
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const QRegion before = crossRegion();
    d->cross.placeAtPointer(*viewData, *d->frame, event->pos(), false);
    updateCross(before);
}

void CWideDataViewItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const QRegion before = crossRegion();
    d->cross.placeAtPointer(*viewData, *d->frame, event->pos(), true);
    updateCross(before);
}

void CWideDataViewItemWidget::mousePressEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mousePressEvent(event);
    if (!viewData)
        return;
    // Only what the legend shows now takes a press.
    if (const CPanelLegend::Painted* entry = d->legend.entryAt(event->pos())) {
        // The data object repaints its cache for it.
        viewData->toggleOutputHidden(entry->key);
        update();
    }
}

QMap<QString, QRect> CWideDataViewItemWidget::legendHitRects() const
{
    QMap<QString, QRect> rects;
    if (!d->legend.takesPresses())
        return rects;
    for (const CPanelLegend::Painted& entry : d->legend.painted())
        rects.insert(entry.key, entry.bounds);
    return rects;
}

QVector<CWideDataViewItemWidget::LegendPaint> CWideDataViewItemWidget::paintedLegendEntries() const
{
    QVector<LegendPaint> entries;
    for (const CPanelLegend::Painted& entry : d->legend.painted())
        entries.append(LegendPaint{entry.key, entry.label, entry.bounds});
    return entries;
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
    // The index stays for the keys; the legend goes back to the newest bar.
    PanelFrameScope scope(*d, viewData.get(), true);
    const QRegion before = crossRegion();
    d->cross.leave(*viewData);
    // What speeds up the cross moves is kept for the pointer's return.
    updateCross(before);
}

QRegion CWideDataViewItemWidget::crossRegion() const
{
    QRegion region;
    if (!viewData)
        return region;
    PanelFrameScope scope(*d, viewData.get());
    const QRect area = crossArea();
    const PanelCrossLayout& c = crossLayout(area);
    if (d->crossRegionValid)
        return d->crossRegion;
    if (c.lines) {
        if (c.lineY >= 0)
            region += QRect(0, c.lineY - lineMargin, width(), 1 + 2 * lineMargin);
        region += QRect(viewData->crossX - lineMargin, c.top, 1 + 2 * lineMargin, area.height());
    }
    if (c.labels) {
        // Texts are clipped to their boxes.
        region += c.valueBox.adjusted(-labelMargin, -labelMargin, labelMargin, labelMargin);
        region += c.timeBox.adjusted(-labelMargin, -labelMargin, labelMargin, labelMargin);
    }
    d->crossRegion = region & area;
    // The labels under the tag lie in the time axis strip, which in a panel
    // shorter than its strips reaches above the cross area.
    if (c.labels)
        d->crossRegion += timelineLabelsUnderTag();
    d->crossRegionValid = true;
    d->crossRegionX = c.lines ? viewData->crossX : -1;
    return d->crossRegion;
}

// Only the old and new cross, and the legend when the index it shows has
// changed: the rest of the panel is unchanged by a cross move.
void CWideDataViewItemWidget::updateCross(const QRegion& before)
{
    const int oldX = d->crossRegionX;
    QRegion region = before | crossRegion();
    const int newX = d->crossRegionX;
    if (oldX >= 0 && newX >= 0 && qAbs(newX - oldX) <= lineBridge) {
        const QRect area = crossArea();
        const int left = qMin(oldX, newX) - lineMargin;
        region |= QRect(left, area.top(), qAbs(newX - oldX) + 1 + 2 * lineMargin, area.height()) & area;
    }
    if (CPanelCross::legendBar(*viewData) != d->legendPaintedBar)
        region |= legendRect();
    update(region);
}

} // namespace QV
