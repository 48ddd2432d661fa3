// SPDX-License-Identifier: MIT
#include "FakeFormulaManager.h"

// Keeps each request as a subscription holding its params and callbacks, and hands those callbacks
// their results only when a deliver method is called. A request must therefore come before any
// delivery that is to reach it. Calls, batches and the log sit behind one mutex. Callbacks and the
// onUnrequest hook run after that mutex is released, so they may call back into this object.
void FakeFormulaManager::requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_subscriptions.push_back(Subscription{params, history, instant});
    // Only the first param's code is logged, so a request with no params is logged as "request:".
    m_log.append(QStringLiteral("request:%1").arg(params.isEmpty() ? QString() : params.first().code));
}

void FakeFormulaManager::unrequestFormulas(QVector<QString> ids)
{
    // Released callbacks may end a data object, whose destructor calls back in:
    // they die after our lock is gone.
    std::vector<Subscription> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_unrequestBatches.append(ids);
        m_log.append(QStringLiteral("unrequests:%1").arg(ids.size()));
        if (m_releaseOnUnrequest) {
            // Matching entries stay in the list with empty callbacks, so requestCount() and the
            // indexes of subscription() do not shift.
            for (Subscription& s : m_subscriptions) {
                for (const CFormulaParam& p : s.params) {
                    // One matching id empties the whole subscription, even when its other params
                    // have different ids. The break keeps it from being collected twice.
                    if (ids.contains(QString::fromStdString(p.requestId))) {
                        Subscription d;
                        d.history.swap(s.history);
                        d.instant.swap(s.instant);
                        // The copy in `dropped` keeps shared captures alive, so the end of `d`
                        // under the lock is not their last release.
                        dropped.push_back(d);
                        break;
                    }
                }
            }
        }
    }
    if (onUnrequest)
        onUnrequest(ids);
}

// Records the id apart from the batches and leaves the callbacks in place, whatever
// setReleaseOnUnrequest() was given.
void FakeFormulaManager::unrequestFormula(QString id)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_singleUnrequests.append(id);
        m_log.append(QStringLiteral("unrequest:%1").arg(id));
    }
    // Runs outside the lock because std::mutex is not recursive: a hook that reads callLog() would
    // otherwise block on its own thread.
    if (onUnrequest)
        onUnrequest({id});
}

int FakeFormulaManager::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_subscriptions.size());
}

FakeFormulaManager::Subscription FakeFormulaManager::subscription(int i) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An index out of range gives a subscription with no params and empty callbacks.
    return i >= 0 && i < static_cast<int>(m_subscriptions.size()) ? m_subscriptions[i] : Subscription();
}

QVector<CFormulaParam> FakeFormulaManager::allParams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<CFormulaParam> out;
    // Flattens in request order: requests with 2 and 1 params give 3 entries.
    for (const Subscription& s : m_subscriptions)
        out += s.params;
    return out;
}

QVector<QVector<QString>> FakeFormulaManager::unrequestBatches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unrequestBatches;
}

QVector<QString> FakeFormulaManager::singleUnrequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_singleUnrequests;
}

QStringList FakeFormulaManager::callLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void FakeFormulaManager::clear()
{
    std::vector<Subscription> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_subscriptions);
        m_unrequestBatches.clear();
        m_singleUnrequests.clear();
        m_log.clear();
    }
    // Callbacks (and the objects they keep alive) end outside our lock.
}

// The caller must hold m_mutex. On a miss `out` is left untouched.
bool FakeFormulaManager::findLocked(const QString& id, Subscription& out) const
{
    // Searches from the newest back, so an id requested twice resolves to the later subscription.
    for (int i = static_cast<int>(m_subscriptions.size()) - 1; i >= 0; --i) {
        for (const CFormulaParam& p : m_subscriptions[i].params) {
            if (QString::fromStdString(p.requestId) == id) {
                out = m_subscriptions[i];
                return true;
            }
        }
    }
    return false;
}

bool FakeFormulaManager::deliverHistory(const QString& id, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                                        const std::shared_ptr<RPCFormulaResult>& result, bool flag, int dataType)
{
    // Works on a copy, so the callback stays alive during its call even if that call releases or
    // clears the subscriptions.
    Subscription s;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!findLocked(id, s))
            return false;
    }
    // Callbacks emptied by releaseCallbacks() or a releasing unrequest end here as false, the same
    // answer as an unknown id.
    if (!s.history)
        return false;
    s.history(meta, result, id, dataType, QString(), flag);
    return true;
}

bool FakeFormulaManager::deliverInstant(const QString& id, int mode, const std::shared_ptr<RPCFormulaInstantResult>& bar)
{
    Subscription s;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!findLocked(id, s))
            return false;
    }
    if (!s.instant)
        return false;
    s.instant(mode, id, bar);
    return true;
}

// The id is passed on without a look-up, so a test can send one that the newest subscription never
// asked for. With no subscription, nothing happens.
void FakeFormulaManager::deliverHistoryRaw(const QString& id, const std::shared_ptr<RPCFormulaMetaResult>& meta,
                                           const std::shared_ptr<RPCFormulaResult>& result, bool flag)
{
    Subscription s;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_subscriptions.empty())
            return;
        s = m_subscriptions.back();
    }
    if (s.history)
        s.history(meta, result, id, 0, QString(), flag);
}

void FakeFormulaManager::deliverInstantRaw(const QString& id, int mode, const std::shared_ptr<RPCFormulaInstantResult>& bar)
{
    Subscription s;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_subscriptions.empty())
            return;
        s = m_subscriptions.back();
    }
    if (s.instant)
        s.instant(mode, id, bar);
}

void FakeFormulaManager::releaseCallbacks()
{
    std::vector<Subscription> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Params stay recorded and only the callbacks go. They are collected in `dropped`, which
        // outlives the lock.
        for (Subscription& s : m_subscriptions) {
            Subscription d;
            d.history.swap(s.history);
            d.instant.swap(s.instant);
            dropped.push_back(d);
        }
    }
}
