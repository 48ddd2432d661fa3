#pragma once
/// @file
/// Sector membership. The built-in default knows no sectors.
#include "wdv_host_export.h"

#include "CInstrumentDetail.h"

#include <QList>
#include <QString>

#include <memory>

/// Sector membership. The built-in default knows no sectors.
class WDV_HOST_EXPORT CSectorManager
{
public:
    virtual ~CSectorManager();

    /// Fills `members` with the sector's instruments (entries may be null).
    virtual void getSectorStockList(const QString& sector, QList<std::shared_ptr<CInstrumentDetail>>& members);
};
