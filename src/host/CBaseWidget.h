#pragma once
/// @file
/// Base of every framework and module widget.
///
/// The content widget, when set, is kept covering the whole widget (at every
/// resize and show, so it may be set before or after the first resize). Mouse
/// tracking is on, so move events arrive without a pressed button. Events a
/// widget does not handle go up to the nearest framework ancestor; the result
/// of that ancestor's handleEvent() is returned, false at the top.
/// Derived handlers call the base handler first.
#include "wdv_host_export.h"

#include "CEventWidgetT.h"
#include "CUiResourceChangeHandler.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

namespace UF {

/// Base of every framework and module widget.
class WDV_HOST_EXPORT CBaseWidget : public CEventWidgetT<QWidget>, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    /// A framework widget named @p name, as a child of @p parent. The bool is not read.
    CBaseWidget(QString name, bool, QWidget* parent);
    /// Ends the widget.
    ~CBaseWidget() override;

    bool handleEvent(int event, int a, int b, QString text, void* data) override;
    void themeChanged() override;

    /// Sets the active flag; calls onActive() when it turns on and @p notify is set.
    /// Returns whether the flag changed.
    virtual bool setActive(bool active, bool notify);
    /// Called when the widget becomes active; does nothing by default.
    virtual void onActive();
    /// The rectangle a mask would cover: the whole widget by default.
    virtual QRect getMaskRect();
    /// Fills the widget with @p color (from a paint event).
    virtual void paintBackgroud(const QColor& color);

protected:
    /// Base bookkeeping; derived handlers call it first.
    void mousePressEvent(QMouseEvent* event) override;
    /// Base bookkeeping; derived handlers call it first.
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Base bookkeeping; derived handlers call it first.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    /// Base bookkeeping; derived handlers call it first.
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Base bookkeeping.
    void focusOutEvent(QFocusEvent* event) override;
    /// Base bookkeeping.
    void moveEvent(QMoveEvent* event) override;
    /// Keeps the content widget covering the widget; derived handlers call it first.
    void resizeEvent(QResizeEvent* event) override;
    /// Sets the shown flag and keeps the content widget covering the widget.
    void showEvent(QShowEvent* event) override;

    /// The nearest ancestor that is a framework deliverer, or null.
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
