// SPDX-License-Identifier: MIT
#pragma once
// A formula store with the formulas a test adds; records its calls.
#include "CFormulaOperateManager.h"

#include <QMap>
#include <QStringList>

#include <mutex>

class FakeFormulaOperateManager : public CFormulaOperateManager
{
public:
    std::shared_ptr<CFormulaDetail> getFormula(QString name) override;
    bool genLuaFormula(QString source, QString name) override;

    void addFormula(const CFormulaDetail& detail);
    // A plain (non-Python) formula of that name with source "src:<name>".
    void addPlainFormula(const QString& name);
    QStringList calls() const; // "getFormula:<name>", "genLuaFormula:<name>"
    QStringList genLuaSources() const; // the source text of each genLuaFormula() call

private:
    mutable std::mutex m_mutex;
    QMap<QString, std::shared_ptr<CFormulaDetail>> m_formulas;
    QStringList m_calls;
    QStringList m_genLuaSources;
};
