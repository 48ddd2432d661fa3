// SPDX-License-Identifier: MIT
#pragma once
// A formula service that records every call and lets the test deliver the
// callbacks it was given, on whatever thread the test calls from.
#include "CFormulaManager.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <mutex>
#include <vector>

class FakeFormulaManager : public CFormulaManager
{
public:
    struct Subscription
    {
        QVector<CFormulaParam> params;
        HistoryCallback history;
        InstantCallback instant;
    };

    void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant) override;
    void unrequestFormulas(QVector<QString> ids) override;
    void unrequestFormula(QString id) override;

    int requestCount() const;
    Subscription subscription(int i) const;
    QVector<CFormulaParam> allParams() const;
    QVector<QVector<QString>> unrequestBatches() const;
    QVector<QString> singleUnrequests() const;
    // "request:<first code>", "unrequests:<n>", "unrequest:<id>" in call order.
    QStringList callLog() const;
    void clear();

    // Calls the callbacks of the subscription that holds `id` (or the newest one).
    bool deliverHistory(const QString& id, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                        const std::shared_ptr<RPCFormulaResult>& result, bool flag = true, int dataType = 0);
    bool deliverInstant(const QString& id, int mode, const std::shared_ptr<RPCFormulaInstantResult>& bar);
    // Calls the newest subscription's callbacks with any id.
    void deliverHistoryRaw(const QString& id, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                           const std::shared_ptr<RPCFormulaResult>& result, bool flag = true);
    void deliverInstantRaw(const QString& id, int mode, const std::shared_ptr<RPCFormulaInstantResult>& bar);

    // Drops every callback held, as a service does after unrequesting.
    void releaseCallbacks();
    // Also drop the callbacks of ids passed to unrequestFormulas().
    void setReleaseOnUnrequest(bool release) { m_releaseOnUnrequest = release; }

    // Called inside unrequestFormula()/unrequestFormulas() with the ids, e.g. to probe locks.
    std::function<void(const QVector<QString>&)> onUnrequest;

private:
    bool findLocked(const QString& id, Subscription& out) const;

    mutable std::mutex m_mutex;
    std::vector<Subscription> m_subscriptions;
    QVector<QVector<QString>> m_unrequestBatches;
    QVector<QString> m_singleUnrequests;
    QStringList m_log;
    bool m_releaseOnUnrequest = false;
};
