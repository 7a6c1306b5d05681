#pragma once
// Counts the blocks of this test program that the global operator new (every form) gave
// out and operator delete has not taken back yet, on every thread. A test reads the count
// before and after the code under test: equal counts mean every allocation in between was
// freed again (nothing else may allocate in between). A program that wants the counts
// lists AllocationCounter.cpp among its sources: it replaces the allocation functions.

namespace AllocationCounter
{
// Every form of new.
long long Live();
// Arrays (new[]) only: the blocks that stream data travels in.
long long LiveArrays();
} // namespace AllocationCounter
