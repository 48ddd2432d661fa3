// SPDX-License-Identifier: MIT
#pragma once
// What every formula-driven fuzz target sets up once per process: an offscreen
// application and recording formula services answering every catalogue name.
#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"

#include "indicator/IndicatorCatalogue.h"

#include "CSingletonT.h"

#include <QByteArray>

namespace FuzzServices {

template <typename Application>
void ensureApplication(const char* programName)
{
    static int argc = 1;
    static QByteArray name(programName);
    static char* argv[] = {name.data(), nullptr};
    static Application* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new Application(argc, argv);
    }();
    (void)app;
}

// The services, installed at the first call and kept for the process.
inline FakeFormulaManager& formulas()
{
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
    return formulas;
}

} // namespace FuzzServices
