// SPDX-License-Identifier: MIT
// The panel shows one frame at a time: a chart that a service thread swaps in
// while the panel paints never leaves the screen showing the old lines under
// a record of the new ones. After the quiet time the panel on screen equals a
// fresh panel given the same data.
#include "PanelTestSupport.h"

#include "panel/PanelTestHooks.h"

#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <thread>

using namespace PanelTest;
using QV::CWideDataViewItemWidget;

namespace {

constexpr int quietMs = 300; // past the panel's quiet time
constexpr int settleTimeoutMs = 3000;
constexpr int dayBars = 240; // room for one more bar
const QSize panelSize(533, 300);

QImage onScreen(QWidget& widget)
{
    return widget.windowHandle()->screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Two days with the same value range, so that the second needs no refit:
// only the lines move.
QVector<Output> rising()
{
    return {Output{QStringLiteral("a"), 0, ramp(dayBars, -50, 100)}, Output{QStringLiteral("b"), 0, ramp(dayBars, 20, 40)}};
}

QVector<Output> falling()
{
    return {Output{QStringLiteral("a"), 0, ramp(dayBars, 100, -50)}, Output{QStringLiteral("b"), 0, ramp(dayBars, 40, 20)}};
}

// A history delivered on a thread of its own, as a formula service does, and
// waited for: it merges, repaints the chart off the GUI thread and swaps it in.
void deliverFromServiceThread(Services& services, const QString& id, const QVector<Output>& outputs)
{
    std::thread service([&services, id, outputs] {
        services.formulas.deliverHistory(id, makeMeta(outputs), makeResult(outputs));
    });
    service.join();
}

struct HookReset
{
    ~HookReset() { QV::PanelTestHooks::afterChartPainted = nullptr; }
};

} // namespace

class tst_PanelFrame : public QObject
{
    Q_OBJECT

private slots:
    void newChartDuringPaintIsShown_data();
    void newChartDuringPaintIsShown();
};

void tst_PanelFrame::newChartDuringPaintIsShown_data()
{
    QTest::addColumn<bool>("duringWholePaint");
    QTest::addColumn<bool>("liveBarAfter");
    // The service thread swaps the chart in between the paint and what the
    // panel records of it.
    QTest::newRow("between a whole paint and its record") << true << false;
    QTest::newRow("between a whole paint and its record, a live bar after") << true << true;
    // The chart is swapped in, then a cross-sized paint runs before the
    // update event: it must not count as the new chart painted.
    QTest::newRow("before a partial paint") << false << false;
    QTest::newRow("before a partial paint, a live bar after") << false << true;
}

void tst_PanelFrame::newChartDuringPaintIsShown()
{
    QFETCH(bool, duringWholePaint);
    QFETCH(bool, liveBarAfter);
    HookReset reset;
    QVector<Output> last = falling();
    if (liveBarAfter) {
        last[0].values.append(10);
        last[1].values.append(30);
    }
    // Shown first, beside the other: a window shown later over it would repaint it.
    Services freshServices;
    CWideDataViewItemWidget fresh(QV::PanelFundFlow, nullptr);
    fresh.resize(panelSize);
    fresh.move(panelSize.width() + 10, 0);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QVERIFY(feed(freshServices, fresh, last));

    Services services;
    CWideDataViewItemWidget panel(QV::PanelFundFlow, nullptr);
    panel.resize(panelSize);
    panel.move(0, 0);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, rising()));
    const QString id = services.newestRequestId();
    QTest::qWait(quietMs);

    if (duringWholePaint) {
        bool delivered = false;
        QV::PanelTestHooks::afterChartPainted = [&](CWideDataViewItemWidget& painted) {
            if (&painted != &panel || delivered)
                return;
            delivered = true;
            deliverFromServiceThread(services, id, falling());
        };
        panel.repaint();
        QVERIFY(delivered);
        QV::PanelTestHooks::afterChartPainted = nullptr;
    } else {
        deliverFromServiceThread(services, id, falling());
        panel.repaint(QRect(panel.graphArea().center(), QSize(3, 3)));
    }
    if (liveBarAfter) {
        // Inside the range: it repaints the newest bars only.
        QVERIFY(services.formulas.deliverInstant(id, CFormulaManager::ModeAppend, liveBar(dayBars, {10, 30})));
    }

    QTest::qWait(quietMs);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(panel), onScreen(fresh), settleTimeoutMs);
    QCOMPARE(panel.grab().toImage(), fresh.grab().toImage());
}

QTEST_MAIN(tst_PanelFrame)
#include "tst_panelframe.moc"
