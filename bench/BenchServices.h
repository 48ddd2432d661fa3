// SPDX-License-Identifier: MIT
#pragma once
// A formula service and store for the benchmarks: every formula is known,
// and the service keeps the callbacks of each subscription so that the
// benchmark can deliver histories and live bars itself, from any thread, as
// fast as it likes. Installed for the life of the object.
#include "CFormulaManager.h"
#include "CFormulaOperateManager.h"

#include <QString>
#include <QVector>

#include <mutex>
#include <vector>

namespace Bench {

class BenchFormulaService : public CFormulaManager
{
public:
    struct Subscription
    {
        QString requestId;
        HistoryCallback history;
        InstantCallback instant;
    };

    BenchFormulaService();
    ~BenchFormulaService() override;

    void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant) override;
    void unrequestFormulas(QVector<QString> ids) override;
    void unrequestFormula(QString id) override;

    // One entry per request id, in request order.
    std::vector<Subscription> subscriptions() const;
    Subscription newest() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Subscription> m_subscriptions;
};

class BenchFormulaStore : public CFormulaOperateManager
{
public:
    BenchFormulaStore();
    ~BenchFormulaStore() override;

    std::shared_ptr<CFormulaDetail> getFormula(QString name) override;
    bool genLuaFormula(QString source, QString name) override;
};

} // namespace Bench
