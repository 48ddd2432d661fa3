// SPDX-License-Identifier: MIT
// The panel on a screen of device pixel ratio 2: the chart cache follows the
// ratio, so it stays sharp while every coordinate stays in logical pixels.
#include "PanelTestSupport.h"

#include <QApplication>
#include <QtTest>

using namespace PanelTest;
using QV::CWideDataViewItemWidget;

class tst_PanelHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void cacheFollowsTheRatio();
    void screenChangeRestoresTheRatio();
};

void tst_PanelHiDpi::cacheFollowsTheRatio()
{
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.devicePixelRatioF(), 2.0);
    const QImage cache = panel.data()->cacheSnapshot();
    QCOMPARE(cache.devicePixelRatio(), 2.0);
    QCOMPARE(cache.size(), QSize(900, 456));
    // Geometry stays logical.
    QCOMPARE(panel.data()->plotWidth, 400.0);
    QCOMPARE(panel.data()->xAtIndex(240), 448);

    // The chart fills the graph area of a full-resolution picture.
    const QImage shot = panel.grab().toImage();
    QCOMPARE(shot.size(), QSize(900, 600));
    const QColor bg = themeColor(QStringLiteral("ic_clr_realtime_graph_bg"));
    QCOMPARE(QColor(shot.pixel(2 * 200, 2 * 150)), bg);
    QCOMPARE(QColor(shot.pixel(2 * 200 + 1, 2 * 279 + 1)), bg);
}

void tst_PanelHiDpi::screenChangeRestoresTheRatio()
{
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.data()->setDevicePixelRatio(1.0);
    QCOMPARE(panel.data()->cacheSnapshot().devicePixelRatio(), 1.0);

    QEvent screenChange(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(&panel, &screenChange);
    QCOMPARE(panel.data()->cacheSnapshot().devicePixelRatio(), 2.0);
    QCOMPARE(panel.data()->cacheSnapshot().size(), QSize(900, 456));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_PanelHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panelhidpi.moc"
