// The bitmap slider: the channel image stretched over the whole control, the thumb image in
// the trackbar's thumb rectangle, white without a thumb image, greyed while disabled, and
// reloading thousands of times without running out of device contexts or bitmaps.

#include "CBitmapSliderCtrl.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SkinTest;

namespace {
// Drives a real slider control in a test dialog and judges it by what reaches the screen. A test
// binds a slider with Bind, loads its images, makes it paint and then reads pixels back with
// OffColour or Pixel, or compares whole pictures with LookOf. Painting has to be finished before
// pixels are read, so Repaint or PumpPending comes first. The reload tests ask GDI about the
// handles as well, through a subclass that exposes them.
const int kWidth = 200;
const int kHeight = 20;

class BitmapSliderTest : public SkinDialogTest
{
protected:
    // Returns nothing because ASSERT_TRUE needs a void function. The size is set here so that the
    // pixel grid and corners in OffColour match the control whatever the dialog template says.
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
        // Offending pixels are collected as text instead of counted, so a comparison with ""
        // prints where each one is and what colour it has.
        std::string off;
        // The grid visits y 0, 3, ... 18 and x 0, 7, ... 196, so it misses the last row, 19, and
        // the last column, 199.
        for (int y = 0; y < kHeight; y += 3)
        {
            for (int x = 0; x < kWidth; x += 7)
            {
                const POINT p = {x, y};
                if (pThumb != nullptr && ::PtInRect(pThumb, p))
                    continue;
                const COLORREF shown = Pixel(slider.m_hWnd, x, y);
                if (shown != colour)
                    off += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + Hex(shown);
            }
        }
        // These three corners cover the last row and column that the grid skips; (0,0) is already
        // on the grid. The thumb rectangle is not excluded here, so the thumb must not reach a
        // corner.
        for (const POINT& corner : {POINT{kWidth - 1, 0}, POINT{0, kHeight - 1}, POINT{kWidth - 1, kHeight - 1}})
        {
            const COLORREF shown = Pixel(slider.m_hWnd, corner.x, corner.y);
            if (shown != colour)
                off += " corner (" + std::to_string(corner.x) + "," + std::to_string(corner.y) + ") " + Hex(shown);
        }
        return off;
    }

    static void Repaint(CBitmapSliderCtrl& slider)
    {
        // RDW_UPDATENOW paints before the call returns; without it the pixels read next could be
        // from the previous position.
        slider.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
};

TEST_F(BitmapSliderTest, TheChannelFillsTheControlAndTheThumbSitsInItsRectangle)
{
    CBitmapSliderCtrl slider;
    Bind(slider, IDC_SKIN_SLIDER);
    ASSERT_TRUE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, IDB_SKIN_THUMB));
    for (int pos : {0, 30, 100})
    {
        slider.SetPos(pos);
        Repaint(slider);
        RECT thumb{};
        // Asked again for each position, after SetPos, because the rectangle moves with the thumb.
        // It is in client coordinates, the same as the pixels read below.
        slider.SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        // An empty rectangle would exclude nothing and make the points below meaningless, so the
        // test stops here.
        ASSERT_GT(thumb.right - thumb.left, 2) << pos;
        ASSERT_GT(thumb.bottom - thumb.top, 2) << pos;
        EXPECT_EQ("", OffColour(slider, kChannel, &thumb)) << "the 10x4 channel image stretched, position " << pos;
        // The right and bottom of a RECT lie just outside it, so the thumb's last pixel is at
        // right - 1, bottom - 1.
        for (const POINT& p : {POINT{thumb.left, thumb.top}, POINT{thumb.right - 1, thumb.bottom - 1},
                               POINT{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2}})
            EXPECT_EQ(Hex(kThumb), Hex(Pixel(slider.m_hWnd, p.x, p.y)))
                << "position " << pos << " at " << p.x << "," << p.y;
        // With the thumb against the left edge, thumb.left - 1 would be -1, outside the control,
        // so the pixel just right of the thumb is read instead. Row 10 is the middle of the 20
        // rows.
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
    for (const Case& c : cases)
    {
        CBitmapSliderCtrl slider;
        Bind(slider, IDC_SKIN_SLIDER_NO_THUMB);
        EXPECT_FALSE(slider.LoadBitmaps(c.channel, c.thumb)) << c.name;
        Repaint(slider);
        EXPECT_EQ("", OffColour(slider, kWhite, nullptr)) << c.name;
        // Lets go of the dialog control so that the next slider can subclass the same one.
        slider.UnsubclassWindow();
    }

    CBitmapSliderCtrl slider;
    Bind(slider, IDC_SKIN_SLIDER_NO_THUMB);
    // Here the thumb image exists and the channel does not. The return value alone is checked, not
    // what is painted.
    EXPECT_FALSE(slider.LoadBitmaps(IDB_SKIN_MISSING, IDB_SKIN_THUMB)) << "channel missing";
}

// Disabling repaints the slider greyed (no forced repaint: the disable alone), with less
// colour and less contrast than enabled, the thumb still told apart from the channel;
// enabling brings the same picture back. Both with the solid test images and with the
// view's own art for its volume and speed sliders.
TEST_F(BitmapSliderTest, DisabledItIsGreyedAndEnabledItIsItselfAgain)
{
    TestSupport::ResourceLibrary library;
    ASSERT_NE(static_cast<HINSTANCE>(NULL), library.Handle());
    const struct
    {
        const char* name;
        HINSTANCE hModule; // where the images are
        UINT channel;
        UINT thumb;
    } cases[] = {
        {"test images", ::GetModuleHandleA(NULL), IDB_SKIN_CHANNEL, IDB_SKIN_THUMB},
        {"the view's upright slider art", library.Handle(), IDB_VIEW_SLIDER_V_CHANNEL, IDB_VIEW_SLIDER_V_THUMB},
        {"the position slider art", library.Handle(), IDB_SLIDER_CHANNEL, IDB_SLIDER_THUMB},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // LoadBitmaps looks its ids up in the current resource module. The test images are in the
        // test program and the art is in the library, so the handle is switched for the load and
        // set to the library afterwards.
        AfxSetResourceHandle(c.hModule);
        CBitmapSliderCtrl slider;
        Bind(slider, IDC_SKIN_SLIDER);
        ASSERT_TRUE(slider.LoadBitmaps(c.channel, c.thumb));
        AfxSetResourceHandle(library.Handle());
        Repaint(slider);
        RECT thumb{};
        slider.GetThumbRect(&thumb);
        const POINT inThumb = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        // The reference picture, taken after a full repaint; the disabled and the re-enabled
        // pictures are both compared with it.
        const Look enabled = LookOf(slider.m_hWnd);

        slider.EnableWindow(FALSE);
        // Handles the paint message that disabling left pending. Calling Repaint here would hide a
        // slider that does not repaint by itself.
        PumpPending();
        const Look disabled = LookOf(slider.m_hWnd);
        EXPECT_FALSE(enabled.pixels == disabled.pixels) << "disabling repaints the slider";
        EXPECT_LT(disabled.meanSaturation, enabled.meanSaturation / 2) << "greyed: far less colour";
        EXPECT_LT(disabled.lumaSpread, enabled.lumaSpread) << "greyed: less contrast";
        EXPECT_GT(disabled.lumaSpread, 0) << "still a picture, not a flat tile";
        const COLORREF thumbShown = Pixel(slider.m_hWnd, inThumb.x, inThumb.y);
        // Equal red, green and blue mean a pure grey, whatever its brightness.
        EXPECT_EQ(GetRValue(thumbShown), GetGValue(thumbShown)) << Hex(thumbShown);
        EXPECT_EQ(GetGValue(thumbShown), GetBValue(thumbShown)) << Hex(thumbShown);
        // The test images are solid colours, so one pixel of each is enough to compare; the art
        // has no such guarantee.
        if (c.channel == IDB_SKIN_CHANNEL)
        {
            EXPECT_NE(Hex(thumbShown), Hex(Pixel(slider.m_hWnd, thumb.right + 4, 10))) << "thumb and channel differ";
        }

        slider.EnableWindow(TRUE);
        PumpPending();
        EXPECT_TRUE(enabled.pixels == LookOf(slider.m_hWnd).pixels) << "enabled again";
        slider.UnsubclassWindow();
    }
}

// Sees the handles a slider holds.
class CInspectedSlider : public CBitmapSliderCtrl
{
public:
    // The order matters to the test below: 0 is the channel image, 1 the thumb image, 2 the
    // channel DC and 3 the thumb DC.
    std::vector<HGDIOBJ> Handles() const
    {
        return {m_channel.image.m_hObject, m_thumb.image.m_hObject, m_channel.pDC->GetSafeHdc(),
                m_thumb.pDC->GetSafeHdc()};
    }
};

TEST_F(BitmapSliderTest, AReloadFreesTheImagesAndDeviceContextsItReplaces)
{
    CInspectedSlider slider;
    Bind(slider, IDC_SKIN_SLIDER);
    ASSERT_TRUE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, IDB_SKIN_THUMB));
    // Plain handle values, kept past the next load just to ask GDI about them. GetObjectType gives
    // 0 for a handle that no longer names an object.
    const std::vector<HGDIOBJ> first = slider.Handles();
    for (HGDIOBJ h : first)
        ASSERT_NE(0u, ::GetObjectType(h));
    ASSERT_TRUE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, IDB_SKIN_THUMB));
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(0u, ::GetObjectType(first[i])) << "object " << i << " of the first load";
    const std::vector<HGDIOBJ> second = slider.Handles();
    // A load that fails for want of a thumb must still free the thumb of the load before, and
    // leave no stale handle behind in slot 1.
    EXPECT_FALSE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, 0));
    EXPECT_EQ(0u, ::GetObjectType(second[1])) << "the thumb image";
    EXPECT_EQ(0u, ::GetObjectType(second[3])) << "the thumb DC";
    EXPECT_EQ(nullptr, slider.Handles()[1]);
}

TEST_F(BitmapSliderTest, ThousandsOfReloadsStillLoadAndDraw)
{
    CBitmapSliderCtrl slider;
    Bind(slider, IDC_SKIN_SLIDER);
    // Each load makes two memory DCs and two bitmaps: leaked, 17,000 loads would hold
    // 68,000 objects, past the system's table of about 65,500 GDI handles.
    for (int i = 0; i < 17000; ++i)
        ASSERT_TRUE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, IDB_SKIN_THUMB)) << "load " << i;
    // One paint after the loop shows that the images of the last load can be drawn, not just that
    // loading returned TRUE.
    Repaint(slider);
    RECT thumb{};
    slider.GetThumbRect(&thumb);
    EXPECT_EQ("", OffColour(slider, kChannel, &thumb));
    EXPECT_EQ(Hex(kThumb), Hex(Pixel(slider.m_hWnd, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2)));
}
} // namespace
