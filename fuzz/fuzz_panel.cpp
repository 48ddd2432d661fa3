// SPDX-License-Identifier: MIT
// Drives one indicator panel with decoded operations: paints at any size and
// pixel ratio, keys, mouse moves and clicks (legend entries included), enter
// and leave, histories and live bars of any shape, re-requests, selector
// choices and theme switches, in any order. Nothing may read or write out of
// bounds, convert a non-finite double to int or reach a released object.
#include "FuzzFormula.h"
#include "FuzzServices.h"

#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"

#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"

#include "CSingletonT.h"
#include "CUiResource.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

namespace {

using namespace FuzzFormula;

const int panelTypes[] = {0, 2, 3, 4, 5, 6, 7};
const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Space};
constexpr int minSide = 1;
constexpr int maxWidth = 900;
constexpr int maxHeight = 600;
// For a panel 100 wide, point() draws small(160) - 30, so x runs from -30 to 129.
constexpr int outside = 30; // mouse positions reach this far beyond the panel

// step() takes one byte modulo OperationCount as the operation, so 18 % 12 = 6 is History.
// OperationCount has to stay last, and inserting or reordering entries changes what saved inputs
// decode to.
enum Operation { Paint, Key, MouseMove, MouseClick, LegendClick, EnterLeave, History, LiveBar, Resize, Rerequest, Choose, Theme, OperationCount };

// Owns the panel but only borrows the input and the formula services, so both must outlive it.
// m_id and m_outputs carry state between operations: deliveries go to the id of the latest
// request, and live bars are shaped by the latest history.
class PanelDriver
{
public:
    PanelDriver(FuzzInput& in, FakeFormulaManager& formulas) : m_in(in), m_formulas(formulas)
    {
        const int type = panelTypes[in.small(int(sizeof panelTypes / sizeof *panelTypes))];
        m_panel = std::make_unique<QV::CWideDataViewItemWidget>(type, nullptr);
        resize();
        request();
    }

    // Takes at least one byte while any are left, which is what ends the caller's loop.
    void step()
    {
        switch (m_in.small(OperationCount)) {
        case Paint: paint(); break;
        case Key: key(); break;
        case MouseMove: mouse(QEvent::MouseMove, Qt::NoButton, point()); break;
        case MouseClick: click(point()); break;
        case LegendClick: legendClick(); break;
        case EnterLeave: enterLeave(); break;
        case History: history(); break;
        case LiveBar: liveBar(); break;
        case Resize: resize(); break;
        case Rerequest:
            // request() also renews m_id, so later deliveries address the new subscription rather
            // than the dropped one.
            m_panel->unRequest();
            request();
            break;
        // Choices run from -1 to 4.
        case Choose: m_panel->handleEvent(QV::CWideDataViewItemWidget::EVT_RADIO_CHOSEN, m_in.small(6) - 1, 0, QString(), nullptr); break;
        case Theme:
            CSingletonT<CUiResource>::instance()->setTheme(m_in.byte() & 1 ? CUiResource::ThemeLight : CUiResource::ThemeDark);
            break;
        }
    }

    void paint()
    {
        const qreal ratio = 1 + m_in.small(3) * 0.5;
        // The image is sized in device pixels, while the ratio set on it keeps painting in logical
        // ones: 101 x 50 at 1.5 gives 152 x 75.
        QImage image((QSizeF(m_panel->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        m_panel->render(&image);
    }

private:
    void request()
    {
        m_panel->request();
        // Reads the last recorded subscription; without one, or without params, the id is empty
        // and deliveries still go out under it.
        const int n = m_formulas.requestCount();
        m_id = n && !m_formulas.subscription(n - 1).params.isEmpty()
                   ? QString::fromStdString(m_formulas.subscription(n - 1).params.first().requestId)
                   : QString();
    }

    QPoint point()
    {
        return QPoint(m_in.small(m_panel->width() + 2 * outside) - outside, m_in.small(m_panel->height() + 2 * outside) - outside);
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, const QPoint& at)
    {
        // A move reports no held button, while a press or double click lists its own button as
        // held.
        QMouseEvent event(type, at, m_panel->mapToGlobal(at), button, type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_panel.get(), &event);
    }

    void click(const QPoint& at)
    {
        const Qt::MouseButton button = m_in.byte() & 1 ? Qt::LeftButton : Qt::RightButton;
        mouse(m_in.byte() & 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, button, at);
    }

    void legendClick()
    {
        const QList<QRect> rects = m_panel->legendHitRects().values();
        // The rectangles are asked for anew at each click. With none, small(0) would still return
        // 0 and index an empty list.
        if (!rects.isEmpty())
            click(rects[m_in.small(rects.size())].center());
    }

    void key()
    {
        QKeyEvent event(QEvent::KeyPress, keys[m_in.small(int(sizeof keys / sizeof *keys))], Qt::NoModifier);
        QCoreApplication::sendEvent(m_panel.get(), &event);
    }

    void enterLeave()
    {
        QEvent event(m_in.byte() & 1 ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(m_panel.get(), &event);
    }

    void history()
    {
        // Kept for liveBar(), whose lists hold 0 to m_outputs + 1 entries, so a bar can fall short
        // of the history's outputs or exceed them by one.
        m_outputs = m_in.small(6);
        // A byte divisible by 8, or an exhausted input, delivers null records instead.
        if (m_in.small(8))
            m_formulas.deliverHistory(m_id, makeMeta(m_in, m_outputs), makeResult(m_in, m_outputs), m_in.byte() & 1);
        else
            m_formulas.deliverHistory(m_id, nullptr, nullptr);
    }

    void liveBar()
    {
        const int mode = m_in.small(4);
        m_formulas.deliverInstant(m_id, mode, m_in.small(8) ? makeBar(m_in, m_outputs) : nullptr);
    }

    void resize()
    {
        m_panel->resize(minSide + m_in.small(maxWidth), minSide + m_in.small(maxHeight));
        // Delivers events already posted to the panel now, so the next operation meets them
        // handled.
        QCoreApplication::sendPostedEvents(m_panel.get());
    }

    FuzzInput& m_in;
    FakeFormulaManager& m_formulas;
    std::unique_ptr<QV::CWideDataViewItemWidget> m_panel;
    QString m_id;
    int m_outputs = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzServices::ensureApplication<QApplication>("fuzz_panel");
    FakeFormulaManager& formulas = FuzzServices::formulas();

    FuzzInput in(data, size);
    {
        // The inner scope destroys the panel before the services are cleared and the event loop
        // runs.
        PanelDriver driver(in, formulas);
        while (!in.empty())
            driver.step();
        // Shows the state the last operation left; the input is used up by now, so the ratio is 1.
        driver.paint();
    }
    formulas.clear();
    // Runs what is still queued once the panel is gone, so a late call into it surfaces with this
    // input and not the next.
    QCoreApplication::processEvents();
    return 0;
}
