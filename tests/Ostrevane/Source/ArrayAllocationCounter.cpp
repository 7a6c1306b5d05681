/*
 * Replaces the global array new and delete with malloc and free, keeping one atomic count that
 * threads can change at the same time.
 */
#include "ArrayAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_liveArrays(0);

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, which the throwing form would report as bad_alloc, so an empty
    // array takes one byte.
    void* p = std::malloc(size != 0 ? size : 1);
    if (p != nullptr)
        ++g_liveArrays;
    return p;
}

void Free(void* p)
{
    if (p == nullptr)
        return;
    --g_liveArrays;
    std::free(p);
}
} // namespace

long ArrayAllocationCounter::Live()
{
    return g_liveArrays.load();
}

void* operator new[](std::size_t size)
{
    void* p = Allocate(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete[](void* p) noexcept
{
    Free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
