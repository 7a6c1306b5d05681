// The video pane on screen (Xvfb): picture colours, border and alarm frame, the logo,
// captions, zoom by clicks, clicks and drops posted to the view, the hand-over of pictures
// between panes, and a picture of four panes for people.

#include "PaneTestSupport.h"

#include "CDib.h"
#include "CDither.h"
#include "CVideoDraw.h"
#include "CVideoPaneShared.h"
#include "DirectDrawProbe.h"
#include "PictureScaler.h"
#include "Screenshot.h"
#include "CSingleLock.h"

#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace PaneTest {
namespace {

// The flat clip decodes to Y 91, Cb 180, Cr 93: its colour as the converter makes it.
COLORREF FlatClipColour()
{
    // At 16 x 16 the luma plane has 256 bytes and each chroma plane 8 x 8 = 64, so the chroma
    // stride handed to the converter is 8. Every sample is the same, so the first pixel stands for
    // the whole picture.
    const int kSize = 16;
    std::vector<BYTE> y(kSize * kSize, 91), cb(kSize * kSize / 4, 180), cr(kSize * kSize / 4, 93);
    CDither dither;
    EXPECT_TRUE(dither.Init(kSize, kSize, 1, FALSE));
    BYTE* pOut = nullptr;
    dither.DitherYuv420ToRgb(kSize, kSize, kSize / 2, y.data(), cb.data(), cr.data(), &pOut);
    EXPECT_NE(pOut, nullptr);
    // The output bytes lie blue, green, red, so they are swapped into RGB order. The pixel is read
    // while dither is still alive, and a null output gives 0 after the expectation above has
    // already failed the test.
    return pOut != nullptr ? RGB(pOut[2], pOut[1], pOut[0]) : 0;
}

// The logo bitmap's pixel at (x, y), top-down.
COLORREF LogoPixel(const AppImageSet& images, int x, int y)
{
    const CDib& logo = *images.pChannelLogo;
    // DIB rows are padded to a multiple of 4 bytes: a 321-pixel row takes 963 bytes and is stored
    // in 964.
    const int nStride = (logo.GetWidth() * 3 + 3) & ~3;
    // The bitmap is stored bottom row first, so y = 0 is found at row height - 1. Without the
    // flip, the comparison with the screen would read a mirrored logo.
    const BYTE* p = logo.GetBits() + static_cast<std::size_t>(logo.GetHeight() - 1 - y) * nStride + x * 3;
    return RGB(p[2], p[1], p[0]);
}

// Invalidates the whole client area without erasing it, then pumps the paint through. What is read
// back afterwards comes from the pane's paint code and not from the drawing done during play.
void Repaint(CVideoWnd& pane)
{
    ::InvalidateRect(pane.GetSafeHwnd(), nullptr, FALSE);
    PumpPaint(pane.GetSafeHwnd());
}

// How many pixels of the rectangle have the colour.
int CountColour(CVideoWnd& pane, const RECT& rc, COLORREF colour)
{
    // The pixels are read back from the window itself, with right and bottom exclusive. The match
    // is exact, so blended pixels at the edge of a letter do not count; callers therefore ask for
    // more than a handful of pixels instead of a fixed number.
    HDC hDC = ::GetDC(pane.GetSafeHwnd());
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += ::GetPixel(hDC, x, y) == colour ? 1 : 0;
    ::ReleaseDC(pane.GetSafeHwnd(), hDC);
    return n;
}

class PaneDrawTest : public VideoPaneTest
{
};

// Plays the clip to its end first and repaints after that, so the check covers the picture the
// pane keeps, converted and drawn again by the paint.
TEST_F(PaneDrawTest, FlatClipShowsTheConvertersColour)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClipFlat));
    PlayToTheEnd(*pPane, feeder);
    // Captions are switched off so that no text can cover a sampled point.
    pPane->SetCaptionLevel(CAPTION_LEVEL_NONE);
    Repaint(*pPane);
    const COLORREF expected = FlatClipColour();
    // Three points far apart catch a picture that fills only part of the pane. The tolerance of 6
    // per comparison leaves room for small rounding differences on the way to the screen.
    for (POINT pt : {POINT{161, 121}, POINT{20, 200}, POINT{300, 30}})
        EXPECT_TRUE(ColourNear(PixelAt(*pPane, pt.x, pt.y), expected, 6)) << pt.x << "," << pt.y;
}

TEST_F(PaneDrawTest, BorderShowsSelectionAndAlarm)
{
    // A 320 x 240 pane has a window of 322 x 242: one border pixel on each side, corners at (0, 0)
    // and (321, 241), and the picture from (1, 1). Picture pixel (160, 120) is therefore window
    // pixel (161, 121), an offset the other tests use too.
    auto pPane = MakePane(0, 10, 10, 320, 240);
    pPane->DrawSelectFrame(TRUE);
    EXPECT_EQ(PixelAt(*pPane, 0, 0), RGB(0xFF, 0xFF, 0x00));
    EXPECT_EQ(PixelAt(*pPane, 321, 241), RGB(0xFF, 0xFF, 0x00));
    pPane->DrawSelectFrame(FALSE);
    EXPECT_EQ(PixelAt(*pPane, 0, 0), RGB(0x80, 0x00, 0x80));
    // Unlike the select frame, which is read back straight after its call, the alarm state is
    // followed by PumpPaint, because its frame and text arrive with the paint.
    pPane->SetAlarmState(TRUE, FALSE, "Door opened");
    PumpPaint(pPane->GetSafeHwnd());
    // The inner frame; the outer one is the border, which paints last.
    EXPECT_EQ(PixelAt(*pPane, 1, 100), RGB(0xFF, 0x00, 0x00));
    // The alarm text has its own strip, 24 to 38 pixels above the bottom (rows 202 to 215), above
    // the status line.
    EXPECT_GT(CountColour(*pPane, RECT{5, 240 - 38, 120, 240 - 24}, RGB(0xFF, 0x00, 0x00)), 10) << "red alarm text";
    pPane->SetAlarmState(FALSE, FALSE, "");
    PumpPaint(pPane->GetSafeHwnd());
    EXPECT_EQ(PixelAt(*pPane, 1, 100) == RGB(0xFF, 0x00, 0x00), false) << "the alarm frame goes";
}

TEST_F(PaneDrawTest, IdlePaneShowsTheLogoWithWhiteCaptionsOnBlackShadows)
{
    // No feeder is started, so the pane has no picture and falls back to the logo.
    auto pPane = MakePane(3, 10, 10, 320, 240);
    pPane->SetServerCaption("Depot");
    pPane->SetStatusText("Connection Closed", TRUE);
    Repaint(*pPane);
    const AppImageSet& images = *m_pImages->Get();
    ASSERT_TRUE(images.pChannelLogo->IsLoaded());
    // The points lie clear of the caption strips checked below. The logo is compared one to one,
    // without scaling, only shifted by the border pixel.
    for (POINT pt : {POINT{160, 120}, POINT{60, 150}, POINT{300, 200}})
        EXPECT_TRUE(ColourNear(PixelAt(*pPane, pt.x + 1, pt.y + 1), LogoPixel(images, pt.x, pt.y), 2))
            << pt.x << "," << pt.y;
    const RECT line1{3, 3, 120, 20};
    EXPECT_GT(CountColour(*pPane, line1, RGB(0xFF, 0xFF, 0xFF)), 10) << "white caption text";
    EXPECT_GT(CountColour(*pPane, line1, RGB(0, 0, 0)), 10) << "black shadow";
    const RECT status{5, 240 - 18, 200, 240 - 2};
    EXPECT_GT(CountColour(*pPane, status, RGB(0xFF, 0xFF, 0xFF)), 10) << "status line";
}

// Without a picture and without a logo the pane paints its black background under the
// captions: a shorter status text leaves nothing of the longer one before it, and no text
// reaches past the picture area onto or beside the frame.
TEST_F(PaneDrawTest, PaneWithoutAPictureClearsItsStatusLineAndKeepsItInside)
{
    // Parks the logo pointer for the length of the test and puts it back in the destructor, which
    // also runs when an ASSERT returns early. The bitmap is neither copied nor deleted. Being
    // declared before the pane, this object goes after it, so the pane spends its whole life
    // without a logo.
    struct LogoAway
    {
        explicit LogoAway(AppImageSet& images) : images(images), pLogo(images.pChannelLogo)
        {
            images.pChannelLogo = nullptr;
        }
        ~LogoAway() { images.pChannelLogo = pLogo; }
        AppImageSet& images;
        CDib* pLogo;
    } logoAway(*m_pImages->Get());
    const int w = 200;
    const int h = 150;
    auto pPane = MakePane(1, 10, 10, w, h);
    pPane->SetCaptionLevel(CAPTION_LEVEL_ALL);
    pPane->SetStatusText("Connecting to Server... waiting for the recorder to answer", TRUE);
    // The test only pumps here and does not invalidate, so SetStatusText called with TRUE has to
    // ask for the repaint itself.
    PumpPaint(pPane->GetSafeHwnd());
    const RECT statusRow{1, h - 20, w, h};
    ASSERT_GT(CountColour(*pPane, RECT{5, h - 20, 100, h}, RGB(0xFF, 0xFF, 0xFF)), 10) << "the long status";
    // With w = 200 the picture area covers columns 1 to 200, so this is its last column: the long
    // text must be cut off before it.
    EXPECT_EQ(CountColour(*pPane, RECT{w, 1, w + 1, h + 1}, RGB(0xFF, 0xFF, 0xFF)), 0) << "beside the frame";
    // Column 201 is the right border. Rows 1 to 150 make 150 pixels, so a count equal to h means
    // that no text pixel has broken the frame.
    EXPECT_EQ(CountColour(*pPane, RECT{w + 1, 1, w + 2, h + 1}, RGB(0x80, 0x00, 0x80)), h) << "the frame";
    EXPECT_GT(CountColour(*pPane, statusRow, RGB(0, 0, 0)), 10) << "black background around the text";

    pPane->SetStatusText("Live", TRUE);
    PumpPaint(pPane->GetSafeHwnd());
    EXPECT_GT(CountColour(*pPane, RECT{5, h - 20, 40, h}, RGB(0xFF, 0xFF, 0xFF)), 5) << "Live";
    // The strip from x = 110 on lies well past the short text, so white found here could only be a
    // remainder of the long one.
    EXPECT_EQ(CountColour(*pPane, RECT{110, h - 20, w, h}, RGB(0xFF, 0xFF, 0xFF)), 0)
        << "nothing of the longer text is left";
    TestSupport::SaveScreenshot(m_pHost->GetSafeHwnd(), "VideoPane-no-picture-status");
}

// Two panes opened again and again: each one's first pictures come with its captions (its
// name on line 1 in white on the dark outline, the status line with the frame number), read
// back after the feed has stopped at a hold so nothing is drawn meanwhile, and with no paint
// in between that could put them back.
TEST_F(PaneDrawTest, TwoPanesOpenedAgainAndAgainShowCaptionsWithTheirFirstPictures)
{
    auto pA = MakePane(0, 10, 10, 320, 240);
    auto pB = MakePane(1, 340, 10, 320, 240);
    const Bytes clip = LoadClip(kClipFlat);
    const COLORREF flat = FlatClipColour();
    for (int nRound = 0; nRound < 6; ++nRound)
    {
        SCOPED_TRACE(nRound);
        // The feeders are new in each round while the panes stay, so every round after the first
        // opens a pane that has already played.
        ClipFeeder feederA(clip, true);
        ClipFeeder feederB(clip, true);
        CVideoWnd* panes[2] = {pA.get(), pB.get()};
        ClipFeeder* feeders[2] = {&feederA, &feederB};
        LONG nShownBefore[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            // What the last round left goes: the pane starts dark, as a new one would.
            HDC hDC = ::GetDC(panes[i]->GetSafeHwnd());
            // Covers the border as well: 322 x 242 is the window of a 320 x 240 pane.
            const RECT all{0, 0, 322, 242};
            ::FillRect(hDC, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::ReleaseDC(panes[i]->GetSafeHwnd(), hDC);
            panes[i]->SetServerCaption(i == 0 ? "Front gate" : "Yard");
            panes[i]->SetStatusText("Live", FALSE);
            // The total may carry over from earlier rounds, so the wait below looks for growth
            // past this value and not for a count above zero.
            nShownBefore[i] = panes[i]->GetStageTotals().picturesShown;
        }
        ASSERT_TRUE(Start(*pA, feederA));
        ASSERT_TRUE(Start(*pB, feederB));
        for (int i = 0; i < 2; ++i)
        {
            // The order matters: first a new picture must have been shown, then the feed is held,
            // and the held event tells that it has really stopped. Holding earlier could stop the
            // feed before any picture came and leave the wait to run out.
            ASSERT_TRUE(PumpUntil([&] { return panes[i]->GetStageTotals().picturesShown > nShownBefore[i]; }))
                << "pane " << i;
            feeders[i]->Hold();
            ASSERT_EQ(::WaitForSingleObject(feeders[i]->HeldEvent(), 20000), WAIT_OBJECT_0) << "pane " << i;
        }
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_TRUE(ColourNear(PixelAt(*panes[i], 160, 120), flat, 6)) << "the picture";
            EXPECT_GT(CountColour(*panes[i], RECT{3, 3, 120, 20}, RGB(0xFF, 0xFF, 0xFF)), 10) << "line 1";
            EXPECT_GT(CountColour(*panes[i], RECT{3, 3, 120, 20}, RGB(0, 0, 0)), 10) << "its outline";
            EXPECT_GT(CountColour(*panes[i], RECT{5, 240 - 20, 160, 240}, RGB(0xFF, 0xFF, 0xFF)), 10) << "status";
        }
        if (nRound == 0)
            TestSupport::SaveScreenshot(m_pHost->GetSafeHwnd(), "VideoPanes-two-opened");
        for (int i = 0; i < 2; ++i)
        {
            // The stop is asked for first, so that the released feed does not play on. The release
            // has to come before the wait, since a decode still sitting in a held feeder could not
            // end. Both feeders go out of scope with the round, so decoding must be over by then.
            panes[i]->StopDecode(FALSE);
            feeders[i]->Release();
            panes[i]->WaitDecodeEnd(FALSE);
        }
    }
}

// The panes are made together at start-up: the first asks DirectDraw whether it is usable,
// the others take that answer from the shared set while it lives (the first is forced to
// the opposite of the real answer, so a pane that probed again would differ). Once every
// pane is gone, the next one asks again.
TEST_F(PaneDrawTest, PanesMadeBesideTheFirstTakeItsDirectDrawProbe)
{
    // A probe answer of 1 means unsuitable. If the real answer is 1, the first pane is forced to 0
    // and the two beside it must report suitable; a pane that probed for itself would report
    // unsuitable.
    const int nReal = ProbeDirectDraw();
    CVideoWnd::ForceDirectDrawProbe(1 - nReal);
    auto pFirst = MakePane(0, 0, 0, 180, 144);
    // -1 takes the forcing away, so from here on a pane that asks DirectDraw gets the real answer.
    CVideoWnd::ForceDirectDrawProbe(-1);
    auto pSecond = MakePane(1, 180, 0, 180, 144);
    auto pThird = MakePane(2, 360, 0, 180, 144);
    EXPECT_EQ(pSecond->Presenter().IsDirectDrawUnsuitable(), nReal == 0);
    EXPECT_EQ(pThird->Presenter().IsDirectDrawUnsuitable(), nReal == 0);

    // All three have to go: the shared set lives as long as one pane holds it, and the forced
    // answer lives in it.
    pFirst.reset();
    pSecond.reset();
    pThird.reset();
    int nLeft = 0;
    ASSERT_FALSE(CVideoPaneShared::GetFirstProbe(nLeft)) << "the set went with its last pane";
    auto pLater = MakePane(0, 0, 0, 180, 144);
    // The first answer was the opposite of the real one, so getting the real one here proves a new
    // probe.
    EXPECT_EQ(pLater->Presenter().IsDirectDrawUnsuitable(), nReal != 0);
}

// A pane marked DirectDraw-unsuitable takes the shared presenter at 640 x 480 and gives it
// 24-bit pictures (Wine's GDI work surface takes no YUY2), which go through that surface to
// the pane's place on the primary surface; small again, it draws with its own presenter.
TEST_F(PaneDrawTest, MarkedPaneTakesTheSharedPresenterWhenLarge)
{
    CVideoWnd::ForceDirectDrawProbe(1);
    auto pPane = MakePane(0, 0, 0, 640, 480, TRUE);
    ASSERT_TRUE(pPane->Presenter().IsDirectDrawUnsuitable());
    // Being marked unsuitable does not mean that DirectDraw can be created on this machine.
    // Without it there is no shared presenter to examine, so the test is skipped instead of
    // failed.
    if (!pPane->Presenter().UsesDirectDraw())
        GTEST_SKIP() << "DirectDraw cannot be created here: the pane draws with DrawDib";
    // Kept so that the presenter after the move can be compared with it by address.
    CVideoDraw* pShared = pPane->Presenter().Current();
    ASSERT_NE(pShared, nullptr);
    EXPECT_EQ(pShared->m_nDrawMode, CVideoDraw::DrawModeWindowed);
    EXPECT_TRUE(pShared->IsReady());
    ClipFeeder feeder(LoadClip(kClipFlat));
    PlayToTheEnd(*pPane, feeder);
    EXPECT_TRUE(pPane->HasConvertedPicture());
    EXPECT_EQ(pShared->TakesYuy2(), FALSE);
    pPane->SetCaptionLevel(CAPTION_LEVEL_NONE);
    Repaint(*pPane);
    RECT rcWindow{};
    ::GetWindowRect(pPane->GetSafeHwnd(), &rcWindow);
    // The destination is in screen coordinates and starts at the window's corner. For a window at
    // x = 100 it runs from 100 to 741, one short of the window's right edge at 742.
    const RECT rcBlit = pShared->m_DDraw.GetDestinationRect();
    EXPECT_EQ(rcBlit.left, rcWindow.left);
    EXPECT_EQ(rcBlit.top, rcWindow.top);
    EXPECT_EQ(rcBlit.right, rcWindow.left + 641) << "the picture area and one more, as the presenter blits";
    EXPECT_EQ(rcBlit.bottom, rcWindow.top + 481);
    EXPECT_EQ(pShared->m_DDraw.GetLastResult(), DD_OK);

    pPane->MoveVideo(10, 10, 320, 240, TRUE);
    EXPECT_FALSE(pPane->Presenter().UsesDirectDraw());
    EXPECT_NE(pPane->Presenter().Current(), pShared) << "small again: its own presenter";
    EXPECT_EQ(pPane->Presenter().Current()->m_nDrawMode, CVideoDraw::DrawModeDrawDib);
}

class PaneZoomTest : public VideoPaneTest
{
protected:
    // Clicks zoom in these tests because the image set's zoom mode is 1. The base set-up runs
    // first, since the image set belongs to the base fixture.
    void SetUp() override
    {
        VideoPaneTest::SetUp();
        m_pImages->Get()->nZoomMode = 1;
    }
    // SendMessage returns after the pane has handled the click, so a caller can read the zoom
    // state on the next line without pumping. Any message other than WM_RBUTTONDOWN is sent with
    // the left button flag.
    static void Click(CVideoWnd& pane, UINT nMessage, int x, int y)
    {
        pane.SendMessage(nMessage, nMessage == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(x, y));
    }
};

TEST_F(PaneZoomTest, ClicksZoomAPausedPaneByTheWidthTable)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240));
    ASSERT_TRUE(Start(*pPane, feeder));
    pPane->PauseResume(TRUE);
    Click(*pPane, WM_LBUTTONDOWN, 160, 120);   // selects only
    EXPECT_EQ(pPane->GetZoomState().level, 0);
    ASSERT_TRUE(pPane->IsSelected());
    // Each level takes 12 pixels off the 320 wide area: 308 at level 1, 272 at level 4, and 320 -
    // 24 * 12 = 32 at level 24.
    const int kWidths[] = {308, 296, 284, 272};
    for (int nWidth : kWidths)
    {
        Click(*pPane, WM_LBUTTONDOWN, 160, 120);
        EXPECT_EQ(pPane->GetZoomState().width, nWidth);
    }
    // Four clicks are already in, so these bring the total to 44, well past level 24. The surplus
    // clicks must change nothing.
    for (int i = 0; i < 40; ++i)
        Click(*pPane, WM_LBUTTONDOWN, 160, 120);
    EXPECT_EQ(pPane->GetZoomState().level, 24);
    EXPECT_EQ(pPane->GetZoomState().width, 32) << "level 24 is the end at 320 wide";
    // One level back from the end: 32 + 12 = 44.
    Click(*pPane, WM_RBUTTONDOWN, 160, 120);
    EXPECT_EQ(pPane->GetZoomState().width, 44) << "a right click zooms out";
    // The feeder was declared after the pane and is destroyed before it, so decoding must be over
    // before the test returns, or it would read from a feeder that is gone.
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);
}

TEST_F(PaneZoomTest, PaneZoomedToTheEndPlaysOnAndRepaintsItsZoomedArea)
{
    auto pPane = MakePane(0, 10, 10, 352, 288);
    const Bytes clip = LoadClip(kClip352x288);
    ClipFeeder feeder(clip);
    // Held before the start, so the clicks below zoom the pane before the clip plays on, and the
    // pictures that follow are drawn at full zoom.
    feeder.Hold();
    ASSERT_TRUE(Start(*pPane, feeder));
    // Selects the pane beforehand; otherwise the first click would be spent on the selection.
    pPane->DrawSelectFrame(TRUE);
    int nLastWidth = 0;
    // Ends as soon as a click leaves the width as it was, which is the end of the zoom. The 60 is
    // just a bound against an endless loop.
    for (int i = 0; i < 60 && pPane->GetZoomState().width != nLastWidth; ++i)
    {
        nLastWidth = pPane->GetZoomState().width;
        Click(*pPane, WM_LBUTTONDOWN, 100, 80);
    }
    EXPECT_GE(pPane->GetZoomState().level, 26);
    EXPECT_GE(pPane->GetZoomState().width, 32);
    feeder.Release();
    ASSERT_TRUE(WaitForDecodeEnd(*pPane));
    // Even at the deepest zoom each picture of the clip must be counted.
    EXPECT_EQ(m_nFrames, CountPictures(clip));

    // Paused on its last picture: the repaint shows the zoomed area, not the whole picture.
    pPane->SetCaptionLevel(CAPTION_LEVEL_NONE);
    Repaint(*pPane);
    std::vector<COLORREF> zoomed;
    // Eight points along row 150, from x = 20 to x = 300. One differing point is enough to tell
    // the zoomed area from the whole picture.
    for (int x = 20; x < 340; x += 40)
        zoomed.push_back(PixelAt(*pPane, x, 150));
    pPane->ResetZoom();
    // Again no invalidation by the test: ResetZoom has to ask for the repaint.
    PumpPaint(pPane->GetSafeHwnd());
    std::vector<COLORREF> whole;
    for (int x = 20; x < 340; x += 40)
        whole.push_back(PixelAt(*pPane, x, 150));
    EXPECT_NE(zoomed, whole);
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);
}

TEST_F(PaneZoomTest, LargePicturesZoomWithinTheirPlanes)
{
    for (const char* pszClip : {kClip704x480, kClip720x576})
    {
        // The pane is smaller than either picture, so the planes must be sized by the picture and
        // not by the pane.
        auto pPane = MakePane(0, 10, 10, 352, 240);
        const Bytes clip = LoadClip(pszClip);
        ClipFeeder feeder(clip);
        feeder.Hold();
        ASSERT_TRUE(Start(*pPane, feeder)) << pszClip;
        {
            // The shared zoom planes grew to the picture: a zoomed YUY2 picture fits them.
            CVideoPaneShared* pShared = CVideoPaneShared::Get();
            ASSERT_NE(pShared, nullptr);
            // The zoom planes and the scratch buffer are shared by the panes, so they are used
            // under the set's lock. The enclosing block gives the lock back before the clicks and
            // the rest of the play.
            CSingleLock shared(&pShared->Lock(), TRUE);
            const PICTUREINFO& info = pPane->GetPictureInfo();
            // For 704 x 480 this is 337920 luma bytes and a quarter of that, 84480, for each
            // chroma plane.
            const std::size_t nLuma = std::size_t(info.wWidth) * info.wHeight;
            EXPECT_GE(pShared->m_zoomPlanes.lumaCapacity, nLuma) << pszClip;
            EXPECT_GE(pShared->m_zoomPlanes.chromaCapacity, nLuma / 4) << pszClip;
            std::vector<BYTE> y(nLuma, 120), c(nLuma / 4, 128);
            CDither dither;
            ASSERT_TRUE(dither.Init(info.wWidth, info.wHeight, 1, FALSE));
            BYTE* pOut = nullptr;
            // The zoomed area is half the picture each way, starting at (100, 100): for 704 x 480
            // it ends at (452, 340), inside the picture. One plane of 128 serves as both Cb and
            // Cr, which makes the picture grey.
            ScaleYuy2Zoom(dither, Yuv420Picture{y.data(), c.data(), c.data(), info.wWidth, info.wHeight, info.wWidth / 2},
                          CRect(100, 100, 100 + info.wWidth / 2, 100 + info.wHeight / 2), pShared->m_zoomPlanes,
                          pShared->m_scratch, &pOut);
            EXPECT_NE(pOut, nullptr) << pszClip;
        }
        pPane->DrawSelectFrame(TRUE);
        for (int i = 0; i < 5; ++i)
            Click(*pPane, WM_LBUTTONDOWN, 200, 100);
        // Five clicks give five levels, which also shows that DrawSelectFrame counted as the
        // selection.
        EXPECT_EQ(pPane->GetZoomState().level, 5);
        feeder.Release();
        ASSERT_TRUE(WaitForDecodeEnd(*pPane));
        EXPECT_EQ(m_nFrames, CountPictures(clip)) << pszClip;
        pPane->StopDecode(FALSE);
        pPane->WaitDecodeEnd(FALSE);
        // The fixture's counter runs on across clips, so it is cleared for the next one.
        m_nFrames = 0;
    }
}

TEST_F(PaneZoomTest, FullScreenFailsCleanlyAndThePaneDrawsAgainAfterMoving)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    // The refusal is the expected result here. What matters is that the pane can still be moved
    // and painted afterwards; with no feed, the logo is what it shows.
    EXPECT_FALSE(pPane->EnterFullScreen(1024, 768));
    pPane->MoveVideo(10, 10, 320, 240, TRUE);
    pPane->SetCaptionLevel(CAPTION_LEVEL_NONE);
    Repaint(*pPane);
    EXPECT_TRUE(ColourNear(PixelAt(*pPane, 161, 121), LogoPixel(*m_pImages->Get(), 160, 120), 2));
}

class PaneInputTest : public VideoPaneTest
{
};

TEST_F(PaneInputTest, ClicksSelectAndAskForFullScreen)
{
    auto pPane = MakePane(4, 10, 10, 320, 240);
    pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));   // selected: nothing more
    pPane->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 50));
    // The notices are posted, so they reach the host only when the queue is pumped. Three mouse
    // messages must give two notices, as the second click finds the pane already selected.
    PumpUntil([&] { return m_pHost->messages.size() >= 2; });
    ASSERT_EQ(m_pHost->messages.size(), 2u);
    EXPECT_EQ(m_pHost->messages[0].nMessage, WM_SITE_NOTIFY);
    EXPECT_EQ(m_pHost->messages[0].wParam, 50u);
    // The click notices carry the pane's number in lParam and the kind of notice in wParam.
    EXPECT_EQ(m_pHost->messages[0].lParam, 4);
    EXPECT_EQ(m_pHost->messages[1].wParam, 56u);
    EXPECT_EQ(m_pHost->messages[1].lParam, 4);
    EXPECT_TRUE(pPane->IsSelected());
}

TEST_F(PaneInputTest, ContextMenuFlagHoldsBackASelectionAndIsCleared)
{
    auto pPane = MakePane(2, 10, 10, 320, 240);
    BOOL bMenuShown = TRUE;
    // The pane class keeps a pointer to this local variable and clears the variable through it.
    // The pointer is taken back right after the click, so that it cannot outlive the variable.
    CVideoWnd::SetContextMenuFlag(&bMenuShown);
    pPane->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    CVideoWnd::SetContextMenuFlag(nullptr);
    // Drains what is queued at this moment, so a selection notice posted by mistake would have
    // arrived before the checks below.
    PumpUntil([] { return true; }, 0);
    EXPECT_FALSE(bMenuShown);
    EXPECT_FALSE(pPane->IsSelected());
    EXPECT_TRUE(m_pHost->messages.empty());
    // The same click without a flag selects as usual, which shows that it was the flag that held
    // the first one back.
    pPane->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    PumpUntil([&] { return !m_pHost->messages.empty(); });
    ASSERT_EQ(m_pHost->messages.size(), 1u);
    EXPECT_EQ(m_pHost->messages[0].wParam, 50u);
}

TEST_F(PaneInputTest, DroppedFileOpensThroughTheView)
{
    auto pPane = MakePane(5, 10, 10, 320, 240);
    const char kPath[] = "C:\\Recordings\\gate-0700.yrb";
    // A drop holds the header, the path with its terminating zero, and one more zero that ends the
    // list. sizeof(kPath) already counts the first zero, and GMEM_ZEROINIT supplies the last.
    const std::size_t nBytes = sizeof(DROPFILES) + sizeof(kPath) + 1;
    HGLOBAL hDrop = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nBytes);
    ASSERT_NE(hDrop, nullptr);
    auto* pDrop = static_cast<DROPFILES*>(::GlobalLock(hDrop));
    // The offset of the file list from the start of the block; fWide is FALSE because the path is
    // stored in single bytes.
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = FALSE;
    std::memcpy(reinterpret_cast<BYTE*>(pDrop) + sizeof(DROPFILES), kPath, sizeof(kPath));
    ::GlobalUnlock(hDrop);
    // The handler takes over the block and frees it, so the test must not. There is no pump before
    // the checks: the view has its message by the time SendMessage returns. Here the pane's number
    // is in wParam, unlike in the click notices.
    pPane->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    ASSERT_EQ(m_pHost->messages.size(), 1u);
    EXPECT_EQ(m_pHost->messages[0].nMessage, WM_PANE_OPEN_FILE);
    EXPECT_EQ(m_pHost->messages[0].wParam, 5u);
    EXPECT_EQ(m_pHost->messages[0].path, kPath);
    EXPECT_EQ(::GlobalFlags(hDrop), GMEM_INVALID_HANDLE) << "DragFinish freed the drop";
}

// The hand-over: pane A decodes and hands every picture to pane B. hAllDone is set once
// nExpected pictures were handed on.
class HandOverTo : public IPictureHook
{
public:
    // With the default of -1 the event is not set, as the count goes up from 1. The event is
    // manual-reset, so a wait that begins after the last picture still succeeds.
    explicit HandOverTo(CVideoWnd& target, int nExpected = -1)
        : hAllDone(::CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_target(target), m_nExpected(nExpected)
    {}
    ~HandOverTo() override { ::CloseHandle(hAllDone); }
    void HandOnPicture(YuvPlanes* pPlanes, PICTUREINFO* pInfo, const CString& strTimeText,
                       DWORD dwFrameNumber) override
    {
        // Runs on the handing pane's thread. The count goes up after PresentFrame has returned, so
        // a set event means that the last hand-over is complete.
        m_target.PresentFrame(pPlanes, pInfo, strTimeText, dwFrameNumber);
        if (++nDone == m_nExpected)
            ::SetEvent(hAllDone);
    }
    // Atomic because the handing thread counts while the test's thread reads it for a failure
    // message.
    std::atomic<int> nDone{0};
    HANDLE hAllDone;

private:
    // Held by reference: the target pane must outlive the decode that uses this hook.
    CVideoWnd& m_target;
    int m_nExpected;
};

TEST_F(PaneDrawTest, HandedOverPicturesShowOnTheTargetWithItsOwnTimeText)
{
    auto pA = MakePane(0, 10, 10, 320, 240);
    auto pB = MakePane(1, 340, 10, 320, 240);
    HandOverTo handOver(*pB);
    pA->SetTimeText("A TIME", 0);
    pB->SetTimeText("B TIME", 0);
    const Bytes clip = LoadClip(kClipFlat);
    ClipFeeder feeder(clip);
    ASSERT_TRUE(Start(*pA, feeder, &handOver));
    ASSERT_TRUE(WaitForDecodeEnd(*pA));
    const int nPictures = CountPictures(clip);
    EXPECT_EQ(m_nFrames, nPictures) << "hand-overs are not counted";
    // B's window thread draws the last handed picture once it runs.
    PumpUntil([&] { return pB->GetFrameNumber() == nPictures - 1; });
    EXPECT_EQ(pB->GetFrameNumber(), nPictures - 1) << "B shows A's frame number";
    EXPECT_TRUE(pB->ShowsHookedPicture());

    pA->SetCaptionLevel(CAPTION_LEVEL_NONE);
    pB->SetCaptionLevel(CAPTION_LEVEL_NONE);
    Repaint(*pA);
    Repaint(*pB);
    EXPECT_TRUE(ColourNear(PixelAt(*pB, 161, 121), FlatClipColour(), 6)) << "B repaints its copy";
    EXPECT_TRUE(ColourNear(PixelAt(*pA, 161, 121), LogoPixel(*m_pImages->Get(), 160, 120), 2))
        << "A, which hands its pictures on, repaints the logo";
    pA->StopDecode(FALSE);
    pA->WaitDecodeEnd(FALSE);
}

// The hand-over takes no pane's picture lock on the handing pane's thread: it copies the
// picture into the target's pending hand-over and posts, and the target's window thread
// converts and draws it. While another thread holds B's lock and this thread (B's window
// thread) pumps nothing, A hands on every picture and B has drawn none; once B's thread
// runs, B shows the last one.
TEST_F(PaneDrawTest, HandOverWaitsForNoPictureLockAndTheTargetsWindowThreadDrawsIt)
{
    auto pA = MakePane(0, 10, 10, 320, 240);
    auto pB = MakePane(1, 340, 10, 320, 240);
    pB->SetCaptionLevel(CAPTION_LEVEL_NONE);
    Repaint(*pB);
    const Bytes clip = LoadClip(kClipFlat);
    const int nPictures = CountPictures(clip);
    HandOverTo handOver(*pB, nPictures);
    ClipFeeder feeder(clip);

    HANDLE hHeld = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hRelease = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The lock sits on a thread of its own, which keeps it until told to let go. Its 60 second
    // limit is longer than the 20 second waits below, so the lock does not slip away while they
    // run.
    std::thread holder([&] {
        CSingleLock held(&pB->PictureLock(), TRUE);
        ::SetEvent(hHeld);
        ::WaitForSingleObject(hRelease, 60000);
    });
    // A may start only once the lock is known to be held, or the pictures could be handed on
    // before there was anything to wait for.
    ASSERT_EQ(::WaitForSingleObject(hHeld, 20000), WAIT_OBJECT_0);
    const BOOL bStarted = Start(*pA, feeder, &handOver);
    // Without a start no picture would come, so the wait is left out and the result is marked as
    // failed.
    const DWORD dwHandedOn = bStarted ? ::WaitForSingleObject(handOver.hAllDone, 20000) : WAIT_FAILED;
    // Read before the release and before any pumping, while B's window thread has had no chance to
    // draw.
    const bool bShownMeanwhile = pB->ShowsHookedPicture() != FALSE;
    ::SetEvent(hRelease);
    holder.join();
    ::CloseHandle(hHeld);
    ::CloseHandle(hRelease);
    // The outcomes are checked only now: a failing ASSERT returns from the test, and destroying a
    // thread that has not been joined would end the whole program.
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(dwHandedOn, static_cast<DWORD>(WAIT_OBJECT_0))
        << "handed on " << handOver.nDone.load() << " of " << nPictures << " with B's lock held";
    EXPECT_FALSE(bShownMeanwhile) << "B drew a handed picture before its window thread ran";

    EXPECT_TRUE(PumpUntil([&] { return pB->ShowsHookedPicture() && pB->GetFrameNumber() == nPictures - 1; }))
        << "B shows frame " << pB->GetFrameNumber();
    EXPECT_TRUE(ColourNear(PixelAt(*pB, 161, 121), FlatClipColour(), 6)) << "B drew the handed picture";
    ASSERT_TRUE(WaitForDecodeEnd(*pA));
    pA->StopDecode(FALSE);
    pA->WaitDecodeEnd(FALSE);
}

// A pane stopped or started again forgets a handed picture its window thread has not taken.
TEST_F(PaneDrawTest, AHandedPictureNotYetTakenIsForgottenByAStop)
{
    auto pB = MakePane(1, 340, 10, 320, 240);
    // The same three values as the flat clip, so FlatClipColour gives the expected colour here
    // too.
    std::vector<BYTE> y(320 * 240, 91), cb(160 * 120, 180), cr(160 * 120, 93);
    YuvPlanes planes{y.data(), cb.data(), cr.data()};
    PICTUREINFO info{};
    info.wWidth = 320;
    info.wHeight = 240;
    info.wChromaWidth = 160;
    info.wChromaHeight = 120;

    pB->PresentFrame(&planes, &info, CString("T"), 7);
    // Frame 7 goes all the way to the screen first, which shows that the hand-over works before
    // the stop is tested.
    EXPECT_TRUE(PumpUntil([&] { return pB->ShowsHookedPicture() && pB->GetFrameNumber() == 7; }));
    EXPECT_TRUE(ColourNear(PixelAt(*pB, 161, 121), FlatClipColour(), 6));

    // Nothing is pumped between this hand-over and the stop, so frame 8 is still pending when the
    // stop comes.
    pB->PresentFrame(&planes, &info, CString("T"), 8);
    pB->StopDecode(TRUE);
    EXPECT_FALSE(pB->ShowsHookedPicture());
    PumpUntil([] { return true; }, 0); // what the window's queue holds now, the hand-over's post among it
    EXPECT_FALSE(pB->ShowsHookedPicture()) << "the picture handed before the stop came back";
    // Still 7: frame 8 was dropped before the window thread took it, and the stop leaves the
    // number of the last drawn picture alone.
    EXPECT_EQ(pB->GetFrameNumber(), 7);
}

TEST_F(PaneDrawTest, FourPanesForPeople)
{
    // Two rows of two: with its border each window is 354 x 242, which leaves gaps of 8 pixels
    // across and 10 down.
    auto pPlaying = MakePane(0, 10, 10, 352, 240);
    auto pAlarmed = MakePane(1, 372, 10, 352, 240);
    auto pIdle = MakePane(2, 10, 262, 352, 240);
    auto pZoomed = MakePane(3, 372, 262, 352, 240);

    pPlaying->SetServerCaption("Depot North");
    pPlaying->SetChannelCaption("Gate 1");
    pPlaying->SetStatusText("Live", FALSE);
    ClipFeeder playing(LoadClip(kClip352x288));
    PlayToTheEnd(*pPlaying, playing);
    pPlaying->SetTimeText("10: 42: 07 AM", 0);
    pPlaying->DrawSelectFrame(TRUE);

    pAlarmed->SetServerCaption("Depot South");
    pAlarmed->SetChannelCaption("Loading bay");
    pAlarmed->SetStatusText("Live", FALSE);
    ClipFeeder alarmed(LoadClip(kClip320x240));
    PlayToTheEnd(*pAlarmed, alarmed);
    pAlarmed->SetAlarmState(TRUE, FALSE, "Motion detected");
    pAlarmed->SetNoticeText("Watch Mode", FALSE);

    pIdle->SetServerCaption(".Spare");
    pIdle->SetStatusText("Connection Closed", FALSE);

    // Zooming by clicks is on just while the fourth pane is set up, and is switched off again
    // below.
    m_pImages->Get()->nZoomMode = 1;
    pZoomed->SetServerCaption("Yard");
    ClipFeeder zoomed(LoadClip(kClip352x288));
    // Held, so that the twelve zoom clicks come before the rest of the clip, which then plays at
    // that zoom.
    zoomed.Hold();
    ASSERT_TRUE(Start(*pZoomed, zoomed));
    pZoomed->DrawSelectFrame(TRUE);
    for (int i = 0; i < 12; ++i)
        pZoomed->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(170, 120));
    zoomed.Release();
    ASSERT_TRUE(WaitForDecodeEnd(*pZoomed));
    pZoomed->DrawSelectFrame(FALSE);
    m_pImages->Get()->nZoomMode = 0;

    for (CVideoWnd* pPane : {pPlaying.get(), pAlarmed.get(), pIdle.get(), pZoomed.get()})
        Repaint(*pPane);
    // Selected once more after the repaints, so that the screenshot and the pixel check below find
    // the yellow border.
    pPlaying->DrawSelectFrame(TRUE);
    EXPECT_FALSE(TestSupport::SaveScreenshot(m_pHost->GetSafeHwnd(), "VideoPanes-four").empty());
    EXPECT_EQ(PixelAt(*pPlaying, 0, 0), RGB(0xFF, 0xFF, 0x00));
    EXPECT_EQ(PixelAt(*pAlarmed, 1, 50), RGB(0xFF, 0x00, 0x00));
    pZoomed->StopDecode(FALSE);
    pZoomed->WaitDecodeEnd(FALSE);
}

} // namespace
} // namespace PaneTest
