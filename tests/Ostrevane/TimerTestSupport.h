#pragma once
// Helpers of the timer tests: a store of object slots that are never freed, so that a
// callback reaching an object after its deletion lands in a "tombstone" object placed in
// the same memory and is counted instead of corrupting memory.

#include "FrameworkBase.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace TimerTestSupport
{
template <class LIVE, class TOMBSTONE, int COUNT>
class SlotStore
{
public:
    static constexpr std::size_t kSize = sizeof(LIVE) > sizeof(TOMBSTONE) ? sizeof(LIVE) : sizeof(TOMBSTONE);
    static constexpr std::size_t kAlign = alignof(LIVE) > alignof(TOMBSTONE) ? alignof(LIVE) : alignof(TOMBSTONE);

    template <class... ARGS>
    LIVE* Make(int nIndex, ARGS&&... args)
    {
        return new (&m_slots[nIndex]) LIVE(static_cast<ARGS&&>(args)...);
    }

    // Destroys the live object (its destructor stops the timer) and leaves a tombstone in
    // its memory for the rest of the program.
    void Bury(int nIndex, LIVE* pLive)
    {
        pLive->~LIVE();
        new (&m_slots[nIndex]) TOMBSTONE;
    }

private:
    struct alignas(kAlign) Slot
    {
        unsigned char bytes[kSize];
    };
    Slot m_slots[COUNT];
};
} // namespace TimerTestSupport
