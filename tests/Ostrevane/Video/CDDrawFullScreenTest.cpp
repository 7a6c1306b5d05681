// The DirectDraw presenter's full-screen set-up and the screen saver: a failing set-up
// leaves the display, the cooperative level and the screen saver as they were.

#include "CVideoDraw.h"
#include "VideoDrawTestSupport.h"
#include "WatchedDirectDraw.h"

#include <gtest/gtest.h>

using namespace VideoDrawTest;

namespace {

SIZE DisplaySize()
{
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    ::EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return SIZE{static_cast<LONG>(mode.dmPelsWidth), static_cast<LONG>(mode.dmPelsHeight)};
}

class CDDrawFullScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDDraw::SetOverlayCapsPassed(FALSE);
        m_bScreenSaverBefore = ScreenSaverActive();
        SetScreenSaverActive(TRUE);
        ASSERT_TRUE(ScreenSaverActive()) << "the screen saver switch cannot be set here";
    }
    void TearDown() override
    {
        CDDraw::SetOverlayCapsPassed(FALSE);
        SetScreenSaverActive(m_bScreenSaverBefore);
    }

    // A marked pane's presenter on the watch, created, with the main window for exclusive
    // mode.
    void OpenShared(CVideoDraw& draw, HWND hMainWnd)
    {
        WatchPresenter(draw, m_watch, &m_nMarked);
        draw.m_DDraw.SetExclusiveWindow(hMainWnd);
        ASSERT_TRUE(draw.Open(hMainWnd, 1));
    }

    DirectDrawWatch m_watch;
    int m_nMarked = 1;
    BOOL m_bScreenSaverBefore = FALSE;
};

} // namespace

TEST_F(CDDrawFullScreenTest, FailingFullScreenOnXvfbLeavesEverythingAsItWas)
{
    PaneWindow mainWnd(0, 0, 400, 300);
    const SIZE before = DisplaySize();
    CVideoDraw draw;
    OpenShared(draw, mainWnd.Handle());

    EXPECT_FALSE(draw.Init(mainWnd.Handle(), 640, 480, TRUE, 1024, 768, 24, TRUE));
    EXPECT_EQ(CVideoDraw::DrawModeWindowed, draw.m_nDrawMode);
    EXPECT_FALSE(draw.IsReady());

    const std::vector<DWORD> flags = m_watch.CooperativeFlags();
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(DWORD(DDSCL_NORMAL), flags.back());
    const std::vector<DWORD> expectedBits = {24, 32};
    EXPECT_EQ(expectedBits, m_watch.DisplayBitsAsked());
    EXPECT_EQ(0, m_watch.Calls("RestoreDisplayMode")); // the mode never changed
    const SIZE after = DisplaySize();
    EXPECT_EQ(before.cx, after.cx);
    EXPECT_EQ(before.cy, after.cy);
    EXPECT_TRUE(ScreenSaverActive());
    EXPECT_FALSE(draw.m_DDraw.SwitchedScreenSaverOff());
}

// A display that takes 32 bits only: 24 is asked first, then 32; a flip chain refused after
// that restores the display mode and the normal level before Init answers FALSE.
TEST_F(CDDrawFullScreenTest, RefusedFlipChainAfterAModeChangeRestoresTheMode)
{
    PaneWindow mainWnd(0, 0, 400, 300);
    m_watch.AcceptDisplayBits({32});
    m_watch.FakeExclusive();
    m_watch.Refuse("CreateSurface:flip", DDERR_OUTOFVIDEOMEMORY);
    CVideoDraw draw;
    OpenShared(draw, mainWnd.Handle());

    EXPECT_FALSE(draw.Init(mainWnd.Handle(), 640, 480, TRUE, 1024, 768, 24, FALSE));
    const std::vector<DWORD> expectedBits = {24, 32};
    EXPECT_EQ(expectedBits, m_watch.DisplayBitsAsked());
    EXPECT_EQ(1, m_watch.Calls("CreateSurface:flip"));
    EXPECT_EQ(1, m_watch.Calls("RestoreDisplayMode"));
    const std::vector<DWORD> flags = m_watch.CooperativeFlags();
    ASSERT_GE(flags.size(), 2u);
    EXPECT_EQ(DWORD(DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), flags[flags.size() - 2]);
    EXPECT_EQ(DWORD(DDSCL_NORMAL), flags.back());
    EXPECT_EQ(DDERR_OUTOFVIDEOMEMORY, draw.m_DDraw.GetLastResult());
    EXPECT_TRUE(ScreenSaverActive());
    EXPECT_FALSE(draw.IsReady());

    // Releasing afterwards changes nothing more.
    draw.ReleaseSurfaces();
    EXPECT_EQ(1, m_watch.Calls("RestoreDisplayMode"));
}

TEST_F(CDDrawFullScreenTest, RefusedDepthsFailWithoutAnyModeChange)
{
    PaneWindow mainWnd(0, 0, 400, 300);
    m_watch.AcceptDisplayBits({16});
    m_watch.FakeExclusive();
    CVideoDraw draw;
    OpenShared(draw, mainWnd.Handle());
    EXPECT_FALSE(draw.Init(mainWnd.Handle(), 640, 480, TRUE, 800, 600, 32, FALSE));
    const std::vector<DWORD> expectedBits = {32}; // only 24 is retried with 32
    EXPECT_EQ(expectedBits, m_watch.DisplayBitsAsked());
    EXPECT_EQ(0, m_watch.Calls("RestoreDisplayMode"));
    EXPECT_EQ(0, m_watch.Calls("CreateSurface:flip"));
    EXPECT_EQ(DWORD(DDSCL_NORMAL), m_watch.CooperativeFlags().back());
    EXPECT_TRUE(ScreenSaverActive());
}

// The screen saver is off while surfaces exist and comes back on with ReleaseSurfaces, only
// when it was on before.
TEST_F(CDDrawFullScreenTest, ScreenSaverIsOffWhileInUseWhenItWasOn)
{
    PaneWindow pane(100, 100, 320, 240);
    for (const BOOL bBefore : {TRUE, FALSE})
    {
        SCOPED_TRACE(bBefore ? "on before" : "off before");
        SetScreenSaverActive(bBefore);
        DirectDrawWatch watch;
        CVideoDraw draw;
        WatchPresenter(draw, watch, &m_nMarked);
        ASSERT_TRUE(draw.Open(pane.Handle(), 1));
        ASSERT_TRUE(draw.Init(pane.Handle(), 320, 240, FALSE, 0, 0, 24, FALSE));
        EXPECT_FALSE(ScreenSaverActive());
        EXPECT_EQ(bBefore, draw.m_DDraw.SwitchedScreenSaverOff());
        EXPECT_TRUE(draw.ReleaseSurfaces());
        EXPECT_EQ(bBefore, ScreenSaverActive());
        EXPECT_EQ(CVideoDraw::DrawModeWindowed, draw.m_nDrawMode);
        // The next Init rebuilds the surfaces (and switches the screen saver off again).
        ASSERT_TRUE(draw.Init(pane.Handle(), 320, 240, FALSE, 0, 0, 24, FALSE));
        EXPECT_TRUE(draw.IsReady());
        EXPECT_FALSE(ScreenSaverActive());
        draw.Close();
        EXPECT_EQ(bBefore, ScreenSaverActive());
    }
}

TEST_F(CDDrawFullScreenTest, OnlyTheObjectThatSwitchedTheScreenSaverOffSwitchesItOn)
{
    PaneWindow pane(100, 100, 320, 240);
    CVideoDraw first;
    CVideoDraw second;
    for (CVideoDraw* pDraw : {&first, &second})
    {
        WatchPresenter(*pDraw, m_watch, &m_nMarked);
        ASSERT_TRUE(pDraw->Open(pane.Handle(), 1));
        ASSERT_TRUE(pDraw->Init(pane.Handle(), 320, 240, FALSE, 0, 0, 24, FALSE));
    }
    EXPECT_TRUE(first.m_DDraw.SwitchedScreenSaverOff());
    EXPECT_FALSE(second.m_DDraw.SwitchedScreenSaverOff());
    second.ReleaseSurfaces();
    EXPECT_FALSE(ScreenSaverActive());
    first.ReleaseSurfaces();
    EXPECT_TRUE(ScreenSaverActive());
}

TEST_F(CDDrawFullScreenTest, FailedWindowedSetUpGivesTheScreenSaverBack)
{
    PaneWindow pane(100, 100, 320, 240);
    m_watch.Refuse("CreateSurface:work", DDERR_OUTOFMEMORY);
    CVideoDraw draw;
    WatchPresenter(draw, m_watch, &m_nMarked);
    ASSERT_TRUE(draw.Open(pane.Handle(), 1));
    EXPECT_FALSE(draw.Init(pane.Handle(), 320, 240, FALSE, 0, 0, 24, FALSE));
    EXPECT_TRUE(ScreenSaverActive());
    EXPECT_FALSE(draw.IsReady());
    // Everything made on the way was released.
    draw.Close();
    EXPECT_EQ(0, m_watch.LiveObjects());
}

// Full screen through the flip chain: the picture is stretched over the screen mode asked
// for and captions go onto the primary surface; releasing gives back the mode, the normal
// level and the screen saver.
TEST_F(CDDrawFullScreenTest, FlipChainShowsThePictureOverTheScreen)
{
    PaneWindow mainWnd(0, 0, 400, 300);
    m_watch.AcceptDisplayBits({24, 32});
    CVideoDraw draw;
    OpenShared(draw, mainWnd.Handle());
    const int nScreenWidth = 640, nScreenHeight = 480;
    ASSERT_TRUE(draw.Init(mainWnd.Handle(), 320, 240, TRUE, nScreenWidth, nScreenHeight, 24, FALSE));
    EXPECT_EQ(CVideoDraw::DrawModeFullScreen, draw.m_nDrawMode);
    EXPECT_TRUE(draw.IsReady());
    EXPECT_FALSE(draw.TakesYuy2());
    EXPECT_FALSE(ScreenSaverActive());
    const std::vector<DWORD> expectedBits = {24};
    EXPECT_EQ(expectedBits, m_watch.DisplayBitsAsked());

    const TestPicture picture = MakeRgbBars(320, 240);
    const RECT rcDest = {0, 0, nScreenWidth, nScreenHeight};
    const RECT rcSource = {0, 0, 320, 240};
    ASSERT_TRUE(draw.m_DDraw.DDrawDraw(&rcDest, &rcSource, picture.bits.data(), &picture.header));
    EXPECT_EQ(1, m_watch.Calls("Flip"));
    const auto& colours = BarColours();
    for (int nBar = 0; nBar < 8; ++nBar)
    {
        const int x = BarCentre(nBar, 8, nScreenWidth);
        const COLORREF expected = colours[static_cast<std::size_t>(nBar)];
        EXPECT_TRUE(Near(expected, AwaitScreenPixel(x, nScreenHeight / 2, expected, 0), 0)) << "bar " << nBar;
    }
    // The caption goes onto the front buffer, over the white bar.
    const COLORREF caption = RGB(0x20, 0x40, 0xC0);
    EXPECT_TRUE(draw.m_DDraw.DDrawText(nullptr, caption, 10, 10, TEXT("Camera 1")));
    EXPECT_GT(AwaitScreenColour(RECT{0, 0, 200, 60}, caption), 0);

    EXPECT_TRUE(draw.ReleaseSurfaces());
    EXPECT_EQ(1, m_watch.Calls("RestoreDisplayMode"));
    EXPECT_EQ(DWORD(DDSCL_NORMAL), m_watch.CooperativeFlags().back());
    EXPECT_TRUE(ScreenSaverActive());
    EXPECT_FALSE(draw.IsReady());
    EXPECT_EQ(CVideoDraw::DrawModeFullScreen, draw.m_nDrawMode);
}
