// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Request registry of an indicator data object: request id -> formula key.
/// Not locked itself: the owning data object calls it under its mutex.
#include "wdv_host_export.h"

#include "CFormulaKey.h"

#include <QHash>
#include <QString>
#include <QVector>

/// Request registry of an indicator data object: request id -> formula key.
class WDV_HOST_EXPORT IndexBaseDataReq
{
public:
    /// Keeps every id it is given, also a second id under the same key.
    bool add(const CFormulaKey& key, const QString& id);
    /// True and the key for a registered id.
    bool getKey(CFormulaKey& key, const QString& id) const;
    /// Every registered id, in the order they were added.
    QVector<QString> reqIds() const;
    /// Forgets every id.
    void clear();
    /// Whether no id is registered.
    bool isEmpty() const { return m_ids.isEmpty(); }

private:
    QHash<QString, CFormulaKey> m_keys;
    QVector<QString> m_ids;
};
