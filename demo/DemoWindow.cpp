// SPDX-License-Identifier: MIT
#include "DemoWindow.h"

#include "SimTradingClock.h"

#include "CWideDataView.h"

#include "CSingletonT.h"
#include "CTradingCalendar.h"
#include "CUiResource.h"
#include "ExchangeTime.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

namespace {
// Shows the dashboard in a main window with a theme menu and a status bar that tells the simulated
// time. A timer repeatedly turns the clock's time and speed into the label's text through
// showClock() and statusText(). Theme actions only change the theme held by the shared
// CUiResource; the application's palette is rebuilt from its colours by applyTheme(), which runs
// in the constructor and again from themeChanged(). The window keeps a reference to the clock,
// which must therefore outlive it.
constexpr int saturday = 6;
// Bevels and frames of the window's style, from its ground.
constexpr int bevelLighter = 115;
// Percentages for QColor: lighter(115) raises a brightness of 100 to 115, darker(140) lowers it to
// about 71. A pure black ground stays black either way.
constexpr int bevelDarker = 140;

// The result of getColor() is dereferenced at once, so the key has to name a colour the resource
// holds.
QColor themeColor(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}

// Works on the exchange's date and minute of the day, so 09:30 becomes 570 and seconds are
// ignored. The limits are tested in rising order, and each test relies on the earlier ones having
// failed.
QString sessionText(const QDateTime& now)
{
    const QDateTime at = UF::ExchangeTime::toExchange(now);
    // Qt counts Monday as 1 and Sunday as 7, so this covers both weekend days. It comes before the
    // calendar test so that a weekend is not reported as a holiday.
    if (at.date().dayOfWeek() >= saturday)
        return QStringLiteral("周末休市");
    if (!UF::CTradingCalendar::isTradingDay(at.date()))
        return QStringLiteral("节假日休市");
    const int minute = at.time().hour() * 60 + at.time().minute();
    if (minute < SimTradingClock::openingCallMinute)
        return QStringLiteral("开盘前");
    if (minute < SimTradingClock::morningFirstMinute)
        return QStringLiteral("集合竞价");
    // With n slots from minute f, the last slot is minute f + n - 1; at that minute the text
    // already says midday break.
    if (minute < SimTradingClock::morningFirstMinute + SimTradingClock::morningSlots - 1)
        return QStringLiteral("交易中");
    // Trading resumes one minute before the first afternoon slot.
    if (minute < SimTradingClock::afternoonFirstMinute - 1)
        return QStringLiteral("午间休市");
    if (minute < SimTradingClock::closeMinute)
        return QStringLiteral("交易中");
    return QStringLiteral("已收盘");
}
} // namespace

// A speed of 0 or less reads as time standing still; otherwise a speed of 2 shows as ×2.
QString DemoWindow::statusText(const QDateTime& now, double speed)
{
    const QString pace = speed > 0 ? QStringLiteral("速度 ×%1").arg(speed) : QStringLiteral("时间静止");
    return QStringLiteral("模拟时间 %1 北京时间 · %2 · %3")
        .arg(UF::ExchangeTime::toExchange(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), sessionText(now), pace);
}

DemoWindow::DemoWindow(const SimTradingClock& clock, QWidget* parent)
    : QMainWindow(parent)
    , m_clock(clock)
    , m_dashboard(new QV::CWideDataView(this))
    , m_clockLabel(new QLabel(this))
    , m_clockTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("WideDataView - 市场宽度看板 (模拟行情)"));
    setCentralWidget(m_dashboard);
    // A host would open the stock's chart; the demo reports the choice.
    connect(m_dashboard, &QV::CWideDataView::stockActivated, this,
            [this](const QString& market, const QString& code, const QString& name) {
                // The signal gives the market first, while the log line and the message put the
                // code first.
                qInfo("stockActivated %s.%s", qPrintable(code), qPrintable(market));
                statusBar()->showMessage(activationText(market, code, name));
            });

    QMenu* menu = menuBar()->addMenu(QStringLiteral("主题(&T)"));
    // An action group is exclusive by default, so checking one theme unchecks the other.
    auto* group = new QActionGroup(this);
    QAction* dark = menu->addAction(QStringLiteral("深色"));
    QAction* light = menu->addAction(QStringLiteral("浅色"));
    for (QAction* a : {dark, light}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // setChecked() does not emit triggered(), so marking the current theme here does not set it
    // again.
    const bool isLight = CSingletonT<CUiResource>::instance()->theme() == CUiResource::ThemeLight;
    (isLight ? light : dark)->setChecked(true);
    connect(dark, &QAction::triggered, this, [this] { setTheme(false); });
    connect(light, &QAction::triggered, this, [this] { setTheme(true); });

    menu->addSeparator();
    QAction* toggle = menu->addAction(QStringLiteral("切换主题"));
    toggle->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    // Also from the stock-list windows, which the theme switches as well.
    toggle->setShortcutContext(Qt::ApplicationShortcut);
    // The theme is read back after the switch, because this action is outside the group and the
    // check marks would not follow by themselves.
    connect(toggle, &QAction::triggered, this, [this, dark, light] {
        toggleTheme();
        const bool nowLight = CSingletonT<CUiResource>::instance()->theme() == CUiResource::ThemeLight;
        (nowLight ? light : dark)->setChecked(true);
    });

    applyTheme();
    statusBar()->addPermanentWidget(m_clockLabel);
    connect(m_clockTimer, &QTimer::timeout, this, &DemoWindow::showClock);
    m_clockTimer->start(clockRefreshMs);
    // Fills the label at once; the timer's first tick comes only after clockRefreshMs.
    showClock();
}

// May be called again with another file: the label is created on the first call and only gets new
// text afterwards.
void DemoWindow::showSnapshotFile(const QString& path, const QDate& date)
{
    if (!m_snapshotLabel) {
        m_snapshotLabel = new QLabel(this);
        // Before the clock, and kept beside it while a message shows.
        statusBar()->insertPermanentWidget(0, m_snapshotLabel);
    }
    const QString day = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("日期未给出, 按模拟交易日");
    // Both values are filled in by one arg() call, so a file name that contains "%2" is not taken
    // for a placeholder.
    m_snapshotLabel->setText(QStringLiteral("涨跌分布: 行情文件 %1 (%2) · 其他面板: 模拟行情").arg(QFileInfo(path).fileName(), day));
    m_snapshotLabel->setToolTip(QFileInfo(path).absoluteFilePath());
}

// Empty until showSnapshotFile() has been called.
QString DemoWindow::snapshotText() const
{
    return m_snapshotLabel ? m_snapshotLabel->text() : QString();
}

// Maps the theme's colours to the palette roles that standard widgets draw with, so menus, status
// bar and tooltips match the dashboard.
QPalette DemoWindow::themePalette()
{
    const QColor ground = themeColor("clr_order_operation_background");
    const QColor text = themeColor("ic_clr_wide_data_item_widet_title_text");
    const QColor disabled = themeColor("clr_push_button_text_disable");
    QPalette palette;
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, themeColor("ic_clr_wide_data_item_widet_graph_bg"));
    palette.setColor(QPalette::AlternateBase, themeColor("ic_clr_wide_data_item_widet_title_graph_bg"));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, themeColor("clr_push_button_normal"));
    palette.setColor(QPalette::ButtonText, themeColor("clr_push_button_text"));
    palette.setColor(QPalette::BrightText, themeColor("ic_clr_wide_data_item_widet_title_rise"));
    palette.setColor(QPalette::Highlight, themeColor("ic_clr_realtime_cross_line_bg"));
    palette.setColor(QPalette::HighlightedText, themeColor("ic_clr_realtime_cross_line_text"));
    palette.setColor(QPalette::ToolTipBase, themeColor("ic_clr_wide_data_item_widet_title_graph_bg"));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, ground.lighter(bevelLighter));
    palette.setColor(QPalette::Midlight, ground.lighter(bevelLighter));
    palette.setColor(QPalette::Mid, themeColor("ic_clr_realtime_axis_line_border"));
    palette.setColor(QPalette::Dark, ground.darker(bevelDarker));
    palette.setColor(QPalette::Shadow, ground.darker(bevelDarker));
    // Has to come after the calls above: setColor() without a group sets the role for all groups
    // and would overwrite these disabled colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

void DemoWindow::themeChanged()
{
    applyTheme();
}

void DemoWindow::applyTheme()
{
    const QPalette palette = themePalette();
    QApplication::setPalette(palette);
    // Tooltips keep a palette of their own, which needs setting separately.
    QToolTip::setPalette(palette);
}

// Code SH-style order is code before market: "600000" and "SH" give "600000.SH", followed by the
// name when there is one.
QString DemoWindow::activationText(const QString& market, const QString& code, const QString& name)
{
    const QString stock = QStringLiteral("%1.%2").arg(code, market);
    return name.isEmpty() ? QStringLiteral("个股: %1").arg(stock) : QStringLiteral("个股: %1 %2").arg(stock, name);
}

// The text as last shown, so it can lag behind the clock by up to one refresh.
QString DemoWindow::clockText() const
{
    return m_clockLabel->text();
}

void DemoWindow::showClock()
{
    m_clockLabel->setText(statusText(m_clock.now(), m_clock.speed()));
}

void DemoWindow::setTheme(bool light)
{
    CSingletonT<CUiResource>::instance()->setTheme(light ? CUiResource::ThemeLight : CUiResource::ThemeDark);
}

void DemoWindow::toggleTheme()
{
    // Any theme other than the light one switches to light, and light switches to dark.
    setTheme(CSingletonT<CUiResource>::instance()->theme() != CUiResource::ThemeLight);
}
