// SPDX-License-Identifier: MIT
// The demo's window tells a live simulated market from a frozen one: its
// status bar shows the exchange time, the session and the speed, and the
// stock a trader picks; window, menus, status bar and tooltips follow the theme.
#include "DemoWindow.h"

#include "SimHost.h"
#include "SimTradingClock.h"

#include "CWideDataView.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "ExchangeTime.h"

#include <QtTest>

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolTip>

#include <algorithm>

namespace {
const QDate tuesday(2026, 12, 22);
}

// The test functions share no members: each one that needs a window builds its own SimHost and
// DemoWindow. The theme in CUiResource is the exception, since it is reached through a singleton
// and outlives the test that changes it.
class TestDemoWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with statusText() by name and runs that function once for each row added
    // here.
    void statusText_data();
    void statusText();
    void statusBarFollowsTheClock();
    void activatedStockShowsCodeAndName();
    void windowFollowsTheTheme();
    void statusBarNamesTheSnapshotFile();
};

void TestDemoWindow::statusText_data()
{
    // Column names and types must match the QFETCH lines in statusText(); a mismatch fails when
    // the test runs, not when it compiles.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("before the open") << UF::ExchangeTime::at(tuesday, QTime(8, 0)) << 1.0
                                     << QStringLiteral("模拟时间 2026-12-22 08:00:00 北京时间 · 开盘前 · 速度 ×1");
    QTest::newRow("opening call") << UF::ExchangeTime::at(tuesday, QTime(9, 27)) << 1.0
                                  << QStringLiteral("模拟时间 2026-12-22 09:27:00 北京时间 · 集合竞价 · 速度 ×1");
    QTest::newRow("morning, fast") << UF::ExchangeTime::at(tuesday, QTime(10, 15, 30)) << 60.0
                                   << QStringLiteral("模拟时间 2026-12-22 10:15:30 北京时间 · 交易中 · 速度 ×60");
    // At speed 0 the last part of the text changes from a factor to 时间静止, so no "×0" is ever
    // expected.
    QTest::newRow("midday break, frozen") << UF::ExchangeTime::at(tuesday, QTime(12, 0)) << 0.0
                                          << QStringLiteral("模拟时间 2026-12-22 12:00:00 北京时间 · 午间休市 · 时间静止");
    // One second before the 15:00 row, this still counts as trading. It also pins the number
    // format: 2.5 keeps its fraction, while 60.0 above prints as 60.
    QTest::newRow("afternoon") << UF::ExchangeTime::at(tuesday, QTime(14, 59, 59)) << 2.5
                               << QStringLiteral("模拟时间 2026-12-22 14:59:59 北京时间 · 交易中 · 速度 ×2.5");
    QTest::newRow("closed") << UF::ExchangeTime::at(tuesday, QTime(15, 0)) << 1.0
                            << QStringLiteral("模拟时间 2026-12-22 15:00:00 北京时间 · 已收盘 · 速度 ×1");
    // A Saturday. 10:00 would be trading time on a weekday, so the date has to be weighed before
    // the time of day.
    QTest::newRow("weekend") << UF::ExchangeTime::at(QDate(2026, 12, 26), QTime(10, 0)) << 1.0
                             << QStringLiteral("模拟时间 2026-12-26 10:00:00 北京时间 · 周末休市 · 速度 ×1");
    // An instant given in another zone reads in exchange time.
    QTest::newRow("given in UTC") << QDateTime(tuesday, QTime(2, 0), Qt::UTC) << 1.0
                                  << QStringLiteral("模拟时间 2026-12-22 10:00:00 北京时间 · 交易中 · 速度 ×1");
}

void TestDemoWindow::statusText()
{
    QFETCH(QDateTime, now);
    QFETCH(double, speed);
    QFETCH(QString, expected);
    // Called on the class, without a window or a running clock, so the text depends on the two
    // arguments alone.
    QCOMPARE(DemoWindow::statusText(now, speed), expected);
}

void TestDemoWindow::statusBarFollowsTheClock()
{
    SimHost::Options options;
    options.start = UF::ExchangeTime::at(tuesday, QTime(14, 30));
    // With the market frozen, the window's text can be compared exactly with the text for the
    // start instant.
    options.speed = 0;
    SimHost host(options);
    // The window is given the host's clock, so the host is declared first and destroyed last.
    DemoWindow window(host.clock());
    window.resize(1024, 600);
    window.show();
    QCOMPARE(window.clockText(), DemoWindow::statusText(options.start, 0));
    QVERIFY(window.statusBar()->isVisible());
    // Jumps 65 seconds ahead, from 14:30:00 to 14:31:05. The check that follows keeps the event
    // loop running until the text catches up or the wait runs out.
    host.clock().set(UF::ExchangeTime::at(tuesday, QTime(14, 31, 5)));
    QTRY_VERIFY2(window.clockText().contains(QStringLiteral("14:31:05")), qPrintable(window.clockText()));
}

void TestDemoWindow::activatedStockShowsCodeAndName()
{
    QCOMPARE(DemoWindow::activationText(QStringLiteral("SZ"), QStringLiteral("300697"), QStringLiteral("电工合金")),
             QStringLiteral("个股: 300697.SZ 电工合金"));
    // Without a name the text ends at the market, with no trailing space.
    QCOMPARE(DemoWindow::activationText(QStringLiteral("SH"), QStringLiteral("600000"), QString()),
             QStringLiteral("个股: 600000.SH"));

    SimHost::Options options;
    options.start = UF::ExchangeTime::at(tuesday, QTime(14, 30));
    options.speed = 0;
    SimHost host(options);
    DemoWindow window(host.clock());
    // Emitting the dashboard's own signal stands in for a trader's pick. The message is read
    // straight afterwards, so the window has to handle the signal during the emit.
    Q_EMIT window.dashboard()->stockActivated(QStringLiteral("SZ"), QStringLiteral("300697"), QStringLiteral("电工合金"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("个股: 300697.SZ 电工合金"));
}

// Menu bar, status bar and tooltips take the theme's ground; Ctrl+T switches
// them with the dashboard, also from another window of the demo.
void TestDemoWindow::windowFollowsTheTheme()
{
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    // Sets a known start, because Ctrl+T below is expected to lead from dark to light.
    resources->setTheme(CUiResource::ThemeDark);
    SimHost::Options options;
    options.start = UF::ExchangeTime::at(tuesday, QTime(14, 30));
    options.speed = 0;
    SimHost host(options);
    DemoWindow window(host.clock());
    window.resize(1024, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Looks the colour up on each call, so the same lambda gives the new ground after the theme
    // switch.
    auto ground = [resources] { return *resources->getColor(QStringLiteral("clr_order_operation_background")); };
    // The empty end of the menu bar and the middle of the status bar, as painted.
    auto painted = [&window] {
        // Samples single pixels of the rendered bars. For a bar 1024 pixels wide, the menu bar is
        // read at x = 1020 and the status bar at x = 341, both at half height.
        const QImage menu = window.menuBar()->grab().toImage();
        const QImage status = window.statusBar()->grab().toImage();
        return qMakePair(menu.pixelColor(menu.width() - 4, menu.height() / 2).rgb(),
                         status.pixelColor(status.width() / 3, status.height() / 2).rgb());
    };
    QCOMPARE(painted(), qMakePair(ground().rgb(), ground().rgb()));
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase),
             *resources->getColor(QStringLiteral("ic_clr_wide_data_item_widet_title_graph_bg")));
    // Kept as a value, so the switch cannot change it.
    const QRgb dark = ground().rgb();

    // Has no parent and no tie to the demo window, so the shortcut must work beyond the window
    // that owns the menu bar.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    // Shortcuts are matched against the active window, so the key waits for the activation to take
    // effect.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(resources->theme(), CUiResource::ThemeLight);
    // Both themes must differ here, or the pixel check below would pass without any repaint.
    QVERIFY(ground().rgb() != dark);
    // Qt 6 hands an application palette to the widgets through the event loop.
    QTRY_COMPARE(painted(), qMakePair(ground().rgb(), ground().rgb()));
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText),
             *resources->getColor(QStringLiteral("ic_clr_wide_data_item_widet_title_text")));
    // Puts the shared theme back for whatever runs next.
    resources->setTheme(CUiResource::ThemeDark);
}

void TestDemoWindow::statusBarNamesTheSnapshotFile()
{
    SimHost::Options options;
    options.start = UF::ExchangeTime::at(tuesday, QTime(14, 30));
    options.speed = 0;
    SimHost host(options);
    DemoWindow window(host.clock());
    QCOMPARE(window.snapshotText(), QString());
    // Only the file name of the path is shown, with the date in ISO form.
    window.showSnapshotFile(QStringLiteral("/some/folder/a-share-day-spot.csv"), QDate(2026, 2, 24));
    window.show();
    QCOMPARE(window.snapshotText(), QStringLiteral("涨跌分布: 行情文件 a-share-day-spot.csv (2026-02-24) · 其他面板: 模拟行情"));
    // A chosen stock's message does not hide it.
    window.statusBar()->showMessage(QStringLiteral("个股: 600519.SH"));
    // The label is searched for by its text. It must be visible while the message is up, because a
    // status bar hides its ordinary widgets during a temporary message but keeps permanent ones.
    const QList<QLabel*> labels = window.statusBar()->findChildren<QLabel*>();
    const auto shown = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text().contains(QStringLiteral("行情文件")); });
    QVERIFY(shown != labels.end() && (*shown)->isVisible());
    // A second call replaces the first file's text, and a null date is spelled out in words.
    window.showSnapshotFile(QStringLiteral("day.csv"), QDate());
    QVERIFY2(window.snapshotText().contains(QStringLiteral("日期未给出")), qPrintable(window.snapshotText()));
}

QTEST_MAIN(TestDemoWindow)
#include "tst_demowindow.moc"
