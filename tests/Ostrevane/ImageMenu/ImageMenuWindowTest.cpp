// The menu windows on screen (Xvfb): popups tracked over a backdrop of one known colour, read
// by a timer inside the menu loop and then ended. The hook subclasses each menu window, the
// style frames it (frame, ring, shadow computed from the screen under it), the record holds
// the menu the window shows, and everything goes when the menu closes.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CImageMenu.h"
#include "CImageMenuStyle.h"
#include "CImageMenuStyleManager.h"
#include "CMenuWindowMap.h"
#include "GuiHandleCounts.h"
#include "ImageMenuTestSystem.h"
#include "MenuColors.h"
#include "MenuHookSystem.h"
#include "MenuWindowHarness.h"
#include "MenuWindowProc.h"
#include "MenuWindowRecord.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"

using namespace ImageMenuTesting;

namespace {

// The colours are computed from the scheme with the library's own mixing functions, so a change to
// the scheme in the test system moves the expected pixels along with it.
const COLORREF kFrame = ScaleColor(128, kMenu);
const COLORREF kRing = MixColor86(kWindow, kMenu);
const COLORREF kBand = MixColor86(kMenu, kWindow);

// What the test saw of a tracked popup's window while it was open.
struct SeenMenuWindow
{
    // Stays false when the menu loop ended before the window could be read. The other fields then
    // hold only their defaults and pGrab is null, so a test must assert bShown before it uses
    // them.
    bool bShown = false;
    HWND hWnd = NULL;
    bool bProperty = false;
    bool bAtom = false;
    bool bRecord = false;
    HMENU hRecordMenu = NULL;
    SIZE window = {};
    SIZE client = {};
    RECT rcWindow = {};
    // A copy of the screen's pixels, which is why they can still be checked after the menu has
    // closed.
    std::unique_ptr<ScreenGrab> pGrab;
};

CImageMenuStyle* Style()
{
    return CImageMenu::GetDrawStyle();
}

// Gives 0 as well when no manager exists, so a stopped library counts as holding no records.
size_t RecordCount()
{
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    return pManager != nullptr ? pManager->GetWindowMap().GetCount() : 0;
}

// A line of pixels that differ from what was expected, for the failure message.
class PixelCheck
{
public:
    // Each comparison is counted, but only the first eight mismatches are written out, so a wholly
    // wrong border gives a short message and still the full number of wrong pixels.
    void Expect(const char* what, int x, int y, COLORREF crSeen, COLORREF crWanted)
    {
        ++m_nChecked;
        if (crSeen == crWanted)
            return;
        if (m_nWrong++ < 8)
            m_report << what << " (" << x << ", " << y << "): 0x" << std::hex << crSeen << " not 0x" << crWanted
                     << std::dec << "\n";
    }
    int Wrong() const { return m_nWrong; }
    int Checked() const { return m_nChecked; }
    std::string Report() const { return m_report.str(); }

private:
    int m_nWrong = 0;
    int m_nChecked = 0;
    std::ostringstream m_report;
};

// The 4-pixel shadow right of and below the frame, computed over the backdrop's colour.
void CheckShadow(const ScreenGrab& grab, PixelCheck& check)
{
    // Expects a grab whose last four columns and rows are the shadow. In both loops i counts
    // inwards from the outer edge, so the amount given to ScaleColor grows towards the frame: 30
    // at i = 1, 120 at i = 4.
    const int cx = grab.Width();
    const int cy = grab.Height();
    const COLORREF p = kUnderMenus;
    for (int i = 1; i <= 4; ++i)
    {
        const int x = cx - i;
        for (int y = 0; y < cy; ++y)
        {
            // The column fades at both ends. Rows 0 to 3 keep the backdrop's colour; rows 4 to 7
            // climb from 6 * i to 24 * i; then 30 * i holds until the last four rows, which fall
            // from 24 * i to 6 * i. At i = 4 the row cy - 4 gets 96, and the outermost corner
            // pixel (i = 1, y = cy - 1) gets 6.
            COLORREF cr = p;
            if (y >= cy - 4)
                cr = ScaleColor(6 * i * (cy - y), p);
            else if (y >= 8)
                cr = ScaleColor(30 * i, p);
            else if (y >= 4)
                cr = ScaleColor(6 * i * (y - 3), p);
            check.Expect("shadow column", x, y, grab.Pixel(x, y), cr);
        }
        const int y = cy - i;
        // Ends at cx - 5 because the four columns to the right, corner included, were checked by
        // the loop above. The row fades in at its left end only, in the same steps of 6 * i.
        for (int x2 = 0; x2 <= cx - 5; ++x2)
        {
            COLORREF cr = p;
            if (x2 >= 8)
                cr = ScaleColor(30 * i, p);
            else if (x2 >= 4)
                cr = ScaleColor(6 * i * (x2 - 3), p);
            check.Expect("shadow row", x2, y, grab.Pixel(x2, y), cr);
        }
    }
}

// A 1-pixel rectangle outline of colour cr (nSkip pixels left out at each corner).
void CheckOutline(const char* what, const ScreenGrab& grab, const RECT& rc, COLORREF cr, PixelCheck& check,
                  int nSkip = 1)
{
    // rc.right and rc.bottom are exclusive, as in any Win32 rectangle, hence the - 1 for the far
    // edges. A rectangle from 0 to 196 with nSkip 1 is read on x = 1 to 194, with its right edge
    // at x = 195.
    for (int x = rc.left + nSkip; x < rc.right - nSkip; ++x)
    {
        check.Expect(what, x, rc.top, grab.Pixel(x, rc.top), cr);
        check.Expect(what, x, rc.bottom - 1, grab.Pixel(x, rc.bottom - 1), cr);
    }
    for (int y = rc.top + nSkip; y < rc.bottom - nSkip; ++y)
    {
        check.Expect(what, rc.left, y, grab.Pixel(rc.left, y), cr);
        check.Expect(what, rc.right - 1, y, grab.Pixel(rc.right - 1, y), cr);
    }
}

// A hook that cannot be set.
HHOOK RefuseHook(int, HOOKPROC, HINSTANCE, DWORD)
{
    ::SetLastError(ERROR_HOOK_NOT_INSTALLED);
    return NULL;
}

BOOL Unhook(HHOOK hHook)
{
    return ::UnhookWindowsHookEx(hHook);
}

// Only setting a hook is refused. Unhooking still reaches the system, so a hook set before this
// table was installed can be removed through it.
const MenuHookSystem kRefusingHooks = {RefuseHook, Unhook};

class ScopedRefusingHooks
{
public:
    // Affects only hooks set from now on. A library that is already running keeps its hook until
    // it is restarted.
    ScopedRefusingHooks()
        : m_pPrevious(SetMenuHookSystem(&kRefusingHooks))
    {}
    ~ScopedRefusingHooks() { SetMenuHookSystem(m_pPrevious); }

private:
    const MenuHookSystem* m_pPrevious;
};

class ImageMenuWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, though TearDown still does. The
        // backdrop is made before the host and destroyed after it, so the popups have the known
        // colour under them while they are tracked.
        ASSERT_NE(m_library.Handle(), HINSTANCE(NULL));
        ASSERT_TRUE(m_backdrop.Create());
        ASSERT_TRUE(m_host.Create());
        BuildViewPopup(m_viewPopup);
        ASSERT_TRUE(m_plainPopup.CreatePopupMenu());
        m_plainPopup.AppendMenu(MF_STRING, 6301, "Plain item");
        m_plainPopup.AppendMenu(MF_SEPARATOR);
        m_plainPopup.AppendMenu(MF_STRING, 6302, "Another plain item");
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        m_backdrop.DestroyWindow();
        m_plainPopup.DestroyMenu();
    }

    // Tracks hMenu at the track point (right- and bottom-aligned), waits until its window has
    // been shown and painted, reads it, runs onOpen, and ends the menu with a stale last error.
    SeenMenuWindow TrackAndRead(HMENU hMenu, const std::function<void(HWND)>& onOpen = {})
    {
        // Filled in from inside the menu's modal loop: Track returns only when the menu has
        // closed, so whatever needs the live window must be read in the tick function or in
        // onOpen.
        SeenMenuWindow seen;
        int nShownAt = 0;
        m_host.Track(hMenu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, kTrackPoint, [&](int nTick) {
            HWND hMenuWnd = ShownMenuWindow();
            if (hMenuWnd == NULL)
                return false;
            // 0 means the window has not been seen yet; the waits below count from this first
            // tick.
            if (nShownAt == 0)
                nShownAt = nTick;
            MenuWindowRecord* pRecord = FindMenuWindowRecord(hMenuWnd);
            // Gives the window at least four ticks to paint. One with a record is also waited for
            // until the record says it was shown, but no longer than 40 ticks. If it is first seen
            // on tick 3, it is read on tick 7 at the earliest and on tick 43 whatever the record
            // says; a window without a record is read on tick 7.
            if (nTick < nShownAt + 4 || (pRecord != nullptr && !pRecord->bShown && nTick < nShownAt + 40))
                return false;
            seen.bShown = true;
            seen.hWnd = hMenuWnd;
            seen.bProperty = ::GetPropA(hMenuWnd, "OldMenuProc") != NULL;
            seen.bAtom = ::FindAtomA("OldMenuProc") != 0;
            seen.bRecord = pRecord != nullptr;
            seen.hRecordMenu = pRecord != nullptr ? pRecord->hMenu : NULL;
            ::GetWindowRect(hMenuWnd, &seen.rcWindow);
            seen.window = SIZE{seen.rcWindow.right - seen.rcWindow.left, seen.rcWindow.bottom - seen.rcWindow.top};
            RECT rcClient{};
            ::GetClientRect(hMenuWnd, &rcClient);
            seen.client = SIZE{rcClient.right, rcClient.bottom};
            // Taken before onOpen runs, so the grab and the rectangles above describe the window
            // as it opened even when onOpen moves, resizes or prints it.
            seen.pGrab = std::make_unique<ScreenGrab>(hMenuWnd);
            if (onOpen)
                onOpen(hMenuWnd);
            ::SetLastError(ERROR_ACCESS_DENIED); // a stale error must not show as the menu closes
            ::EndMenu();
            return true;
        });
        return seen;
    }

    void ExpectAllReleased(const SeenMenuWindow& seen)
    {
        // Valid only once Track has returned. It also requires that no message box has appeared
        // since the fixture was built, so a test that expects one has to do its own checks.
        EXPECT_EQ(RecordCount(), 0u);
        // The handle may already be dead by now; the property can be asked for only while the
        // window still exists.
        if (::IsWindow(seen.hWnd))
        {
            EXPECT_EQ(::GetPropA(seen.hWnd, "OldMenuProc"), HANDLE(NULL));
        }
        EXPECT_EQ(::FindAtomA("OldMenuProc"), ATOM(0));
        EXPECT_EQ(m_boxes.Count(), 0u);
    }

    // The order of these members matters, as they are destroyed in reverse. The message boxes come
    // first so that they are still being caught while the library starts and stops, and the popups
    // come after m_system so that they are gone before its destructor stops the library.
    TestSupport::ScriptedMessageBoxes m_boxes;
    ScopedMenuSystem m_system; // no system shadow, no high contrast
    TestSupport::ResourceLibrary m_library;
    CMenuBackdrop m_backdrop;
    CMenuHost m_host;
    CImageMenu m_viewPopup;
    CMenu m_plainPopup;
};

} // namespace

TEST_F(ImageMenuWindowTest, PopupsGetTheFlatFrameRingAndShadowAndTheRecordHoldsTheirMenu)
{
    struct Case
    {
        const char* name;
        HMENU hMenu;
    } cases[] = {{"view popup", m_viewPopup.m_hMenu}, {"plain popup", m_plainPopup.m_hMenu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Style 3 leaves the system's frame alone, so this first pass measures the bare window and
        // client sizes that the flat frame is compared with.
        CImageMenu::SetDrawStyle(3);
        const SeenMenuWindow plain = TrackAndRead(c.hMenu);
        ASSERT_TRUE(plain.bShown);
        ExpectAllReleased(plain);

        CImageMenu::SetDrawStyle(2);
        bool bShot = false;
        const SeenMenuWindow seen = TrackAndRead(c.hMenu, [&](HWND hMenuWnd) {
            RECT rcShot{};
            ::GetWindowRect(hMenuWnd, &rcShot);
            ::InflateRect(&rcShot, 20, 20);
            bShot = TestSupport::SaveScreenArea(
                rcShot, TestSupport::ScreenshotPath(std::string("image-menu-window-flat-") +
                                                    (c.hMenu == m_viewPopup.m_hMenu ? "view" : "plain")));
        });
        ASSERT_TRUE(seen.bShown);
        EXPECT_TRUE(seen.bProperty);
        EXPECT_TRUE(seen.bAtom);
        ASSERT_TRUE(seen.bRecord);
        EXPECT_EQ(seen.hRecordMenu, c.hMenu);
        EXPECT_EQ(seen.client.cx, plain.client.cx) << "the items keep their room";
        EXPECT_EQ(seen.client.cy, plain.client.cy);
        const CImageMenuStyle& style = *Style();
        // The whole border is added because the menu window has no WS_BORDER to give up here. With
        // one to give up, the growth would be smaller: 2 instead of 7 in width, as the geometry
        // test below shows.
        EXPECT_EQ(seen.window.cx, plain.window.cx + style.m_nBorderLeft + style.m_nBorderRight);
        EXPECT_EQ(seen.window.cy, plain.window.cy + style.m_nBorderTop + style.m_nBorderBottom);

        const ScreenGrab& grab = *seen.pGrab;
        const int cx = grab.Width();
        const int cy = grab.Height();
        PixelCheck check;
        // Three outlines, each one pixel inside the last, all stopping short of the 4-pixel
        // shadow. In a window 200 wide the frame runs from x = 0 to 195, the ring from 1 to 194
        // and the band from 2 to 193.
        CheckOutline("frame", grab, RECT{0, 0, cx - 4, cy - 4}, kFrame, check);
        CheckOutline("ring", grab, RECT{1, 1, cx - 5, cy - 5}, kRing, check);
        CheckOutline("band", grab, RECT{2, 2, cx - 6, cy - 6}, kBand, check, 2);
        CheckShadow(grab, check);
        EXPECT_EQ(check.Wrong(), 0) << check.Checked() << " pixels checked\n" << check.Report();
        EXPECT_TRUE(bShot);
        ExpectAllReleased(seen);
    }
}

TEST_F(ImageMenuWindowTest, SystemShadowHighContrastAndThe3DLookChangeTheFrame)
{
    m_viewPopup.DestroyMenu(); // its images go with the library's restarts
    struct Case
    {
        const char* name;
        BOOL bDropShadow;
        BOOL bHighContrast;
        int nStyle;
        COLORREF crFrame;
        int nRingColour; // 0: the ring B, 1: none (the band K there), 2: none (the menu colour there)
        bool bOwnShadow;
    } cases[] = {
        {"flat, system shadow", TRUE, FALSE, 2, kFrame, 0, false},
        {"flat, high contrast", FALSE, TRUE, 2, kButtonText, 1, true},
        {"3D look", FALSE, FALSE, 0, kHighlight, 2, true},
        {"3D look, high contrast", FALSE, TRUE, 0, kButtonText, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSystem().bDropShadow = c.bDropShadow;
        FakeSystem().bHighContrast = c.bHighContrast;
        // The settings are read when the library starts, so changing the state without this
        // restart would leave the styles on the previous case's answers.
        m_system.Restart();
        CImageMenu::SetDrawStyle(c.nStyle + 1); // the same look in system frames
        const SeenMenuWindow plain = TrackAndRead(m_plainPopup.m_hMenu);
        CImageMenu::SetDrawStyle(c.nStyle);
        const SeenMenuWindow seen = TrackAndRead(m_plainPopup.m_hMenu);
        ASSERT_TRUE(plain.bShown && seen.bShown);
        ASSERT_TRUE(seen.bRecord);
        // 2 pixels left and 2 right when the system draws the shadow; otherwise 2 left and 5
        // right, the right side then holding the 4-pixel shadow of the style's own.
        const int nGrowth = c.bDropShadow ? 4 : 7;
        EXPECT_EQ(seen.window.cx, plain.window.cx + nGrowth);
        EXPECT_EQ(seen.client.cx, plain.client.cx);
        EXPECT_EQ(seen.client.cy, plain.client.cy);

        const ScreenGrab& grab = *seen.pGrab;
        // With a shadow of its own the frame ends 4 pixels before the window's edge; without one
        // it reaches the edge itself.
        const int nFar = c.bOwnShadow ? 4 : 0;
        const int cx = grab.Width();
        const int cy = grab.Height();
        PixelCheck check;
        CheckOutline("frame", grab, RECT{0, 0, cx - nFar, cy - nFar}, c.crFrame, check);
        const COLORREF crInside = c.nRingColour == 0 ? kRing : c.nRingColour == 1 ? kBand : kMenu;
        CheckOutline("inside the frame", grab, RECT{1, 1, cx - nFar - 1, cy - nFar - 1}, crInside, check, 2);
        if (c.bOwnShadow)
            CheckShadow(grab, check);
        else
        {
            // Column cx + 1 lies outside the window, where the backdrop must be untouched. Rows
            // start at 4 because a shadow would leave the first four rows in the backdrop's colour
            // anyway.
            for (int y = 4; y < cy; ++y)
                check.Expect("no shadow", cx + 1, y, grab.Pixel(cx + 1, y), kUnderMenus);
        }
        EXPECT_EQ(check.Wrong(), 0) << check.Checked() << " pixels checked\n" << check.Report();
        ExpectAllReleased(seen);
    }
}

TEST_F(ImageMenuWindowTest, PrintingTheWindowShowsTheSameBorder)
{
    std::unique_ptr<MenuCanvas> pPrinted;
    bool bPrintingCleared = false;
    const SeenMenuWindow seen = TrackAndRead(m_viewPopup.m_hMenu, [&](HWND hMenuWnd) {
        RECT rc{};
        ::GetWindowRect(hMenuWnd, &rc);
        pPrinted = std::make_unique<MenuCanvas>(rc.right - rc.left, rc.bottom - rc.top);
        // Magenta occurs nowhere in the scheme, so a border pixel that printing left out shows up
        // as a mismatch.
        pPrinted->Fill(RGB(255, 0, 255));
        ::SendMessageA(hMenuWnd, WM_PRINT, reinterpret_cast<WPARAM>(pPrinted->Dc()),
                       PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        MenuWindowRecord* pRecord = FindMenuWindowRecord(hMenuWnd);
        // SendMessage returns only when the printing is done, so by now the flag that marks it
        // must be off again. Left on, it would have later paints treated as printing.
        bPrintingCleared = pRecord != nullptr && !(pRecord->dwFlags & kMenuWndPrinting);
    });
    ASSERT_TRUE(seen.bShown);
    ASSERT_TRUE(pPrinted && pPrinted->Valid());
    EXPECT_TRUE(bPrintingCleared);
    const ScreenGrab& grab = *seen.pGrab;
    const int cx = grab.Width();
    const int cy = grab.Height();
    PixelCheck check;
    // Frame, ring and band, and the shadow, as the screen shows them.
    for (int nInset = 0; nInset < 3; ++nInset)
    {
        // Leaves out two pixels at each corner of the inset outline. In a window 200 wide the
        // outermost pass reads x = 2 to 193 for the rows and takes x = 195, the last column before
        // the shadow, as the right edge.
        for (int x = nInset + 2; x < cx - 4 - nInset - 2; ++x)
        {
            check.Expect("top", x, nInset, pPrinted->Pixel(x, nInset), grab.Pixel(x, nInset));
            const int y = cy - 5 - nInset;
            check.Expect("bottom", x, y, pPrinted->Pixel(x, y), grab.Pixel(x, y));
        }
        for (int y = nInset + 2; y < cy - 4 - nInset - 2; ++y)
        {
            check.Expect("left", nInset, y, pPrinted->Pixel(nInset, y), grab.Pixel(nInset, y));
            const int x = cx - 5 - nInset;
            check.Expect("right", x, y, pPrinted->Pixel(x, y), grab.Pixel(x, y));
        }
    }
    for (int y = 0; y < cy; ++y)
        for (int x = cx - 4; x < cx; ++x)
            check.Expect("shadow", x, y, pPrinted->Pixel(x, y), grab.Pixel(x, y));
    EXPECT_EQ(check.Wrong(), 0) << check.Checked() << " pixels checked\n" << check.Report();
    // The comparisons above would also pass if screen and print were wrong in the same way; this
    // ties the left edge to the known frame colour.
    EXPECT_EQ(pPrinted->Pixel(0, 2), kFrame);
    ExpectAllReleased(seen);
}

TEST_F(ImageMenuWindowTest, AMoveRecapturesTheScreenAndAMoveWithANewSizeReleasesTheWindow)
{
    struct
    {
        bool bCaptured = false;
        bool bDiscarded = false;
        POINT recordAfterMove = {};
        POINT movedTo = {};
        bool bRecaptured = false;
        bool bReleased = false;
        bool bPropertyGone = false;
    } seenMove;
    const SeenMenuWindow seen = TrackAndRead(m_plainPopup.m_hMenu, [&](HWND hMenuWnd) {
        MenuWindowRecord* pRecord = FindMenuWindowRecord(hMenuWnd);
        // With no record all the flags stay false, so the test fails in its assertions instead of
        // on a null pointer here.
        if (pRecord == nullptr)
            return;
        seenMove.bCaptured = pRecord->hBackground != NULL;
        RECT rc{};
        ::GetWindowRect(hMenuWnd, &rc);
        ::SetWindowPos(hMenuWnd, NULL, rc.left - 30, rc.top - 20, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        // The picture of the screen under the window no longer fits the new place, so it must be
        // dropped with the move. SWP_NOREDRAW holds back the repaint, which would otherwise
        // capture a new one before this line could see the gap.
        seenMove.bDiscarded = pRecord->hBackground == NULL;
        seenMove.recordAfterMove = POINT{pRecord->x, pRecord->y};
        RECT rcMoved{};
        ::GetWindowRect(hMenuWnd, &rcMoved);
        seenMove.movedTo = POINT{rcMoved.left, rcMoved.top};
        ::RedrawWindow(hMenuWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        // RDW_UPDATENOW has the frame painted before RedrawWindow returns, so the new capture can
        // be checked at once.
        seenMove.bRecaptured = pRecord->hBackground != NULL;
        ::SetWindowPos(hMenuWnd, NULL, rc.left - 10, rc.top - 10, rc.right - rc.left + 20, rc.bottom - rc.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // Looked up again instead of read through pRecord: after a move that also makes the window
        // 20 pixels wider the record should be gone, and the old pointer must not be used any
        // more.
        seenMove.bReleased = FindMenuWindowRecord(hMenuWnd) == nullptr;
        seenMove.bPropertyGone = ::GetPropA(hMenuWnd, "OldMenuProc") == NULL;
    });
    ASSERT_TRUE(seen.bShown);
    ASSERT_TRUE(seen.bRecord);
    EXPECT_TRUE(seenMove.bCaptured);
    EXPECT_TRUE(seenMove.bDiscarded);
    EXPECT_EQ(seenMove.recordAfterMove.x, seenMove.movedTo.x);
    EXPECT_EQ(seenMove.recordAfterMove.y, seenMove.movedTo.y);
    // rcWindow was read before the move, so it still gives the starting place.
    EXPECT_EQ(seenMove.movedTo.x, seen.rcWindow.left - 30);
    EXPECT_TRUE(seenMove.bRecaptured);
    EXPECT_TRUE(seenMove.bReleased);
    EXPECT_TRUE(seenMove.bPropertyGone);
    ExpectAllReleased(seen);
}

TEST_F(ImageMenuWindowTest, EachWindowHoldsItsOwnMenuWhenMenusAreAnnouncedAfterTheirWindow)
{
    m_host.m_bAnnouncePopups = true;
    struct Case
    {
        const char* name;
        HMENU hMenu;
        HMENU hLeftOver; // announced before and never claimed
    } cases[] = {
        {"view popup", m_viewPopup.m_hMenu, NULL},
        {"plain popup after the view's", m_plainPopup.m_hMenu, NULL},
        {"view popup with a menu left over", m_viewPopup.m_hMenu, m_plainPopup.m_hMenu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set just before tracking, so in the third case the new window finds another menu's
        // handle waiting. Its record must still hold the menu that is really being tracked.
        CImageMenu::g_hInitPopupMenu = c.hLeftOver;
        const SeenMenuWindow seen = TrackAndRead(c.hMenu);
        ASSERT_TRUE(seen.bShown);
        ASSERT_TRUE(seen.bRecord);
        EXPECT_EQ(seen.hRecordMenu, c.hMenu);
        EXPECT_EQ(CImageMenu::g_hInitPopupMenu, HMENU(NULL)) << "nothing left for the next window";
        ExpectAllReleased(seen);
    }
}

TEST_F(ImageMenuWindowTest, ClosingReportsOnlyARestoreThatFailed)
{
    CMenuWindowMap& map = CImageMenuStyleManager::Instance()->GetWindowMap();
    struct Case
    {
        const char* name;
        bool bLiveWindow;
        size_t nBoxes;
    } cases[] = {{"live window, stale error", true, 0}, {"window gone", false, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, NULL, "restored", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
        // Kept apart from the object so that it still names the window after DestroyWindow, which
        // is what the second case needs.
        const HWND hWnd = window.m_hWnd;
        if (!c.bLiveWindow)
            window.DestroyWindow();
        // The record is made by hand, with no menu involved. Its saved style has WS_BORDER while
        // the window was created without it, so the bit can come only from the restore. The test
        // never deletes the record; Remove below is the counterpart of this call.
        map.Add(hWnd, new MenuWindowRecord(WS_POPUP | WS_BORDER, WS_EX_WINDOWEDGE, kMenuWndOwnBorder, NULL));
        // The boxes add up over the cases, so each case counts only its own. The error set next is
        // left over from nothing that happened here: with a live window it must raise no box,
        // while restoring a destroyed one gives two.
        const size_t nBefore = m_boxes.Count();
        ::SetLastError(ERROR_ACCESS_DENIED);
        EXPECT_TRUE(Style()->OnUnInitWnd(hWnd));
        map.Remove(hWnd);
        EXPECT_EQ(m_boxes.Count() - nBefore, c.nBoxes);
        if (c.bLiveWindow)
        {
            EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE)) & WS_BORDER, DWORD{WS_BORDER});
            window.DestroyWindow();
        }
    }
}

TEST_F(ImageMenuWindowTest, OpeningAndClosingMenusLeavesNoHandleBehind)
{
    const HMENU menus[] = {m_viewPopup.m_hMenu, m_plainPopup.m_hMenu};
    int nOpened = 0;
    auto cycle = [&](HMENU hMenu) {
        m_host.Track(hMenu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, kTrackPoint, [&](int) {
            HWND hMenuWnd = ShownMenuWindow();
            MenuWindowRecord* pRecord = FindMenuWindowRecord(hMenuWnd);
            // Closes the menu only after its record says it was shown, so that each cycle goes
            // through the whole life of a framed window.
            if (hMenuWnd == NULL || pRecord == nullptr || !pRecord->bShown)
                return false;
            ++nOpened;
            ::EndMenu();
            return true;
        });
    };
    // One opening of each menu before counting, so that anything created once and then kept is
    // already there and isn't taken for a leak.
    cycle(menus[0]);
    cycle(menus[1]);
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();
    nOpened = 0;
    // Each menu is opened 100 times. One handle lost per opening would raise the count by 200, far
    // beyond chance, so the totals can be compared for equality.
    for (int i = 0; i < 200; ++i)
        cycle(menus[i % 2]);
    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(nOpened, 200);
    EXPECT_EQ(after.nGdiObjects, before.nGdiObjects);
    EXPECT_EQ(after.nWindows, before.nWindows);
    EXPECT_EQ(after.nMenus, before.nMenus);
    EXPECT_EQ(RecordCount(), 0u);
    EXPECT_EQ(::FindAtomA("OldMenuProc"), ATOM(0));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ImageMenuWindowTest, AHookThatCannotBeSetIsReportedOnceAndMenusKeepTheSystemFrame)
{
    m_viewPopup.DestroyMenu(); // its images go with the library's restart
    // Must come before the restart, which is when the library tries to set its hook. It is
    // destroyed at the end of the test body, so the fixture's own stop runs with the usual
    // functions back in place.
    ScopedRefusingHooks refusing;
    m_system.Restart();
    EXPECT_EQ(m_boxes.Count(), 1u);
    EXPECT_FALSE(CImageMenuStyleManager::Instance()->IsHookInstalled());
    // Built anew because the menu was destroyed before the restart; its images have to be loaded
    // into the library that is running now.
    BuildViewPopup(m_viewPopup);
    // The second opening shows that the failure isn't reported again for each menu.
    for (int i = 0; i < 2; ++i)
    {
        const SeenMenuWindow seen = TrackAndRead(m_viewPopup.m_hMenu);
        ASSERT_TRUE(seen.bShown);
        EXPECT_FALSE(seen.bRecord);
        EXPECT_FALSE(seen.bProperty);
        const ScreenGrab& grab = *seen.pGrab;
        int nFrame = 0;
        // The left edge is where the flat frame would stand; one pixel of its colour there would
        // mean the window had been framed without a hook.
        for (int y = 0; y < grab.Height(); ++y)
            nFrame += grab.Pixel(0, y) == kFrame ? 1 : 0;
        EXPECT_EQ(nFrame, 0) << "the system's frame";
        const RECT rcAll = {0, 0, grab.Width(), grab.Height()};
        EXPECT_GT(grab.Canvas().Count(rcAll, kBand), 500) << "owner-drawn items (the icon column K)";
        EXPECT_GT(grab.Canvas().Count(rcAll, kRing), 500) << "owner-drawn items (the background B)";
    }
    EXPECT_EQ(m_boxes.Count(), 1u) << "reported once";
}

TEST(ImageMenuManagerTest, RemoteSessionCountsOnWindows2000AndXPOnly)
{
    struct Case
    {
        DWORD dwMajor;
        DWORD dwMinor;
        BOOL bRemote;
        BOOL bExpected;
    } cases[] = {
        {5, 0, TRUE, TRUE}, {5, 1, TRUE, TRUE}, {5, 1, FALSE, FALSE}, {6, 1, TRUE, FALSE}, {4, 0, TRUE, FALSE}};
    ScopedMenuSystem system;
    for (const Case& c : cases)
    {
        FakeSystem().dwMajor = c.dwMajor;
        FakeSystem().dwMinor = c.dwMinor;
        FakeSystem().bRemoteSession = c.bRemote;
        // The version and the remote flag take effect only at a start, so each case needs its own.
        system.Restart();
        EXPECT_EQ(CImageMenuStyleManager::Instance()->IsRemoteSession(), c.bExpected)
            << c.dwMajor << "." << c.dwMinor << " remote " << c.bRemote;
        EXPECT_TRUE(CImageMenuStyleManager::Instance()->IsHookInstalled());
    }
}

// The styles' geometry on a window with a record: how a menu window is sized for the border
// (by the whole border widths when it has no system frame to give up, as under Wine, by 2 when
// it gives up WS_BORDER, as on Windows), the client rectangle and the inner rectangle.
TEST(ImageMenuStyleGeometryTest, WindowsAreSizedForTheBorderTheyGet)
{
    struct Case
    {
        const char* name;
        int nStyle;
        BOOL bDropShadow;
        // Goes into the record as the style the window had before. It alone makes the WS_BORDER
        // cases differ, as the real window is created with plain WS_POPUP each time.
        DWORD dwSavedStyle;
        UINT nFlags;
        BOOL bResult;
        // Added to the requested 120 x 90 and to y = 400. The first case gives 127 x 98 at y =
        // 399; with WS_BORDER given up and a system shadow it is 118 x 88.
        int dcx, dcy, dy;
        // {2, 2, 95, 94} takes 2 pixels at the left and top, 5 at the right and 6 at the bottom,
        // which add up to the 7 and 8 of the first case.
        RECT client; // of {0, 0, 100, 100}
        // Not the client rectangle in screen coordinates: it lies 2 pixels in at the left and top
        // but 7 at the right and bottom, or 3 there with a system shadow.
        RECT inner;  // of the window {50, 60, 250, 260}
    } cases[] = {
        {"no system frame", 2, FALSE, WS_POPUP, 0, TRUE, 7, 8, -1, {2, 2, 95, 94}, {52, 62, 243, 253}},
        {"no system frame, system shadow", 2, TRUE, WS_POPUP, 0, TRUE, 4, 4, -1, {2, 2, 98, 98}, {52, 62, 247, 257}},
        {"WS_BORDER given up", 2, FALSE, WS_POPUP | WS_BORDER, 0, TRUE, 2, 2, -1, {2, 2, 95, 94}, {52, 62, 243, 253}},
        {"WS_BORDER given up, system shadow",
         2,
         TRUE,
         WS_POPUP | WS_BORDER,
         0,
         TRUE,
         -2,
         -2,
         -1,
         {2, 2, 98, 98},
         {52, 62, 247, 257}},
        {"3D look", 0, FALSE, WS_POPUP, 0, TRUE, 7, 8, -1, {2, 2, 95, 94}, {52, 62, 243, 253}},
        {"neither moved nor sized",
         2,
         FALSE,
         WS_POPUP,
         SWP_NOMOVE | SWP_NOSIZE,
         TRUE,
         0,
         0,
         0,
         {2, 2, 95, 94},
         {52, 62, 243, 253}},
        {"system frame kept", 3, FALSE, WS_POPUP, 0, FALSE, 0, 0, 0, {0, 0, 100, 100}, {50, 60, 250, 260}},
    };
    ScopedMenuSystem system;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSystem().bDropShadow = c.bDropShadow;
        system.Restart();
        // Asked for by number, so the current draw style plays no part, and only after the
        // restart, since a pointer from before it would belong to the stopped library.
        CImageMenuStyle* pStyle = CImageMenuStyleManager::Instance()->FindStyle(c.nStyle);
        ASSERT_NE(pStyle, nullptr);
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, NULL, "sized", WS_POPUP, 50, 60, 200, 200, NULL, NULL));
        CImageMenuStyleManager::Instance()->GetWindowMap().Add(window.m_hWnd,
                                                               new MenuWindowRecord(c.dwSavedStyle, 0, 0, NULL));
        // Only a request handed to the style, never applied. The real window stays at (50, 60)
        // with 200 x 200, and that is what GetInnerScreenRect measures below.
        WINDOWPOS pos = {window.m_hWnd, NULL, 300, 400, 120, 90, c.nFlags};
        EXPECT_EQ(pStyle->OnWindowPosChanging(window.m_hWnd, &pos), c.bResult);
        EXPECT_EQ(pos.cx, 120 + c.dcx);
        EXPECT_EQ(pos.cy, 90 + c.dcy);
        EXPECT_EQ(pos.x, 300);
        EXPECT_EQ(pos.y, 400 + c.dy);
        RECT rc = {0, 0, 100, 100};
        EXPECT_EQ(pStyle->CalcFrameRect(window.m_hWnd, &rc), 0);
        EXPECT_TRUE(::EqualRect(&rc, &c.client)) << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
        RECT rcInner{};
        EXPECT_TRUE(pStyle->GetInnerScreenRect(window.m_hWnd, &rcInner));
        EXPECT_TRUE(::EqualRect(&rcInner, &c.inner))
            << rcInner.left << "," << rcInner.top << "," << rcInner.right << "," << rcInner.bottom;
        // Removed while the window still exists, so no record is left under a handle that the
        // system could give to the next case's window.
        CImageMenuStyleManager::Instance()->GetWindowMap().Remove(window.m_hWnd);
        window.DestroyWindow();
    }
}
