// The bitmap slider: the channel image stretched over the whole control, the thumb image in
// the trackbar's thumb rectangle, white without a thumb image, and reloading thousands of
// times without running out of device contexts or bitmaps.

#include "CBitmapSliderCtrl.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace SkinTest;

namespace
{
// The 200 x 20 size goes with the sampling steps in OffColour: steps of 7 and 3 end at x = 196 and
// y = 18, so column 199 and row 19 are reached only by its separate corner checks.
const int kWidth = 200;
const int kHeight = 20;

// Binds a slider object to a trackbar of the test dialog, repaints it and reads its pixels back.
// Each test calls Bind, then LoadBitmaps, then Repaint before it samples a colour.
class BitmapSliderTest : public SkinDialogTest
{
protected:
    // Returns void because a gtest ASSERT can only leave a void function. The thumb starts at 30
    // of 0 to 100, clear of both ends.
    void Bind(CBitmapSliderCtrl& slider, int nId)
    {
        ASSERT_TRUE(slider.SubclassDlgItem(nId, &m_dialog));
        slider.SetWindowPos(NULL, 8, 8, kWidth, kHeight, SWP_NOZORDER);
        slider.SetRange(0, 100);
        slider.SetPos(30);
    }

    // Pixels of the control on a grid, outside the thumb, that are not colour.
    static std::string OffColour(CBitmapSliderCtrl& slider, COLORREF colour, const RECT* pThumb)
    {
        std::string off;
        for (int y = 0; y < kHeight; y += 3) {
            for (int x = 0; x < kWidth; x += 7) {
                const POINT p = {x, y};
                // PtInRect leaves out the right and bottom edges, so pixels at thumb.right or
                // thumb.bottom must already show the channel.
                if (pThumb != nullptr && ::PtInRect(pThumb, p))
                    continue;
                const COLORREF shown = Pixel(slider.m_hWnd, x, y);
                if (shown != colour)
                    off += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + Hex(shown);
            }
        }
        // The corners get no thumb exclusion, so they must keep the background colour even with
        // the thumb at either end.
        for (const POINT& corner : {POINT{kWidth - 1, 0}, POINT{0, kHeight - 1}, POINT{kWidth - 1, kHeight - 1}}) {
            const COLORREF shown = Pixel(slider.m_hWnd, corner.x, corner.y);
            if (shown != colour)
                off += " corner (" + std::to_string(corner.x) + "," + std::to_string(corner.y) + ") " + Hex(shown);
        }
        // Empty means every sample matched; otherwise the text lists each wrong position with the
        // colour found there.
        return off;
    }

    static void Repaint(CBitmapSliderCtrl& slider)
    {
        // RDW_UPDATENOW paints before the call returns, so the caller can read pixels straight
        // away.
        slider.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
};

TEST_F(BitmapSliderTest, TheChannelFillsTheControlAndTheThumbSitsInItsRectangle)
{
    CBitmapSliderCtrl slider;
    Bind(slider, IDC_SKIN_SLIDER);
    ASSERT_TRUE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, IDB_SKIN_THUMB));
    for (int pos : {0, 30, 100}) {
        slider.SetPos(pos);
        Repaint(slider);
        RECT thumb{};
        slider.SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        ASSERT_GT(thumb.right - thumb.left, 2) << pos;
        ASSERT_GT(thumb.bottom - thumb.top, 2) << pos;
        EXPECT_EQ("", OffColour(slider, kChannel, &thumb)) << "the 10x4 channel image stretched, position " << pos;
        for (const POINT& p : {POINT{thumb.left, thumb.top}, POINT{thumb.right - 1, thumb.bottom - 1},
                               POINT{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2}})
            EXPECT_EQ(Hex(kThumb), Hex(Pixel(slider.m_hWnd, p.x, p.y))) << "position " << pos << " at " << p.x << "," << p.y;
        // With the thumb at the far left, left - 1 would be -1, outside the control, so the first
        // column past its right edge is read instead.
        EXPECT_EQ(Hex(kChannel), Hex(Pixel(slider.m_hWnd, thumb.left - 1 >= 0 ? thumb.left - 1 : thumb.right, 10)))
            << "beside the thumb, position " << pos;
    }
}

TEST_F(BitmapSliderTest, WithoutAThumbImageEverythingIsWhite)
{
    struct Case
    {
        const char* name;
        UINT channel;
        UINT thumb;
    };
    const Case cases[] = {
        {"thumb id 0", IDB_SKIN_CHANNEL, 0},
        {"thumb missing", IDB_SKIN_CHANNEL, IDB_SKIN_MISSING},
        {"nothing", 0, 0},
    };
    for (const Case& c : cases) {
        CBitmapSliderCtrl slider;
        Bind(slider, IDC_SKIN_SLIDER_NO_THUMB);
        // The first two cases have a valid channel image, yet the load must fail and the channel
        // must not be drawn.
        EXPECT_FALSE(slider.LoadBitmaps(c.channel, c.thumb)) << c.name;
        Repaint(slider);
        EXPECT_EQ("", OffColour(slider, kWhite, nullptr)) << c.name;
        // Releases the dialog's trackbar so that the next pass can subclass it with a new object.
        slider.UnsubclassWindow();
    }

    CBitmapSliderCtrl slider;
    Bind(slider, IDC_SKIN_SLIDER_NO_THUMB);
    EXPECT_FALSE(slider.LoadBitmaps(IDB_SKIN_MISSING, IDB_SKIN_THUMB)) << "channel missing";
}

TEST_F(BitmapSliderTest, ThousandsOfReloadsStillLoadAndDraw)
{
    CBitmapSliderCtrl slider;
    Bind(slider, IDC_SKIN_SLIDER);
    // Each load makes two memory DCs and two bitmaps: leaked, 5,000 loads would hold
    // 20,000 objects, past the system's handle table.
    for (int i = 0; i < 5000; ++i) {
        // Even passes load both images and return TRUE; odd ones pass thumb id 0 and return FALSE,
        // so cleanup is exercised after both results.
        const BOOL withThumb = (i % 2) == 0;
        ASSERT_EQ(withThumb, slider.LoadBitmaps(IDB_SKIN_CHANNEL, withThumb ? IDB_SKIN_THUMB : 0)) << "load " << i;
    }
    // The last pass, i = 4999, is odd and loaded no thumb, so both images are needed again before
    // drawing.
    ASSERT_TRUE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, IDB_SKIN_THUMB));
    Repaint(slider);
    RECT thumb{};
    slider.GetThumbRect(&thumb);
    EXPECT_EQ("", OffColour(slider, kChannel, &thumb));
    EXPECT_EQ(Hex(kThumb),
              Hex(Pixel(slider.m_hWnd, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2)));
}
} // namespace
