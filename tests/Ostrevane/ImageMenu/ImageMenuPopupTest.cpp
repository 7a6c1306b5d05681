// The view's popup on screen (Xvfb): a test window builds it as the view does (style 2,
// options 1 and 1, plain attach, seven items, four images from the language library, the
// 26-pixel "MS Sans Serif" font) and tracks it right- and bottom-aligned. Inside the menu's
// loop the screen shows the four images, the icon column K, the background B and, on the
// item reached with the arrow keys, the selection S; Down, Down, Enter sends "Print Image".
// With that command disabled its text is grey and its image the disabled one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CImageMenu.h"
#include "CImageMenuItemData.h"
#include "CWnd.h"
#include "ImageMenuTestSystem.h"
#include "MenuColors.h"
#include "PanelsIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

using namespace ImageMenuTesting;

namespace {

enum : UINT
{
    ID_CONFIGURE = 33001,
    ID_PRINT_IMAGE = 33010,
    ID_BACKUP_IMAGE = 33011,
    ID_EXIT_APPLICATION = 33007
};
constexpr UINT_PTR kLoopTimer = 7;
constexpr int kMaxTicks = 200; // 50 ms each: the menu is closed after 10 s whatever happens
const POINT kTrackAt = {700, 650};
// The accent colour of the four images (teal of the standard palette), which the
// 16-colour loader leaves as it is.
const COLORREF kAccent = RGB(0, 128, 128);

// The view's popup host: builds, tracks and hears the chosen command.
class CPopupHost : public CWnd
{
public:
    CImageMenu m_popup;
    std::vector<UINT> m_commands;
    std::function<bool(CPopupHost&, int)> m_onTick; // true: done, close the menu
    int m_ticks = 0;

    void BuildPopup()
    {
        CImageMenu::SetDrawOption1(1);
        CImageMenu::SetDrawOption2(1);
        CImageMenu::SetDrawStyle(2);
        ASSERT_TRUE(m_popup.Attach(::CreatePopupMenu()));
        m_popup.AppendItem(0, ID_CONFIGURE, "Configure", -1);
        m_popup.AppendItem(0x800, 0, NULL, -1);
        m_popup.AppendItem(0, ID_PRINT_IMAGE, "Print Image", -1);
        m_popup.AppendItem(0x800, 0, NULL, -1);
        m_popup.AppendItem(0, ID_BACKUP_IMAGE, "Back-up Image", -1);
        m_popup.AppendItem(0x800, 0, NULL, -1);
        m_popup.AppendItem(0, ID_EXIT_APPLICATION, "Exit Application", -1);
        const std::pair<const char*, int> images[] = {{"Configure", IDB_MENU_CONFIGURE},
                                                      {"Print Image", IDB_MENU_PRINT},
                                                      {"Back-up Image", IDB_MENU_BACKUP},
                                                      {"Exit Application", IDB_MENU_EXIT}};
        for (const auto& image : images)
            EXPECT_TRUE(m_popup.SetItemImage(NULL, image.first, image.second)) << image.first;
        LOGFONTA font{};
        font.lfHeight = 26;
        font.lfWidth = 13;
        font.lfCharSet = DEFAULT_CHARSET;
        lstrcpyA(font.lfFaceName, "MS Sans Serif");
        m_popup.SetMenuFont(&font);
    }

    void Track(std::function<bool(CPopupHost&, int)> onTick)
    {
        m_onTick = std::move(onTick);
        m_ticks = 0;
        SetTimer(kLoopTimer, 50, NULL);
        m_popup.TrackPopupMenu(TPM_RIGHTALIGN | TPM_BOTTOMALIGN, kTrackAt.x, kTrackAt.y, this);
        KillTimer(kLoopTimer);
        // The chosen command arrives as a posted WM_COMMAND.
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++i)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    // The screen rectangle of item nPos while the popup is open.
    RECT ItemRect(int nPos) const
    {
        RECT rc{};
        ::GetMenuItemRect(NULL, m_popup.m_hMenu, nPos, &rc); // NULL: the popup's own window
        return rc;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == 0)
            m_commands.push_back(LOWORD(wParam));
        if (message == WM_TIMER && wParam == kLoopTimer)
        {
            ++m_ticks;
            if ((m_onTick && m_onTick(*this, m_ticks)) || m_ticks >= kMaxTicks)
            {
                KillTimer(kLoopTimer);
                if (m_ticks >= kMaxTicks)
                    ::EndMenu();
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

COLORREF ScreenPixel(int x, int y)
{
    HDC hScreen = ::GetDC(NULL);
    const COLORREF cr = ::GetPixel(hScreen, x, y);
    ::ReleaseDC(NULL, hScreen);
    return cr;
}

int CountOnScreen(const RECT& rc, COLORREF cr)
{
    HDC hScreen = ::GetDC(NULL);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += ::GetPixel(hScreen, x, y) == cr ? 1 : 0;
    ::ReleaseDC(NULL, hScreen);
    return n;
}

// The 24 x 24 image area of an item (the icon column is 8 + 24 wide; the image 3 in).
RECT ImageArea(const RECT& item)
{
    const int top = item.top + ((item.bottom - item.top) - 24) / 2;
    return RECT{item.left + 3, top, item.left + 27, top + 24};
}

RECT TextArea(const RECT& item)
{
    return RECT{item.left + 36, item.top, item.right - 15, item.bottom};
}

bool MenuIsShown()
{
    HWND hMenuWnd = ::FindWindowA("#32768", NULL);
    return hMenuWnd != NULL && ::IsWindowVisible(hMenuWnd);
}

class ImageMenuPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_library.Handle(), HINSTANCE(NULL));
        ASSERT_TRUE(m_host.CreateEx(0, NULL, "popup host", WS_POPUP | WS_VISIBLE, 600, 600, 120, 60, NULL, NULL));
        m_host.BuildPopup();
    }
    void TearDown() override { m_host.DestroyWindow(); }

    ScopedMenuSystem m_system; // the scheme where M, COLOR_WINDOW and COLOR_HIGHLIGHT differ
    TestSupport::ResourceLibrary m_library;
    CPopupHost m_host;
};

const COLORREF kB = MixColor86(kWindow, kMenu);
const COLORREF kK = MixColor86(kMenu, kWindow);
const COLORREF kS = MixColor70(kHighlight, kWindow);

} // namespace

TEST_F(ImageMenuPopupTest, TheViewsPopupShowsItsImagesAndSendsTheCommandChosenWithTheKeys)
{
    CString text;
    ASSERT_TRUE(m_host.m_popup.GetItemText(2, text, MF_BYPOSITION));
    EXPECT_STREQ(text.GetString(), "Print Image");
    EXPECT_EQ(m_host.m_popup.m_sizeImage.cx, 24);

    struct Seen
    {
        RECT items[7] = {};
        int accentPixels[4] = {};
        COLORREF iconColumn = CLR_INVALID;
        COLORREF background = CLR_INVALID;
        COLORREF selected = CLR_INVALID;
        COLORREF selectedFrame = CLR_INVALID;
        COLORREF otherAfterKeys = CLR_INVALID;
        bool shot = false;
    } seen;
    int step = 0;
    m_host.Track([&](CPopupHost& host, int) {
        switch (step)
        {
            case 0: // wait for the menu, then read the unselected rows
                if (!MenuIsShown())
                    return false;
                for (int i = 0; i < 7; ++i)
                    seen.items[i] = host.ItemRect(i);
                for (int i = 0; i < 4; ++i)
                    seen.accentPixels[i] = CountOnScreen(ImageArea(seen.items[2 * i]), ScaleColor(50, kAccent));
                seen.iconColumn = ScreenPixel(seen.items[0].left + 1, seen.items[0].top + 1);
                seen.background = ScreenPixel(seen.items[0].right - 5, seen.items[0].top + 1);
                host.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
                break;
            case 1:
                host.PostMessage(WM_KEYDOWN, VK_DOWN, 1);
                break;
            case 2: // "Print Image" is selected: S, framed in COLOR_HIGHLIGHT
                seen.selected = ScreenPixel(seen.items[2].left + 1, seen.items[2].top + 1);
                seen.selectedFrame = ScreenPixel(seen.items[2].left, seen.items[2].top);
                seen.otherAfterKeys = ScreenPixel(seen.items[0].left + 1, seen.items[0].top + 1);
                {
                    HWND hMenuWnd = ::FindWindowA("#32768", NULL);
                    RECT rcMenu{};
                    ::GetWindowRect(hMenuWnd, &rcMenu);
                    seen.shot =
                        TestSupport::SaveScreenArea(rcMenu, TestSupport::ScreenshotPath("image-menu-view-popup"));
                }
                host.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
                return true;
        }
        ++step;
        return false;
    });

    EXPECT_EQ(step, 2) << "the menu never showed";
    EXPECT_EQ(seen.items[0].bottom - seen.items[0].top, 32) << "24 x 24 images: 32-pixel rows";
    EXPECT_EQ(seen.items[1].bottom - seen.items[1].top, 3) << "a separator";
    EXPECT_LE(seen.items[6].bottom, kTrackAt.y) << "bottom-aligned at the point";
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(seen.accentPixels[i], 4) << "the shaded image of item " << 2 * i;
    EXPECT_EQ(seen.iconColumn, kK);
    EXPECT_EQ(seen.background, kB);
    EXPECT_EQ(seen.selected, kS);
    EXPECT_EQ(seen.selectedFrame, kHighlight);
    EXPECT_EQ(seen.otherAfterKeys, kK) << "the first item no longer selected";
    EXPECT_TRUE(seen.shot);
    EXPECT_EQ(m_host.m_commands, std::vector<UINT>{ID_PRINT_IMAGE});
}

TEST_F(ImageMenuPopupTest, ADisabledCommandShowsGreyTextAndTheDisabledImage)
{
    m_host.m_popup.EnableMenuItem(ID_PRINT_IMAGE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    const COLORREF crDisabledAccent = MixColor86(LightenColor(100, GrayColor(kAccent)), kMenu);
    int nGreyText = 0;
    int nMenuText = 0;
    int nDisabledAccent = 0;
    int nShadedAccent = 0;
    bool bShown = false;
    m_host.Track([&](CPopupHost& host, int) {
        if (!MenuIsShown())
            return false;
        const RECT item = host.ItemRect(2);
        nGreyText = CountOnScreen(TextArea(item), kGrayText);
        nMenuText = CountOnScreen(TextArea(item), kMenuText);
        nDisabledAccent = CountOnScreen(ImageArea(item), crDisabledAccent);
        nShadedAccent = CountOnScreen(ImageArea(item), ScaleColor(50, kAccent));
        HWND hMenuWnd = ::FindWindowA("#32768", NULL);
        RECT rcMenu{};
        ::GetWindowRect(hMenuWnd, &rcMenu);
        TestSupport::SaveScreenArea(rcMenu, TestSupport::ScreenshotPath("image-menu-view-popup-disabled"));
        bShown = true;
        ::EndMenu();
        return true;
    });
    ASSERT_TRUE(bShown);
    EXPECT_GT(nGreyText, 10) << "grey text";
    EXPECT_EQ(nMenuText, 0);
    EXPECT_GT(nDisabledAccent, 4) << "the disabled image";
    EXPECT_EQ(nShadedAccent, 0) << "not the enabled one";
    EXPECT_TRUE(m_host.m_commands.empty());
}
