#pragma once
// Counts the blocks of this test program that the global operator new (every form) gave
// out and operator delete has not taken back yet, on every thread. A test reads the count
// before and after the code under test: equal counts mean every allocation in between was
// freed again (nothing else may allocate in between). A program that wants the counts
// lists AllocationCounter.cpp among its sources: it replaces the allocation functions.

#include <cstddef>
#include <vector>

namespace AllocationCounter
{
struct SizeCount
{
    std::size_t nSize;
    long long nCount;
};

struct CallerCount
{
    std::size_t nSize;
    void* pCaller; // the return address of the new[] call
    long long nCount;
};

// Every form of new.
long long Live();
// Arrays (new[]) only: the blocks that stream data travels in.
long long LiveArrays();
// The live arrays by the size they were asked for (sizes with none live left out).
std::vector<SizeCount> LiveArraysBySize();
// The live arrays of up to 256 bytes by size and by the code that asked for them (sizes and
// places with none live left out).
std::vector<CallerCount> LiveSmallArraysByCaller();
} // namespace AllocationCounter
