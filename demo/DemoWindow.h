// SPDX-License-Identifier: MIT
#pragma once
// The demo's window: the dashboard as central widget, a theme menu and
// Ctrl+T to switch between the dark and the light theme live, and a status
// bar with the simulated exchange time and speed, so that a live market can
// be told from a frozen one. The window, its menus, status bar and the
// tooltips take the theme's colours and follow each switch.
#include "CUiResourceChangeHandler.h"

#include <QMainWindow>

class QDate;
class QLabel;
class QTimer;
class SimTradingClock;

namespace QV {
class CWideDataView;
}

class DemoWindow : public QMainWindow, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    static constexpr int clockRefreshMs = 250;

    explicit DemoWindow(const SimTradingClock& clock, QWidget* parent = nullptr);

    QV::CWideDataView* dashboard() const { return m_dashboard; }
    QString clockText() const;
    // Names the real snapshot the rise/fall panel shows, and its date (invalid: none given).
    void showSnapshotFile(const QString& path, const QDate& date);
    QString snapshotText() const;

    // "模拟时间 yyyy-MM-dd HH:mm:ss 北京时间 · 交易中 · 速度 ×N" for `now` at `speed`.
    static QString statusText(const QDateTime& now, double speed);
    // "个股: 300697.SZ 名称": the stock chosen in a list.
    static QString activationText(const QString& market, const QString& code, const QString& name);

    // The application's palette (window, menus, status bar, tooltips) of the current theme.
    static QPalette themePalette();

protected:
    void themeChanged() override;

private:
    void setTheme(bool light);
    void toggleTheme();
    void showClock();
    void applyTheme();

    const SimTradingClock& m_clock;
    QV::CWideDataView* m_dashboard = nullptr;
    QLabel* m_clockLabel = nullptr;
    QLabel* m_snapshotLabel = nullptr;
    QTimer* m_clockTimer = nullptr;
};
