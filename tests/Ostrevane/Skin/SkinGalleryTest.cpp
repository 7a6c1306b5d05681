// The skinned controls side by side in one dialog, for people to look at: a button in each
// state, the gradient buttons and both sliders, left as build/x64/screenshots/skin-gallery.png;
// and the view's own art from the language library (a face in its four states, a slider
// enabled and disabled) as skin-gallery-view-art.png.

#include "CBitmapSliderCtrl.h"
#include "CRgnButton.h"
#include "CTrackLookButton.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace SkinTest;

namespace {
// Adds nothing to the base fixture but its own suite name; SetUp builds a new dialog for each
// test, so states set in one don't reach the other.
class SkinGalleryTest : public SkinDialogTest
{};

TEST_F(SkinGalleryTest, EveryStateInOneDialog)
{
    // Index i ties the arrays together: the button on ids[i] gets the state whose colour is
    // expected[i].
    const int ids[] = {IDC_SKIN_BELOW_CALLBACKS, IDC_SKIN_FIRST_CALLBACK, IDC_SKIN_LAST_CALLBACK,
                       IDC_SKIN_ABOVE_CALLBACKS};
    CTrackLookButton buttons[4];
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(buttons[i].SubclassDlgItem(ids[i], &m_dialog));
        ASSERT_TRUE(buttons[i].LoadBitmaps(IDB_SKIN_NORMAL, IDB_SKIN_HOVER, IDB_SKIN_DISABLED, IDB_SKIN_PRESSED, 0));
        buttons[i].MoveWindow(12 + i * 60, 12, 48, 32);
    }
    // normal, hover, disabled, latched
    POINT screen = {10, 10};
    ::ClientToScreen(buttons[1].m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    // Sent directly, so the button handles the move before the call returns. The real cursor was
    // first put on the same client point, so pointer and message agree.
    buttons[1].SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    buttons[2].EnableWindow(FALSE);
    buttons[3].SetState(TRUE);

    CRgnButton gradient;
    CRgnButton caption;
    for (CRgnButton* p : {&gradient, &caption})
    {
        ASSERT_TRUE(p->SubclassDlgItem(p == &gradient ? IDC_SKIN_GRADIENT : IDC_SKIN_GRADIENT_CAPTION, &m_dialog));
        p->m_nCornerWidth = 12;
        p->m_nCornerHeight = 12;
        p->m_crFill = RGB(0xE6, 0xE6, 0xE6);
    }
    gradient.SetWindowPos(NULL, 12, 60, 100, 60, SWP_NOZORDER);
    caption.SetWindowPos(NULL, 124, 60, 88, 24, SWP_NOZORDER);

    CBitmapSliderCtrl slider;
    CBitmapSliderCtrl white;
    ASSERT_TRUE(slider.SubclassDlgItem(IDC_SKIN_SLIDER, &m_dialog));
    ASSERT_TRUE(white.SubclassDlgItem(IDC_SKIN_SLIDER_NO_THUMB, &m_dialog));
    ASSERT_TRUE(slider.LoadBitmaps(IDB_SKIN_CHANNEL, IDB_SKIN_THUMB));
    // This load is meant to fail: with 0 for the thumb it returns FALSE, and the pixel check below
    // expects white there, not the channel's yellow.
    EXPECT_FALSE(white.LoadBitmaps(IDB_SKIN_CHANNEL, 0));
    slider.SetWindowPos(NULL, 12, 136, 200, 20, SWP_NOZORDER);
    white.SetWindowPos(NULL, 12, 168, 200, 20, SWP_NOZORDER);
    slider.SetRange(0, 100);
    slider.SetPos(40);

    // RDW_UPDATENOW with RDW_ALLCHILDREN paints the dialog and its controls before returning, so
    // the pixel reads below see the states just set.
    m_dialog.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    const COLORREF expected[] = {kNormal, kHover, kDisabled, kPressed};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Hex(expected[i]), Hex(Pixel(buttons[i].m_hWnd, 24, 16))) << "button " << i;
    // x = 50 is halfway along the 100-pixel width, clear of the 12-pixel corners at both ends of
    // the top row.
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(Pixel(gradient.m_hWnd, 50, 0)));
    EXPECT_EQ(Hex(kWhite), Hex(Pixel(white.m_hWnd, 100, 10)));
    EXPECT_FALSE(TestSupport::SaveScreenshot(m_dialog.m_hWnd, "skin-gallery").empty());
    ::SetCursorPos(0, 0);
}
// The expected colours of this art aren't listed here, so the checks compare a disabled control
// with its enabled twin. The hovered and latched faces and the play pair are only there to be
// looked at.
TEST_F(SkinGalleryTest, TheViewsArtInEveryState)
{
    TestSupport::ResourceLibrary library;
    ASSERT_NE(static_cast<HINSTANCE>(NULL), library.Handle());
    // SWP_NOMOVE ignores the two zeros, so the dialog stays where SetUp put it and only shrinks.
    m_dialog.SetWindowPos(NULL, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
    // The gradient buttons have no part here and would paint over the row of play buttons.
    for (int nUnused : {IDC_SKIN_GRADIENT, IDC_SKIN_GRADIENT_CAPTION})
        m_dialog.GetDlgItem(nUnused)->ShowWindow(SW_HIDE);
    const int ids[] = {IDC_SKIN_BELOW_CALLBACKS, IDC_SKIN_FIRST_CALLBACK, IDC_SKIN_LAST_CALLBACK,
                       IDC_SKIN_ABOVE_CALLBACKS, IDC_SKIN_USER_PROGRAM,   IDC_SKIN_OUTPUT_TIMER};
    // normal, hover, disabled, latched faces of CLOSE; then the play glyph enabled and disabled.
    CTrackLookButton buttons[6];
    for (int i = 0; i < 6; ++i)
    {
        // Relies on each set having four consecutive ids in the order normal, hover, disabled,
        // pressed; for i = 5 the third argument is IDB_VIEW_PLAY_NORMAL + 2. Renumbering one of
        // them would load the wrong picture.
        const UINT nFirst = i < 4 ? IDB_VIEW_CLOSE_PANE_NORMAL : IDB_VIEW_PLAY_NORMAL;
        ASSERT_TRUE(buttons[i].SubclassDlgItem(ids[i], &m_dialog));
        ASSERT_TRUE(buttons[i].LoadBitmaps(nFirst, nFirst + 1, nFirst + 2, nFirst + 3, 0));
        if (i < 4)
            buttons[i].MoveWindow(12 + i * 70, 12, 62, 30);
        else
            buttons[i].MoveWindow(12 + (i - 4) * 40, 52, 30, 24);
    }
    POINT screen = {10, 10};
    ::ClientToScreen(buttons[1].m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    buttons[1].SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    buttons[2].EnableWindow(FALSE);
    buttons[3].SetState(TRUE);
    buttons[5].EnableWindow(FALSE);

    // The position slider's art, enabled above and disabled below.
    CBitmapSliderCtrl enabled;
    CBitmapSliderCtrl disabled;
    ASSERT_TRUE(enabled.SubclassDlgItem(IDC_SKIN_SLIDER, &m_dialog));
    ASSERT_TRUE(disabled.SubclassDlgItem(IDC_SKIN_SLIDER_NO_THUMB, &m_dialog));
    for (CBitmapSliderCtrl* p : {&enabled, &disabled})
    {
        ASSERT_TRUE(p->LoadBitmaps(IDB_SLIDER_CHANNEL, IDB_SLIDER_THUMB));
        // Starts at x = 100, right of the play buttons, the last of which spans 52 to 82. Tops at
        // 52 and 80 leave 8 pixels between the sliders.
        p->SetWindowPos(NULL, 100, p == &enabled ? 52 : 80, 160, 20, SWP_NOZORDER);
        p->SetRange(0, 100);
        p->SetPos(40);
    }
    // Art, size, range and position are the same for both sliders, so the saturation check below
    // measures the enabled state alone.
    disabled.EnableWindow(FALSE);

    m_dialog.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_LT(LookOf(buttons[2].m_hWnd).lumaSpread, LookOf(buttons[0].m_hWnd).lumaSpread);
    EXPECT_LT(LookOf(disabled.m_hWnd).meanSaturation, LookOf(enabled.m_hWnd).meanSaturation);
    EXPECT_FALSE(TestSupport::SaveScreenshot(m_dialog.m_hWnd, "skin-gallery-view-art").empty());
    ::SetCursorPos(0, 0);
}
} // namespace
