#pragma once
/// @file
/// The formula store. The built-in default knows no formulas.
#include "wdv_host_export.h"

#include "CFormulaDetail.h"

#include <QString>

#include <memory>

/// The formula store. The built-in default knows no formulas.
class WDV_HOST_EXPORT CFormulaOperateManager
{
public:
    virtual ~CFormulaOperateManager();

    /// Null when the formula is unknown.
    virtual std::shared_ptr<CFormulaDetail> getFormula(QString name);
    /// Makes the formula ready to run; true on success.
    virtual bool genLuaFormula(QString source, QString name);
};
