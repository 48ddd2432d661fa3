#include "DemoScreenshot.h"

#include "DemoWait.h"

#include "SimHost.h"
#include "SimTradingClock.h"

#include "dashboard/CWideDataView.h"
#include "indicator/CWideDataViewData.h"
#include "panel/CWideDataViewItemWidget.h"
#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/CRiseDownWidget.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

DemoScreenshot::DemoScreenshot(SimHost& host, const DemoOptions& options)
    : m_host(host)
    , m_options(options)
{
}

bool DemoScreenshot::panelsFilled(const QV::CWideDataView& dashboard)
{
    // The panel class has no meta-object of its own, so findChildren<> cannot tell it apart.
    QList<const QV::CWideDataViewItemWidget*> panels;
    for (const QWidget* child : dashboard.findChildren<QWidget*>()) {
        if (auto* panel = dynamic_cast<const QV::CWideDataViewItemWidget*>(child))
            panels.append(panel);
    }
    if (panels.isEmpty())
        return false;
    for (const QV::CWideDataViewItemWidget* panel : panels) {
        if (auto* riseDown = dynamic_cast<const QV::CRiseDownWidget*>(panel)) {
            if (!riseDown->histogram() || !riseDown->histogram()->hasFigures(false))
                return false;
        } else if (!panel->data() || panel->data()->maxBarCount() == 0) {
            return false;
        }
    }
    return true;
}

int DemoScreenshot::run()
{
    QV::CWideDataView dashboard;
    dashboard.resize(m_options.size);
    dashboard.show();
    dashboard.request();

    const QDateTime start = m_host.clock().now();
    const int activityMs = m_host.clock().speed() > 0 ? int(std::ceil(m_options.after * 1000 / m_host.clock().speed())) : 0;
    DemoWait::until(activityMs + 1000, [&] { return start.msecsTo(m_host.clock().now()) >= qint64(m_options.after * 1000); });
    if (!DemoWait::until(fillLimitMs, [&] { return panelsFilled(dashboard); }))
        std::fprintf(stderr, "widedata-demo: not every panel had data in time; writing the picture as it is\n");
    // Queued repaints and events settle before the picture is taken.
    DemoWait::until(300, [] { return false; });

    QImage image(m_options.size * m_options.dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_options.dpr);
    image.fill(Qt::black);
    dashboard.render(&image);
    if (!image.save(m_options.screenshot, "PNG")) {
        std::fprintf(stderr, "widedata-demo: cannot write %s\n", qPrintable(m_options.screenshot));
        return 2;
    }
    std::printf("wrote %s (%dx%d)\n", qPrintable(m_options.screenshot), image.width(), image.height());
    return 0;
}
