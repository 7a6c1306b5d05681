#pragma once
// Helpers of the timer tests: a store of object slots that are never freed, so that a
// callback reaching an object after its deletion lands in a "tombstone" object placed in
// the same memory and is counted instead of corrupting memory; and a holder of every
// multimedia timer winmm will give, so that a test meets the timers that stand in for them.

#include "FrameworkBase.h"

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace TimerTestSupport {
template<class LIVE, class TOMBSTONE, int COUNT> class SlotStore
{
public:
    static constexpr std::size_t kSize = sizeof(LIVE) > sizeof(TOMBSTONE) ? sizeof(LIVE) : sizeof(TOMBSTONE);
    static constexpr std::size_t kAlign = alignof(LIVE) > alignof(TOMBSTONE) ? alignof(LIVE) : alignof(TOMBSTONE);

    template<class... ARGS> LIVE* Make(int nIndex, ARGS&&... args)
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

// Takes winmm's multimedia timers (idle periodic ones) until winmm refuses, up to a limit,
// and gives them back when destroyed.
class WinmmTimerHog
{
public:
    explicit WinmmTimerHog(int nLimit = 256)
    {
        for (int n = 0; n < nLimit; ++n)
        {
            const UINT nTimerId = ::timeSetEvent(60000, 0, &WinmmTimerHog::Idle, 0, TIME_PERIODIC);
            if (nTimerId == 0)
            {
                m_bTookAll = true;
                break;
            }
            m_timers.push_back(nTimerId);
        }
    }
    ~WinmmTimerHog()
    {
        for (UINT nTimerId : m_timers)
            ::timeKillEvent(nTimerId);
    }
    WinmmTimerHog(const WinmmTimerHog&) = delete;
    WinmmTimerHog& operator=(const WinmmTimerHog&) = delete;

    // TRUE when winmm refused a timer before the limit.
    bool TookAll() const { return m_bTookAll; }
    int Count() const { return static_cast<int>(m_timers.size()); }

private:
    static void CALLBACK Idle(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

    std::vector<UINT> m_timers;
    bool m_bTookAll = false;
};

// A test suite that runs every test twice: on winmm's multimedia timers (parameter false),
// and with all of them taken (true), on the timer-queue timers that stand in for them.
class SystemTimerKindTest : public ::testing::TestWithParam<bool>
{
public:
    static std::string KindName(const ::testing::TestParamInfo<bool>& info)
    {
        return info.param ? "TimerQueue" : "Winmm";
    }

protected:
    void SetUp() override
    {
        if (GetParam())
        {
            m_pHog = std::make_unique<WinmmTimerHog>();
            ASSERT_TRUE(m_pHog->TookAll()) << "winmm gave " << m_pHog->Count() << " timers and more";
        }
    }

private:
    std::unique_ptr<WinmmTimerHog> m_pHog;
};
} // namespace TimerTestSupport
