// The shared image holders (bitmaps, toolbars, check images, refreshing), the colour
// functions, the gradient and the free timer ids.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CDC.h"
#include "CImageMenu.h"
#include "CImageMenuBitmaps.h"
#include "CImageMenuItemData.h"
#include "CWnd.h"
#include "ImageMenuTestResources.h"
#include "ImageMenuTestSystem.h"
#include "MenuCanvas.h"
#include "MenuColors.h"
#include "MenuGraphics.h"

using namespace ImageMenuTesting;

namespace {

// A colour that none of the expected image pixels has, so finding it after a draw proves that
// nothing was painted there.
constexpr COLORREF kMarker = RGB(1, 2, 3);

// Image nImage of the list drawn transparently on a canvas filled with kMarker.
COLORREF ImagePixel(CImageMenuIcons& holder, int nImage, int x, int y)
{
    // The canvas is larger than the 16 and 24 pixel images drawn on it, and it is filled first
    // because ILD_TRANSPARENT leaves masked pixels as they were. A masked pixel therefore reads
    // back as kMarker.
    MenuCanvas canvas(32, 32);
    canvas.Fill(kMarker);
    ::ImageList_Draw(holder.m_ImageList, nImage, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
    return canvas.Pixel(x, y);
}

// Compares addresses only and does not look into pHolder, so a test may pass the address of a
// holder that has already been deleted. HasHolderList is asked first, so Holders() is called only
// when there is a list.
bool IsListed(CImageMenuIcons* pHolder)
{
    if (!CImageMenuIcons::HasHolderList())
        return false;
    const auto& list = CImageMenuIcons::Holders();
    return std::find(list.begin(), list.end(), pHolder) != list.end();
}

class ImageMenuHolderTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so this is set up before the test body runs
    // and let go after it.
    ScopedMenuSystem m_system;
};

} // namespace

// The index comes back through the pointer and the holder as the result. A bitmap takes three
// consecutive images, so the first id gets index 0 and the next id in the same holder gets 3. An
// id already held gives its old index and adds no images.
TEST_F(ImageMenuHolderTest, OneBitmapIdTwiceGivesOneEntryAndAnotherSizeAnotherHolder)
{
    CImageMenu menu;
    int nFirst = -1;
    CImageMenuIcons* pHolder = menu.GetBitmapHolder(&nFirst, IDB_IMT_COLOURS24);
    ASSERT_NE(pHolder, nullptr);
    EXPECT_EQ(nFirst, 0);
    int nAgain = -1;
    EXPECT_EQ(menu.GetBitmapHolder(&nAgain, IDB_IMT_COLOURS24), pHolder);
    EXPECT_EQ(nAgain, 0);
    EXPECT_EQ(pHolder->m_ImageList.GetImageCount(), 3) << "normal, shaded and disabled, once";
    int nBlue = -1;
    EXPECT_EQ(menu.GetBitmapHolder(&nBlue, IDB_IMT_BLUE24), pHolder) << "the same size joins the holder";
    EXPECT_EQ(nBlue, 3);
    EXPECT_EQ(pHolder->FindIndex(IDB_IMT_BLUE24), 3);

    int nSmall = -1;
    CImageMenuIcons* pSmall = menu.GetBitmapHolder(&nSmall, IDB_IMT_SMALL16);
    ASSERT_NE(pSmall, nullptr);
    EXPECT_NE(pSmall, pHolder) << "another size, another holder";
    EXPECT_EQ(nSmall, 0);
    EXPECT_EQ(pSmall->GetImageSize().cx, 16);
    ASSERT_EQ(CImageMenuIcons::Holders().size(), 2u);
    EXPECT_EQ(CImageMenuIcons::Holders()[0], pHolder) << "creation order";

    // Starts at a value that is neither a valid result here nor -1, so the check below shows that
    // a failed call writes the index.
    int nMissing = 5;
    EXPECT_EQ(menu.GetBitmapHolder(&nMissing, IDB_IMT_MISSING), nullptr);
    EXPECT_EQ(nMissing, -1);
    EXPECT_EQ(CImageMenuIcons::Holders().size(), 2u) << "a failed holder is not listed";
}

namespace {

// Kept outside the object, because it is read after the holder is gone.
int g_nHoldersDeleted = 0;

class CCountedHolder : public CImageMenuBitmaps
{
public:
    ~CCountedHolder() override { ++g_nHoldersDeleted; }
};

// A holder whose shaded images cannot be made.
class CFailingHolder : public CImageMenuBitmaps
{
public:
    // AddBitmap meets this failure only after the normal image is in the list, which is the point
    // where it has something to take back.
    int AddShaded(HICON, int) override { return -1; }
};

} // namespace

// Follows the reference count through two item records. Listing a holder adds no reference: the
// count is 2 after two SetImages calls. SetImages(NULL) gives one back, and a record's destructor
// gives back what it still holds, so leaving the inner scope takes the count from 1 to 0.
TEST_F(ImageMenuHolderTest, TheLastReleaseUnlistsAndDeletesTheHolder)
{
    // The counter is a global and keeps its value between tests in one process, so it starts again
    // from zero here.
    g_nHoldersDeleted = 0;
    auto* pHolder = new CCountedHolder;
    CImageMenuIcons::ListHolder(pHolder);
    {
        CImageMenuItemData first;
        CImageMenuItemData second;
        first.SetImages(pHolder);
        second.SetImages(pHolder);
        EXPECT_EQ(pHolder->m_dwRefCount, 2u);
        first.SetImages(NULL);
        EXPECT_EQ(pHolder->m_dwRefCount, 1u);
        EXPECT_TRUE(IsListed(pHolder));
        EXPECT_EQ(g_nHoldersDeleted, 0);
    } // the second record releases the last reference
    // pHolder dangles from here on; it serves only as an address to look for.
    EXPECT_FALSE(IsListed(pHolder));
    EXPECT_EQ(g_nHoldersDeleted, 1);
    EXPECT_EQ(CImageMenu::ReleaseHolder(NULL), 0u);
}

TEST_F(ImageMenuHolderTest, AFailedAddChangesNothing)
{
    CImageMenuBitmaps holder;
    // This first bitmap settles the holder's image size, which is why the smaller one is refused
    // below.
    ASSERT_NE(holder.AddBitmap(IDB_IMT_COLOURS24, 0xFF000000), -1);
    struct Case
    {
        const char* name;
        UINT nID;
    };
    const Case cases[] = {{"a missing bitmap", IDB_IMT_MISSING}, {"another size", IDB_IMT_SMALL16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(holder.AddBitmap(c.nID, 0xFF000000), -1);
        // The holder keeps one id and one transparent colour per bitmap, but three images. The
        // three counts must stay in step, since an id's position times three is its image index.
        EXPECT_EQ(holder.m_IdArray.size(), 1u);
        EXPECT_EQ(holder.m_TransparentArray.size(), 1u);
        EXPECT_EQ(holder.m_ImageList.GetImageCount(), 3);
    }

    // The list takes the normal image, then a variant fails: nothing of it stays.
    CFailingHolder failing;
    EXPECT_EQ(failing.AddBitmap(IDB_IMT_COLOURS24, 0xFF000000), -1);
    EXPECT_TRUE(failing.m_IdArray.empty());
    EXPECT_TRUE(failing.m_TransparentArray.empty());
    // The normal image was already added when the variant failed, so a count of 0 shows that it
    // was removed again.
    EXPECT_EQ(failing.m_ImageList.GetImageCount(), 0);
}

// The variants lie at fixed offsets from the index handed out: normal at +0, shaded at +1,
// disabled at +2. The disabled one also depends on the menu's back colour, so the test first makes
// sure which colour that is.
TEST_F(ImageMenuHolderTest, VariantPixelsFollowTheFormulas)
{
    CImageMenu menu;
    int nIndex = -1;
    CImageMenuIcons* pHolder = menu.GetBitmapHolder(&nIndex, IDB_IMT_COLOURS24);
    ASSERT_NE(pHolder, nullptr);
    const COLORREF crNormal = RGB(200, 100, 50);
    const COLORREF crMenu = CImageMenu::GetMenuBackColor();
    EXPECT_EQ(crMenu, kMenu);
    struct Case
    {
        const char* name;
        int nImage;
        COLORREF expected;
    };
    const Case cases[] = {
        {"normal", nIndex, crNormal},
        {"shaded", nIndex + 1, ScaleColor(50, crNormal)},
        {"disabled", nIndex + 2, MixColor86(LightenColor(100, GrayColor(crNormal)), crMenu)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The point (12, 12) lies in the picture's coloured part; (0, 0) and (2, 21) lie where the
        // bitmap has its key colour, and must stay unpainted in all three variants.
        EXPECT_EQ(ImagePixel(*pHolder, c.nImage, 12, 12), c.expected);
        EXPECT_EQ(ImagePixel(*pHolder, c.nImage, 0, 0), kMarker) << "the key colour stays transparent";
        EXPECT_EQ(ImagePixel(*pHolder, c.nImage, 2, 21), kMarker);
    }
    // The formulas' values, worked out by hand for this pixel.
    EXPECT_EQ(ScaleColor(50, crNormal), RGB(161, 80, 40));

    // A refresh rebuilds the variants the same way.
    pHolder->Refresh();
    // The same index is used as before the refresh: item records store image indexes, so a rebuild
    // must not move the images.
    EXPECT_EQ(ImagePixel(*pHolder, nIndex + 1, 12, 12), ScaleColor(50, crNormal));
}

TEST_F(ImageMenuHolderTest, ASixteenColourBitmapsGreyIsMasked)
{
    CImageMenu menu;
    int nIndex = -1;
    CImageMenuIcons* pHolder = menu.GetBitmapHolder(&nIndex, IDB_IMT_GREY16);
    ASSERT_NE(pHolder, nullptr);
    EXPECT_EQ(pHolder->GetImageSize().cx, 24);
    EXPECT_EQ(ImagePixel(*pHolder, nIndex, 1, 1), kMarker) << "light grey is the transparent face";
    EXPECT_EQ(ImagePixel(*pHolder, nIndex, 23, 23), kMarker);
    EXPECT_EQ(ImagePixel(*pHolder, nIndex, 12, 12), RGB(255, 0, 0));

    // LoadColorBitmap reports 16 for the sixteen-colour bitmap and 0 for the other one. The bitmap
    // it returns belongs to the caller, so both are deleted here.
    int nColors = 0;
    HBITMAP hBitmap = LoadColorBitmap(MAKEINTRESOURCEA(IDB_IMT_GREY16), NULL, &nColors);
    ASSERT_NE(hBitmap, HBITMAP(NULL));
    EXPECT_EQ(nColors, 16);
    ::DeleteObject(hBitmap);
    hBitmap = LoadColorBitmap(MAKEINTRESOURCEA(IDB_IMT_COLOURS24), NULL, &nColors);
    ASSERT_NE(hBitmap, HBITMAP(NULL));
    EXPECT_EQ(nColors, 0);
    ::DeleteObject(hBitmap);
    EXPECT_EQ(LoadColorBitmap(MAKEINTRESOURCEA(IDB_IMT_MISSING), NULL, &nColors), HBITMAP(NULL));
}

TEST_F(ImageMenuHolderTest, ToolbarDataAndResourceGiveTheirCommandsSkippingSeparators)
{
    CImageMenuIcons fromResource;
    // Set before loading, because the masks are made while the images are added. The corner pixel
    // checked below is transparent only if this colour was used.
    fromResource.m_crTransparent = RGB(255, 0, 255);
    ASSERT_TRUE(fromResource.LoadToolBarResource(MAKEINTRESOURCEA(IDB_IMT_TOOLBAR), NULL));
    EXPECT_EQ(fromResource.m_IdArray, (std::vector<UINT>{ID_IMT_RED, ID_IMT_GREEN, ID_IMT_BLUE}));
    // Three buttons with three images each. Separators take no place, so the second command is at
    // 3 and the third at 6.
    EXPECT_EQ(fromResource.m_ImageList.GetImageCount(), 9);
    EXPECT_EQ(fromResource.FindIndex(ID_IMT_GREEN), 3);
    EXPECT_EQ(fromResource.FindIndex(ID_IMT_ABOUT), -1);
    EXPECT_EQ(ImagePixel(fromResource, 6, 8, 8), RGB(0, 0, 220)) << "the third button's image";
    EXPECT_EQ(ImagePixel(fromResource, 6, 0, 0), kMarker);
    EXPECT_TRUE(fromResource.MatchesResource(MAKEINTRESOURCEA(IDB_IMT_TOOLBAR), NULL));
    // The module handle is part of the match: NULL and the program's own handle count as
    // different, even for the same id.
    EXPECT_FALSE(fromResource.MatchesResource(MAKEINTRESOURCEA(IDB_IMT_TOOLBAR), ::GetModuleHandleA(NULL)));
    EXPECT_FALSE(fromResource.LoadToolBarResource(MAKEINTRESOURCEA(IDB_IMT_MISSING), NULL));

    // The layout is bitmap id, image width, image height, then the commands. No length is passed
    // along, so the closing 0 is what ends the list and must not be left out.
    const WORD data[] = {IDB_IMT_TOOLBAR, 16, 16, ID_IMT_RED, ID_IMT_GREEN, 0};
    CImageMenuIcons fromData;
    ASSERT_TRUE(fromData.LoadToolBar(data, RGB(255, 0, 255)));
    EXPECT_EQ(fromData.m_IdArray, (std::vector<UINT>{ID_IMT_RED, ID_IMT_GREEN}));
    EXPECT_TRUE(fromData.MatchesToolBar(data, RGB(255, 0, 255)));
    EXPECT_FALSE(fromData.MatchesToolBar(data, RGB(0, 0, 0))) << "another transparent colour";
    const WORD shorter[] = {IDB_IMT_TOOLBAR, 16, 16, ID_IMT_RED, 0};
    // A list that is only the beginning of the loaded one is no match; the end must agree as well.
    EXPECT_FALSE(fromData.MatchesToolBar(shorter, RGB(255, 0, 255)));

    // A menu takes the toolbar's image for a command on it, a plain bitmap otherwise.
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Position -1 with MF_BYPOSITION appends, so the items land in m_ItemDataArray in the order
    // they are inserted.
    ASSERT_TRUE(menu.InsertItem(static_cast<UINT>(-1), MF_BYPOSITION, ID_IMT_GREEN, "Green", IDB_IMT_TOOLBAR));
    ASSERT_TRUE(menu.InsertItem(static_cast<UINT>(-1), MF_BYPOSITION, ID_IMT_ABOUT, "About", IDB_IMT_COLOURS24));
    EXPECT_EQ(menu.m_ItemDataArray[0]->m_nImageIndex, 3);
    // The holder's class tells which way the image came: a toolbar's holder is not a
    // CImageMenuBitmaps, a plain bitmap's is.
    EXPECT_FALSE(menu.m_ItemDataArray[0]->m_pImages->IsKindOf(RUNTIME_CLASS(CImageMenuBitmaps)));
    EXPECT_TRUE(menu.m_ItemDataArray[1]->m_pImages->IsKindOf(RUNTIME_CLASS(CImageMenuBitmaps)));

    // Toolbar data applied to a menu: its commands get their images.
    ASSERT_TRUE(menu.AppendItem(MF_STRING, ID_IMT_RED, "Red"));
    ASSERT_TRUE(menu.LoadToolBar(data, RGB(255, 0, 255)));
    EXPECT_EQ(menu.m_ItemDataArray[2]->m_nImageIndex, 0);
    // Green is the second command in the resource and in the data, so its index is 3 whichever of
    // the two holders it uses.
    EXPECT_EQ(menu.m_ItemDataArray[0]->m_nImageIndex, 3);
}

TEST_F(ImageMenuHolderTest, CheckImagesNeedBothIds)
{
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.m_sizeImage = SIZE{24, 24}; // the check images' size
    // Both 0 and -1 mean no image. If either id is missing the menu gets no list and both stored
    // ids become -1, including the one that was valid.
    for (auto ids : {std::pair{0, IDB_IMT_CHECK1}, std::pair{IDB_IMT_CHECK0, 0}, std::pair{-1, -1}})
    {
        menu.SetCheckImages(ids.first, ids.second);
        EXPECT_EQ(menu.m_pCheckImages, nullptr);
        EXPECT_EQ(menu.m_idCheckImage0, -1);
        EXPECT_EQ(menu.m_idCheckImage1, -1);
    }
    menu.SetCheckImages(IDB_IMT_CHECK0, IDB_IMT_CHECK1);
    ASSERT_NE(menu.m_pCheckImages, nullptr);
    EXPECT_EQ(menu.m_pCheckImages->GetImageCount(), 2);
    EXPECT_EQ(menu.m_idCheckImage0, IDB_IMT_CHECK0);
    // The new popup uses its parent's list instead of loading one, and the flag marks that the
    // list is not its own.
    CImageMenu* pPopup = menu.AppendPopup("Shared");
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPopup->m_pCheckImages, menu.m_pCheckImages);
    EXPECT_TRUE(pPopup->m_bCheckImagesShared);
    menu.SetCheckImages(IDB_IMT_CHECK0, IDB_IMT_MISSING);
    EXPECT_EQ(menu.m_pCheckImages, nullptr) << "a missing image drops the list";
}

namespace {

int g_nRefreshes = 0;

class CRefreshCounter : public CImageMenuBitmaps
{
public:
    // Replaces the rebuild entirely, so this holder needs no bitmaps to be counted.
    void Refresh() override { ++g_nRefreshes; }
};

} // namespace

TEST_F(ImageMenuHolderTest, ImagesAreRefreshedAtMostOnceIn2001Milliseconds)
{
    g_nRefreshes = 0;
    CImageMenuIcons::ListHolder(new CRefreshCounter);
    // The time of the last refresh is static and may be left over from another test; 0 makes the
    // first step far enough away to refresh.
    CImageMenu::g_dwLastImageRefresh = 0;
    struct Step
    {
        DWORD dwTicks;
        int nRefreshes;
    };
    // The gap is measured from the last refresh that took place, not from the last call. After the
    // one at 100000, 102000 is 2000 later and does nothing, while 102001 is 2001 later and
    // refreshes. Counting starts again there, so 104001 is too early and 104002 is not.
    const Step steps[] = {{100000, 1}, {100001, 1}, {102000, 1}, {102001, 2}, {104001, 2}, {104002, 3}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.dwTicks);
        FakeSystem().dwTicks = s.dwTicks;
        CImageMenu::RefreshImages();
        EXPECT_EQ(g_nRefreshes, s.nRefreshes);
    }
}

TEST(ImageMenuColourTest, ColourFunctionsWorkPerChannel)
{
    struct Case
    {
        const char* name;
        COLORREF actual;
        COLORREF expected;
    };
    // Results are rounded to the nearest whole number. Scaling 200 by 50 gives 200 * 205 / 255 =
    // 160.8, so 161. Mixing 10 with 255 at 70 percent gives 7 + 76.5 = 83.5, so 84. Lightening 128
    // by 100 adds 127 * 100 / 255 = 49.8, so 178. Darkening keeps 70 percent and lifts blue alone
    // by 39: 10 becomes 7 + 39 = 46.
    const Case cases[] = {
        {"darken", DarkenColor(RGB(100, 200, 10)), RGB(70, 140, 46)},
        {"darken keeps 8 bits", DarkenColor(RGB(0, 0, 255)), RGB(0, 0, 217)},
        {"scale 0", ScaleColor(0, RGB(10, 20, 30)), RGB(10, 20, 30)},
        {"scale 128", ScaleColor(128, RGB(255, 128, 0)), RGB(127, 64, 0)},
        {"mix 86", MixColor86(RGB(255, 255, 255), RGB(0, 100, 200)), RGB(219, 233, 247)},
        {"mix 70", MixColor70(RGB(10, 36, 106), RGB(255, 255, 255)), RGB(84, 102, 151)},
        {"gray", GrayColor(RGB(30, 60, 91)), RGB(60, 60, 60)},
        {"lighten 100", LightenColor(100, RGB(0, 128, 255)), RGB(100, 178, 255)},
        {"lighten 0", LightenColor(0, RGB(1, 2, 3)), RGB(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

namespace {

struct GradientCall
{
    int nCalls = 0;
    TRIVERTEX corners[2] = {};
    ULONG nMode = 0;
};
GradientCall g_gradient;

// Stands in for GradientFill: it paints nothing, notes the call and returns TRUE as a successful
// fill would. The corners are copied because the array belongs to the caller. With a vertex count
// other than 2 they stay zero, and the checks on them fail.
BOOL WINAPI RecordGradientFill(HDC, PTRIVERTEX pVertices, ULONG nVertices, PVOID, ULONG, ULONG nMode)
{
    ++g_gradient.nCalls;
    if (nVertices == 2)
    {
        g_gradient.corners[0] = pVertices[0];
        g_gradient.corners[1] = pVertices[1];
    }
    g_gradient.nMode = nMode;
    return TRUE;
}

} // namespace

// Of the two flags, the first chooses a horizontal or vertical run and the second asks for nearest
// colours. Bands are drawn only when that second flag meets a device with few colours.
TEST_F(ImageMenuHolderTest, DrawGradientUsesGradientFillOrTwoPixelBands)
{
    MenuCanvas canvas(40, 20);
    CDC* pDC = CDC::FromHandle(canvas.Dc());
    const COLORREF crFrom = RGB(0, 0, 0);
    const COLORREF crTo = RGB(200, 100, 20);

    // A true-colour device: GradientFill, even when nearest colours are asked for.
    g_gradient = GradientCall{};
    RECT rc = {2, 3, 30, 13};
    DrawGradient(pDC, &rc, RGB(1, 2, 3), RGB(4, 5, 6), TRUE, TRUE, RecordGradientFill);
    ASSERT_EQ(g_gradient.nCalls, 1);
    EXPECT_EQ(g_gradient.corners[0].x, 2);
    EXPECT_EQ(g_gradient.corners[1].y, 13);
    // TRIVERTEX channels have 16 bits, with the 8-bit value in the upper byte: 1 becomes 0x100 and
    // 6 becomes 0x600.
    EXPECT_EQ(g_gradient.corners[0].Red, 0x100);
    EXPECT_EQ(g_gradient.corners[1].Blue, 0x600);
    EXPECT_EQ(g_gradient.nMode, static_cast<ULONG>(GRADIENT_FILL_RECT_H));
    DrawGradient(pDC, &rc, crFrom, crTo, FALSE, FALSE, RecordGradientFill);
    EXPECT_EQ(g_gradient.nMode, static_cast<ULONG>(GRADIENT_FILL_RECT_V));

    // A palette device with nearest colours: bands, even with GradientFill there.
    FakeSystem().nNumColors = 256;
    g_gradient = GradientCall{};
    canvas.Fill(kMarker);
    RECT bands = {0, 0, 22, 4}; // length 22: steps 0, 2, ... 20
    DrawGradient(pDC, &bands, crFrom, crTo, TRUE, TRUE, RecordGradientFill);
    EXPECT_EQ(g_gradient.nCalls, 0);
    EXPECT_EQ(canvas.Pixel(0, 0), crFrom);
    EXPECT_EQ(canvas.Pixel(1, 3), crFrom);
    // The last band starts at 22 - 2 = 20, so that is the divisor: 200 * 10 / 20 = 100 for red.
    // This makes the final band exactly the end colour.
    EXPECT_EQ(canvas.Pixel(10, 2), RGB(100, 50, 10)) << "step 10 of 20";
    EXPECT_EQ(canvas.Pixel(11, 2), RGB(100, 50, 10));
    EXPECT_EQ(canvas.Pixel(21, 1), crTo);
    EXPECT_EQ(canvas.Pixel(22, 1), kMarker);

    // Two pixels or less are all "from".
    for (int nLength : {0, 1, 2})
    {
        SCOPED_TRACE(nLength);
        canvas.Fill(kMarker);
        RECT shortRect = {0, 0, 4, nLength};
        // Passing NULL is fine here, as the 256 colours set above lead to bands. At length 2 the
        // last band starts at 0, so there is no distance to divide by and the start colour is
        // used; at length 0 nothing is painted.
        DrawGradient(pDC, &shortRect, crFrom, crTo, FALSE, TRUE, NULL);
        for (int y = 0; y < nLength; ++y)
            EXPECT_EQ(canvas.Pixel(1, y), crFrom);
        EXPECT_EQ(canvas.Pixel(1, nLength), kMarker);
    }
}

// The ids run from 31 to 99 and the lowest free one is handed out. Which ids are taken is
// remembered per call to SetFreeTimer and KillFreeTimer, so a second kill of the same id fails.
TEST(ImageMenuTimerTest, FreeTimersSkipTheIdsAlreadyHandedOut)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, NULL, "timers", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // Kept because the handle is still needed after the window object has let go of it.
    const HWND hWnd = window.m_hWnd;
    EXPECT_EQ(SetFreeTimer(hWnd, 1000), 31u);
    EXPECT_EQ(SetFreeTimer(hWnd, 1000), 32u);
    EXPECT_EQ(SetFreeTimer(hWnd, 1000), 33u);
    EXPECT_TRUE(KillFreeTimer(hWnd, 32));
    EXPECT_FALSE(KillFreeTimer(hWnd, 32)) << "already free";
    EXPECT_EQ(SetFreeTimer(hWnd, 1000), 32u) << "a freed id is handed out again";
    std::vector<UINT_PTR> ids;
    // Three ids are in use, 31 to 33, which leaves 66 of the 69. The loop therefore gets 34 to 99
    // in ids[0] to ids[65], and its last four calls get 0.
    for (int i = 0; i < 70; ++i)
        ids.push_back(SetFreeTimer(hWnd, 1000));
    EXPECT_EQ(ids[65], 99u) << "the last id of the range";
    EXPECT_EQ(ids[66], 0u) << "then none is left";
    EXPECT_EQ(SetFreeTimer(NULL, 1000), 0u);
    window.DestroyWindow();
    EXPECT_EQ(SetFreeTimer(hWnd, 1000), 0u) << "no window";
}
