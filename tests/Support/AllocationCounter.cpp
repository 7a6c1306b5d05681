// Replaces the global allocation functions of this program with counting ones.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long long> g_nLive{0};
std::atomic<long long> g_nLiveArrays{0};

void* Allocate(std::size_t nSize, bool bArray = false) noexcept
{
    void* p = std::malloc(nSize != 0 ? nSize : 1);
    if (p != nullptr)
    {
        ++g_nLive;
        if (bArray)
            ++g_nLiveArrays;
    }
    return p;
}

void Free(void* p, bool bArray = false) noexcept
{
    if (p == nullptr)
        return;
    --g_nLive;
    if (bArray)
        --g_nLiveArrays;
    std::free(p);
}
} // namespace

long long AllocationCounter::Live()
{
    return g_nLive.load();
}

long long AllocationCounter::LiveArrays()
{
    return g_nLiveArrays.load();
}

void* operator new(std::size_t nSize)
{
    void* p = Allocate(nSize);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t nSize)
{
    void* p = Allocate(nSize, true);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize);
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize, true);
}

void operator delete(void* p) noexcept
{
    Free(p);
}

void operator delete[](void* p) noexcept
{
    Free(p, true);
}

void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Free(p, true);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p, true);
}
