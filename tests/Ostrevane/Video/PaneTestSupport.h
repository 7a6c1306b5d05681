#pragma once
// What the video pane tests share: the decoder library registered, the language library
// loaded with an image set filled from it, a parent window that records what panes post
// and send to it, and a feeder that serves a clip as the pane's feed.

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppImageSet.h"
#include "CVideoWnd.h"
#include "CWnd.h"
#include "ResourceLibrary.h"

namespace PaneTest {

using Bytes = std::vector<BYTE>;

// A clip of tests/data (relative path), and the number of pictures it holds.
Bytes LoadClip(const std::string& relative);
// Registers (bUnregister: unregisters) the decoder library beside the test program with
// regsvr32, as an installer would; 0 when it succeeded.
DWORD RegisterDecoder(bool bUnregister = false);
int CountPictures(const Bytes& clip);
inline const char* const kClip320x240 = "Drummaveltz/mpeg1_320x240_ip.m1v";
inline const char* const kClip320x176 = "Drummaveltz/mpeg1_320x176_ip.m1v";
inline const char* const kClip352x288 = "Drummaveltz/mpeg1_352x288_ipb.m1v";
inline const char* const kClip704x480 = "Drummaveltz/mpeg1_704x480_ipb.m1v";
inline const char* const kClip720x576 = "Drummaveltz/mpeg2_720x576_ipb.m2v";
inline const char* const kClipFlat = "Ostrevane/Video/pane/flat-2060c0-320x240.m1v";

// Serves a clip as a pane's feed in reads of at most 4096 bytes. It can hold
// (a read waits until released), loops when asked, and ends its stream (reads return 0)
// at its end, when ended, or once the pane it watches is stopping; it does not hear the
// pane's cancelling of its reads (a feed that runs on, or stays stuck, after a stop).
class ClipFeeder : public IPaneFeed
{
public:
    explicit ClipFeeder(Bytes clip, bool bLoop = false);
    ~ClipFeeder();
    ClipFeeder(const ClipFeeder&) = delete;
    ClipFeeder& operator=(const ClipFeeder&) = delete;

    int ReadStream(BYTE* pBuffer, int nCapacity, DWORD* pdwEndOfFrame) override;
    void CancelReads() override {}
    void AllowReads() override {}
    const BYTE* Start() const { return m_clip.data(); }

    void WatchPane(CVideoWnd* pPane) { m_pPane = pPane; }
    // The next read from now on waits until Release (or the end).
    void Hold();
    void Release();
    void End();
    // Set while a read is held.
    HANDLE HeldEvent() const { return m_hHeld; }
    int Reads() const { return m_nReads.load(); }

private:
    Bytes m_clip;
    bool m_bLoop;
    std::size_t m_nOffset = 0;
    CVideoWnd* m_pPane = nullptr;
    std::atomic<bool> m_bHold{false};
    std::atomic<bool> m_bEnded{false};
    std::atomic<int> m_nReads{0};
    HANDLE m_hRelease;
    HANDLE m_hHeld;
};

// The image set the application would load, filled from the language library.
class TestImageSet
{
public:
    TestImageSet();
    ~TestImageSet();
    TestImageSet(const TestImageSet&) = delete;
    TestImageSet& operator=(const TestImageSet&) = delete;
    AppImageSet* Get() { return &m_set; }

private:
    AppImageSet m_set;
};

// The view in the tests: a top-level window at 0, 0 that records the pane messages.
class PaneHost : public CWnd
{
public:
    PaneHost();
    ~PaneHost() override;

    struct Message
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
        std::string path;   // WM_PANE_OPEN_FILE
    };
    std::vector<Message> messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Dispatches this thread's messages until pred holds or about dwTimeoutMs passed; pred's
// last answer.
template <class Predicate>
bool PumpUntil(Predicate pred, DWORD dwTimeoutMs = 20000)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (pred())
            return true;
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return pred();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Paints what is pending now.
void PumpPaint(HWND hWnd);

// Tests with panes: the decoder registered for the suite, the language library, an image
// set and a host window per test, and the statistics counters.
class VideoPaneTest : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A pane at (x, y) with a picture area of w x h, made visible.
    std::unique_ptr<CVideoWnd> MakePane(UINT nIndex, int x, int y, int w, int h, BOOL bDirectDraw = FALSE);
    // StartDecode with the feeder's clip and the decoder class.
    static BOOL Start(CVideoWnd& pane, ClipFeeder& feeder, IPictureHook* pHook = nullptr);
    // Decodes the whole clip and keeps its last picture (StopDecode and WaitDecodeEnd with
    // TRUE); fails the test when it did not start.
    static void PlayToTheEnd(CVideoWnd& pane, ClipFeeder& feeder);
    // Waits until the pane's decode ended by itself (the feed ran out).
    static bool WaitForDecodeEnd(CVideoWnd& pane);
    // The pane's pixel at (x, y) of its window, read from the screen.
    static COLORREF PixelAt(CVideoWnd& pane, int x, int y);

    std::unique_ptr<TestSupport::ResourceLibrary> m_pLibrary;
    std::unique_ptr<TestImageSet> m_pImages;
    std::unique_ptr<PaneHost> m_pHost;
    LONG m_nFrames = 0;
    LONG m_nSecond = 0;
};

// Colours within nTolerance per channel.
::testing::AssertionResult ColourNear(COLORREF actual, COLORREF expected, int nTolerance);

} // namespace PaneTest
