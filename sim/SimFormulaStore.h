// SPDX-License-Identifier: MIT
#pragma once
// The formula store of the simulated host: the eight dashboard formulas.
#include "CFormulaOperateManager.h"

class SimFormulaStore : public CFormulaOperateManager
{
public:
    std::shared_ptr<CFormulaDetail> getFormula(QString name) override;
    bool genLuaFormula(QString source, QString name) override;
};
