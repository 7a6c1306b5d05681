// Two seconds of a mu-law tone through the whole path: the registered codec stand-in, the
// renderer and the system's DirectSound on the ALSA null device. The device plays faster
// than real time, so the test counts what the play cursor passed, never time.
#include "CAudioPlay.h"

#include "CodecRegistration.h"
#include "G711MuLaw.h"
#include "ScriptedMessageBoxes.h"
#include "WatchedDirectSound.h"

#include "CEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const DWORD kRate = 8000;
// 100 ms units.
const int kUnits = 20;
const DWORD kUnitSamples = 800;
const DWORD kBufferBytes = 32000; // two seconds of 16-bit mono

struct Ticks
{
    static void Callback(DWORD_PTR dwContext)
    {
        Ticks* pThis = reinterpret_cast<Ticks*>(dwContext);
        if (++pThis->m_nCount == 20)
            pThis->m_done.SetEvent();
    }
    std::atomic<int> m_nCount{0};
    CEvent m_done{FALSE, TRUE};
};
} // namespace

TEST(AudioSmokeTest, TwoSecondsPlayThroughDirectSoundAndStopCleanly)
{
    ASSERT_TRUE(CodecRegistration::Register());
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    TestSupport::ScriptedMessageBoxes boxes;
    DirectSoundWatch watch;
    {
        auto pPlayer = std::make_unique<CAudioPlay>(nullptr, 0, nullptr);
        pPlayer->GetRender().SetDirectSoundFactory(&DirectSoundWatch::Create, &watch);
        ASSERT_TRUE(pPlayer->Init(CLSID_AudioCodecClass, static_cast<WORD>(kRate), 1))
            << "is the ALSA null device configured?";

        for (int nUnit = 0; nUnit < kUnits; ++nUnit)
        {
            std::vector<std::int16_t> samples(kUnitSamples);
            for (DWORD i = 0; i < kUnitSamples; ++i)
            {
                const double t = (nUnit * kUnitSamples + i) / static_cast<double>(kRate);
                samples[i] = static_cast<std::int16_t>(10000 * std::sin(2 * 3.14159265358979 * 440 * t));
            }
            BYTE* pBlock = new BYTE[kUnitSamples];
            G711::EncodeMuLaw(samples.data(), kUnitSamples, pBlock);
            pPlayer->PlayPacket(pBlock, pBlock, kUnitSamples, nUnit * 100);
        }
        ASSERT_EQ(pPlayer->GetRender().GetQueuedBlockCount(), kUnits);

        ASSERT_TRUE(pPlayer->Start());
        EXPECT_EQ(pPlayer->GetRender().GetState(), CAudioRender::StatePlaying);
        // Every unit goes into the buffer, and then the cursor goes once round it, past all
        // of them.
        CAudioRender& render = pPlayer->GetRender();
        EXPECT_TRUE(watch.WaitUntil([&] { return render.GetQueuedBlockCount() == 0; }, 60000))
            << render.GetQueuedBlockCount() << " units left after " << watch.Passes() << " passes";
        const unsigned long long nPlayed = watch.BytesPlayed();
        EXPECT_TRUE(watch.WaitUntil([&] { return watch.BytesPlayed() >= nPlayed + kBufferBytes; }, 60000))
            << "the cursor stopped after " << watch.BytesPlayed() - nPlayed << " bytes";
        EXPECT_GE(watch.BytesWritten(), 2ull * kUnits * kUnitSamples);

        pPlayer->Close();
        EXPECT_EQ(pPlayer->GetRender().GetState(), CAudioRender::StateNoBuffer);
        EXPECT_FALSE(pPlayer->GetRender().IsTimerRunning());
        EXPECT_EQ(watch.LiveObjects(), 0) << "the buffer and DirectSound were released";

        // No refill reaches the closed renderer.
        const int nPasses = watch.Passes();
        Ticks ticks;
        CMMTimer clock;
        ASSERT_TRUE(clock.Start(1, 0, reinterpret_cast<DWORD_PTR>(&ticks), &Ticks::Callback));
        ASSERT_EQ(::WaitForSingleObject(ticks.m_done, 5000), WAIT_OBJECT_0);
        clock.Stop();
        EXPECT_EQ(watch.Passes(), nPasses);
    }
    EXPECT_EQ(boxes.Count(), 0u);
    ::CoUninitialize();
}
