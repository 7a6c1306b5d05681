#pragma once
// Counts the array allocations (new[]) that are made while a Scope is active and not yet
// freed, so that a test can tell where every block went: queued, taken by a player, or
// freed. The program's operator new[] / delete[] are replaced for this (BlockTracker.cpp).
//
//     BlockTracker::Scope tracking;
//     BYTE* pBlock = new BYTE[100];          // counted
//     demux.ProcessPacket(pBlock, 100, pBlock, &n);
//     EXPECT_EQ(tracking.Live(), 1u);        // one block still held (queued)

#include <cstddef>

namespace BlockTracker
{
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Arrays allocated inside the scope and not freed yet.
    std::size_t Live() const;
    // True while p is such an array.
    bool IsLive(const void* p) const;
};

// Makes the next nothrow new[] of exactly nBytes fail (returns null), once.
void FailNextNothrowArray(std::size_t nBytes);
} // namespace BlockTracker
