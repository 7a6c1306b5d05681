// Replaces the global allocation functions of this program with counting ones.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// The global new and delete operators here sit on malloc and free and keep a live total, a live
// array total and two tables that split arrays by size and by calling place. An array block
// carries a header in front of the caller's pointer, from which delete[] finds the entries that
// new[] raised, so the two forms must be paired correctly. The tables are fixed arrays behind spin
// locks, because this code runs inside the allocator and must not allocate. The query functions
// copy a table under its lock and build their result afterwards.
std::atomic<long long> g_nLive{0};
std::atomic<long long> g_nLiveArrays{0};

// Live arrays by requested size, so that a test can name what was left behind. Arrays carry
// their size and the address new[] was called from in a header in front of the block
// (kArrayHeader keeps the block's alignment).
const std::size_t kArrayHeader = 16;
// nSize is the size the caller asked for, without the header.
struct ArrayHeader
{
    std::size_t nSize;
    void* pCaller;
};
static_assert(sizeof(ArrayHeader) <= kArrayHeader);
// Entries are never removed, so this limits the different sizes ever seen. Later sizes are missing
// from the table but still count in the totals.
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
    // A new size starts at 0 and gets its delta below: two new[] of 40 bytes and one delete[]
    // leave 1. With a full table, i equals the entry count and both branches are skipped.
    if (i == g_nArraySizes && i < kMaxArraySizes)
        g_arraySizes[g_nArraySizes++] = {nSize, 0};
    if (i < g_nArraySizes)
        g_arraySizes[i].nCount += nDelta;
    g_arraySizesLock.clear(std::memory_order_release);
}

// Small live arrays (requests, records, texts: not the stream's pictures) also by the place
// that asked for them, so that a leftover names its maker.
const std::size_t kLargestTracedArray = 256;
const int kMaxArrayCallers = 1024;
AllocationCounter::CallerCount g_arrayCallers[kMaxArrayCallers];
int g_nArrayCallers = 0;
std::atomic_flag g_arrayCallersLock = ATOMIC_FLAG_INIT;

void CountArrayCaller(const ArrayHeader& header, long long nDelta) noexcept
{
    // Tested before taking the lock: 256 bytes is still traced, 257 is not. The size comes from
    // the header, so new[] and delete[] decide alike.
    if (header.nSize > kLargestTracedArray)
        return;
    while (g_arrayCallersLock.test_and_set(std::memory_order_acquire))
    {
    }
    int i = 0;
    while (i < g_nArrayCallers &&
           (g_arrayCallers[i].nSize != header.nSize || g_arrayCallers[i].pCaller != header.pCaller))
        ++i;
    if (i == g_nArrayCallers && i < kMaxArrayCallers)
        g_arrayCallers[g_nArrayCallers++] = {header.nSize, header.pCaller, 0};
    if (i < g_nArrayCallers)
        g_arrayCallers[i].nCount += nDelta;
    g_arrayCallersLock.clear(std::memory_order_release);
}

void* AllocateArray(std::size_t nSize, void* pCaller) noexcept
{
    auto* pBlock = static_cast<unsigned char*>(std::malloc(nSize + kArrayHeader));
    if (pBlock == nullptr)
        return nullptr;
    auto* pHeader = reinterpret_cast<ArrayHeader*>(pBlock);
    pHeader->nSize = nSize;
    pHeader->pCaller = pCaller;
    ++g_nLive;
    ++g_nLiveArrays;
    CountArraySize(nSize, 1);
    CountArrayCaller(*pHeader, 1);
    // The caller sees only the part behind the header; a request for 0 bytes still gets its own
    // non-null address.
    return pBlock + kArrayHeader;
}

void* Allocate(std::size_t nSize) noexcept
{
    // malloc(0) may return null, which operator new would take for a failure.
    void* p = std::malloc(nSize != 0 ? nSize : 1);
    if (p != nullptr)
        ++g_nLive;
    return p;
}

// bArray must match the form of new that made the block, since it decides whether p lies behind a
// header.
void Free(void* p, bool bArray = false) noexcept
{
    if (p == nullptr)
        return;
    --g_nLive;
    if (bArray)
    {
        --g_nLiveArrays;
        auto* pBlock = static_cast<unsigned char*>(p) - kArrayHeader;
        // Refers into the block itself, so both tables are updated before the block is freed.
        const ArrayHeader& header = *reinterpret_cast<const ArrayHeader*>(pBlock);
        CountArraySize(header.nSize, -1);
        CountArrayCaller(header, -1);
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
    // Filled after the lock is released, so array allocations on other threads do not wait for it.
    std::vector<SizeCount> sizes;
    for (int i = 0; i < nSizes; ++i)
        if (copy[i].nCount != 0)
            sizes.push_back(copy[i]);
    return sizes;
}

std::vector<AllocationCounter::CallerCount> AllocationCounter::LiveSmallArraysByCaller()
{
    // The result's own storage comes from operator new, so it raises Live() while the caller holds
    // it, but not LiveArrays().
    std::vector<CallerCount> callers;
    callers.reserve(kMaxArrayCallers);
    while (g_arrayCallersLock.test_and_set(std::memory_order_acquire))
    {
    }
    const int nCallers = g_nArrayCallers;
    CallerCount copy[kMaxArrayCallers];
    for (int i = 0; i < nCallers; ++i)
        copy[i] = g_arrayCallers[i];
    g_arrayCallersLock.clear(std::memory_order_release);
    for (int i = 0; i < nCallers; ++i)
        if (copy[i].nCount != 0)
            callers.push_back(copy[i]);
    return callers;
}

long long AllocationCounter::Live()
{
    // Includes arrays. Other threads may change the count right after it is read.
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
    // The return address has to be taken in the operator itself; inside AllocateArray it would
    // name this operator and not the code that asked.
    void* p = AllocateArray(nSize, __builtin_return_address(0));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    // Passes null on to the caller, where the plain form throws.
    return Allocate(nSize);
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return AllocateArray(nSize, __builtin_return_address(0));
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
    // The size argument is not needed, as the header holds it.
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
