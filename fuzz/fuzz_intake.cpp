// Feeds formula results of arbitrary shape to a data object: histories whose
// series are shorter or longer than their bar times, live bars with missing
// entries, any mode and style, missing and non-finite values, null records.
// Then paints, reads the legend and maps coordinates. Nothing may read or
// write out of bounds or convert a non-finite double to int.
#include "CSingletonT.h"
#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"
#include "indicator/IndicatorCatalogue.h"
#include "indicator/CWideDataViewData.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int small(int limit) { return limit > 0 ? byte() % limit : 0; }
    double value()
    {
        switch (byte() % 8) {
        case 0: return std::numeric_limits<double>::max();
        case 1: return std::numeric_limits<double>::quiet_NaN();
        case 2: return std::numeric_limits<double>::infinity();
        case 3: return -std::numeric_limits<double>::infinity();
        case 4: return 0.0;
        default: return (int(byte()) - 128) * (1 + byte());
        }
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

const int styles[] = {0, 1, 2, 3, 4, 5, 10, 12, 13, 14, 15, 17, 18, 26, 27, 28, 31, 36, 37, 40, 41, 42, 50, -1};

std::shared_ptr<RPCFormulaResult> makeResult(Bytes& in, int outputs)
{
    auto r = std::make_shared<RPCFormulaResult>();
    const int bars = in.small(250);
    for (int b = 0; b < bars; ++b)
        r->times.append(1771900200000LL + b * 60000LL);
    for (int i = 0; i < outputs; ++i) {
        QVector<double> series;
        const int n = in.small(260);
        for (int b = 0; b < n; ++b)
            series.append(in.value());
        r->values.append(series);
        r->texts.append(QVector<QString>(in.small(bars + 2), QStringLiteral("t")));
        r->auxA.append(QVector<double>(in.small(bars + 2), in.value()));
        r->auxB.append(QVector<double>(in.small(bars + 2), in.value()));
        r->columnKinds.append(0);
        r->columnSeries.append(in.small(outputs + 2) - 1);
    }
    r->barFlags.fill(1, in.small(bars + 2));
    return r;
}

std::shared_ptr<RPCFormulaMetaResult> makeMeta(Bytes& in, int outputs)
{
    auto m = std::make_shared<RPCFormulaMetaResult>();
    for (int i = 0; i < outputs; ++i) {
        RPCFormulaOutput o;
        o.name = QStringLiteral("out %1:").arg(i);
        o.style = styles[in.small(int(sizeof styles / sizeof *styles))];
        if (in.byte() % 4)
            o.columns.append(in.small(outputs + 2) - 1);
        m->outputs.append(o);
    }
    return m;
}

std::shared_ptr<RPCFormulaInstantResult> makeBar(Bytes& in, int outputs)
{
    auto bar = std::make_shared<RPCFormulaInstantResult>();
    bar->time = 1771900200000LL + in.small(250) * 60000LL;
    for (int i = 0, n = in.small(outputs + 2); i < n; ++i)
        bar->values.append(in.value());
    for (int i = 0, n = in.small(outputs + 2); i < n; ++i)
        bar->texts.append(QStringLiteral("x"));
    for (int i = 0, n = in.small(outputs + 2); i < n; ++i)
        bar->auxA.append(in.value());
    return bar;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_intake";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static FakeFormulaManager formulas;
    static FakeFormulaOperateManager store;
    static bool installed = [] {
        for (int t = 0; t < QV::PanelTypeCount; ++t)
            store.addPlainFormula(QV::panelFormulaName(t));
        CSingletonT<CFormulaManager>::setInstance(&formulas);
        CSingletonT<CFormulaOperateManager>::setInstance(&store);
        return true;
    }();
    (void)installed;

    Bytes in(data, size);
    const int type = in.small(QV::PanelTypeCount);
    boost::shared_ptr<QV::CWideDataViewData> view(new QV::CWideDataViewData(type, nullptr));
    view->setGraphRect(QRect(0, 0, 20 + in.small(400), in.small(300)));
    formulas.clear();
    view->request();
    const QString id = formulas.requestCount() && !formulas.subscription(0).params.isEmpty()
                           ? QString::fromStdString(formulas.subscription(0).params.first().requestId)
                           : QString();

    const int outputs = in.small(6);
    if (in.byte() % 8)
        view->onHistoryCallback(makeMeta(in, outputs), makeResult(in, outputs), id, 0, QString(), in.byte() & 1);
    else
        view->onHistoryCallback(nullptr, nullptr, id, 0, QString(), true);
    while (!in.empty()) {
        const int mode = in.small(4);
        view->onInstantCallback(mode, id, in.byte() % 8 ? makeBar(in, outputs) : nullptr);
        view->crossIndex = in.small(260) - 1;
        if (in.byte() % 3 == 0)
            view->toggleOutputHidden(QStringLiteral("out %1:").arg(in.small(outputs + 1)));
    }

    QImage target(440, 320, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    const QRect area(0, 52, 440, 228);
    view->drawGraph(&painter, area);
    painter.end();
    view->legendEntries();
    for (int i = -1; i < 250; i += 7) {
        view->yAtIndex(i, area);
        view->xAtIndex(i);
        view->timeAtIndex(i);
    }
    for (int y = -10; y < 340; y += 17)
        view->valueAtY(y, QRect(0, 52, 440, in.small(3)));
    view->unRequest();
    formulas.clear();
    return 0;
}
