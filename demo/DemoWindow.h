#pragma once
// The demo's window: the dashboard as central widget, a theme menu and
// Ctrl+T to switch between the dark and the light theme live.
#include <QMainWindow>

namespace QV {
class CWideDataView;
}

class DemoWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DemoWindow(QWidget* parent = nullptr);

    QV::CWideDataView* dashboard() const { return m_dashboard; }

private:
    void setTheme(bool light);
    void toggleTheme();

    QV::CWideDataView* m_dashboard = nullptr;
};
