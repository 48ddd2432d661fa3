#include "DemoScreenshot.h"

#include "DemoWait.h"

#include "SimHost.h"
#include "SimTradingClock.h"

#include "CWideDataView.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

DemoScreenshot::DemoScreenshot(SimHost& host, const DemoOptions& options)
    : m_host(host)
    , m_options(options)
{
}

bool DemoScreenshot::panelsFilled(const QV::CWideDataView& dashboard)
{
    return dashboard.hasData();
}

QSize DemoScreenshot::devicePixels(const QSize& size, double dpr, QString& why)
{
    const double w = std::round(size.width() * dpr), h = std::round(size.height() * dpr);
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > maxDeviceSide || h > maxDeviceSide
        || w * h * bytesPerPixel >= double(maxImageBytes)) {
        why = QStringLiteral("a picture of %1x%2 at device pixel ratio %3 would be %4x%5 pixels; "
                             "each side can be at most %6 (choose a smaller --size or --dpr)")
                  .arg(size.width()).arg(size.height()).arg(dpr).arg(w).arg(h).arg(maxDeviceSide);
        return QSize();
    }
    return QSize(int(w), int(h));
}

int DemoScreenshot::run()
{
    QString why;
    const QSize pixels = devicePixels(m_options.size, m_options.dpr, why);
    if (pixels.isEmpty()) {
        std::fprintf(stderr, "widedata-demo: --screenshot: %s\n", qPrintable(why));
        return 2;
    }
    // Found out now rather than after the market has run.
    const QFileInfo target(m_options.screenshot);
    if (!target.absoluteDir().exists() || target.isDir()) {
        std::fprintf(stderr, "widedata-demo: --screenshot: cannot write %s (no such folder, or a folder itself)\n",
                     qPrintable(m_options.screenshot));
        return 2;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "widedata-demo: --screenshot: no memory for a picture of %dx%d pixels\n", pixels.width(), pixels.height());
        return 2;
    }

    QV::CWideDataView dashboard;
    dashboard.resize(m_options.size);
    dashboard.show();
    dashboard.request();

    const QDateTime start = m_host.clock().now();
    // A slow clock stretches the wait; keep it an int of milliseconds.
    const double speed = m_host.clock().speed();
    const double activity = speed > 0 ? std::ceil(m_options.after * 1000 / speed) : 0;
    const int activityMs = int(std::min(activity, double(maxActivityMs)));
    DemoWait::until(activityMs + 1000, [&] { return start.msecsTo(m_host.clock().now()) >= qint64(m_options.after * 1000); });
    if (!DemoWait::until(fillLimitMs, [&] { return panelsFilled(dashboard); }))
        std::fprintf(stderr, "widedata-demo: not every panel had data in time; writing the picture as it is\n");
    // Queued repaints and events settle before the picture is taken.
    DemoWait::until(300, [] { return false; });

    image.setDevicePixelRatio(m_options.dpr);
    image.fill(Qt::black);
    dashboard.render(&image);
    if (!image.save(m_options.screenshot, "PNG")) {
        std::fprintf(stderr, "widedata-demo: --screenshot: cannot write %s\n", qPrintable(m_options.screenshot));
        return 2;
    }
    std::printf("wrote %s (%dx%d)\n", qPrintable(m_options.screenshot), image.width(), image.height());
    return 0;
}
