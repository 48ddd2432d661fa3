// SPDX-License-Identifier: MIT
#pragma once
// An allocator that maps its own pages for each block and unmaps them when the
// block is freed, whatever the C library's heuristics. For the few large arrays
// made anew every simulated day (the minute prices of a whole market, about
// 5 MiB): from the heap, a freed day would stay resident behind the blocks
// allocated after it, and each rollover would leave one behind.
#include <cstddef>
#include <new>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#endif

template <class T>
struct SimMappedAllocator
{
    using value_type = T;

    SimMappedAllocator() = default;
    template <class U>
    SimMappedAllocator(const SimMappedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
#if defined(__unix__) || defined(__APPLE__)
        void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(p);
#else
        return static_cast<T*>(::operator new(n * sizeof(T)));
#endif
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
#if defined(__unix__) || defined(__APPLE__)
        munmap(p, n * sizeof(T));
#else
        (void)n;
        ::operator delete(p);
#endif
    }
};

template <class T, class U>
bool operator==(const SimMappedAllocator<T>&, const SimMappedAllocator<U>&) noexcept
{
    return true;
}
template <class T, class U>
bool operator!=(const SimMappedAllocator<T>&, const SimMappedAllocator<U>&) noexcept
{
    return false;
}
