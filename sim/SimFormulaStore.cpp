// SPDX-License-Identifier: MIT
#include "SimFormulaStore.h"

#include "SimFormulaBook.h"

// Looks a formula up by name and returns a new detail object, or null for an unknown name;
// genLuaFormula() accepts just the sources the book already holds, ignoring the name.
std::shared_ptr<CFormulaDetail> SimFormulaStore::getFormula(QString name)
{
    const SimFormulaDefinition* formula = SimFormulaBook::byName(name);
    if (!formula)
        return nullptr;
    auto detail = std::make_shared<CFormulaDetail>();
    detail->name = formula->name;
    detail->source = formula->source;
    detail->kind = CFormulaDetail::KindScript;
    return detail;
}

bool SimFormulaStore::genLuaFormula(QString source, QString)
{
    return SimFormulaBook::bySource(source) != nullptr;
}
