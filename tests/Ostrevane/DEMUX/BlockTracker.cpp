/*
 * Replaces the program's array new and delete so that tests can see which blocks are still held.
 * The allocation and free helpers and the Scope methods share one registry behind a mutex. While a
 * scope is open, the address of a new array enters the live set, and freeing takes it out. Nested
 * scopes share that set, which is emptied when the outermost one opens and again when it closes.
 */
#include "BlockTracker.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace
{
struct Registry
{
    std::mutex lock;
    std::unordered_set<const void*> live;
    int nScopes = 0;
    std::size_t nFailSize = 0;
};

Registry& TheRegistry()
{
    static Registry* pRegistry = new Registry; // outlives every static that frees arrays
    return *pRegistry;
}

void* AllocateArray(std::size_t nBytes, bool bNothrow)
{
    Registry& registry = TheRegistry();
    bool bTrack = false;
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        // Zero means that no failure is armed. A throwing new[] or another size leaves an armed
        // one waiting.
        if (bNothrow && registry.nFailSize != 0 && registry.nFailSize == nBytes)
        {
            registry.nFailSize = 0;
            return nullptr;
        }
        bTrack = registry.nScopes > 0;
    }
    // malloc(0) may return null, which would look like a failure, so an empty array gets one byte.
    void* p = std::malloc(nBytes != 0 ? nBytes : 1);
    if (p == nullptr)
    {
        if (bNothrow)
            return nullptr;
        throw std::bad_alloc();
    }
    if (bTrack)
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        // The set allocates through scalar operator new, so inserting does not come back here and
        // deadlock on the lock.
        registry.live.insert(p);
    }
    return p;
}

void FreeArray(void* p) noexcept
{
    if (p == nullptr)
        return;
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        // The address leaves the set before the memory is released. Afterwards another thread
        // could already have been given it and entered it.
        registry.live.erase(p);
    }
    std::free(p);
}
} // namespace

namespace BlockTracker
{
Scope::Scope()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (registry.nScopes++ == 0)
        registry.live.clear();
}

Scope::~Scope()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (--registry.nScopes == 0)
        registry.live.clear();
}

std::size_t Scope::Live() const
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.live.size();
}

bool Scope::IsLive(const void* p) const
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.live.count(p) != 0;
}

void FailNextNothrowArray(std::size_t nBytes)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.nFailSize = nBytes;
}
} // namespace BlockTracker

void* operator new[](std::size_t nBytes)
{
    return AllocateArray(nBytes, false);
}

void* operator new[](std::size_t nBytes, const std::nothrow_t&) noexcept
{
    return AllocateArray(nBytes, true);
}

void operator delete[](void* p) noexcept
{
    FreeArray(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    FreeArray(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    FreeArray(p);
}
