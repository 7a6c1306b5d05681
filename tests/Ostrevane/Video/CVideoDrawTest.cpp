// The presentation switch: DrawDib drawing, the fall-back when DirectDraw cannot be had,
// handle hand-over, and when the switch is ready and takes YUY2 pictures.

#include "CVideoDraw.h"
#include "Screenshot.h"
#include "VideoDrawTestSupport.h"
#include "WatchedDirectDraw.h"

#include <gtest/gtest.h>

#include <vector>

using namespace VideoDrawTest;

namespace {

class CVideoDrawTest : public ::testing::Test
{
protected:
    void SetUp() override { CDDraw::SetOverlayCapsPassed(FALSE); }
    void TearDown() override { CDDraw::SetOverlayCapsPassed(FALSE); }

    void Attach(CVideoDraw& draw, int* pnFlag)
    {
        WatchPresenter(draw, m_watch, pnFlag);
    }

    DirectDrawWatch m_watch;
    int m_nOrdinary = 0;
    int m_nMarked = 1;
};

// Draws the 24-bit bars by the presenter draw rule through the pane's device context.
BOOL DrawRgbBars(CVideoDraw& draw, const PaneWindow& pane, int w, int h)
{
    const TestPicture picture = MakeRgbBars(w, h);
    HDC hDC = ::GetDC(pane.Handle());
    const BOOL bDrawn = draw.DrawPicture(hDC, RECT{0, 0, w, h}, RECT{0, 0, w, h}, picture.bits.data(),
                                         &picture.header, FALSE);
    ::ReleaseDC(pane.Handle(), hDC);
    return bDrawn;
}

void ExpectBars(const PaneWindow& pane, int w, int h, int nTolerance)
{
    const auto& colours = BarColours();
    for (int nBar = 0; nBar < 8; ++nBar)
        EXPECT_TRUE(Near(colours[static_cast<std::size_t>(nBar)],
                         pane.AwaitPixelAt(BarCentre(nBar, 8, w), h / 2, colours[static_cast<std::size_t>(nBar)],
                                           nTolerance),
                         nTolerance))
            << "bar " << nBar;
}

} // namespace

TEST_F(CVideoDrawTest, DrawDibShowsTheBarPattern)
{
    const int w = 352, h = 240;
    PaneWindow pane(80, 80, w, h);
    CVideoDraw draw;
    EXPECT_FALSE(draw.Open(pane.Handle(), 0));
    EXPECT_EQ(CVideoDraw::DrawModeDrawDib, draw.m_nDrawMode);
    ASSERT_NE(nullptr, draw.m_hDrawDib);
    EXPECT_EQ(pane.Handle(), draw.m_hWnd);
    ASSERT_TRUE(DrawRgbBars(draw, pane, w, h));
    ExpectBars(pane, w, h, 0);
}

// A DrawDib handle that cannot draw any more (its buffer DC or section could not be made
// again for a new format, or the handle is gone) does not leave the pane on its last picture:
// GDI draws the picture from the same rows, the right way up, part of it included.
TEST_F(CVideoDrawTest, PictureStillShowsWhenDrawDibFails)
{
    const int w = 352, h = 240;
    PaneWindow pane(80, 80, w, h);
    CVideoDraw draw;
    EXPECT_FALSE(draw.Open(pane.Handle(), 0));
    ASSERT_NE(nullptr, draw.m_hDrawDib);
    ASSERT_TRUE(::DrawDibClose(draw.m_hDrawDib));   // the handle goes bad behind the presenter
    ASSERT_TRUE(DrawRgbBars(draw, pane, w, h));
    ExpectBars(pane, w, h, 0);
    EXPECT_TRUE(draw.m_bDrawDibFailed) << "GDI draws from now on";

    // The lower half of a picture whose top half is red and lower half blue, drawn over the
    // whole pane: blue everywhere (the rows are bottom-up, the rectangle top-down).
    TestPicture halves = MakeRgbBars(w, h, {RGB(0xFF, 0, 0)});
    const int nStride = (w * 3 + 3) & ~3;
    for (int row = 0; row < h / 2; ++row)   // the first rows in memory are the picture's bottom
        for (int x = 0; x < w; ++x)
        {
            BYTE* pPixel = &halves.bits[static_cast<std::size_t>(row) * nStride + x * 3];
            pPixel[0] = 0xFF;   // blue, green, red
            pPixel[1] = 0;
            pPixel[2] = 0;
        }
    HDC hDC = ::GetDC(pane.Handle());
    ASSERT_TRUE(draw.DrawPicture(hDC, RECT{0, 0, w, h}, RECT{0, h / 2, w, h}, halves.bits.data(), &halves.header,
                                 FALSE));
    ::ReleaseDC(pane.Handle(), hDC);
    const COLORREF blue = RGB(0, 0, 0xFF);
    EXPECT_TRUE(Near(blue, pane.AwaitPixelAt(w / 2, h / 8, blue, 0), 0)) << "top of the pane";
    EXPECT_TRUE(Near(blue, pane.AwaitPixelAt(w / 2, h - h / 8, blue, 0), 0)) << "bottom of the pane";

    // The next Open gives DrawDib its chance again.
    draw.m_hDrawDib = nullptr;   // closed above
    EXPECT_FALSE(draw.Open(pane.Handle(), 0));
    EXPECT_FALSE(draw.m_bDrawDibFailed);
    ASSERT_TRUE(DrawRgbBars(draw, pane, w, h));
    ExpectBars(pane, w, h, 0);
    EXPECT_FALSE(draw.m_bDrawDibFailed);
}

TEST_F(CVideoDrawTest, OrdinaryPaneWithoutOverlayFallsBackToWorkingDrawDib)
{
    const int w = 320, h = 240;
    PaneWindow pane(80, 80, w, h);
    CVideoDraw draw;
    Attach(draw, &m_nOrdinary);
    EXPECT_FALSE(draw.Open(pane.Handle(), 1));
    EXPECT_EQ(CVideoDraw::DrawModeDrawDib, draw.m_nDrawMode);
    EXPECT_EQ(1, m_watch.Calls("DirectDrawCreate"));
    EXPECT_EQ(0, m_watch.LiveObjects());
    ASSERT_NE(nullptr, draw.m_hDrawDib);
    EXPECT_FALSE(draw.IsReady());
    ASSERT_TRUE(DrawRgbBars(draw, pane, w, h));
    ExpectBars(pane, w, h, 0);
}

TEST_F(CVideoDrawTest, InitWithDrawDibTouchesNoDirectDraw)
{
    PaneWindow pane(80, 80, 64, 64);
    CVideoDraw draw;
    Attach(draw, &m_nMarked);
    draw.Open(nullptr, 0);
    EXPECT_TRUE(draw.Init(pane.Handle(), 640, 480, TRUE, 1024, 768, 24, TRUE));
    EXPECT_EQ(pane.Handle(), draw.m_hWnd);
    EXPECT_EQ(CVideoDraw::DrawModeDrawDib, draw.m_nDrawMode);
    EXPECT_EQ(0, m_watch.Calls("DirectDrawCreate"));
    EXPECT_EQ(0, m_watch.Calls("SetCooperativeLevel"));
    EXPECT_TRUE(draw.ReleaseSurfaces());
}

TEST_F(CVideoDrawTest, SecondOpenClosesTheFirstHandleAndCloseTwiceIsHarmless)
{
    PaneWindow pane(80, 80, 64, 64);
    CVideoDraw draw;
    draw.Open(pane.Handle(), 0);
    const HDRAWDIB hFirst = draw.m_hDrawDib;
    ASSERT_NE(nullptr, hFirst);
    draw.Open(pane.Handle(), 0);
    const HDRAWDIB hSecond = draw.m_hDrawDib;
    ASSERT_NE(nullptr, hSecond);
    ASSERT_NE(hFirst, hSecond);
    EXPECT_FALSE(::DrawDibClose(hFirst)); // already closed by the second Open

    EXPECT_EQ(0, draw.Close());
    EXPECT_EQ(nullptr, draw.m_hDrawDib);
    EXPECT_EQ(nullptr, draw.m_hWnd);
    EXPECT_FALSE(::DrawDibClose(hSecond));
    EXPECT_EQ(0, draw.Close());
    EXPECT_EQ(nullptr, draw.m_hDrawDib);
    EXPECT_EQ(CVideoDraw::DrawModeDrawDib, draw.m_nDrawMode);
}

TEST_F(CVideoDrawTest, OpenKeepsDrawModeForOtherRequests)
{
    PaneWindow pane(80, 80, 64, 64);
    CVideoDraw draw;
    Attach(draw, &m_nMarked);
    ASSERT_TRUE(draw.Open(pane.Handle(), 1));
    EXPECT_TRUE(draw.Open(pane.Handle(), 2)); // neither 0 nor 1: DrawMode stays 1
    EXPECT_EQ(1, m_watch.Calls("DirectDrawCreate"));
    EXPECT_FALSE(draw.Open(pane.Handle(), 0));
    EXPECT_EQ(CVideoDraw::DrawModeDrawDib, draw.m_nDrawMode);
}

// IsReady: DrawMode 1 or 2 with a primary surface; TakesYuy2: ready with a YUY2 or UYVY
// surface in use.
TEST_F(CVideoDrawTest, ReadyAndTakesYuy2FollowModeFormatAndSurfaces)
{
    struct Case
    {
        const char* name;
        int* pnFlag;
        int nWant;                    // Open's request
        int nPictureWidth;            // 0: no Init
        BOOL bOverlayPassed;          // the program-wide overlay flag
        BOOL bUseOverlay;             // Init's request
        std::vector<const char*> refused; // calls the watch refuses after Open
        bool bRelease;                // ReleaseSurfaces after Init
        int nDrawMode;
        int nFormat;
        BOOL bReady;
        BOOL bTakesYuy2;
    };
    const char* const kYuy2 = "CreateSurface:YUY2";
    const char* const kUyvy = "CreateSurface:UYVY";
    const Case cases[] = {
        {"DrawDib", &m_nOrdinary, 0, 320, FALSE, FALSE, {}, false, 0, 10, FALSE, FALSE},
        {"DirectDraw created, no surfaces", &m_nMarked, 1, 0, FALSE, FALSE, {}, false, 1, 10, FALSE, FALSE},
        {"marked pane, GDI work surface", &m_nMarked, 1, 320, FALSE, FALSE, {}, false, 1, 10, TRUE, FALSE},
        {"marked pane, YUY2 overlay surface", &m_nMarked, 1, 320, TRUE, TRUE, {}, false, 1, 12, TRUE, TRUE},
        {"marked pane, no YUV format: GDI work surface", &m_nMarked, 1, 320, TRUE, TRUE, {kYuy2, kUyvy}, false, 1,
         10, TRUE, FALSE},
        {"ordinary pane, YUY2 surface", &m_nOrdinary, 1, 640, TRUE, TRUE, {}, false, 1, 12, TRUE, TRUE},
        {"ordinary pane, UYVY surface", &m_nOrdinary, 1, 640, TRUE, TRUE, {kYuy2}, false, 1, 11, TRUE, TRUE},
        {"ordinary pane, GDI work surface", &m_nOrdinary, 1, 640, TRUE, FALSE, {}, false, 1, 10, TRUE, FALSE},
        {"YUY2 surface released", &m_nOrdinary, 1, 640, TRUE, TRUE, {}, true, 1, 10, FALSE, FALSE},
        {"failed Init keeps DrawMode", &m_nMarked, 1, 320, FALSE, FALSE, {"CreateSurface:primary"}, false, 1, 10,
         FALSE, FALSE},
    };
    PaneWindow pane(80, 80, 320, 240);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CDDraw::SetOverlayCapsPassed(test.bOverlayPassed);
        DirectDrawWatch watch;
        CVideoDraw draw;
        WatchPresenter(draw, watch, test.pnFlag);
        draw.Open(pane.Handle(), test.nWant);
        for (const char* pszCall : test.refused)
            watch.Refuse(pszCall, DDERR_INVALIDPIXELFORMAT);
        if (test.nPictureWidth != 0)
            draw.Init(pane.Handle(), test.nPictureWidth, test.nPictureWidth * 3 / 4, FALSE, 0, 0, 24,
                      test.bUseOverlay);
        if (test.bRelease)
            draw.ReleaseSurfaces();
        EXPECT_EQ(test.nDrawMode, draw.m_nDrawMode);
        EXPECT_EQ(test.nFormat, draw.m_DDraw.GetPresentationFormat());
        EXPECT_EQ(test.bReady, draw.IsReady());
        EXPECT_EQ(test.bTakesYuy2, draw.TakesYuy2());
    }
}

// A YUY2 picture is never drawn as RGB: without a YUV surface nothing is drawn.
TEST_F(CVideoDrawTest, Yuy2PictureIsNeverHandedToDrawDib)
{
    const int w = 320, h = 240;
    PaneWindow pane(80, 80, w, h);
    const TestPicture picture = MakeYuy2Bars(w, h);
    for (int nWant : {0, 1})
    {
        SCOPED_TRACE(nWant);
        CVideoDraw draw;
        Attach(draw, &m_nMarked);
        draw.Open(pane.Handle(), nWant);
        draw.Init(pane.Handle(), w, h, FALSE, 0, 0, 24, FALSE);
        HDC hDC = ::GetDC(pane.Handle());
        EXPECT_FALSE(draw.DrawPicture(hDC, RECT{0, 0, w, h}, RECT{0, 0, w, h}, picture.bits.data(), &picture.header,
                                      TRUE));
        ::ReleaseDC(pane.Handle(), hDC);
        EXPECT_EQ(RGB(0, 0, 0), pane.PixelAt(w / 2, h / 2));
    }
}

// The three windowed paths side by side (DrawDib, the GDI work surface, the YUY2 surface),
// read back and left as one screenshot.
TEST_F(CVideoDrawTest, WindowedPathsSideBySide)
{
    const int w = 320, h = 240;
    // A dark backdrop behind the three panes, for the screenshot.
    PaneWindow backdrop(0, 180, 80 + 3 * w, h + 40, RGB(0x30, 0x30, 0x38));
    ::SetWindowPos(backdrop.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PaneWindow drawDibPane(20, 200, w, h);
    PaneWindow workPane(40 + w, 200, w, h);
    PaneWindow yuvPane(60 + 2 * w, 200, w, h);

    // All three presenters are set up first, then each draws one picture.
    CVideoDraw drawDib;
    drawDib.Open(drawDibPane.Handle(), 0);

    CVideoDraw work;
    Attach(work, &m_nMarked);
    ASSERT_TRUE(work.Open(workPane.Handle(), 1));
    ASSERT_TRUE(work.Init(workPane.Handle(), w, h, FALSE, 0, 0, 24, FALSE));

    CDDraw::SetOverlayCapsPassed(TRUE);
    int nOrdinary = 0;
    DirectDrawWatch yuvWatch;
    CVideoDraw yuv;
    WatchPresenter(yuv, yuvWatch, &nOrdinary);
    ASSERT_TRUE(yuv.Open(yuvPane.Handle(), 1));
    ASSERT_TRUE(yuv.Init(yuvPane.Handle(), 640, 480, FALSE, 0, 0, 24, TRUE));
    ASSERT_TRUE(yuv.TakesYuy2());
    FlushToScreen();

    ASSERT_TRUE(DrawRgbBars(drawDib, drawDibPane, w, h));
    const RECT rcDest = {0, 0, w - 1, h - 1};
    const TestPicture rgb = MakeRgbBars(w, h);
    const RECT rcSource = {0, 0, w, h};
    ASSERT_TRUE(work.m_DDraw.DDrawDraw(&rcDest, &rcSource, rgb.bits.data(), &rgb.header));
    const TestPicture yuy2 = MakeYuy2Bars(640, 480);
    HDC hDC = ::GetDC(yuvPane.Handle());
    ASSERT_TRUE(yuv.DrawPicture(hDC, rcDest, RECT{0, 0, 640, 480}, yuy2.bits.data(), &yuy2.header, TRUE));
    ::ReleaseDC(yuvPane.Handle(), hDC);

    ExpectBars(drawDibPane, w, h, 0);
    ExpectBars(workPane, w, h, 0);
    ExpectBars(yuvPane, w, h, 24);
    EXPECT_FALSE(TestSupport::SaveScreenshot(backdrop.Handle(), "VideoDrawWindowedPaths").empty());
}

// Close releases what DirectDraw made even after an Open for DrawDib took DrawMode to 0.
TEST_F(CVideoDrawTest, CloseAfterDrawDibOpenReleasesDirectDraw)
{
    PaneWindow pane(80, 80, 320, 240);
    const BOOL bScreenSaver = ScreenSaverActive();
    SetScreenSaverActive(TRUE);
    {
        CVideoDraw draw;
        Attach(draw, &m_nMarked);
        ASSERT_TRUE(draw.Open(pane.Handle(), 1));
        ASSERT_TRUE(draw.Init(pane.Handle(), 320, 240, FALSE, 0, 0, 24, FALSE));
        EXPECT_FALSE(draw.Open(pane.Handle(), 0));
        draw.Close();
        EXPECT_EQ(0, m_watch.LiveObjects());
        EXPECT_TRUE(ScreenSaverActive());
    }
    SetScreenSaverActive(bScreenSaver);
}

// Captions in a window go onto the device context the pane gives.
TEST_F(CVideoDrawTest, WindowedCaptionGoesOntoThePaneDeviceContext)
{
    PaneWindow pane(80, 80, 320, 240);
    CVideoDraw draw;
    Attach(draw, &m_nMarked);
    ASSERT_TRUE(draw.Open(pane.Handle(), 1));
    ASSERT_TRUE(draw.Init(pane.Handle(), 320, 240, FALSE, 0, 0, 24, FALSE));
    const COLORREF caption = RGB(0xF0, 0xC0, 0x20);
    HDC hDC = ::GetDC(pane.Handle());
    ::SetBkMode(hDC, TRANSPARENT);
    EXPECT_TRUE(draw.m_DDraw.DDrawText(hDC, caption, 8, 8, TEXT("Camera 1")));
    ::ReleaseDC(pane.Handle(), hDC);
    const POINT origin = pane.ScreenPoint(0, 0);
    EXPECT_GT(AwaitScreenColour(RECT{origin.x, origin.y, origin.x + 160, origin.y + 40}, caption), 0);
}
