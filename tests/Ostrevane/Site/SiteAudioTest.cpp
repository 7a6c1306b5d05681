// The site's sound: the audio codec the stream's thread makes (through the registered codec
// stand-in) is released in the COM apartment that made it, whichever thread ends the session.
#include "CSiteAudio.h"

#include "CAudioPlay.h"
#include "CodecRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

enum class Com
{
    SingleThreaded,
    MultiThreaded
};

void RunOnThread(Com com, const std::function<void()>& work)
{
    std::thread thread([&] {
        const HRESULT hr =
            ::CoInitializeEx(nullptr, com == Com::MultiThreaded ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED);
        work();
        if (SUCCEEDED(hr))
            ::CoUninitialize();
    });
    thread.join();
}

class SiteAudioTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CodecRegistration::Register()); }

    static BOOL MakeCodec(CSiteAudio& audio)
    {
        return audio.Init(reinterpret_cast<const BYTE*>(&CLSID_AudioCodecClass), 8000, 1);
    }
};

TEST_F(SiteAudioTest, TheCodecIsReleasedInTheApartmentThatMadeIt)
{
    struct Case
    {
        const char* pszCase;
        Com maker;
        bool bEndedByTheMaker; // else by another thread, in a single-threaded apartment (the main thread)
        CCodecApartment::Where where;
    };
    const Case cases[] = {
        {"made on a link thread, the session ended on the main thread", Com::MultiThreaded, false,
         CCodecApartment::Where::ApartmentThread},
        {"made and closed on one link thread (a new audio format)", Com::MultiThreaded, true,
         CCodecApartment::Where::CallingThread},
        {"made and ended on the main thread (a recorded file)", Com::SingleThreaded, true,
         CCodecApartment::Where::CallingThread},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        LONG lClock = 0;
        CSiteAudio audio(&lClock);
        audio.CreatePlayer(nullptr, nullptr);
        ASSERT_EQ(audio.StreamPlayer(), &audio);
        RunOnThread(c.maker, [&] {
            ASSERT_TRUE(MakeCodec(audio));
            EXPECT_TRUE(audio.HasDecoder());
            EXPECT_TRUE(audio.IsInitialisedWith(reinterpret_cast<const BYTE*>(&CLSID_AudioCodecClass)));
            if (c.bEndedByTheMaker)
                audio.EndSession();
        });
        if (!c.bEndedByTheMaker)
            RunOnThread(Com::SingleThreaded, [&] { audio.EndSession(); });
        EXPECT_FALSE(audio.HasDecoder());
        EXPECT_FALSE(audio.IsInitialised());
        EXPECT_EQ(audio.LastCloseWhere(), c.where);
    }
}

TEST_F(SiteAudioTest, ANewFormatReleasesTheOldCodecBeforeMakingTheNext)
{
    LONG lClock = 0;
    CSiteAudio audio(&lClock);
    audio.CreatePlayer(nullptr, nullptr);
    RunOnThread(Com::MultiThreaded, [&] { ASSERT_TRUE(MakeCodec(audio)); });
    // The next link thread's stream announces a codec again: the held one goes first, in the
    // apartment it was made in, then the next is made.
    RunOnThread(Com::MultiThreaded, [&] {
        ASSERT_TRUE(MakeCodec(audio));
        EXPECT_EQ(audio.LastCloseWhere(), CCodecApartment::Where::CallingThread);
    });
    EXPECT_TRUE(audio.HasDecoder());
    RunOnThread(Com::SingleThreaded, [&] { audio.EndSession(); });
    EXPECT_EQ(audio.LastCloseWhere(), CCodecApartment::Where::ApartmentThread);
    EXPECT_FALSE(audio.HasDecoder());
}

TEST_F(SiteAudioTest, WithoutAPlayerTheStreamHasNoSound)
{
    LONG lClock = 0;
    CSiteAudio audio(&lClock);
    EXPECT_EQ(audio.StreamPlayer(), nullptr);
    EXPECT_FALSE(audio.HasPlayer());
    EXPECT_FALSE(MakeCodec(audio));
    audio.Hold();
    audio.EndSession();
    EXPECT_FALSE(audio.HasDecoder());
}

} // namespace
