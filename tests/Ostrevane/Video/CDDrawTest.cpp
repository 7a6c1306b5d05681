// The DirectDraw presenter in a window, on Wine's DirectDraw behind the watch: the GDI work
// surface, the YUY2 and UYVY surfaces, clamped copies, colour matching, lost surfaces and
// the overlay test. Pixels are read back from the screen after each draw.

#include "CDDraw.h"
#include "VideoDrawTestSupport.h"
#include "WatchedDirectDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

using namespace VideoDrawTest;

namespace {

// Each test starts with the overlay flag as a fresh program has it (clear) and leaves it so.
class CDDrawTest : public ::testing::Test
{
protected:
    void SetUp() override { CDDraw::SetOverlayCapsPassed(FALSE); }
    void TearDown() override { CDDraw::SetOverlayCapsPassed(FALSE); }

    // A presenter on the watch with the pane flag given (0 ordinary, 1 marked).
    void Attach(CDDraw& presenter, int* pnFlag)
    {
        presenter.SetDirectDrawFactory(&DirectDrawWatch::Create, &m_watch);
        presenter.SetUnsuitableFlag(pnFlag);
    }

    // A presenter on the watch, created and set up in the pane's window.
    bool SetUpWindowed(CDDraw& presenter, int* pnFlag, const PaneWindow& pane, int nWidth, int nHeight,
                       BOOL bUseOverlay)
    {
        Attach(presenter, pnFlag);
        return presenter.DDrawCreate() &&
               presenter.DDrawInit(pane.Handle(), nWidth, nHeight, FALSE, 0, 0, 24, bUseOverlay);
    }

    DirectDrawWatch m_watch;
    int m_nOrdinary = 0;
    int m_nMarked = 1;
};

RECT WholeArea(int nWidth, int nHeight)
{
    return RECT{0, 0, nWidth, nHeight};
}

// The pane's destination for a picture area of nWidth x nHeight: the presenter makes the
// blit one pixel larger than the rectangle.
RECT PaneDestination(int nWidth, int nHeight)
{
    return RECT{0, 0, nWidth - 1, nHeight - 1};
}

void ExpectBars(const PaneWindow& pane, int nWidth, int nHeight, int nTolerance, int nBarsChecked = 8)
{
    const auto& colours = BarColours();
    for (int nBar = 0; nBar < nBarsChecked; ++nBar)
    {
        const int x = BarCentre(nBar, static_cast<int>(colours.size()), nWidth);
        const COLORREF seen = pane.AwaitPixelAt(x, nHeight / 2, colours[static_cast<std::size_t>(nBar)], nTolerance);
        EXPECT_TRUE(Near(seen, colours[static_cast<std::size_t>(nBar)], nTolerance))
            << "bar " << nBar << ": expected 0x" << std::hex << colours[static_cast<std::size_t>(nBar)] << ", saw 0x"
            << seen;
    }
}

// Draws the whole picture over a pane of nWidth x nHeight with DDrawDraw.
BOOL DrawOverPane(CDDraw& presenter, const TestPicture& picture, int nWidth, int nHeight)
{
    const RECT rcDest = PaneDestination(nWidth, nHeight);
    const RECT rcSource = WholeArea(picture.header.biWidth, picture.header.biHeight);
    return presenter.DDrawDraw(&rcDest, &rcSource, picture.bits.data(), &picture.header);
}

} // namespace

TEST_F(CDDrawTest, OrdinaryPaneCannotCreateWithoutOverlaySupport)
{
    CDDraw presenter;
    Attach(presenter, &m_nOrdinary);
    EXPECT_FALSE(presenter.DDrawCreate());
    EXPECT_FALSE(presenter.HasDirectDraw());
    EXPECT_EQ(1, m_watch.Calls("GetCaps"));
    EXPECT_EQ(0, m_watch.LiveObjects());
    EXPECT_FALSE(CDDraw::GetOverlayCapsPassed());
}

TEST_F(CDDrawTest, OverlayTestPassedOnceIsTrustedForTheRestOfTheRun)
{
    m_watch.ReportOverlayCaps(false);
    CDDraw first;
    Attach(first, &m_nOrdinary);
    ASSERT_TRUE(first.DDrawCreate());
    EXPECT_EQ(1, m_watch.Calls("GetCaps"));
    EXPECT_EQ(20000u, first.GetMaxOverlayStretch());
    EXPECT_TRUE(CDDraw::GetOverlayCapsPassed());

    // A refusing GetCaps would now fail the test: it is not asked again.
    m_watch.Refuse("GetCaps", DDERR_GENERIC);
    CDDraw second;
    Attach(second, &m_nOrdinary);
    EXPECT_TRUE(second.DDrawCreate());
    PaneWindow pane(40, 40, 320, 240);
    EXPECT_TRUE(second.DDrawInit(pane.Handle(), 640, 480, FALSE, 0, 0, 24, TRUE));
    EXPECT_EQ(1, m_watch.Calls("GetCaps"));
}

TEST_F(CDDrawTest, MarkedPaneWorkSurfaceShowsPictureAtThePanePlace)
{
    const int w = 320, h = 240;
    PaneWindow pane(100, 120, w, h);
    CDDraw presenter;
    ASSERT_TRUE(SetUpWindowed(presenter, &m_nMarked, pane, w, h, FALSE));
    EXPECT_EQ(CDDraw::FormatRgbGdi, presenter.GetPresentationFormat());
    EXPECT_FALSE(presenter.UsesYuvSurface());
    EXPECT_EQ(w * 3, presenter.GetSourceStride());

    const TestPicture picture = MakeRgbBars(w, h);
    ASSERT_TRUE(DrawOverPane(presenter, picture, w, h));
    ExpectBars(pane, w, h, 0);
    const RECT rcScreen = presenter.GetDestinationRect();
    EXPECT_EQ(100, rcScreen.left);
    EXPECT_EQ(120, rcScreen.top);
    EXPECT_EQ(100 + w, rcScreen.right);
    EXPECT_EQ(120 + h, rcScreen.bottom);
    // Nothing is drawn left of or above the pane.
    EXPECT_NE(ScreenPixel(99, 180), BarColours()[0]);
}

TEST_F(CDDrawTest, WindowOverPartOfThePaneStaysIntact)
{
    const int w = 320, h = 240;
    PaneWindow pane(100, 120, w, h);
    CDDraw presenter;
    ASSERT_TRUE(SetUpWindowed(presenter, &m_nMarked, pane, w, h, FALSE));
    // A grey window over the right half of the pane.
    const COLORREF grey = RGB(0x60, 0x70, 0x80);
    PaneWindow cover(100 + w / 2, 120, w / 2 + 40, h + 40, grey);

    const TestPicture picture = MakeRgbBars(w, h);
    ASSERT_TRUE(DrawOverPane(presenter, picture, w, h));

    ExpectBars(pane, w, h, 0, 4); // the left half shows the first four bars
    for (int nBar = 4; nBar < 8; ++nBar)
        EXPECT_EQ(grey, pane.PixelAt(BarCentre(nBar, 8, w), h / 2)) << "bar " << nBar;
}

TEST_F(CDDrawTest, OrdinaryPaneWithOverlayFlagShowsYuy2Picture)
{
    CDDraw::SetOverlayCapsPassed(TRUE);
    const int w = 320, h = 240;
    PaneWindow pane(60, 300, w, h);
    CDDraw presenter;
    Attach(presenter, &m_nOrdinary);
    ASSERT_TRUE(presenter.DDrawCreate());
    EXPECT_EQ(0, m_watch.Calls("GetCaps"));
    ASSERT_TRUE(presenter.DDrawInit(pane.Handle(), 640, 480, FALSE, 0, 0, 24, TRUE));
    EXPECT_EQ(CDDraw::FormatYuy2, presenter.GetPresentationFormat());
    EXPECT_TRUE(presenter.UsesYuvSurface());
    EXPECT_EQ(640 * 2, presenter.GetSourceStride());

    const TestPicture picture = MakeYuy2Bars(640, 480);
    ASSERT_TRUE(DrawOverPane(presenter, picture, w, h));
    ExpectBars(pane, w, h, 24);
    EXPECT_TRUE(m_watch.GuardsIntact());
}

// D1 pictures are larger than the 640 x 480 surface: the copy stops at the surface's rows
// and pitch, and what fits is the picture's top-left part.
TEST_F(CDDrawTest, LargerPictureStaysInsideTheYuvSurface)
{
    CDDraw::SetOverlayCapsPassed(TRUE);
    PaneWindow pane(60, 300, 320, 240);
    for (const SIZE size : {SIZE{704, 480}, SIZE{720, 576}})
    {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        DirectDrawWatch watch;
        CDDraw presenter;
        presenter.SetDirectDrawFactory(&DirectDrawWatch::Create, &watch);
        presenter.SetUnsuitableFlag(&m_nOrdinary);
        ASSERT_TRUE(presenter.DDrawCreate());
        ASSERT_TRUE(presenter.DDrawInit(pane.Handle(), size.cx, size.cy, FALSE, 0, 0, 24, TRUE));

        TestPicture picture;
        picture.header = MakeHeader(size.cx, size.cy, 16, MAKEFOURCC('Y', 'U', 'Y', '2'));
        picture.bits.resize(static_cast<std::size_t>(size.cx) * size.cy * 2);
        std::mt19937 random(static_cast<unsigned>(size.cx));
        for (BYTE& b : picture.bits)
            b = static_cast<BYTE>(random());
        ASSERT_TRUE(DrawOverPane(presenter, picture, 320, 240));

        ASSERT_EQ(1, watch.GuardedLocks());
        EXPECT_TRUE(watch.GuardsIntact());
        const std::vector<BYTE> upload = watch.LastUpload();
        ASSERT_EQ(1280, watch.LastUploadPitch());
        ASSERT_EQ(std::size_t(1280) * 480, upload.size());
        for (int row : {0, 1, 240, 479})
            EXPECT_EQ(0, std::memcmp(&upload[static_cast<std::size_t>(row) * 1280],
                                     &picture.bits[static_cast<std::size_t>(row) * size.cx * 2], 1280))
                << "row " << row;
    }
}

TEST_F(CDDrawTest, UyvySurfaceReceivesSwappedPairs)
{
    CDDraw::SetOverlayCapsPassed(TRUE);
    m_watch.Refuse("CreateSurface:YUY2", DDERR_INVALIDPIXELFORMAT);
    const int w = 320, h = 240;
    PaneWindow pane(60, 300, w, h);
    CDDraw presenter;
    ASSERT_TRUE(SetUpWindowed(presenter, &m_nOrdinary, pane, 640, 480, TRUE));
    ASSERT_EQ(CDDraw::FormatUyvy, presenter.GetPresentationFormat());
    EXPECT_TRUE(presenter.UsesYuvSurface());

    const TestPicture picture = MakeYuy2Bars(640, 480);
    ASSERT_TRUE(DrawOverPane(presenter, picture, w, h));

    const std::vector<BYTE> upload = m_watch.LastUpload();
    ASSERT_EQ(std::size_t(1280) * 480, upload.size());
    for (int row : {0, 239, 479})
        for (int i = 0; i < 1280; i += 2)
        {
            const std::size_t at = static_cast<std::size_t>(row) * 1280 + static_cast<std::size_t>(i);
            ASSERT_EQ(picture.bits[at + 1], upload[at]) << "row " << row << " byte " << i;
            ASSERT_EQ(picture.bits[at], upload[at + 1]) << "row " << row << " byte " << i + 1;
        }
    // UYVY shown with its own order gives the same colours as the YUY2 picture.
    ExpectBars(pane, w, h, 24);
}

TEST_F(CDDrawTest, ColourMatchGivesTheDesktopMagentaAndPutsThePixelBack)
{
    PaneWindow pane(100, 120, 64, 64);
    CDDraw presenter;
    ASSERT_TRUE(SetUpWindowed(presenter, &m_nMarked, pane, 64, 64, FALSE));
    IDirectDrawSurface2* pPrimary = presenter.GetPrimarySurface();
    ASSERT_NE(nullptr, pPrimary);

    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, pPrimary->GetSurfaceDesc(&desc));
    ASSERT_TRUE(desc.ddpfPixelFormat.dwFlags & DDPF_RGB);
    const DWORD dwMagenta = desc.ddpfPixelFormat.dwRBitMask | desc.ddpfPixelFormat.dwBBitMask;

    const COLORREF before = ScreenPixel(0, 0);
    EXPECT_EQ(dwMagenta, presenter.DDrawColorMatch(pPrimary, 0xFF00FF));
    EXPECT_EQ(before, ScreenPixel(0, 0));

    // A refused lock answers 0xFFFFFFFF and still puts the pixel back.
    m_watch.Refuse("Lock", DDERR_GENERIC);
    EXPECT_EQ(0xFFFFFFFFu, presenter.DDrawColorMatch(pPrimary, 0x00FF00));
    EXPECT_EQ(before, ScreenPixel(0, 0));
}

// A surface lost while drawing is restored on the spot; the next picture is shown normally.
TEST_F(CDDrawTest, LostSurfaceIsRestoredAndTheNextPictureShown)
{
    struct Case
    {
        const char* name;
        bool bYuv;
        DirectDrawWatch::SurfaceKind lost;
    };
    const Case cases[] = {{"work surface, primary lost", false, DirectDrawWatch::KindPrimary},
                          {"YUY2 surface, YUY2 lost", true, DirectDrawWatch::KindYuv},
                          {"YUY2 surface, primary lost", true, DirectDrawWatch::KindPrimary}};
    const int w = 320, h = 240;
    PaneWindow pane(100, 120, w, h);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CDDraw::SetOverlayCapsPassed(test.bYuv ? TRUE : FALSE);
        DirectDrawWatch watch;
        CDDraw presenter;
        presenter.SetDirectDrawFactory(&DirectDrawWatch::Create, &watch);
        presenter.SetUnsuitableFlag(test.bYuv ? &m_nOrdinary : &m_nMarked);
        ASSERT_TRUE(presenter.DDrawCreate());
        ASSERT_TRUE(presenter.DDrawInit(pane.Handle(), w, h, FALSE, 0, 0, 24, test.bYuv));

        const std::vector<COLORREF> red(8, RGB(255, 0, 0));
        const std::vector<COLORREF> green(8, RGB(0, 255, 0));
        const TestPicture first = test.bYuv ? MakeYuy2Bars(w, h, red) : MakeRgbBars(w, h, red);
        const TestPicture second = test.bYuv ? MakeYuy2Bars(w, h, green) : MakeRgbBars(w, h, green);

        watch.LoseOnce(test.lost);
        ASSERT_TRUE(DrawOverPane(presenter, first, w, h));
        EXPECT_EQ(1, watch.Calls("Restore"));
        ASSERT_TRUE(DrawOverPane(presenter, second, w, h));
        EXPECT_EQ(1, watch.Calls("Restore"));
        EXPECT_TRUE(Near(RGB(0, 255, 0), pane.AwaitPixelAt(w / 2, h / 2, RGB(0, 255, 0), test.bYuv ? 24 : 0), test.bYuv ? 24 : 0));
    }
}

TEST_F(CDDrawTest, DrawingWithoutSurfacesDrawsNothingAndSucceeds)
{
    CDDraw presenter;
    const TestPicture picture = MakeRgbBars(32, 32);
    const RECT rcDest = PaneDestination(32, 32);
    const RECT rcSource = WholeArea(32, 32);
    EXPECT_TRUE(presenter.DDrawDraw(&rcDest, &rcSource, picture.bits.data(), &picture.header));
    EXPECT_TRUE(presenter.DDrawDrawYuv(&rcDest, &rcSource, picture.bits.data(), &picture.header));
    EXPECT_EQ(32, presenter.GetLastSourceRect().right);
    EXPECT_FALSE(presenter.DDrawText(nullptr, RGB(255, 255, 255), 0, 0, TEXT("text")));
}

TEST_F(CDDrawTest, RefusedGetDcFailsTheDraw)
{
    const int w = 64, h = 48;
    PaneWindow pane(100, 120, w, h);
    CDDraw presenter;
    ASSERT_TRUE(SetUpWindowed(presenter, &m_nMarked, pane, w, h, FALSE));
    m_watch.Refuse("GetDC", DDERR_GENERIC);
    const TestPicture picture = MakeRgbBars(w, h);
    EXPECT_FALSE(DrawOverPane(presenter, picture, w, h));
    EXPECT_EQ(DDERR_GENERIC, presenter.GetLastResult());
}

TEST_F(CDDrawTest, ReleaseLeavesNoDirectDrawObjectBehind)
{
    CDDraw::SetOverlayCapsPassed(TRUE);
    PaneWindow pane(100, 120, 320, 240);
    {
        CDDraw presenter;
        Attach(presenter, &m_nOrdinary);
        ASSERT_TRUE(presenter.DDrawCreate());
        ASSERT_TRUE(presenter.DDrawInit(pane.Handle(), 640, 480, FALSE, 0, 0, 24, TRUE));
        // A second set-up over the first releases the first one's surfaces.
        ASSERT_TRUE(presenter.DDrawInit(pane.Handle(), 640, 480, FALSE, 0, 0, 24, FALSE));
        EXPECT_EQ(CDDraw::FormatRgbGdi, presenter.GetPresentationFormat());
        presenter.DDrawRelease();
        EXPECT_EQ(0, m_watch.LiveObjects());
        EXPECT_TRUE(presenter.DDrawCreate());
        EXPECT_TRUE(presenter.DDrawInit(pane.Handle(), 640, 480, FALSE, 0, 0, 24, TRUE));
    }
    EXPECT_EQ(0, m_watch.LiveObjects());
}

// A marked pane's YUV surface is an overlay: the pane's place is filled with the colour
// key, the picture goes into the overlay and the overlay is moved over the key. (Wine
// shows no overlay on Xvfb; the calls and the overlay's bytes are what can be read.)
TEST_F(CDDrawTest, MarkedPaneOverlayGoesOverTheColourKey)
{
    CDDraw::SetOverlayCapsPassed(TRUE);
    const int w = 320, h = 240;
    PaneWindow pane(100, 120, w, h);
    CDDraw presenter;
    ASSERT_TRUE(SetUpWindowed(presenter, &m_nMarked, pane, w, h, TRUE));
    ASSERT_EQ(CDDraw::FormatYuy2, presenter.GetPresentationFormat());

    const TestPicture picture = MakeYuy2Bars(w, h);
    const RECT rcDest = PaneDestination(w, h);
    const RECT rcSource = WholeArea(w, h);
    const int nBlts = m_watch.Calls("Blt");
    ASSERT_TRUE(presenter.DDrawDrawYuv(&rcDest, &rcSource, picture.bits.data(), &picture.header));
    EXPECT_EQ(nBlts + 1, m_watch.Calls("Blt")); // the colour-key fill
    EXPECT_EQ(1, m_watch.Calls("UpdateOverlay"));
    const std::vector<BYTE> upload = m_watch.LastUpload();
    ASSERT_EQ(std::size_t(w) * 2 * h, upload.size());
    EXPECT_TRUE(std::equal(upload.begin(), upload.end(), picture.bits.begin()));
    EXPECT_TRUE(m_watch.GuardsIntact());
}
