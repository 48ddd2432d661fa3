#pragma once
// Key of one subscription: instrument code, then formula name.
#include "wdv_host_export.h"

#include <QHash>
#include <QString>

#include <functional>

struct WDV_HOST_EXPORT CFormulaKey
{
    QString code;
    QString name;

    CFormulaKey() = default;
    CFormulaKey(const QString& c, const QString& n) : code(c), name(n) {}

    bool operator<(const CFormulaKey& other) const
    {
        return code != other.code ? code < other.code : name < other.name;
    }
    bool operator==(const CFormulaKey& other) const { return code == other.code && name == other.name; }
    bool operator!=(const CFormulaKey& other) const { return !(*this == other); }
};

/// The hash type of QHash: size_t since Qt 6, uint before.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using CFormulaKeyHash = size_t;
#else
using CFormulaKeyHash = uint;
#endif
WDV_HOST_EXPORT CFormulaKeyHash qHash(const CFormulaKey& key, CFormulaKeyHash seed = 0) noexcept;

namespace std {
template <>
struct hash<CFormulaKey>
{
    size_t operator()(const CFormulaKey& key) const noexcept { return qHash(key); }
};
} // namespace std
