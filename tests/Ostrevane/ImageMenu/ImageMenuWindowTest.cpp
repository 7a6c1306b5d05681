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

const COLORREF kFrame = ScaleColor(128, kMenu);
const COLORREF kRing = MixColor86(kWindow, kMenu);
const COLORREF kBand = MixColor86(kMenu, kWindow);

// What the test saw of a tracked popup's window while it was open.
struct SeenMenuWindow
{
    bool bShown = false;
    HWND hWnd = NULL;
    bool bProperty = false;
    bool bAtom = false;
    bool bRecord = false;
    HMENU hRecordMenu = NULL;
    SIZE window = {};
    SIZE client = {};
    RECT rcWindow = {};
    std::unique_ptr<ScreenGrab> pGrab;
};

CImageMenuStyle* Style()
{
    return CImageMenu::GetDrawStyle();
}

size_t RecordCount()
{
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    return pManager != nullptr ? pManager->GetWindowMap().GetCount() : 0;
}

// A line of pixels that differ from what was expected, for the failure message.
class PixelCheck
{
public:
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
    const int cx = grab.Width();
    const int cy = grab.Height();
    const COLORREF p = kUnderMenus;
    for (int i = 1; i <= 4; ++i)
    {
        const int x = cx - i;
        for (int y = 0; y < cy; ++y)
        {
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

class ImageMenuWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_library.Handle(), HINSTANCE(NULL));
        ASSERT_TRUE(m_backdrop.Create());
        ASSERT_TRUE(m_host.Create());
        m_backdrop.UpdateWindow();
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
        SeenMenuWindow seen;
        int nShownAt = 0;
        m_host.Track(hMenu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, kTrackPoint, [&](int nTick) {
            HWND hMenuWnd = ShownMenuWindow();
            if (hMenuWnd == NULL)
                return false;
            if (nShownAt == 0)
                nShownAt = nTick;
            MenuWindowRecord* pRecord = FindMenuWindowRecord(hMenuWnd);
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
        EXPECT_EQ(RecordCount(), 0u);
        if (::IsWindow(seen.hWnd))
            EXPECT_EQ(::GetPropA(seen.hWnd, "OldMenuProc"), HANDLE(NULL));
        EXPECT_EQ(::FindAtomA("OldMenuProc"), ATOM(0));
        EXPECT_EQ(m_boxes.Count(), 0u);
    }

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
        EXPECT_EQ(seen.window.cx, plain.window.cx + style.m_nBorderLeft + style.m_nBorderRight);
        EXPECT_EQ(seen.window.cy, plain.window.cy + style.m_nBorderTop + style.m_nBorderBottom);

        const ScreenGrab& grab = *seen.pGrab;
        const int cx = grab.Width();
        const int cy = grab.Height();
        PixelCheck check;
        CheckOutline("frame", grab, RECT{0, 0, cx - 4, cy - 4}, kFrame, check);
        CheckOutline("ring", grab, RECT{1, 1, cx - 5, cy - 5}, kRing, check);
        CheckOutline("band", grab, RECT{2, 2, cx - 6, cy - 6}, kBand, check, 2);
        CheckShadow(grab, check);
        EXPECT_EQ(check.Wrong(), 0) << check.Checked() << " pixels checked\n" << check.Report();
        EXPECT_TRUE(bShot);
        ExpectAllReleased(seen);
    }
}
