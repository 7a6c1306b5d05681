/*
 * Plays a silent, looping one-second buffer through DirectSound and checks that its play cursor
 * leaves zero. The order of calls matters: the cooperative level is set before the buffer is
 * created, the samples are written between Lock and Unlock before Play, and the buffer is released
 * before the device object.
 */
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

#include <gtest/gtest.h>

TEST(SmokeDirectSound, SecondaryBufferPlaysAndItsCursorMoves)
{
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK) << "is the ALSA null device configured?";
    ASSERT_EQ(ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY), DS_OK);

    WAVEFORMATEX fmt{};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = 1;
    fmt.nSamplesPerSec = 8000;
    fmt.wBitsPerSample = 16;
    // A mono 16-bit sample takes 2 bytes, so 8000 samples a second make 16000 bytes a second.
    fmt.nBlockAlign = 2;
    fmt.nAvgBytesPerSec = 16000;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = 16000; // one second
    desc.lpwfxFormat = &fmt;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);

    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    // Locking the whole buffer from offset 0 does not wrap, so the first region covers all of it.
    std::memset(p1, 0, n1);
    buffer->Unlock(p1, n1, p2, n2);

    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);

    // The null device is not paced: wait for movement, bounded, never for a duration.
    DWORD play = 0, write = 0;
    for (int i = 0; i < 300 && play == 0; ++i) {
        Sleep(10);
        buffer->GetCurrentPosition(&play, &write);
    }
    EXPECT_GT(play, 0u);
    buffer->Stop();
    buffer->Release();
    ds->Release();
}
