// SPDX-License-Identifier: MIT
#include "DemoScreenshot.h"

#include "DemoWait.h"

#include "SimHost.h"
#include "SimMarket.h"
#include "SimTradingClock.h"

#include "CWideDataView.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryFile>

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
    if (!targetUsable(m_options.screenshot, why)) {
        std::fprintf(stderr, "widedata-demo: --screenshot: cannot write %s (%s)\n", qPrintable(m_options.screenshot), qPrintable(why));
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

    // The clock ends at the time shown (main() set it so): wait the real time it takes to get there.
    const SimTradingClock& clock = m_host.clock();
    const QDateTime shown = clock.stopTime().isValid() ? clock.stopTime() : clock.now();
    const double speed = clock.speed();
    const qint64 runMs = speed > 0 ? qint64(std::ceil(double(clock.now().msecsTo(shown)) / speed)) : 0;
    DemoWait::until(runMs + clockSlackMs, [&] { return clock.now() >= shown; });
    // The histogram refreshes every 10 s of real time; shown again, it refreshes at once, once the
    // market has rolled over to the day shown.
    DemoWait::until(rolloverLimitMs, [&] { return m_host.market().day()->date() == clock.tradingDate(); });
    dashboard.hide();
    dashboard.show();
    if (!DemoWait::until(fillLimitMs, [&] { return panelsFilled(dashboard); }))
        std::fprintf(stderr, "widedata-demo: not every panel had data in time; writing the picture as it is\n");
    // Queued repaints and events settle before the picture is taken.
    DemoWait::until(300, [] { return false; });

    image.setDevicePixelRatio(m_options.dpr);
    image.fill(Qt::black);
    dashboard.render(&image);
    if (!writePng(image, m_options.screenshot, why)) {
        std::fprintf(stderr, "widedata-demo: --screenshot: cannot write %s (%s)\n", qPrintable(m_options.screenshot), qPrintable(why));
        return 2;
    }
    std::printf("wrote %s (%dx%d), exchange time %s, dashboard date %s\n", qPrintable(m_options.screenshot), image.width(),
                image.height(), qPrintable(clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                qPrintable(dashboard.riseDownFigures(false).date));
    return 0;
}

namespace {
bool folderTakesFiles(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.widedata-demo-XXXXXX"));
    return probe.open();
}
} // namespace

bool DemoScreenshot::targetUsable(const QString& path, QString& why)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        why = QStringLiteral("no such folder");
    else if (target.isDir())
        why = QStringLiteral("a folder");
    // The picture replaces a file by renaming over it, which a device or pipe must not suffer.
    else if (target.exists() && !target.isFile())
        why = QStringLiteral("not a regular file");
    // The picture is written beside the target first: the folder must take a new file.
    else if (!folderTakesFiles(target.absolutePath()))
        why = QStringLiteral("its folder cannot be written");
    else
        return true;
    return false;
}

bool DemoScreenshot::writePng(const QImage& image, const QString& path, QString& why)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        why = QStringLiteral("the PNG could not be encoded");
        return false;
    }
    // Written beside the target and renamed over it once whole: a full disk leaves no cut-off picture.
    QSaveFile file(path);
    // Unbuffered: a failed write is seen where it happens and named by the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = file.errorString();
        return false;
    }
    // A short write is retried, so that the one that fails says why.
    for (qint64 done = 0; done < png.size();) {
        const qint64 n = file.write(png.constData() + done, png.size() - done);
        if (n <= 0) {
            why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("nothing more could be written");
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    if (!file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}
