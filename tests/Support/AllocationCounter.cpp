// Replaces the global allocation functions of this program with counting ones.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long long> g_nLive{0};
std::atomic<long long> g_nLiveArrays{0};

// Live arrays by requested size, so that a test can name what was left behind. Arrays carry
// their size in a header in front of the block (kArrayHeader keeps the block's alignment).
const std::size_t kArrayHeader = 16;
const int kMaxArraySizes = 1024;
AllocationCounter::SizeCount g_arraySizes[kMaxArraySizes];
int g_nArraySizes = 0;
std::atomic_flag g_arraySizesLock = ATOMIC_FLAG_INIT;

void CountArraySize(std::size_t nSize, long long nDelta) noexcept
{
    while (g_arraySizesLock.test_and_set(std::memory_order_acquire))
    {
    }
    int i = 0;
    while (i < g_nArraySizes && g_arraySizes[i].nSize != nSize)
        ++i;
    if (i == g_nArraySizes && i < kMaxArraySizes)
        g_arraySizes[g_nArraySizes++] = {nSize, 0};
    if (i < g_nArraySizes)
        g_arraySizes[i].nCount += nDelta;
    g_arraySizesLock.clear(std::memory_order_release);
}

void* Allocate(std::size_t nSize, bool bArray = false) noexcept
{
    if (bArray)
    {
        auto* pBlock = static_cast<unsigned char*>(std::malloc(nSize + kArrayHeader));
        if (pBlock == nullptr)
            return nullptr;
        *reinterpret_cast<std::size_t*>(pBlock) = nSize;
        ++g_nLive;
        ++g_nLiveArrays;
        CountArraySize(nSize, 1);
        return pBlock + kArrayHeader;
    }
    void* p = std::malloc(nSize != 0 ? nSize : 1);
    if (p != nullptr)
        ++g_nLive;
    return p;
}

void Free(void* p, bool bArray = false) noexcept
{
    if (p == nullptr)
        return;
    --g_nLive;
    if (bArray)
    {
        --g_nLiveArrays;
        auto* pBlock = static_cast<unsigned char*>(p) - kArrayHeader;
        CountArraySize(*reinterpret_cast<std::size_t*>(pBlock), -1);
        std::free(pBlock);
        return;
    }
    std::free(p);
}
} // namespace

std::vector<AllocationCounter::SizeCount> AllocationCounter::LiveArraysBySize()
{
    SizeCount copy[kMaxArraySizes];
    while (g_arraySizesLock.test_and_set(std::memory_order_acquire))
    {
    }
    const int nSizes = g_nArraySizes;
    for (int i = 0; i < nSizes; ++i)
        copy[i] = g_arraySizes[i];
    g_arraySizesLock.clear(std::memory_order_release);
    std::vector<SizeCount> sizes;
    for (int i = 0; i < nSizes; ++i)
        if (copy[i].nCount != 0)
            sizes.push_back(copy[i]);
    return sizes;
}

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
