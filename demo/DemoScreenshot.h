// SPDX-License-Identifier: MIT
#pragma once
// --screenshot: shows the requested dashboard offscreen, lets the simulated
// market run to --after simulated seconds and stop there (until every panel has data),
// renders it at --size and --dpr and writes the PNG.
#include "DemoOptions.h"

#include <QSize>
#include <QString>

class QImage;
class SimHost;

namespace QV {
class CWideDataView;
}

class DemoScreenshot
{
public:
    // Real time allowed beyond --after for the panels to fill.
    static constexpr int fillLimitMs = 20000;
    // Real time allowed beyond the clock's own run to --after (the clock is read between events).
    static constexpr int clockSlackMs = 1000;
    // Real time allowed for the market to roll over to the day shown (built on the GUI thread).
    static constexpr int rolloverLimitMs = 5000;
    // Beyond these the painting engine fails (a side of 2^15 or more, an image of 2 GiB or more).
    static constexpr int maxDeviceSide = 16384;
    static constexpr qint64 maxImageBytes = qint64(2) * 1024 * 1024 * 1024;
    static constexpr int bytesPerPixel = 4;

    // The picture's device pixels for `size` at `dpr`; empty with `why` set when they are too many.
    static QSize devicePixels(const QSize& size, double dpr, QString& why);

    DemoScreenshot(SimHost& host, const DemoOptions& options);
    int run();

    // True when every formula panel holds bars and the histogram today's figures.
    static bool panelsFilled(const QV::CWideDataView& dashboard);
    // Whether a picture can go to `path`: its folder exists and it is no folder, device or pipe.
    static bool targetUsable(const QString& path, QString& why);
    // Writes `image` as a PNG to `path` whole or not at all; false with `why` on any failed write.
    static bool writePng(const QImage& image, const QString& path, QString& why);

private:
    SimHost& m_host;
    const DemoOptions& m_options;
};
