// SPDX-License-Identifier: MIT
#include "CFormulaOperateManager.h"

// An empty formula store: lookups yield null and genLuaFormula() reports failure, whatever the
// arguments.
CFormulaOperateManager::~CFormulaOperateManager() = default;

std::shared_ptr<CFormulaDetail> CFormulaOperateManager::getFormula(QString)
{
    return nullptr;
}

bool CFormulaOperateManager::genLuaFormula(QString, QString)
{
    return false;
}
