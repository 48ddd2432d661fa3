// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CFormulaOperateManager: the formula store contract.
#include "wdv_host_export.h"

#include "CFormulaDetail.h"

#include <QString>

#include <memory>

/// The formula store: the formulas the panels ask for by name. Called on the GUI
/// thread under a data object's lock: answer from memory. The built-in default
/// knows no formulas.
///
/// @code
/// class MyStore : public CFormulaOperateManager
/// {
/// public:
///     std::shared_ptr<CFormulaDetail> getFormula(QString name) override
///     {
///         // The name as the text the formula service runs (CFormulaParam::formula).
///         return known.contains(name) ? std::make_shared<CFormulaDetail>(CFormulaDetail{name, name}) : nullptr;
///     }
///     bool genLuaFormula(QString, QString) override { return true; }
///     QStringList known;
/// };
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT CFormulaOperateManager
{
public:
    /// Ends the store.
    virtual ~CFormulaOperateManager();

    /// Looks a formula up.
    /// @param name the catalogue name of a panel's formula, such as "规模风向标"
    /// @return the formula, or null when it is unknown: that panel then stays empty
    virtual std::shared_ptr<CFormulaDetail> getFormula(QString name);
    /// Makes a formula ready to run, before its request is built.
    /// @param source the formula's source text
    /// @param name the formula's name
    /// @return true on success; the module does not read it
    virtual bool genLuaFormula(QString source, QString name);
};
