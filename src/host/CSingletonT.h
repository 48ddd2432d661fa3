#pragma once
/// @file
/// Process-wide accessors of the host services.
///
/// instance() never returns null: it answers the object a host installed with
/// setInstance(), or the service's built-in default. The caller of
/// setInstance() keeps ownership and must restore null before the object dies.
/// Only the explicit instantiations in wdv_host exist, so every library and
/// test of the process shares one slot per service.
#include "wdv_host_export.h"

/// Process-wide accessors of the host services.
template <typename T>
class WDV_HOST_EXPORT CSingletonT
{
public:
    /// The installed object, else the built-in default; never null. Any thread.
    static T* instance();
    /// Installs @p installed (null: back to the default); the caller keeps ownership.
    static void setInstance(T* installed);
};

/// Same contract; the host keeps services it creates by hand behind this one.
template <typename T>
class WDV_HOST_EXPORT CManualSingletonT
{
public:
    /// The installed client, else the built-in one; never null. Any thread.
    static T* instance();
    /// Installs @p installed (null: back to the built-in one); the caller keeps ownership.
    static void setInstance(T* installed);
};
