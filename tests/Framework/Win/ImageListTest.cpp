/*
 * Runs CImageList against real image lists and judges most results by drawn pixels rather than by
 * return values alone. DrawnPixel paints one image on a white canvas and reads back one point;
 * Centres repeats that for a whole list, so content and order are compared in a single vector.
 * Three tests load the same four-image strip from the resources, while the others build their
 * lists in code. The handle-map test looks at handles and wrapper pointers instead of pixels. Each
 * test creates its own lists, so none depends on another having run.
 */
#include "CImageList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestResources.h"
#include "ControlsTestSupport.h"

using ControlsTest::MakeSolidBitmap;
using ControlsTest::MemoryCanvas;

namespace {

// Differs from each strip colour, so reading white means the image left that pixel untouched.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kMagenta = RGB(255, 0, 255);

// The colours of the four images of ControlsImageStrip.bmp (their 4x4 top-left corners
// are magenta).
const COLORREF kStripColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

// The colour at (x, y) of image nImage drawn with nStyle at (0, 0) on a white canvas.
COLORREF DrawnPixel(CImageList& list, int nImage, UINT nStyle, int x, int y)
{
    // A new canvas for each call keeps earlier drawing out of the result. At 32x32 it is larger
    // than a 16x16 image, which leaves points such as (20, 20) outside it.
    MemoryCanvas canvas(32, 32);
    canvas.Fill(kWhite);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a colour.
    EXPECT_TRUE(list.Draw(&canvas.m_dc, nImage, CPoint(0, 0), nStyle));
    return canvas.Pixel(x, y);
}

// The colour at the centre of each image.
std::vector<COLORREF> Centres(CImageList& list)
{
    std::vector<COLORREF> colours;
    // The point (8, 8) is fixed, so this suits 16x16 images: it lies beyond the masked 4x4 corner,
    // but would miss an 8x8 image entirely.
    for (int i = 0; i < list.GetImageCount(); ++i)
        colours.push_back(DrawnPixel(list, i, ILD_NORMAL, 8, 8));
    return colours;
}

TEST(ImageListTest, ImagesAreAddedReplacedAndRemoved)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 2));
    EXPECT_EQ(list.GetImageCount(), 0);

    CBitmap red;
    CBitmap greenBlue;
    CBitmap mask;
    MakeSolidBitmap(red, 16, 16, RGB(255, 0, 0));
    MakeSolidBitmap(greenBlue, 32, 16, RGB(0, 255, 0));
    {
        // The right half of the double-width bitmap is blue.
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        CBitmap* pOld = dc.SelectObject(&greenBlue);
        dc.FillSolidRect(16, 0, 16, 16, RGB(0, 0, 255));
        // A bitmap can be selected into only one DC at a time, so it is released here before the
        // list uses it.
        dc.SelectObject(pOld);
    }
    mask.CreateBitmap(16, 16, 1, 1, NULL); // all black: every pixel shown
    {
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        CBitmap* pOld = dc.SelectObject(&mask);
        // CreateBitmap with NULL bits leaves the contents undefined, so the black has to be
        // painted explicitly.
        dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 0));
        dc.SelectObject(pOld);
    }

    EXPECT_EQ(list.Add(&red, &mask), 0);
    // The result is the index of the first image added. A width of 32 at 16 per image gives
    // indices 1 and 2, hence the count of 3.
    EXPECT_EQ(list.Add(&greenBlue, kMagenta), 1); // two images
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(Centres(list), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));

    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(2, &info));
    EXPECT_EQ(CRect(info.rcImage).Width(), 16);
    EXPECT_EQ(CRect(info.rcImage).Height(), 16);
    EXPECT_FALSE(list.GetImageInfo(3, &info));

    CBitmap yellow;
    MakeSolidBitmap(yellow, 16, 16, RGB(255, 255, 0));
    EXPECT_TRUE(list.Replace(1, &yellow, &mask));
    EXPECT_FALSE(list.Replace(9, &yellow, &mask));
    EXPECT_EQ(Centres(list), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 0, 255)}));

    // Later images move down: yellow goes from 1 to 0 and blue from 2 to 1. Index -1 below empties
    // the list.
    EXPECT_TRUE(list.Remove(0));
    EXPECT_FALSE(list.Remove(5));
    EXPECT_EQ(Centres(list), (std::vector<COLORREF>{RGB(255, 255, 0), RGB(0, 0, 255)}));
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST(ImageListTest, IconsAreAddedExtractedAndReplaced)
{
    CImageList list;
    ASSERT_TRUE(list.Create(IDB_CTL_IMAGE_STRIP, 16, 1, kMagenta));
    ASSERT_EQ(list.GetImageCount(), 4);

    // The extracted icon belongs to the caller. The list keeps its own copy of the pixels, so the
    // centres are still right after DestroyIcon.
    HICON hIcon = list.ExtractIcon(2);
    ASSERT_NE(hIcon, static_cast<HICON>(NULL));
    EXPECT_EQ(list.Add(hIcon), 4);
    EXPECT_EQ(list.Replace(0, hIcon), 0);
    EXPECT_EQ(list.Replace(-1, hIcon), 5); // -1 appends
    ::DestroyIcon(hIcon);
    EXPECT_EQ(list.GetImageCount(), 6);
    // From red, green, blue, yellow: Add appends blue at 4, Replace(0) turns red into blue, and
    // Replace(-1) appends blue at 5.
    EXPECT_EQ(Centres(list), (std::vector<COLORREF>{kStripColours[2], kStripColours[1], kStripColours[2],
                                                    kStripColours[3], kStripColours[2], kStripColours[2]}));
}

// Each image of a strip loaded from the resources, drawn with and without its mask.
TEST(ImageListTest, StripFromResourcesDrawsEachImageWithItsMask)
{
    CImageList list;
    ASSERT_TRUE(list.Create(IDB_CTL_IMAGE_STRIP, 16, 1, kMagenta));
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(list.GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    struct Case
    {
        const char* name;
        COLORREF background;
        UINT style;
        // Expected colour at (1, 1), inside the masked corner.
        COLORREF corner;
    };
    const Case cases[] = {
        {"transparent", CLR_NONE, ILD_TRANSPARENT, kWhite},     // the canvas shows through
        {"normal without background", CLR_NONE, ILD_NORMAL, kWhite},
        {"normal on a background", RGB(0, 0, 0), ILD_NORMAL, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The background colour stays with the list between cases, so each case sets its own.
        list.SetBkColor(c.background);
        EXPECT_EQ(list.GetBkColor(), c.background);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(DrawnPixel(list, i, c.style, 10, 10), kStripColours[i]);
            EXPECT_EQ(DrawnPixel(list, i, c.style, 1, 1), c.corner);
            EXPECT_EQ(DrawnPixel(list, i, c.style, 20, 20), kWhite); // outside the image
        }
    }

    // Drawing at an offset moves the image.
    MemoryCanvas canvas(40, 40);
    canvas.Fill(kWhite);
    // Canvas point (30, 30) is image point (10, 10) after the offset of 20, while canvas point
    // (10, 10) now lies outside the image.
    EXPECT_TRUE(list.Draw(&canvas.m_dc, 3, CPoint(20, 20), ILD_TRANSPARENT));
    EXPECT_EQ(canvas.Pixel(30, 30), kStripColours[3]);
    EXPECT_EQ(canvas.Pixel(10, 10), kWhite);
    EXPECT_FALSE(list.Draw(&canvas.m_dc, 4, CPoint(0, 0), ILD_NORMAL));
}

TEST(ImageListTest, HandleMapKnowsTheOwnerAndMakesTemporaries)
{
    CImageList list;
    EXPECT_FALSE(list.DeleteImageList());
    EXPECT_EQ(CImageList::FromHandle(NULL), static_cast<CImageList*>(NULL));
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR24, 1, 1));
    HIMAGELIST hList = list;
    EXPECT_EQ(list.GetSafeHandle(), hList);
    EXPECT_EQ(CImageList::FromHandle(hList), &list);
    EXPECT_EQ(CImageList::FromHandlePermanent(hList), &list);

    // Detach gives up the handle without destroying the list, so hList stays valid and must be
    // freed through another owner later.
    EXPECT_EQ(list.Detach(), hList);
    EXPECT_EQ(list.m_hImageList, static_cast<HIMAGELIST>(NULL));
    EXPECT_EQ(CImageList::FromHandlePermanent(hList), static_cast<CImageList*>(NULL));
    CImageList* pTemporary = CImageList::FromHandle(hList);
    ASSERT_NE(pTemporary, static_cast<CImageList*>(NULL));
    EXPECT_NE(pTemporary, &list);
    EXPECT_EQ(pTemporary->m_hImageList, hList);
    EXPECT_EQ(CImageList::FromHandle(hList), pTemporary); // the same wrapper until idle
    // Leaves pTemporary dangling; from here on only hList may be used.
    AfxDeleteTempMaps();
    // The temporary wrapper went away without destroying the list.
    int cx = 0;
    int cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(hList, &cx, &cy));
    EXPECT_EQ(cx, 8);

    CImageList owner;
    ASSERT_TRUE(owner.Attach(hList));
    EXPECT_EQ(CImageList::FromHandle(hList), &owner);
    EXPECT_TRUE(owner.DeleteImageList());
    EXPECT_EQ(owner.m_hImageList, static_cast<HIMAGELIST>(NULL));
    // The handle is dead by now and serves only as a lookup key.
    EXPECT_EQ(CImageList::FromHandlePermanent(hList), static_cast<CImageList*>(NULL));
}

TEST(ImageListTest, CopiesAndMergesMakeNewLists)
{
    CImageList strip;
    ASSERT_TRUE(strip.Create(IDB_CTL_IMAGE_STRIP, 16, 1, kMagenta));
    CImageList copy;
    ASSERT_TRUE(copy.Create(&strip));
    EXPECT_NE(copy.m_hImageList, strip.m_hImageList);
    EXPECT_EQ(Centres(copy), Centres(strip));
    copy.Remove(0);
    EXPECT_EQ(strip.GetImageCount(), 4); // independent of the original

    CImageList merged;
    // Merges image 0 with image 2 at offset (0, 0) into a new list holding a single image.
    ASSERT_TRUE(merged.Create(strip, 0, strip, 2, 0, 0));
    EXPECT_EQ(merged.GetImageCount(), 1);
    // Image 2 is drawn over image 0; its masked corner lets image 0's corner show, which is
    // masked too.
    EXPECT_EQ(DrawnPixel(merged, 0, ILD_TRANSPARENT, 10, 10), kStripColours[2]);
    EXPECT_EQ(DrawnPixel(merged, 0, ILD_TRANSPARENT, 1, 1), kWhite);
}

} // namespace
