// SPDX-License-Identifier: MIT
#include "IndexBaseDataReq.h"

// A hash finds the key of an id while a vector keeps insertion order; add() and clear() update
// both together.
bool IndexBaseDataReq::add(const CFormulaKey& key, const QString& id)
{
    if (m_keys.contains(id)) {
        // A known id gets the new key but keeps its place in the order.
        m_keys[id] = key;
        return false;
    }
    m_keys.insert(id, key);
    m_ids.append(id);
    return true;
}

bool IndexBaseDataReq::getKey(CFormulaKey& key, const QString& id) const
{
    const auto it = m_keys.constFind(id);
    if (it == m_keys.constEnd())
        return false;
    key = it.value();
    return true;
}

QVector<QString> IndexBaseDataReq::reqIds() const
{
    return m_ids;
}

void IndexBaseDataReq::clear()
{
    m_keys.clear();
    m_ids.clear();
}
