#pragma once
// Base of every framework and module widget.
//
// The content widget, when set, is kept covering the whole widget (at every
// resize and show, so it may be set before or after the first resize). Mouse
// tracking is on, so move events arrive without a pressed button. Events a
// widget does not handle go up to the nearest framework ancestor; the result
// of that ancestor's handleEvent() is returned, false at the top.
// Derived handlers call the base handler first.
#include "wdv_host_export.h"

#include "CEventWidgetT.h"
#include "CUiResourceChangeHandler.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

namespace UF {

class WDV_HOST_EXPORT CBaseWidget : public CEventWidgetT<QWidget>, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    CBaseWidget(QString name, bool, QWidget* parent);
    ~CBaseWidget() override;

    bool handleEvent(int event, int a, int b, QString text, void* data) override;
    void themeChanged() override;

    virtual bool setActive(bool active, bool notify);
    virtual void onActive();
    virtual QRect getMaskRect();
    virtual void paintBackgroud(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The nearest ancestor that is a framework deliverer, or null.
    CEventDeliverer* parentFrameworkDeliverer() const;
    void fitContent();

    QWidget* contentWidget = nullptr;  // kept covering the whole widget
    QWidget* contentAux1 = nullptr;
    QWidget* contentAux2 = nullptr;
    bool contentFlag = false;
    bool active = false;
};

} // namespace UF
