// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// CSingletonT and CManualSingletonT: the process-wide accessors of the host services.
#include "wdv_host_export.h"

/// The process-wide accessor of a host service: the seam through which a host
/// installs its own services.
///
/// instance() never returns null: it answers the object a host installed with
/// setInstance(), or the service's built-in default. The caller of
/// setInstance() keeps ownership and must restore null before the object dies.
/// Only the explicit instantiations in wdv_host exist (CFormulaManager,
/// CFormulaOperateManager, CStockManager, CSectorManager,
/// UF::CMarketDataSource, StockTypeCenter, RPCEngine, CUiResource), so every
/// library of the process shares one slot per service. Install on the GUI
/// thread while no dashboard exists.
///
/// @code
/// MyFormulas formulas;                                  // outlives the dashboard
/// CSingletonT<CFormulaManager>::setInstance(&formulas);
/// {
///     QV::CWideDataView dashboard;
///     dashboard.request();
///     // ...
/// }
/// CSingletonT<CFormulaManager>::setInstance(nullptr);   // before formulas ends
/// @endcode
///
/// @tparam T the service contract
/// @since 0.3
template <typename T>
class WDV_HOST_EXPORT CSingletonT
{
public:
    /// The service to call. Any thread.
    /// @return the installed object, else the built-in default; never null
    static T* instance();
    /// Installs a service; a plain atomic store.
    /// @param installed the host's object, which the caller keeps owning; null goes back to the default
    static void setInstance(T* installed);
};

/// The same contract as CSingletonT, for the services a host creates by hand:
/// the exchange client, `CManualSingletonT<CExchangeClient>`.
///
/// @code
/// CExchangeClient exchange;
/// CManualSingletonT<CExchangeClient>::setInstance(&exchange);
/// @endcode
///
/// @tparam T the service contract
/// @since 0.3
template <typename T>
class WDV_HOST_EXPORT CManualSingletonT
{
public:
    /// The service to call. Any thread.
    /// @return the installed object, else the built-in one; never null
    static T* instance();
    /// Installs a service.
    /// @param installed the host's object, which the caller keeps owning; null goes back to the built-in one
    static void setInstance(T* installed);
};
