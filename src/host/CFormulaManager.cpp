// SPDX-License-Identifier: MIT
#include "CFormulaManager.h"

// A formula service that does nothing: requests are ignored, so neither callback is invoked or
// kept.
CFormulaManager::~CFormulaManager() = default;

void CFormulaManager::requestFormulas(QVector<CFormulaParam>&, const HistoryCallback&, const InstantCallback&) {}

void CFormulaManager::unrequestFormulas(QVector<QString>) {}

void CFormulaManager::unrequestFormula(QString) {}
