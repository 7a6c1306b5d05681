#pragma once
// Counts the array allocations (new[] / delete[]) of the test program that are still alive,
// so that a test can check that every block a source allocated was freed by someone. The
// program's array new and delete are replaced by counting ones (ArrayAllocationCounter.cpp).

namespace ArrayAllocationCounter
{
// Array blocks allocated and not yet freed.
long Live();
} // namespace ArrayAllocationCounter
