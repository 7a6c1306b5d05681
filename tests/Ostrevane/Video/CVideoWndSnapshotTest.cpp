// Saving and printing the picture of a real pane that decoded a clip: a paused pane saves
// exactly the picture it converted and shows, and prints it with the image set's art; a
// running pane, one that has no picture yet and one that has stopped save and print
// nothing. The printed page is kept as a PNG for review.

#include "AfxGlobals.h"
#include "CDC.h"
#include "ChildProcess.h"
#include "MemoryPageTarget.h"
#include "PaneTestSupport.h"
#include "PictureScaler.h"
#include "ScriptedMessageBoxes.h"
#include "SnapshotTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PaneTest {
namespace {

using PrintTest::HasDefaultPrinter;
using PrintTest::MemoryPageTarget;
using SnapshotTest::BmpRows;
using SnapshotTest::FileExists;

// Runs regsvr32 on the ImageSave.dll that lies beside the test program and returns what RunAndWait
// gives, 0 meaning success. /s keeps regsvr32 from showing its own message boxes, which would stop
// an unattended run, and the path is quoted so that a folder name with spaces stays one argument.
DWORD RegisterImageSave(bool bUnregister)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram("ImageSave.dll") + "\"",
                                   true);
}

// The DLL registration is shared by the whole suite, while the message box script, the print time
// and the list of files are fresh for each test, because gtest builds a new fixture object every
// time. A box count therefore starts at 0 in every test.
class PaneSnapshotWiringTest : public VideoPaneTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite is set up first and torn down last, so the registration lives inside its
        // lifetime.
        VideoPaneTest::SetUpTestSuite();
        ASSERT_EQ(RegisterImageSave(false), 0u) << "regsvr32 ImageSave.dll";
    }
    static void TearDownTestSuite()
    {
        RegisterImageSave(true);
        VideoPaneTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        VideoPaneTest::SetUp();
        // One fixed time, 13 December 2026 09:05, goes to every print. The fields not set here
        // stay zero from the member's initialiser, so two pages drawn with it can be compared
        // pixel by pixel.
        m_time.wYear = 2026;
        m_time.wMonth = 12;
        m_time.wDay = 13;
        m_time.wHour = 9;
        m_time.wMinute = 5;
    }
    void TearDown() override
    {
        // A path may be listed although no file was made, as for a refused save; the delete then
        // simply fails and its result is ignored.
        for (const std::string& file : m_files)
            ::DeleteFileA(file.c_str());
        VideoPaneTest::TearDown();
    }

    // Builds a path in the temp folder and notes it for TearDown before anything is written, so
    // the file goes even when the test fails halfway. The process id keeps test programs running
    // side by side from using the same file. GetTempPathA ends its result with a backslash, so the
    // name can follow directly.
    std::string File(const char* name)
    {
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        m_files.push_back(std::string(folder) + "PaneWiring" + std::to_string(::GetCurrentProcessId()) + name);
        return m_files.back();
    }

    // Starts the clip and steps it to its third picture: the pane is paused on a picture.
    void PauseOnThirdPicture(CVideoWnd& pane, ClipFeeder& feeder)
    {
        // The clip is held back until the pane is paused. Otherwise pictures could be decoded
        // before the pause, and the steps below would no longer end on the third picture.
        feeder.Hold();
        ASSERT_TRUE(Start(pane, feeder));
        // On a running pane the first StepFrame only pauses; it brings no picture yet. The three
        // calls in the loop do the stepping.
        pane.StepFrame();
        ASSERT_TRUE(pane.IsPaused());
        feeder.Release();
        for (LONG n = 1; n <= 3; ++n)
        {
            // Each step waits until its picture has been counted before the next is asked for, so
            // three requests give pictures 1, 2 and 3 in turn. PumpUntil keeps the message loop
            // going meanwhile.
            pane.StepFrame();
            ASSERT_TRUE(PumpUntil([&] { return m_nFrames >= n; })) << "step " << n;
        }
        ASSERT_TRUE(pane.IsPaused());
        ASSERT_TRUE(pane.HasConvertedPicture());
    }

    // Ends decoding and waits until it has ended. Tests call it last, while the feeder still
    // exists: the feeder is declared after the pane and so is destroyed before it.
    static void Stop(CVideoWnd& pane)
    {
        pane.StopDecode(FALSE);
        pane.WaitDecodeEnd(FALSE);
    }

    // The pane's converted picture as it hands it out, width x 3 x height bytes.
    static Bytes ConvertedPicture(CVideoWnd& pane)
    {
        // Starts as TRUE so that a call that leaves the flag alone fails the check below.
        BOOL bYuy2 = TRUE;
        const BYTE* pPicture = pane.GetConvertedPicture(&bYuy2);
        // EXPECT and not ASSERT, since a fatal gtest assertion can only stand in a function that
        // returns void.
        EXPECT_FALSE(bYuy2) << "a DrawDib pane keeps 24-bit pictures";
        // No picture gives an empty result, which callers catch by checking the size before they
        // index into it.
        if (pPicture == nullptr)
            return {};
        // Copies the picture, so later work of the pane can't change what the test compares. Rows
        // are taken without padding: 320 x 240 gives 320 * 3 * 240 = 230400 bytes.
        return Bytes(pPicture, pPicture + static_cast<std::size_t>(pane.GetPictureWidth()) * 3 *
                                              static_cast<std::size_t>(pane.GetPictureHeight()));
    }

    TestSupport::ScriptedMessageBoxes m_boxes;
    SYSTEMTIME m_time = {};
    std::vector<std::string> m_files;
};

TEST_F(PaneSnapshotWiringTest, APausedPaneSavesThePictureItConvertedAndShows)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240));
    PauseOnThirdPicture(*pPane, feeder);
    // The captions are switched off and the pane repainted, because their text would cover some of
    // the pixels sampled below.
    pPane->SetCaptionLevel(CAPTION_LEVEL_NONE);
    ::InvalidateRect(pPane->GetSafeHwnd(), nullptr, FALSE);
    PumpPaint(pPane->GetSafeHwnd());

    const std::string path = File("paused.bmp");
    ASSERT_TRUE(pPane->SaveSnapshot(path.c_str()));
    EXPECT_EQ(m_boxes.Count(), 0u);
    int width = 0;
    int height = 0;
    const Bytes rows = BmpRows(path, width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    const Bytes converted = ConvertedPicture(*pPane);
    ASSERT_EQ(converted.size(), 320u * 3u * 240u);
    EXPECT_TRUE(rows == converted) << "the file differs from the pane's converted picture";

    // And it is the picture on screen (1:1 in a 320 x 240 area inside the 1-pixel border;
    // the display path may round a little and shift an edge by a pixel).
    const auto fileColour = [&rows](int x, int y) {
        // The file's rows run from the bottom up and its pixels are stored blue, green, red.
        // Screen pixel (3, 5) is therefore in row 239 - 5 = 234, at byte (234 * 320 + 3) * 3 =
        // 224649.
        const BYTE* p = rows.data() + (static_cast<std::size_t>(239 - y) * 320 + x) * 3;
        return RGB(p[2], p[1], p[0]);
    };
    int nCompared = 0;
    // The grid takes y = 5, 52, 99, 146, 193 and x = 3, 56, 109, 162, 215, 268. It stays clear of
    // the picture's edges, so the neighbours one pixel away can be read without leaving the
    // buffer.
    for (int y = 5; y < 240; y += 47)
    {
        for (int x = 3; x < 320; x += 53)
        {
            const COLORREF onScreen = PixelAt(*pPane, x + 1, y + 1);
            bool bMatched = false;
            for (int dy = -1; dy <= 1 && !bMatched; ++dy)
                for (int dx = -1; dx <= 1 && !bMatched; ++dx)
                    bMatched = ColourNear(onScreen, fileColour(x + dx, y + dy), 12);
            // ColourNear is asked again with no tolerance only for its message, which tells how
            // far the two colours are apart.
            EXPECT_TRUE(bMatched) << x << "," << y << ": " << ColourNear(onScreen, fileColour(x, y), 0).message();
            ++nCompared;
        }
    }
    // Five rows of six points; a changed grid that compares nothing can't pass unnoticed.
    EXPECT_EQ(nCompared, 30);
    Stop(*pPane);
}

TEST_F(PaneSnapshotWiringTest, AZoomedPaneSavesItsZoomedAreaAtThePictureSize)
{
    m_pImages->Get()->nZoomMode = 1;
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240));
    PauseOnThirdPicture(*pPane, feeder);
    for (int i = 0; i < 6; ++i) // the first click selects, the others zoom in
        pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 80));
    // Six clicks less the selecting one make level 5.
    ASSERT_EQ(pPane->GetZoomState().level, 5);
    const CRect zoom = pPane->GetZoomState().rect;

    const Bytes converted = ConvertedPicture(*pPane);
    ASSERT_EQ(converted.size(), 320u * 3u * 240u);
    Bytes expected(converted.size());
    Bytes scratch(converted.size());
    const std::size_t stride = 320 * 3;
    // The view points into the whole picture instead of copying the area. It starts at the area's
    // first pixel and keeps the full 960-byte stride to get from row to row: an area at left 10,
    // top 5 would start at byte 5 * 960 + 10 * 3 = 4830.
    const PlaneView view = {converted.data() + zoom.top * stride + zoom.left * 3, stride, zoom.Width(), zoom.Height()};
    ASSERT_TRUE(ScaleBilinear(view, 3, PlaneTarget{expected.data(), expected.size(), stride, 320, 240},
                              ScratchBuffer{scratch.data(), scratch.size()}));

    const std::string path = File("zoomed.bmp");
    ASSERT_TRUE(pPane->SaveSnapshot(path.c_str()));
    int width = 0;
    int height = 0;
    const Bytes rows = BmpRows(path, width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_TRUE(rows == expected) << "the file is not the zoomed area " << zoom.left << "," << zoom.top << " "
                                  << zoom.Width() << "x" << zoom.Height();
    // Shows that the zoom made a difference, so the match above can't come from an area equal to
    // the whole picture.
    EXPECT_FALSE(rows == converted) << "the whole picture was saved";
    Stop(*pPane);
}

TEST_F(PaneSnapshotWiringTest, OnlyAPausedPaneWithAPictureSavesOrPrints)
{
    enum class State { Running, PausedBeforeFirstPicture, StoppedWithItsLastPicture };
    struct Case
    {
        const char* name;
        State state;
    };
    // Each state lacks one thing a save needs: the running pane isn't paused, the second has no
    // picture, and the third has a picture but is idle.
    const Case cases[] = {
        {"running", State::Running},
        {"paused before its first picture", State::PausedBeforeFirstPicture},
        {"stopped, last picture kept", State::StoppedWithItsLastPicture},
    };
    for (const Case& c : cases)
    {
        auto pPane = MakePane(0, 10, 10, 320, 240);
        ClipFeeder feeder(LoadClip(kClip320x240));
        switch (c.state)
        {
        case State::Running:
            // With the clip held back the pane can't play to its end, so it is still running when
            // the save is tried.
            feeder.Hold();
            ASSERT_TRUE(Start(*pPane, feeder));
            ASSERT_EQ(pPane->GetDecodeState(), DECODE_RUNNING) << c.name;
            break;
        case State::PausedBeforeFirstPicture:
            feeder.Hold();
            ASSERT_TRUE(Start(*pPane, feeder));
            pPane->StepFrame();
            ASSERT_TRUE(pPane->IsPaused()) << c.name;
            ASSERT_FALSE(pPane->HasConvertedPicture()) << c.name;
            break;
        case State::StoppedWithItsLastPicture:
            PauseOnThirdPicture(*pPane, feeder);
            // Stopping with TRUE leaves the converted picture in place, as the checks below
            // confirm, so only the state can be the cause of the refusal.
            pPane->StopDecode(TRUE);
            pPane->WaitDecodeEnd(TRUE);
            ASSERT_EQ(pPane->GetDecodeState(), DECODE_IDLE) << c.name;
            ASSERT_TRUE(pPane->HasConvertedPicture()) << c.name;
            break;
        }
        const std::string path = File("refused.bmp");
        EXPECT_FALSE(pPane->SaveSnapshot(path.c_str())) << c.name;
        EXPECT_FALSE(FileExists(path)) << c.name;

        MemoryPageTarget page(750, 1000, 300);
        EXPECT_FALSE(pPane->PrintFrameOn(page, &m_time, 1, "Gate", FALSE)) << c.name;
        EXPECT_EQ(page.m_calls, "") << c.name << ": no document was started";
        // These two go to the real printer instead of a page target. A paused pane without a
        // printer would show a box here, so no box means that the refusal comes before any printer
        // is looked for.
        pPane->PrintFrame(&m_time, 1, "Gate");
        pPane->PrintFrameHQ(&m_time, 1, "Gate");
        EXPECT_EQ(m_boxes.Count(), 0u) << c.name << ": not even the printer question";

        // The feeder is still held in the first two cases, so the stream is ended before Stop
        // waits for decoding to finish.
        feeder.End();
        Stop(*pPane);
    }
}

TEST_F(PaneSnapshotWiringTest, APausedPanePrintsItsPictureWithTheImageSetsArt)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClipFlat));
    PauseOnThirdPicture(*pPane, feeder);
    const Bytes converted = ConvertedPicture(*pPane);
    ASSERT_FALSE(converted.empty());
    // The clip is one flat colour, so the first pixel, stored blue, green, red, stands for the
    // whole picture.
    const COLORREF flat = RGB(converted[2], converted[1], converted[0]);

    MemoryPageTarget page(750, 1000, 300);
    ASSERT_TRUE(pPane->PrintFrameOn(page, &m_time, 3, "Gate", FALSE));
    EXPECT_TRUE(page.SavePng("pane-snapshot-print"));
    EXPECT_EQ(page.m_calls, std::string("doc(") + AfxGetAppName() + ") page endpage enddoc");
    EXPECT_EQ(m_boxes.Count(), 0u);

    // A 320 x 240 picture in a 320-wide pane: 320 x 240 units in the middle of the page.
    EXPECT_EQ(CRect(page.m_destination), CRect(215, 270, 535, 510));
    // Two points just inside opposite corners and one in the middle. The left edge is (750 - 320)
    // / 2 = 215, so x = 214 below is the first pixel outside.
    for (const POINT& pt : {POINT{216, 271}, POINT{375, 390}, POINT{533, 508}})
        EXPECT_TRUE(ColourNear(page.Pixel(pt.x, pt.y), flat, 2)) << pt.x << "," << pt.y;
    EXPECT_EQ(page.Pixel(214, 390), RGB(255, 255, 255)) << "nothing left of the picture";

    // Everything else on the page is what the pane's decorations draw on an empty page.
    MemoryPageTarget decorations(750, 1000, 300);
    CDC dc;
    dc.Attach(decorations.GetPageDC());
    // Takes the same page size, time, number and name as the print above; any other value would
    // show up as a difference.
    pPane->PrintDecorations(&dc, 750, 1000, &m_time, 3, "Gate");
    dc.Detach();
    int nDifferent = 0;
    int nInked = 0;
    const CRect picture(215, 270, 535, 510);
    for (int y = 0; y < 1000; ++y)
    {
        for (int x = 0; x < 750; ++x)
        {
            // PtInRect leaves out the right and bottom edges, so column 535 and row 510 are
            // compared too.
            if (picture.PtInRect(CPoint(x, y)))
                continue;
            nDifferent += page.Pixel(x, y) != decorations.Pixel(x, y) ? 1 : 0;
            // Ink is counted because two blank pages would also have no differences.
            nInked += page.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_EQ(nDifferent, 0);
    // The image set has a header, a footer and a rule, and the title and four lines.
    int nHeaderInk = 0;
    int nTextInk = 0;
    for (int x = 55; x < 695; ++x)
    {
        nHeaderInk += page.Pixel(x, 20) != RGB(255, 255, 255) ? 1 : 0;
        for (int y = 720; y < 830; ++y)
            nTextInk += page.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
    }
    EXPECT_GT(nHeaderInk, 0) << "the print header";
    EXPECT_GT(nTextInk, 100) << "the caption lines";
    // Both samples lie outside the picture and don't overlap, so their ink is already part of
    // nInked. A larger total proves that the page has ink beyond row 20 and the caption lines.
    EXPECT_GT(nInked, nHeaderInk + nTextInk);
    Stop(*pPane);
}

TEST_F(PaneSnapshotWiringTest, HighQualityPrintsUseTheSharedBuffersAtThePrintersResolution)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240));
    PauseOnThirdPicture(*pPane, feeder);
    struct Case
    {
        int dpi;
        BOOL highQuality;
        LONG expectedWidth;
    };
    // High quality doubles the 320-pixel width at 300 dpi and doubles it again with each doubling
    // of the resolution: 640, 1280, 2560. Without it, 1200 dpi still gives 640. That case comes
    // last, after the largest picture, so a width left over from the print before would show.
    const Case cases[] = {
        {300, TRUE, 640}, {600, TRUE, 1280}, {1200, TRUE, 2560}, {1200, FALSE, 640},
    };
    for (const Case& c : cases)
    {
        MemoryPageTarget page(750, 1000, c.dpi);
        ASSERT_TRUE(pPane->PrintFrameOn(page, &m_time, 1, "Gate", c.highQuality)) << c.dpi;
        EXPECT_EQ(page.m_header.biWidth, c.expectedWidth) << c.dpi << (c.highQuality ? " HQ" : "");
        // The picture keeps its 4:3 shape, 2560 x 1920 at most here. A positive height marks a
        // bottom-up bitmap.
        EXPECT_EQ(page.m_header.biHeight, c.expectedWidth * 3 / 4) << c.dpi;
    }
    Stop(*pPane);
}

TEST_F(PaneSnapshotWiringTest, WithoutAPrinterAPausedPaneTellsTheOperator)
{
    if (HasDefaultPrinter())
        GTEST_SKIP() << "this machine has a printer";
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240));
    PauseOnThirdPicture(*pPane, feeder);
    // A print dialog would block here: none may show.
    pPane->PrintFrame(&m_time, 1, "Gate");
    pPane->PrintFrameHQ(&m_time, 1, "Gate");
    // One box for each call: the second print tells the operator again.
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "No printer is installed.");
    EXPECT_EQ(m_boxes.Boxes()[1].text, "No printer is installed.");
    Stop(*pPane);
}

} // namespace
} // namespace PaneTest
