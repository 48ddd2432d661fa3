// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Key of one subscription: instrument code, then formula name.
#include "wdv_host_export.h"

#include <QHash>
#include <QString>

#include <functional>

/// Key of one subscription: instrument code, then formula name.
struct WDV_HOST_EXPORT CFormulaKey
{
    /// Instrument code of the request.
    QString code;
    /// Formula name.
    QString name;

    /// An empty key.
    CFormulaKey() = default;
    /// The key of instrument @p c and formula @p n.
    CFormulaKey(const QString& c, const QString& n) : code(c), name(n) {}

    /// Orders by code, then by name.
    bool operator<(const CFormulaKey& other) const
    {
        return code != other.code ? code < other.code : name < other.name;
    }
    /// Same code and name.
    bool operator==(const CFormulaKey& other) const { return code == other.code && name == other.name; }
    /// Not operator==().
    bool operator!=(const CFormulaKey& other) const { return !(*this == other); }
};

/// The hash type of QHash: size_t since Qt 6, uint before.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using CFormulaKeyHash = size_t;
#else
using CFormulaKeyHash = uint;
#endif
/// Hash of a key, for QHash.
WDV_HOST_EXPORT CFormulaKeyHash qHash(const CFormulaKey& key, CFormulaKeyHash seed = 0) noexcept;

namespace std {
template <>
/// Hash of a key, for the standard unordered containers.
struct hash<CFormulaKey>
{
    /// qHash() of @p key.
    size_t operator()(const CFormulaKey& key) const noexcept { return qHash(key); }
};
} // namespace std
