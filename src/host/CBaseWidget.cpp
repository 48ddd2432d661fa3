// SPDX-License-Identifier: MIT
#include "CBaseWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

namespace UF {

// Gives framework widgets a shared base that passes unhandled events up the widget tree, tracks an
// active flag and keeps a content widget as large as itself. Resize and show both end in
// fitContent(), so a content widget set late is fitted at the next of them. The mouse, focus and
// move handlers only hand the event to QWidget.
CBaseWidget::CBaseWidget(QString name, bool, QWidget* parent)
    : CEventWidgetT<QWidget>(parent)
{
    setObjectName(name);
    // The cross lines follow the mouse without a pressed button.
    setMouseTracking(true);
}

CBaseWidget::~CBaseWidget() = default;

CEventDeliverer* CBaseWidget::parentFrameworkDeliverer() const
{
    return nearestFrameworkAncestor();
}

bool CBaseWidget::handleEvent(int event, int a, int b, QString text, void* data)
{
    // A CBaseWidget ancestor that does not override this passes the event on in turn, so it climbs
    // until one handles it or none is left.
    if (CEventDeliverer* up = parentFrameworkDeliverer())
        return up->handleEvent(event, a, b, text, data);
    return false;
}

void CBaseWidget::themeChanged()
{
    update();
}

bool CBaseWidget::setActive(bool isActive, bool notify)
{
    const bool changed = active != isActive;
    active = isActive;
    // The flag is already set when onActive() runs. Turning it off calls nothing, though the
    // change is still returned.
    if (changed && notify && isActive)
        onActive();
    return changed;
}

void CBaseWidget::onActive() {}

QRect CBaseWidget::getMaskRect()
{
    return rect();
}

void CBaseWidget::paintBackgroud(const QColor& color)
{
    QPainter painter(this);
    painter.fillRect(rect(), color);
}

void CBaseWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void CBaseWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void CBaseWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
}

void CBaseWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

void CBaseWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
}

void CBaseWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
}

void CBaseWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitContent();
}

void CBaseWidget::showEvent(QShowEvent* event)
{
    CEventWidgetT<QWidget>::showEvent(event);
    fitContent();
}

void CBaseWidget::fitContent()
{
    // A content widget moved to another parent is left alone, and one that already fits is not
    // resized again.
    if (contentWidget && contentWidget->parentWidget() == this && contentWidget->geometry() != rect())
        contentWidget->setGeometry(rect());
}

} // namespace UF
