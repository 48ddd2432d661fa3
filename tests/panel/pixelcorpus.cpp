// SPDX-License-Identifier: MIT
// Pixel corpus of the indicator panel: four panel types at four sizes through
// a fixed series of data steps, each captured on screen, by grab() and by
// render(). Dumped before a change of the painting code and compared after
// it, so that a rework shows every pixel it changed.
//
//   wdv_pixelcorpus --out DIR [--ratio 2] [--compare BASELINE_DIR]
//
// The ratio needs a process of its own (QT_SCALE_FACTOR is read at start-up).
// With --compare the exit status is 1 when any image differs or is missing,
// and each difference is listed with its number of changed pixels.
#include "PanelTestSupport.h"

#include "RPCFormulaInstantResult.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace PanelTest;
using QV::CWideDataViewItemWidget;

namespace {

constexpr int idleMs = 300; // longer than the panel's quiet time before it repaints its own cache

// Each value depends on the bar's number k and the scale, not on how many bars are asked for. A
// day of 120 bars and one of 241 therefore agree in their first 120, and a live bar continues a
// delivered history without a break.
QVector<Output> dayOutputs(int type, int bars, double scale)
{
    QVector<double> a(bars), b(bars), c(bars), d(bars);
    for (int k = 0; k < bars; ++k) {
        const double t = k / 240.0;
        a[k] = scale * (0.6 * std::sin(t * 6.3) + 0.25 * std::sin(t * 23.0) + 0.1);
        b[k] = scale * (0.4 * std::cos(t * 4.1) - 0.15 * std::sin(t * 17.0));
        c[k] = scale * (0.55 * std::sin(t * 9.7 + 1.0) * (0.4 + t));
        d[k] = scale * (0.3 * std::sin(t * 2.2 + 0.5) + 0.05 * std::cos(t * 40.0));
    }
    const bool sticks = type != QV::PanelScaleVane;
    return {Output{QStringLiteral("大盘"), 0, a}, Output{QStringLiteral("中盘"), 0, b},
            Output{QStringLiteral("小盘"), sticks ? 2 : 0, c}, Output{QStringLiteral("微盘"), sticks ? 2 : 0, d}};
}

double scaleOf(int type)
{
    // The sums in dayOutputs stay below 1 in size, so this also bounds the unscaled day. The
    // factor 4.0 of the outside step takes bar 130 of the second series to about -1.1 times the
    // scale, farther from zero than the bars before it.
    return type == QV::PanelScaleVane ? 2.0 : 2.4e9;
}

QVector<double> barValues(int type, int k, double factor)
{
    QVector<double> v;
    // Builds the whole day up to bar k and keeps the last value of each output, which is slower
    // than computing one bar but leaves the formulas in a single place.
    const QVector<Output> day = dayOutputs(type, k + 1, scaleOf(type));
    for (const Output& o : day)
        v.append(o.values.at(k) * factor);
    return v;
}

void settle()
{
    // Posted updates are handled first, then the wait outlasts the idle repaint, so a capture
    // shows the final picture of a step. With 13 steps for each of 16 panels the waits alone add
    // up to about 62 seconds.
    QCoreApplication::processEvents();
    QTest::qWait(idleMs);
    QCoreApplication::processEvents();
}

struct Step
{
    const char* name;
    std::function<void(Services&, CWideDataViewItemWidget&)> run;
};

// The steps run in this order on one panel, each starting from the state the last one left: bar
// 120 follows the 120 bars of the history, and the keys come after the pointer step. A step moved
// or added can change the pictures of those after it.
QVector<Step> steps(int type)
{
    // Copied into the steps that use it, since they run after this function has returned. Mode 1
    // goes with a new bar, mode 2 with bar 120 sent again; the request id is looked up anew for
    // each delivery.
    auto deliver = [type](Services& s, CWideDataViewItemWidget&, int mode, int k, double factor) {
        s.formulas.deliverInstant(s.newestRequestId(), mode, liveBar(k, barValues(type, k, factor)));
    };
    return {
        {"00-empty", [](Services&, CWideDataViewItemWidget&) {}},
        {"01-history120", [type](Services& s, CWideDataViewItemWidget& p) { feed(s, p, dayOutputs(type, 120, scaleOf(type))); }},
        {"02-append-inside", [deliver](Services& s, CWideDataViewItemWidget& p) { deliver(s, p, 1, 120, 1.0); }},
        {"03-renew-inside", [deliver](Services& s, CWideDataViewItemWidget& p) { deliver(s, p, 2, 120, 0.5); }},
        {"04-appends", [deliver](Services& s, CWideDataViewItemWidget& p) {
             // Bar 120 is 11:30 and bar 121 is 13:01, so these appends start right after the
             // midday break.
             for (int k = 121; k < 130; ++k)
                 deliver(s, p, 1, k, 1.0);
         }},
        {"05-append-outside", [deliver](Services& s, CWideDataViewItemWidget& p) { deliver(s, p, 1, 130, 4.0); }},
        {"06-cross", [](Services&, CWideDataViewItemWidget& p) {
             const QPoint at(p.width() / 2, p.graphArea().center().y());
             QTest::mouseMove(&p, at);
             QTest::mouseDClick(&p, Qt::LeftButton, {}, at);
             QTest::mouseMove(&p, at + QPoint(13, 7));
         }},
        {"07-keys", [](Services&, CWideDataViewItemWidget& p) {
             QTest::keyClick(&p, Qt::Key_Left);
             QTest::keyClick(&p, Qt::Key_End);
         }},
        {"08-leave", [](Services&, CWideDataViewItemWidget& p) {
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(&p, &leave);
         }},
        {"09-history241", [type](Services& s, CWideDataViewItemWidget&) {
             s.formulas.deliverHistory(s.newestRequestId(), makeMeta(dayOutputs(type, 241, scaleOf(type))),
                                       makeResult(dayOutputs(type, 241, scaleOf(type))), false);
         }},
        {"10-legend-click", [](Services&, CWideDataViewItemWidget& p) {
             // The positions come from the last paint, which settle() has let finish; a panel that
             // painted no legend entry gets no click.
             const QVector<CWideDataViewItemWidget::LegendPaint> shown = p.paintedLegendEntries();
             if (!shown.isEmpty())
                 QTest::mouseClick(&p, Qt::LeftButton, {}, shown.first().bounds.center());
         }},
        {"11-resize", [](Services&, CWideDataViewItemWidget& p) { p.resize(p.width() - 37, p.height() + 11); }},
        {"12-unrequest", [](Services&, CWideDataViewItemWidget& p) { p.unRequest(); }},
    };
}

QImage onScreen(CWideDataViewItemWidget& panel)
{
    QScreen* screen = panel.windowHandle()->screen();
    return screen->grabWindow(panel.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage grabbed(CWideDataViewItemWidget& panel)
{
    return panel.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

int differingPixels(const QImage& a, const QImage& b)
{
    // A negative result tells a size mismatch from a pixel count. Both images must have 32 bits
    // per pixel, as their rows are read as QRgb.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += ra[x] != rb[x] ? 1 : 0;
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QString out;
    QString compare;
    QString ratio = QStringLiteral("1");
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == QLatin1String("--out"))
            out = value;
        else if (option == QLatin1String("--compare"))
            compare = value;
        else if (option == QLatin1String("--ratio"))
            ratio = value;
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: wdv_pixelcorpus --out DIR [--ratio 2] [--compare BASELINE_DIR]\n");
        return 2;
    }
    // Both must be set before QApplication is built, which reads them as it starts; the offscreen
    // platform needs no display.
    qputenv("QT_SCALE_FACTOR", ratio.toLatin1());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
        return 2;
    }

    const QVector<int> types{QV::PanelScaleVane, QV::PanelRiseFallCount, QV::PanelFundFlow, QV::PanelNorthbound};
    const QVector<QSize> sizes{QSize(533, 300), QSize(450, 300), QSize(178, 102), QSize(900, 420)};
    int written = 0;
    int differing = 0;
    for (int type : types) {
        for (const QSize& size : sizes) {
            // New for every type and size, so no panel state carries over. The panel is declared
            // after the services and so is destroyed before them.
            Services services;
            CWideDataViewItemWidget panel(type, nullptr);
            panel.resize(size);
            panel.show();
            if (!QTest::qWaitForWindowExposed(&panel)) {
                std::fprintf(stderr, "panel %d at %dx%d not exposed\n", type, size.width(), size.height());
                return 2;
            }
            for (const Step& step : steps(type)) {
                step.run(services, panel);
                settle();
                // The braces evaluate from left to right, so the screen is captured before grab()
                // and render() make the panel paint again.
                const QVector<QPair<const char*, QImage>> shots{
                    {"screen", onScreen(panel)}, {"grab", grabbed(panel)}, {"render", renderAtRatio(panel)}};
                for (const auto& shot : shots) {
                    // Finds the baseline image of the same name. The ratio is part of it, so runs
                    // at two ratios can share a directory; a renumbered type or a renamed step no
                    // longer finds its baseline.
                    const QString name = QStringLiteral("r%1-t%2-%3x%4-%5-%6.png")
                                             .arg(ratio)
                                             .arg(type)
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(QLatin1String(step.name))
                                             .arg(QLatin1String(shot.first));
                    const QString path = QDir(out).filePath(name);
                    if (!shot.second.save(path)) {
                        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                        return 2;
                    }
                    ++written;
                    if (compare.isEmpty())
                        continue;
                    const QImage before(QDir(compare).filePath(name));
                    // -2 stands for no readable baseline image, -1 for another size, and a number
                    // above 0 for the changed pixels; whichever it is, the shot counts as one
                    // differing image.
                    const int n = before.isNull() ? -2 : differingPixels(before.convertToFormat(QImage::Format_ARGB32), shot.second);
                    if (n != 0) {
                        ++differing;
                        std::printf("%s: %s\n", qPrintable(name),
                                    n == -2 ? "missing in the baseline" : n == -1 ? "size differs" : qPrintable(QString::number(n) + " pixels differ"));
                    }
                }
            }
        }
    }
    std::printf("%d images written to %s", written, qPrintable(out));
    if (!compare.isEmpty())
        std::printf(", %d differ from %s", differing, qPrintable(compare));
    std::printf("\n");
    // Without --compare nothing is counted as differing, so the status is 0; 2 is kept for runs
    // that could not finish.
    return differing == 0 ? 0 : 1;
}
