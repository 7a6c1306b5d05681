// The drawing styles on a 24-bit DIB: the flat look item by item (colours, separator, tab,
// row heights, images by option, check images and glyphs, system commands, the B = K
// fallback, bar items, titles), and the rows of the 3D, flat-bar and gradient looks.

#include <gtest/gtest.h>

#include <algorithm>

#include "CImageMenu.h"
#include "CImageMenuItemData.h"
#include "CImageMenuStyle.h"
#include "ImageMenuTestResources.h"
#include "ImageMenuTestSystem.h"
#include "MenuCanvas.h"
#include "MenuColors.h"

using namespace ImageMenuTesting;

namespace {

enum : UINT
{
    ID_IMAGE = 6101,
    ID_TEXT,
    ID_TAB,
    ID_CHECK,
    ID_RADIO
};
// Laid down before each drawing; a pixel that still has it afterwards was not painted.
constexpr COLORREF kMarker = RGB(1, 2, 3);
constexpr int kRowWidth = 200;
// The flat look's row height for 24-pixel images: 24 + 8.
constexpr int kRowHeight = 32;
const COLORREF kImageColour = RGB(200, 100, 50); // the square of colours24.bmp

// The flat look's colours in the test scheme.
const COLORREF kB = MixColor86(kWindow, kMenu);
// kB fills the text area, kK the icon column and kS the selected row. kB and kK are one mix with
// its arguments swapped, so they would coincide if the window and menu colours were equal.
const COLORREF kK = MixColor86(kMenu, kWindow);
const COLORREF kS = MixColor70(kHighlight, kWindow);

// Holds one popup menu with an item for each kind of row. The tests address items by position, the
// number noted beside each AppendItem, so a new item belongs at the end.
class ImageMenuDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendItem(MF_STRING, ID_IMAGE, "Image");                  // 0
        // No text and no ID: this item is measured and drawn as the separator.
        m_menu.AppendItem(MF_STRING, 0, NULL);                            // 1
        m_menu.AppendItem(MF_STRING, ID_TEXT, "Text");                    // 2
        m_menu.AppendItem(MF_STRING, ID_TAB, "Label\tCtrl+W");            // 3
        m_menu.AppendItem(MF_STRING, ID_CHECK, "Checked");                // 4
        m_menu.AppendItem(MF_STRING | MFT_RADIOCHECK, ID_RADIO, "Radio"); // 5
        m_menu.AppendItem(MF_STRING, SC_CLOSE, "Close");                  // 6
        ASSERT_TRUE(m_menu.SetItemImage(NULL, "Image", IDB_IMT_COLOURS24));
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        // MIIM_FTYPE replaces the whole type, so the owner-draw bit has to be given again along
        // with the radio bit.
        info.fType = MFT_OWNERDRAW | MFT_RADIOCHECK;
        ::SetMenuItemInfoA(m_menu.m_hMenu, ID_RADIO, FALSE, &info);
        LOGFONTA font{};
        // A fixed font, so that the tab test can create the same one from m_logFont and work out
        // the widths itself.
        font.lfHeight = 14;
        lstrcpyA(font.lfFaceName, "Tahoma");
        m_menu.SetMenuFont(&font);
    }

    // Draws item nPos with nState on a fresh canvas filled with kMarker.
    UINT Draw(CImageMenu& menu, size_t nPos, UINT nState, MenuCanvas& canvas, RECT rc = {0, 0, kRowWidth, kRowHeight})
    {
        canvas.Fill(kMarker);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = static_cast<UINT>(menu.m_ItemDataArray[nPos]->m_nID);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = nState;
        // For a menu item Windows passes the menu's handle in hwndItem, not a window, hence the
        // cast.
        dis.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
        dis.hDC = canvas.Dc();
        dis.rcItem = rc;
        dis.itemData = reinterpret_cast<ULONG_PTR>(menu.m_ItemDataArray[nPos]);
        menu.DrawItem(&dis);
        // DrawItem may change the state, for example by adding ODS_HOTLIGHT to a bar item, so the
        // caller gets back what it left there.
        return dis.itemState;
    }
    UINT Draw(size_t nPos, UINT nState, MenuCanvas& canvas) { return Draw(m_menu, nPos, nState, canvas); }

    // Width and height start at 0, so what comes back is the menu's own answer, without anything
    // the system adds later.
    MEASUREITEMSTRUCT Measure(CImageMenu& menu, size_t nPos)
    {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        mis.itemID = static_cast<UINT>(menu.m_ItemDataArray[nPos]->m_nID);
        mis.itemData = reinterpret_cast<ULONG_PTR>(menu.m_ItemDataArray[nPos]);
        menu.MeasureItem(&mis);
        return mis;
    }

    // The rightmost column of the rectangle holding a pixel of colour cr, or -1.
    static int RightmostOf(const MenuCanvas& canvas, const RECT& rc, COLORREF cr)
    {
        // Scans from the right, so the first hit is the answer. The right and bottom edges are
        // exclusive, as usual for a RECT.
        for (int x = rc.right - 1; x >= rc.left; --x)
            for (int y = rc.top; y < rc.bottom; ++y)
                if (canvas.Pixel(x, y) == cr)
                    return x;
        return -1;
    }

    ScopedMenuSystem m_system;
    CImageMenu m_menu;
};

const RECT kIconColumn = {0, 0, 32, kRowHeight}; // 8 + the 24-pixel images
// Starts 4 pixels after the icon column, at 36, and stops 15 short of the row's end, at 185, which
// is where an accelerator ends.
const RECT kTextArea = {36, 0, kRowWidth - 15, kRowHeight};

} // namespace

TEST_F(ImageMenuDrawTest, TheFlatLookFillsIconColumnTextAreaAndSelection)
{
    MenuCanvas canvas(kRowWidth, kRowHeight);
    ASSERT_TRUE(canvas.Valid());
    // The flat-look tests do not choose a style themselves, so they depend on 2 being the initial
    // one.
    ASSERT_EQ(CImageMenu::GetDrawStyle()->m_nStyle, 2) << "the flat look from the start";
    // With equal colours the boundary checks below could not tell the two areas apart.
    EXPECT_NE(kB, kK) << "the test scheme keeps the three colours apart";

    // Item 2 has no image, which leaves the icon column plain. Column 31 is its last and 32 is the
    // first of the text area.
    Draw(2, 0, canvas);
    EXPECT_EQ(canvas.Pixel(1, 1), kK);
    EXPECT_EQ(canvas.Pixel(31, 30), kK);
    EXPECT_EQ(canvas.Pixel(32, 1), kB);
    EXPECT_EQ(canvas.Pixel(kRowWidth - 1, 30), kB);
    EXPECT_GT(canvas.Count(kTextArea, kMenuText), 10) << "the text";
    EXPECT_EQ(canvas.Count(kIconColumn, kMenuText), 0);

    // The frame is one pixel wide: (0, 0) has the highlight colour and (1, 1) already the
    // selection's fill, which also covers the icon column.
    Draw(2, ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.Pixel(0, 0), kHighlight) << "framed in COLOR_HIGHLIGHT";
    EXPECT_EQ(canvas.Pixel(kRowWidth - 1, kRowHeight - 1), kHighlight);
    EXPECT_EQ(canvas.Pixel(1, 1), kS);
    EXPECT_EQ(canvas.Pixel(100, 2), kS);

    Draw(2, ODS_GRAYED, canvas);
    EXPECT_GT(canvas.Count(kTextArea, kGrayText), 10) << "grey text";
    EXPECT_EQ(canvas.Count(kTextArea, kMenuText), 0);
}

TEST_F(ImageMenuDrawTest, ASeparatorIsOneGreyLineAcrossTheTextArea)
{
    MenuCanvas canvas(kRowWidth, 3);
    // In a row of 3 pixels the line takes the middle one, with the fill above and below it.
    // Columns 32 to 35 stay blank, so the line begins at 36 like the text.
    Draw(m_menu, 1, 0, canvas, RECT{0, 0, kRowWidth, 3});
    EXPECT_EQ(canvas.Pixel(1, 1), kK);
    EXPECT_EQ(canvas.Pixel(34, 1), kB);
    EXPECT_EQ(canvas.Pixel(36, 1), kGrayText);
    EXPECT_EQ(canvas.Pixel(kRowWidth - 1, 1), kGrayText);
    EXPECT_EQ(canvas.Pixel(100, 0), kB);
    EXPECT_EQ(canvas.Pixel(100, 2), kB);
    EXPECT_EQ(Measure(m_menu, 1).itemHeight, 3u);
}

TEST_F(ImageMenuDrawTest, ATabAdds15PixelsAndRightAlignsTheAccelerator)
{
    // Measures with the menu's own font on a screen DC to get the expected widths. The 12
    // characters are "Label", the tab and "Ctrl+W".
    HFONT hFont = ::CreateFontIndirectA(&m_menu.m_logFont);
    HDC hDC = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    SIZE extent{};
    ::GetTextExtentPoint32A(hDC, "Label\tCtrl+W", 12, &extent);
    SIZE plain{};
    ::GetTextExtentPoint32A(hDC, "Text", 4, &plain);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    ::DeleteObject(hFont);
    // The width is the text plus twice the image width plus 2, which is 50 here; a tab makes it
    // 65.
    EXPECT_EQ(Measure(m_menu, 3).itemWidth, static_cast<UINT>(extent.cx + 2 * 24 + 2 + 15));
    EXPECT_EQ(Measure(m_menu, 2).itemWidth, static_cast<UINT>(plain.cx + 2 * 24 + 2)) << "no tab, no 15";

    MenuCanvas canvas(kRowWidth, kRowHeight);
    Draw(3, 0, canvas);
    const int nRight = RightmostOf(canvas, kTextArea, kMenuText);
    // The text area ends before column 185, so the last ink must lie in columns 182 to 184.
    EXPECT_GE(nRight, kTextArea.right - 3) << "the accelerator ends at the text area's right";
    EXPECT_LT(nRight, kTextArea.right);
    Draw(2, 0, canvas);
    EXPECT_LT(RightmostOf(canvas, kTextArea, kMenuText), 100) << "a plain text stays left";
}

TEST_F(ImageMenuDrawTest, RowHeightsFollowTheImageHeightPerLook)
{
    struct Case
    {
        int nStyle;
        int nMargin;
    };
    // The margin is what a look adds to the image height: 24-pixel images need 32, 28 or 30
    // pixels. The system's menu height is used instead where it is larger. Style 7 has to stay
    // last, as the check after the loop expects it to be current.
    const Case cases[] = {{2, 8}, {3, 8}, {0, 4}, {1, 4}, {4, 4}, {6, 6}, {7, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nStyle);
        ASSERT_NE(CImageMenu::SetDrawStyle(c.nStyle), nullptr);
        const UINT expected = static_cast<UINT>(std::max(::GetSystemMetrics(SM_CYMENU), 24 + c.nMargin));
        EXPECT_EQ(Measure(m_menu, 0).itemHeight, expected);
    }
    // A rejected number returns null and leaves the current style alone, so 7 from the last case
    // must still be set.
    EXPECT_EQ(CImageMenu::SetDrawStyle(8), nullptr);
    EXPECT_EQ(CImageMenu::GetDrawStyle()->m_nStyle, 7) << "an unknown number keeps the style";
    CImageMenu::SetDrawStyle(2);
    EXPECT_EQ(Measure(m_menu, 0).itemHeight, 32u) << "24 x 24 images give 32-pixel rows";
}

TEST_F(ImageMenuDrawTest, ImagesByOptionOneAndState)
{
    MenuCanvas canvas(kRowWidth, kRowHeight);
    // An enabled image under option 1 is darkened; a disabled one is turned grey, lightened and
    // then mixed with the menu colour. The expected values apply these steps in the same order.
    const COLORREF crShaded = ScaleColor(50, kImageColour);
    const COLORREF crDisabled = MixColor86(LightenColor(100, GrayColor(kImageColour)), kMenu);
    // The image's square covers (3 + 4, 4 + 4) to (3 + 19, 4 + 19); its centre is (15, 16).
    struct Case
    {
        const char* name;
        int nOption1;
        UINT nState;
        COLORREF crCentre;
    };
    const Case cases[] = {
        {"option 1, enabled: shaded image", 1, 0, crShaded},
        {"option 1 clear, enabled: the image", 0, 0, kImageColour},
        {"option 1, disabled: disabled image", 1, ODS_DISABLED | ODS_GRAYED, crDisabled},
        {"option 1 clear, disabled: a silhouette", 0, ODS_DISABLED | ODS_GRAYED, ScaleColor(70, kK)},
        {"selected: the image raised", 1, ODS_SELECTED, kImageColour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The option is static, shared by all menus, so each case sets it before drawing instead
        // of relying on the one before.
        CImageMenu::SetDrawOption1(c.nOption1);
        Draw(0, c.nState, canvas);
        EXPECT_EQ(canvas.Pixel(15, 16), c.crCentre);
        // (4, 5) is in the icon column but outside the square, which starts at (7, 8), so it shows
        // the row's fill.
        EXPECT_EQ(canvas.Pixel(4, 5), (c.nState & ODS_SELECTED) ? kS : kK) << "around the image";
    }
    // Selected: the image one pixel up and left, its silhouette one down and right.
    CImageMenu::SetDrawOption1(1);
    // Moved by -1, the square runs from (6, 7) to (21, 22); its silhouette, moved by +1, runs to
    // (23, 24). The first two checks at the far corner therefore fall on the image's last pixel
    // and on the shadow's.
    Draw(0, ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.Pixel(21, 22), kImageColour);
    EXPECT_EQ(canvas.Pixel(23, 24), DarkenColor(kS));
    EXPECT_EQ(canvas.Pixel(6, 7), kImageColour);
}

TEST_F(ImageMenuDrawTest, CheckedItemsShowCheckImagesOrGlyphs)
{
    MenuCanvas canvas(kRowWidth, kRowHeight);
    // The box behind a checked item is the icon column's fill mixed with the highlight colour.
    const COLORREF crBox = MixColor86(kK, kHighlight);

    // Without check images: a framed box with "b", or "i" for a radio item.
    Draw(4, ODS_CHECKED, canvas);
    EXPECT_EQ(canvas.Pixel(1, 1), kHighlight) << "the box's frame";
    EXPECT_EQ(canvas.Pixel(2, 2), crBox);
    // The glyphs are told apart by their amount of ink: the count kept here is compared with the
    // bullet's below.
    const int nCheckInk = canvas.Count(kIconColumn, kMenuText);
    EXPECT_GT(nCheckInk, 5) << "the check glyph";
    Draw(5, ODS_CHECKED, canvas);
    const int nBulletInk = canvas.Count(kIconColumn, kMenuText);
    EXPECT_GT(nBulletInk, 5) << "the bullet glyph";
    EXPECT_NE(nBulletInk, nCheckInk) << "a radio item shows the bullet, not the check";
    Draw(4, 0, canvas);
    EXPECT_EQ(canvas.Count(kIconColumn, kMenuText), 0) << "unchecked: nothing";
    Draw(4, ODS_CHECKED | ODS_GRAYED, canvas);
    EXPECT_GT(canvas.Count(kIconColumn, kGrayText), 5) << "a grey glyph";

    // With check images: image 0 (black) normally, image 1 (white) when selected.
    m_menu.SetCheckImages(IDB_IMT_CHECK0, IDB_IMT_CHECK1);
    // The checks below need loaded check images; without them the item would fall back to the
    // glyph and its box.
    ASSERT_NE(m_menu.m_pCheckImages, nullptr);
    Draw(4, ODS_CHECKED, canvas);
    // The centre of a 24-pixel image placed at (3, 4), the same point (15, 16) as for the item
    // images.
    EXPECT_EQ(canvas.Pixel(3 + 12, 4 + 12), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(2, 2), kK) << "no box";
    Draw(4, ODS_CHECKED | ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.Pixel(3 + 12, 4 + 12), RGB(255, 255, 255));

    // A checked item with an image: the box behind the image.
    Draw(0, ODS_CHECKED, canvas);
    // Item 0 has an image of its own, which is shown in place of the check image set above, and
    // the box comes back behind it.
    EXPECT_EQ(canvas.Pixel(2, 2), crBox);
    EXPECT_EQ(canvas.Pixel(15, 16), ScaleColor(50, kImageColour)) << "option 1: the shaded image";
}

TEST_F(ImageMenuDrawTest, SystemCommandsShowTheirGlyph)
{
    MenuCanvas canvas(kRowWidth, kRowHeight);
    // The glyph is chosen by the command ID: item 6 was appended with SC_CLOSE and has no image.
    Draw(6, 0, canvas);
    EXPECT_GT(canvas.Count(kIconColumn, kMenuText), 5) << "the close glyph";
    Draw(6, ODS_GRAYED, canvas);
    EXPECT_GT(canvas.Count(kIconColumn, kGrayText), 5);
    EXPECT_EQ(canvas.Count(kIconColumn, kMenuText), 0);
    Draw(6, ODS_SELECTED, canvas);
    // The selected glyph is drawn twice, a grey copy and the glyph itself, so both colours must be
    // present.
    EXPECT_GT(canvas.Count(kIconColumn, kGrayText), 5) << "embossed: a grey copy";
    EXPECT_GT(canvas.Count(kIconColumn, kMenuText), 5) << "and the glyph";
    Draw(2, 0, canvas);
    EXPECT_EQ(canvas.Count(kIconColumn, kMenuText), 0) << "a plain command has no glyph";
    // The row of a system command keeps the system's menu height, while the image row is raised to
    // at least 32.
    EXPECT_EQ(Measure(m_menu, 6).itemHeight, static_cast<UINT>(::GetSystemMetrics(SM_CYMENU)));
    EXPECT_EQ(CImageMenu::SysCommandGlyph(SC_MINIMIZE), '0');
    // Windows uses the low four bits of a system command itself, so they must be ignored:
    // SC_MAXIMIZE + 2 still gives the maximize glyph. A command without a glyph, such as SC_MOVE,
    // gives 0.
    EXPECT_EQ(CImageMenu::SysCommandGlyph(SC_MAXIMIZE + 2), '1');
    EXPECT_EQ(CImageMenu::SysCommandGlyph(SC_CLOSE), 'r');
    EXPECT_EQ(CImageMenu::SysCommandGlyph(SC_RESTORE), '2');
    EXPECT_EQ(CImageMenu::SysCommandGlyph(SC_MOVE), 0);
}

TEST_F(ImageMenuDrawTest, WhenTheDeviceCannotTellBAndKApartTheyBecomeWindowAndMenu)
{
    // Makes the fake system report one nearest colour for everything. The change counts from the
    // next drawing, with no restart as high contrast needs.
    FakeSystem().bNearestIsOneColour = TRUE;
    MenuCanvas canvas(kRowWidth, kRowHeight);
    Draw(2, 0, canvas);
    EXPECT_EQ(canvas.Pixel(1, 1), kMenu);
    EXPECT_EQ(canvas.Pixel(100, 1), kWindow);
}

TEST_F(ImageMenuDrawTest, BarItemsAreHotUntilAPopupOpensThenPressedWithAShadow)
{
    CImageMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    // Set by hand, so that the items are drawn as bar items and not as rows of a popup.
    bar.m_bIsPopup = FALSE;
    CImageMenu* pPopup = bar.AppendPopup("&File");
    ASSERT_NE(pPopup, nullptr);
    const RECT rc = {0, 0, 60, 20};
    MenuCanvas canvas(60, 20);

    // No popup open: a selected bar item is drawn hot.
    bar.m_nOpenPopups = 0;
    // The hot state is decided while drawing: the caller passes only ODS_SELECTED, and the hot bit
    // appears in the returned state because no popup is open.
    const UINT nHot = Draw(bar, 0, ODS_SELECTED, canvas, rc);
    EXPECT_TRUE(nHot & ODS_HOTLIGHT);
    EXPECT_EQ(canvas.Pixel(0, 0), kHighlight);
    EXPECT_EQ(canvas.Pixel(2, 2), kS);
    EXPECT_EQ(canvas.Pixel(58, 10), kMenu) << "no shadow";

    // Its popup open: pressed, filled K, framed darker, with a 4-column shadow.
    bar.m_nOpenPopups = 1;
    const UINT nPressed = Draw(bar, 0, ODS_SELECTED, canvas, rc);
    EXPECT_FALSE(nPressed & ODS_HOTLIGHT);
    EXPECT_EQ(canvas.Pixel(0, 0), ScaleColor(128, kMenu));
    EXPECT_EQ(canvas.Pixel(2, 2), kK);
    struct Shadow
    {
        // i counts columns from the right edge, starting at 1, and j counts rows from the top.
        int i;
        int j;
        COLORREF expected;
    };
    // The shadow fades in downwards and is strongest at its inner column. Rows 0 to 3 have none;
    // then the strength is 6 * i * (j - 3), so column 2 at row 7 gives 6 * 2 * 4 = 48. From row 8
    // on it stays at 30 * i, which is 120 for column 4 and 90 for column 3.
    const Shadow shadow[] = {
        {1, 0, kMenu},
        {1, 3, kMenu},
        {1, 5, ScaleColor(6 * 1 * 2, kMenu)},
        {2, 7, ScaleColor(6 * 2 * 4, kMenu)},
        {4, 8, ScaleColor(120, kMenu)},
        {3, 19, ScaleColor(90, kMenu)},
    };
    for (const Shadow& s : shadow)
    {
        SCOPED_TRACE(testing::Message() << "column " << s.i << " row " << s.j);
        EXPECT_EQ(canvas.Pixel(60 - s.i, s.j), s.expected);
    }

    // Not selected: the menu colour with the text.
    Draw(bar, 0, 0, canvas, rc);
    EXPECT_EQ(canvas.Pixel(0, 0), kMenu);
    EXPECT_GT(canvas.Count(rc, kMenuText), 5);
}

TEST_F(ImageMenuDrawTest, TitleItemsAreMeasuredAndDrawnByTheirBits)
{
    // Only the width is used. Windows adds a check mark's width to an owner-drawn item, so a
    // vertical title subtracts it when it is measured and fills it when it is drawn.
    const SIZE check = {::GetSystemMetrics(SM_CXMENUCHECK), 0};
    m_menu.AppendItem(MF_STRING, 0, "Title"); // 7
    CImageMenuItemData* pTitle = m_menu.m_ItemDataArray[7];
    HDC hDC = ::GetDC(NULL);
    LOGFONTA titleFont{};
    titleFont.lfHeight = 16;
    titleFont.lfWeight = FW_BOLD;
    titleFont.lfCharSet = DEFAULT_CHARSET;
    lstrcpyA(titleFont.lfFaceName, "Arial");
    // The title's font is created again here for the expected sizes; its height, weight and face
    // must match the ones the menu uses for titles.
    HFONT hFont = ::CreateFontIndirectA(&titleFont);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    SIZE text{};
    ::GetTextExtentPoint32A(hDC, "Title", 5, &text);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hFont);
    ::ReleaseDC(NULL, hDC);

    struct MeasureCase
    {
        const char* name;
        UINT nFlags;
        UINT nWidth;
        UINT nHeight;
    };
    // A vertical title is as wide as the text is high, less the check mark: 18 and 13 give 5,
    // while 10 and 13 give 0 instead of -3.
    const UINT nVertical = static_cast<UINT>(std::max(0, static_cast<int>(text.cy - check.cx)));
    // Grooves add 8 pixels across the title: to the height of a horizontal one, to the width of a
    // vertical one. A vertical title asks for no height of its own, as it is drawn beside the
    // other rows.
    const MeasureCase measures[] = {
        {"horizontal", kTitleItem, static_cast<UINT>(text.cx), static_cast<UINT>(text.cy)},
        {"horizontal grooves", kTitleItem | kTitleGrooves, static_cast<UINT>(text.cx), static_cast<UINT>(text.cy + 8)},
        {"vertical", kTitleItem | kTitleVertical, nVertical, 0},
        {"vertical grooves", kTitleItem | kTitleVertical | kTitleGrooves, nVertical + 8, 0},
    };
    for (const MeasureCase& c : measures)
    {
        SCOPED_TRACE(c.name);
        pTitle->m_nTitleFlags = c.nFlags;
        const MEASUREITEMSTRUCT mis = Measure(m_menu, 7);
        EXPECT_EQ(mis.itemWidth, c.nWidth);
        EXPECT_EQ(mis.itemHeight, c.nHeight);
    }
    // A title lower than a check mark measures 0 wide, never negative.
    m_menu.m_ItemDataArray[7]->m_szMenuText = "";
    pTitle->m_nTitleFlags = kTitleItem | kTitleVertical;
    EXPECT_LE(static_cast<int>(Measure(m_menu, 7).itemWidth), std::max(0, static_cast<int>(text.cy - check.cx)));
    // itemWidth is unsigned, so a negative result would show up as a huge number; the cast turns
    // it back into a negative one.
    EXPECT_GE(static_cast<int>(Measure(m_menu, 7).itemWidth), 0);
    // The drawing cases below count the text's ink and need the title back.
    m_menu.m_ItemDataArray[7]->m_szMenuText = "Title";

    // Drawing, horizontal, 120 x 30.
    const RECT rc = {0, 0, 120, 30};
    MenuCanvas canvas(120, 30);
    const COLORREF crLight = MixColor86(kWindow, kMenu);
    struct DrawCase
    {
        const char* name;
        UINT nFlags;
        POINT at;
        COLORREF expected;
    };
    // Each point lies where the feature alone decides the colour, away from the text: corners,
    // edges or the bottom rows. The bits are combined with kTitleItem, which is what makes the
    // item a title.
    const DrawCase draws[] = {
        {"solid caption colour", kTitleItem, {118, 28}, kActiveCaption},
        {"gradient from the caption colour", kTitleItem | kTitleGradient, {0, 28}, kActiveCaption},
        {"gradient to the light colour", kTitleItem | kTitleGradient, {119, 28}, crLight},
        {"rounded: the row's fill in the corner", kTitleItem | kTitleRounded, {0, 0}, kK},
        {"rounded: caption inside", kTitleItem | kTitleRounded, {60, 27}, kActiveCaption},
        {"3D frame: shadow top-left", kTitleItem | kTitle3DFrame, {50, 0}, kButtonShadow},
        {"3D frame: highlight bottom-right", kTitleItem | kTitle3DFrame, {50, 29}, kButtonHighlight},
        {"grooves: the first one's top", kTitleItem | kTitleGrooves, {60, 23}, kButtonHighlight},
    };
    for (const DrawCase& c : draws)
    {
        SCOPED_TRACE(c.name);
        pTitle->m_nTitleFlags = c.nFlags;
        Draw(m_menu, 7, 0, canvas, rc);
        const COLORREF actual = canvas.Pixel(c.at.x, c.at.y);
        if (c.nFlags & kTitleGradient)
        {
            // GradientFill rounds: within a few steps of the end colour.
            EXPECT_LE(std::abs(GetRValue(actual) - GetRValue(c.expected)), 8);
            EXPECT_LE(std::abs(GetBValue(actual) - GetBValue(c.expected)), 8);
        }
        else
        {
            EXPECT_EQ(actual, c.expected);
        }
        EXPECT_GT(canvas.Count(rc, kCaptionText), 5) << "the title text";
    }

    // Centred: the text's ink sits about the middle; without the bit it starts at the left.
    auto inkSpan = [&](UINT nFlags) {
        pTitle->m_nTitleFlags = nFlags;
        Draw(m_menu, 7, 0, canvas, rc);
        // Both start values lie outside the 120 columns, so the first pixel of ink replaces them.
        // Without ink the pair would stay {200, -1}.
        int nLeft = 200;
        int nRight = -1;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 30; ++y)
                if (canvas.Pixel(x, y) == kCaptionText)
                {
                    nLeft = std::min(nLeft, x);
                    nRight = std::max(nRight, x);
                }
        return std::pair{nLeft, nRight};
    };
    const auto left = inkSpan(kTitleItem);
    EXPECT_LE(left.first, 5);
    const auto centred = inkSpan(kTitleItem | kTitleCentred);
    // The middle of the ink may be off by 3 pixels from column 60, because glyphs do not fill
    // their cells evenly.
    EXPECT_LE(std::abs((centred.first + centred.second) / 2 - 60), 3);

    // Vertical: down the left side over the clip box's height, text rotated.
    MenuCanvas tall(40, 120);
    pTitle->m_nTitleFlags = kTitleItem | kTitleVertical;
    // The item's rectangle is 10 wide and 0 high, so the height can only come from the clip box,
    // here the canvas's 120 rows.
    Draw(m_menu, 7, 0, tall, RECT{0, 0, 10, 0});
    EXPECT_EQ(tall.Pixel(1, 119), kActiveCaption) << "the whole height";
    EXPECT_EQ(tall.Pixel(10 + check.cx - 1, 1), kActiveCaption) << "widened by a check mark";
    // The first column past the title still has the marker: the title ends exactly one check
    // mark's width beyond the rectangle.
    EXPECT_EQ(tall.Pixel(10 + check.cx, 1), kMarker);
}

TEST_F(ImageMenuDrawTest, TheRaisedLooksRows)
{
    MenuCanvas canvas(kRowWidth, kRowHeight);
    // Holds the button shadow colour, which the etched separator is expected to have.
    const COLORREF crFace = ::GetSysColor(COLOR_BTNSHADOW);

    // 3D: the selection starts right of the image; the rest is the menu colour.
    CImageMenu::SetDrawStyle(0);
    Draw(0, ODS_SELECTED, canvas);
    // The image's 24 pixels plus 6 put the start of the selection at about column 30; 2 more make
    // the sampled column 32, safely inside it.
    EXPECT_EQ(canvas.Pixel(24 + 6 + 2, 2), kHighlight);
    EXPECT_EQ(canvas.Pixel(1, 1), kMenu);
    EXPECT_EQ(canvas.Pixel(15, 16), kImageColour) << "the plain image";
    Draw(2, ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.Pixel(1, 1), kHighlight) << "without an image, the whole row";
    EXPECT_GT(canvas.Count(RECT{0, 0, kRowWidth, kRowHeight}, kHighlightText), 5);
    Draw(2, ODS_GRAYED, canvas);
    // Disabled text is embossed in these looks, so a copy in the button highlight colour must be
    // there.
    EXPECT_GT(canvas.Count(RECT{0, 0, kRowWidth, kRowHeight}, kButtonHighlight), 5) << "embossed text";
    MenuCanvas separator(kRowWidth, 8);
    // In a row 8 pixels high the dark line lies at row 3, just above the middle.
    Draw(m_menu, 1, 0, separator, RECT{0, 0, kRowWidth, 8});
    EXPECT_EQ(separator.Pixel(100, 3), crFace) << "an etched line";

    // Flat bar: popups as 3D; a selected bar item filled in the highlight colour.
    CImageMenu::SetDrawStyle(4);
    Draw(2, ODS_SELECTED, canvas);
    EXPECT_EQ(canvas.Pixel(1, 1), kHighlight);
    CImageMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    bar.m_bIsPopup = FALSE;
    ASSERT_NE(bar.AppendPopup("&View"), nullptr);
    MenuCanvas barCanvas(60, 20);
    // This look treats the bar differently from the flat one: a selected item gets the plain
    // highlight colour and highlight text, and an unselected one the menu colour.
    Draw(bar, 0, ODS_SELECTED, barCanvas, RECT{0, 0, 60, 20});
    EXPECT_EQ(barCanvas.Pixel(1, 1), kHighlight);
    EXPECT_GT(barCanvas.Count(RECT{0, 0, 60, 20}, kHighlightText), 5);
    Draw(bar, 0, 0, barCanvas, RECT{0, 0, 60, 20});
    EXPECT_EQ(barCanvas.Pixel(1, 1), kMenu);

    // Gradient: each row runs from lighter at the top to darker at the bottom.
    CImageMenu::SetDrawStyle(6);
    Draw(2, 0, canvas);
    const COLORREF crTop = canvas.Pixel(100, 0);
    const COLORREF crBottom = canvas.Pixel(100, kRowHeight - 1);
    // The gradient is expected to run from the menu colour lightened by 30 to the same colour
    // darkened by 30. A difference of 8 per channel is allowed for rounding.
    EXPECT_LE(std::abs(GetRValue(crTop) - GetRValue(LightenColor(30, kMenu))), 8);
    EXPECT_LE(std::abs(GetRValue(crBottom) - GetRValue(ScaleColor(30, kMenu))), 8);
    Draw(2, ODS_SELECTED, canvas);
    EXPECT_GT(GetBValue(canvas.Pixel(100, 10)), GetBValue(kMenu) - 100) << "a highlight gradient";
    EXPECT_LT(GetRValue(canvas.Pixel(100, 10)), 80);
}

TEST(ImageMenuHighContrastTest, TheGradientLookIsSolidInHighContrast)
{
    ScopedMenuSystem system;
    FakeSystem().bHighContrast = TRUE;
    system.Restart(); // the styles read the high-contrast state at the start
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, ID_TEXT, "Text"));
    CImageMenu::SetDrawStyle(6);
    MenuCanvas canvas(kRowWidth, kRowHeight);
    // Builds the draw request by hand, as the fixture's Draw is not available to a plain TEST.
    // Both states are drawn, since each would otherwise have its own gradient.
    for (UINT nState : {0u, static_cast<UINT>(ODS_SELECTED)})
    {
        SCOPED_TRACE(nState);
        canvas.Fill(kMarker);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = ID_TEXT;
        dis.itemState = nState;
        dis.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
        dis.hDC = canvas.Dc();
        dis.rcItem = RECT{0, 0, kRowWidth, kRowHeight};
        dis.itemData = reinterpret_cast<ULONG_PTR>(menu.m_ItemDataArray[0]);
        menu.DrawItem(&dis);
        const COLORREF crSolid = nState ? kHighlight : kMenu;
        // The top and bottom rows must match exactly: a gradient would differ at one of the ends.
        EXPECT_EQ(canvas.Pixel(100, 0), crSolid);
        EXPECT_EQ(canvas.Pixel(100, kRowHeight - 1), crSolid);
    }
}

TEST(ImageMenuFontTest, MarlettSelectsAsMarlett)
{
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyA(lf.lfFaceName, "Marlett");
    // Creating the font succeeds even if the face is missing, because Windows picks a substitute.
    // Only the name read back from the DC shows which font was really selected, and the check,
    // bullet and system command glyphs depend on it.
    HFONT hFont = ::CreateFontIndirectA(&lf);
    HDC hDC = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    char face[LF_FACESIZE] = {};
    ::GetTextFaceA(hDC, LF_FACESIZE, face);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    ::DeleteObject(hFont);
    EXPECT_STREQ(face, "Marlett") << "Debian's fonts-wine brings the symbol font";
}
