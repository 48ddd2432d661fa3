// SPDX-License-Identifier: MIT
#include "FakeFormulaOperateManager.h"

// Serves formulas from a map by name and logs each look-up and each Lua generation, which stores
// its source and reports success without building anything. One mutex guards the map and both
// records.
std::shared_ptr<CFormulaDetail> FakeFormulaOperateManager::getFormula(QString name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.append(QStringLiteral("getFormula:") + name);
    // An unknown name gives a null pointer.
    return m_formulas.value(name);
}

bool FakeFormulaOperateManager::genLuaFormula(QString source, QString name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.append(QStringLiteral("genLuaFormula:") + name);
    m_genLuaSources.append(source);
    return true;
}

void FakeFormulaOperateManager::addFormula(const CFormulaDetail& detail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stores a copy. Adding the same name again replaces the entry, while pointers already handed
    // out keep the older detail.
    m_formulas.insert(detail.name, std::make_shared<CFormulaDetail>(detail));
}

void FakeFormulaOperateManager::addPlainFormula(const QString& name)
{
    CFormulaDetail d;
    d.name = name;
    d.source = QStringLiteral("src:") + name;
    d.kind = CFormulaDetail::KindScript;
    // addFormula() takes the lock itself, so it must not be held here.
    addFormula(d);
}

QStringList FakeFormulaOperateManager::genLuaSources() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_genLuaSources;
}

QStringList FakeFormulaOperateManager::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}
