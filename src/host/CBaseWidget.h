// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// UF::CBaseWidget: the base of every framework and module widget.
#include "wdv_host_export.h"

#include "CEventWidgetT.h"
#include "CUiResourceChangeHandler.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

namespace UF {

/// Base of every framework and module widget, QV::CWideDataView among them.
///
/// The content widget, when set, is kept covering the whole widget (at every
/// resize and show, so it may be set before or after the first resize). Mouse
/// tracking is on, so move events arrive without a pressed button. Events a
/// widget does not handle go up to the nearest framework ancestor; the result
/// of that ancestor's handleEvent() is returned, false at the top.
/// Derived handlers call the base handler first.
///
/// @since 0.3
class WDV_HOST_EXPORT CBaseWidget : public CEventWidgetT<QWidget>, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    /// A framework widget.
    /// @param name the widget's object name
    /// @param unused not read
    /// @param parent the parent widget
    CBaseWidget(QString name, bool unused, QWidget* parent);
    /// Ends the widget.
    ~CBaseWidget() override;

    /// Passes the event up to the nearest framework ancestor.
    /// @param event the event code
    /// @param a the first number
    /// @param b the second number
    /// @param text the text
    /// @param data a pointer, owned by the sender
    /// @return the ancestor's result; false without one
    bool handleEvent(int event, int a, int b, QString text, void* data) override;
    /// Repaints the widget with the new theme.
    void themeChanged() override;

    /// Sets the active flag; calls onActive() when it turns on and @p notify is set.
    /// @param active the new flag
    /// @param notify whether to call onActive()
    /// @return whether the flag changed
    virtual bool setActive(bool active, bool notify);
    /// Called when the widget becomes active; does nothing by default.
    virtual void onActive();
    /// The rectangle a mask would cover.
    /// @return the whole widget by default
    virtual QRect getMaskRect();
    /// Fills the widget (from a paint event).
    /// @param color the fill colour
    virtual void paintBackgroud(const QColor& color);

protected:
    /// Base bookkeeping; derived handlers call it first.
    /// @param event the mouse event
    void mousePressEvent(QMouseEvent* event) override;
    /// Base bookkeeping; derived handlers call it first.
    /// @param event the mouse event
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Base bookkeeping; derived handlers call it first.
    /// @param event the mouse event
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    /// Base bookkeeping; derived handlers call it first.
    /// @param event the mouse event
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Base bookkeeping.
    /// @param event the focus event
    void focusOutEvent(QFocusEvent* event) override;
    /// Base bookkeeping.
    /// @param event the move event
    void moveEvent(QMoveEvent* event) override;
    /// Keeps the content widget covering the widget; derived handlers call it first.
    /// @param event the resize event
    void resizeEvent(QResizeEvent* event) override;
    /// Sets the shown flag and keeps the content widget covering the widget.
    /// @param event the show event
    void showEvent(QShowEvent* event) override;

    /// The nearest ancestor that is a framework deliverer.
    /// @return that ancestor, or null
    CEventDeliverer* parentFrameworkDeliverer() const;
    /// Sets the content widget's geometry to the whole widget.
    void fitContent();

    QWidget* contentWidget = nullptr;  ///< kept covering the whole widget
    /// Kept for the framework; not read.
    QWidget* contentAux1 = nullptr;
    /// Kept for the framework; not read.
    QWidget* contentAux2 = nullptr;
    /// Kept for the framework; not read.
    bool contentFlag = false;
    /// The active flag of setActive().
    bool active = false;
};

} // namespace UF
