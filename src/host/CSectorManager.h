// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CSectorManager: the sector membership contract.
#include "wdv_host_export.h"

#include "CInstrumentDetail.h"

#include <QList>
#include <QString>

#include <memory>

/// Sector membership, asked on the statistics threads of the rise/fall panel
/// once per run. The built-in default knows no sectors: the "沪深300" group
/// stays empty.
///
/// @code
/// class MySectors : public CSectorManager
/// {
/// public:
///     void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members) override
///     {
///         if (sector == QStringLiteral("沪深300"))
///             members = csi300;   // market and code of each member
///     }
///     QList<std::shared_ptr<CInstrumentDetail>> csi300;
/// };
/// @endcode
///
/// @since 0.3
class WDV_HOST_EXPORT CSectorManager
{
public:
    /// Ends the service.
    virtual ~CSectorManager();

    /// The instruments of a sector.
    /// @param sector the sector's name; the module asks for "沪深300"
    /// @param members filled with the sector's instruments (entries may be null)
    virtual void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members);
};
