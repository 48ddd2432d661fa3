#pragma once
// Process-wide accessors of the host services.
//
// instance() never returns null: it answers the object a host installed with
// setInstance(), or the service's built-in default. The caller of
// setInstance() keeps ownership and must restore null before the object dies.
// Only the explicit instantiations in wdv_host exist, so every library and
// test of the process shares one slot per service.
#include "wdv_host_export.h"

template <typename T>
class WDV_HOST_EXPORT CSingletonT
{
public:
    static T* instance();
    static void setInstance(T* installed);
};

// Same contract; the host keeps services it creates by hand behind this one.
template <typename T>
class WDV_HOST_EXPORT CManualSingletonT
{
public:
    static T* instance();
    static void setInstance(T* installed);
};
