// SPDX-License-Identifier: MIT
// Feeds formula results of arbitrary shape to a data object: histories whose
// series are shorter or longer than their bar times, live bars with missing
// entries, any mode and style, missing and non-finite values, null records.
// Then paints, reads the legend and maps coordinates. Nothing may read or
// write out of bounds or convert a non-finite double to int.
#include "FuzzFormula.h"
#include "FuzzServices.h"

#include "CSingletonT.h"
#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"
#include "indicator/IndicatorCatalogue.h"
#include "indicator/CWideDataViewData.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <boost/shared_ptr.hpp>

using namespace FuzzFormula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzServices::ensureApplication<QGuiApplication>("fuzz_intake");
    FakeFormulaManager& formulas = FuzzServices::formulas();

    FuzzInput in(data, size);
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
