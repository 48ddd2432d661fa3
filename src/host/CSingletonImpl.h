// SPDX-License-Identifier: MIT
#pragma once
// Definitions behind CSingletonT; included only where the host instantiates them.
#include "CSingletonT.h"

#include <atomic>

namespace WdvSingletonDetail {
template <typename T>
std::atomic<T*>& installedSlot()
{
    static std::atomic<T*> slot{nullptr};
    return slot;
}
// Built-in services are never destroyed: widgets and handlers that end
// during exit may still reach them. Services that own threads specialise
// this to end (and join) with the process.
template <typename T>
T* builtIn()
{
    static T* const object = new T;
    return object;
}
template <typename T, typename Tag>
std::atomic<T*>& taggedSlot()
{
    static std::atomic<T*> slot{nullptr};
    return slot;
}
struct ManualTag {};
} // namespace WdvSingletonDetail

template <typename T>
T* CSingletonT<T>::instance()
{
    T* installed = WdvSingletonDetail::installedSlot<T>().load(std::memory_order_acquire);
    return installed ? installed : WdvSingletonDetail::builtIn<T>();
}

template <typename T>
void CSingletonT<T>::setInstance(T* installed)
{
    WdvSingletonDetail::installedSlot<T>().store(installed, std::memory_order_release);
}

template <typename T>
T* CManualSingletonT<T>::instance()
{
    T* installed = WdvSingletonDetail::taggedSlot<T, WdvSingletonDetail::ManualTag>().load(std::memory_order_acquire);
    return installed ? installed : WdvSingletonDetail::builtIn<T>();
}

template <typename T>
void CManualSingletonT<T>::setInstance(T* installed)
{
    WdvSingletonDetail::taggedSlot<T, WdvSingletonDetail::ManualTag>().store(installed, std::memory_order_release);
}
