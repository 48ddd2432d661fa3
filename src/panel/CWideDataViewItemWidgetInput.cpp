// SPDX-License-Identifier: MIT
// Keys and mouse of the indicator panel: the cross line and legend clicks.
#include "panel/CWideDataViewItemWidget.h"
#include "panel/CWideDataViewItemWidget_p.h"

#include "indicator/CWideDataViewData.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace QV {

namespace {
// Old and new vertical lines or labels this close are repainted as one band:
// fewer, larger copies of the chart cost less than many thin ones.
constexpr int lineBridge = 16;
// Old and new horizontal lines are wide: joined only where they touch.
constexpr int rowBridge = 1;

enum class Along { X, Y };

// The old and new rectangle of one kind, as one where they lie within
// `bridge` pixels of each other along `along`.
void addPair(QVarLengthArray<QRect, 16>& rects, const QRect& before, const QRect& after, Along along, int bridge)
{
    const int gap = along == Along::X ? qMax(before.left(), after.left()) - qMin(before.right(), after.right())
                                      : qMax(before.top(), after.top()) - qMin(before.bottom(), after.bottom());
    if (!before.isEmpty() && !after.isEmpty() && gap <= bridge) {
        rects.append(before | after);
        return;
    }
    if (!before.isEmpty())
        rects.append(before);
    if (!after.isEmpty() && after != before)
        rects.append(after);
}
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
    const PanelCrossRects before = d->crossCover();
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
    d->updateCross(before);
}

void CWideDataViewItemWidget::moveCrossToLast()
{
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const PanelCrossRects before = d->crossCover();
    d->cross.placeAtBar(*viewData, *d->frame, d->frame->state.bars - 1, graphArea(), true);
    d->updateCross(before);
}

void CWideDataViewItemWidget::hideCross()
{
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const PanelCrossRects before = d->crossCover();
    d->cross.hide(*viewData);
    d->updateCross(before);
}

// The horizontal line stays where it was.
void CWideDataViewItemWidget::moveCrossToFirst()
{
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const PanelCrossRects before = d->crossCover();
    d->cross.placeAtBar(*viewData, *d->frame, 0, graphArea(), false);
    d->updateCross(before);
}

void CWideDataViewItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseMoveEvent(event);
    if (!viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const PanelCrossRects before = d->crossCover();
    d->cross.placeAtPointer(*viewData, *d->frame, event->pos(), false);
    d->updateCross(before);
}

void CWideDataViewItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !viewData)
        return;
    PanelFrameScope scope(*d, viewData.get(), true);
    const PanelCrossRects before = d->crossCover();
    d->cross.placeAtPointer(*viewData, *d->frame, event->pos(), true);
    d->updateCross(before);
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
    const PanelCrossRects before = d->crossCover();
    d->cross.leave(*viewData);
    // What speeds up the cross moves is kept for the pointer's return.
    d->updateCross(before);
}

// Only the old and new cross, and the legend when the index it shows has
// changed: the rest of the panel is unchanged by a cross move.
void CWideDataViewItemWidgetPrivate::updateCross(const PanelCrossRects& before)
{
    const PanelCrossRects after = crossCover();
    QVarLengthArray<QRect, 16> rects;
    addPair(rects, before.vertical, after.vertical, Along::X, lineBridge);
    addPair(rects, before.horizontal, after.horizontal, Along::Y, rowBridge);
    addPair(rects, before.valueBox, after.valueBox, Along::Y, lineBridge);
    addPair(rects, before.timeBox, after.timeBox, Along::X, lineBridge);
    for (const QRect& r : before.underTag)
        rects.append(r);
    for (const QRect& r : after.underTag) {
        if (!before.underTag.contains(r))
            rects.append(r);
    }
    if (CPanelCross::legendBar(*q->viewData) != legendPaintedBar) {
        for (const QRect& r : legendChanges(*q))
            rects.append(r);
    }
    for (const QRect& r : rects)
        q->update(r);
}

} // namespace QV
