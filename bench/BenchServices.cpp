// SPDX-License-Identifier: MIT
#include "BenchServices.h"

#include "CSingletonT.h"

namespace Bench {

// Connects the benchmark to code that looks up its formula managers through a singleton. A
// constructor installs its object there, so it has to run before a panel requests formulas. Each
// request then leaves its callbacks in a list guarded by a mutex, and the benchmark takes copies
// from that list to deliver data itself.
BenchFormulaService::BenchFormulaService()
{
    CSingletonT<CFormulaManager>::setInstance(this);
}

BenchFormulaService::~BenchFormulaService()
{
    // Clears the instance without checking which object holds it, so the lifetimes of two services
    // must not overlap.
    CSingletonT<CFormulaManager>::setInstance(nullptr);
}

void BenchFormulaService::requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history,
                                          const InstantCallback& instant)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const CFormulaParam& p : params)
        m_subscriptions.push_back(Subscription{QString::fromStdString(p.requestId), history, instant});
}

// The callbacks stay: the feed cases deliver to ids that are still
// registered, and a withdrawn id is simply ignored by the data object.
void BenchFormulaService::unrequestFormulas(QVector<QString>) {}
void BenchFormulaService::unrequestFormula(QString) {}

std::vector<BenchFormulaService::Subscription> BenchFormulaService::subscriptions() const
{
    // Callers get a copy and run the callbacks after the lock is released, so a callback that
    // requests formulas does not deadlock on m_mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subscriptions;
}

BenchFormulaService::Subscription BenchFormulaService::newest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With nothing requested yet, the entry has an empty id.
    return m_subscriptions.empty() ? Subscription() : m_subscriptions.back();
}

BenchFormulaStore::BenchFormulaStore()
{
    CSingletonT<CFormulaOperateManager>::setInstance(this);
}

BenchFormulaStore::~BenchFormulaStore()
{
    CSingletonT<CFormulaOperateManager>::setInstance(nullptr);
}

std::shared_ptr<CFormulaDetail> BenchFormulaStore::getFormula(QString name)
{
    auto detail = std::make_shared<CFormulaDetail>();
    detail->name = name;
    // Built from the name, so different names get different sources.
    detail->source = QStringLiteral("src:") + name;
    detail->kind = CFormulaDetail::KindScript;
    return detail;
}

bool BenchFormulaStore::genLuaFormula(QString, QString)
{
    return true;
}

} // namespace Bench
