#include "DemoWindow.h"

#include "dashboard/CWideDataView.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QStatusBar>

DemoWindow::DemoWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_dashboard(new QV::CWideDataView(this))
{
    setWindowTitle(QStringLiteral("WideDataView - 市场宽度看板 (模拟行情)"));
    setCentralWidget(m_dashboard);
    // A host would open the stock's chart; the demo reports the choice.
    connect(m_dashboard, &QV::CWideDataView::stockActivated, this, [this](const QString& market, const QString& code) {
        qInfo("stockActivated %s.%s", qPrintable(code), qPrintable(market));
        statusBar()->showMessage(QStringLiteral("个股: %1.%2").arg(code, market));
    });

    QMenu* menu = menuBar()->addMenu(QStringLiteral("主题(&T)"));
    auto* group = new QActionGroup(this);
    QAction* dark = menu->addAction(QStringLiteral("深色"));
    QAction* light = menu->addAction(QStringLiteral("浅色"));
    for (QAction* a : {dark, light}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    const bool isLight = CSingletonT<CUiResource>::instance()->theme() == CUiResource::ThemeLight;
    (isLight ? light : dark)->setChecked(true);
    connect(dark, &QAction::triggered, this, [this] { setTheme(false); });
    connect(light, &QAction::triggered, this, [this] { setTheme(true); });

    menu->addSeparator();
    QAction* toggle = menu->addAction(QStringLiteral("切换主题"));
    toggle->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    connect(toggle, &QAction::triggered, this, [this, dark, light] {
        toggleTheme();
        const bool nowLight = CSingletonT<CUiResource>::instance()->theme() == CUiResource::ThemeLight;
        (nowLight ? light : dark)->setChecked(true);
    });
}

void DemoWindow::setTheme(bool light)
{
    CSingletonT<CUiResource>::instance()->setTheme(light ? CUiResource::ThemeLight : CUiResource::ThemeDark);
}

void DemoWindow::toggleTheme()
{
    setTheme(CSingletonT<CUiResource>::instance()->theme() != CUiResource::ThemeLight);
}
