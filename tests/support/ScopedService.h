// SPDX-License-Identifier: MIT
#pragma once
// Installs a fake as the process-wide service for the scope of a test.
#include "CSingletonT.h"

template <typename T, template <typename> class Accessor = CSingletonT>
class ScopedService
{
public:
    explicit ScopedService(T* service) { Accessor<T>::setInstance(service); }
    ~ScopedService() { Accessor<T>::setInstance(nullptr); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;
};
