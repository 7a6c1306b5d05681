// The two-way audio window's skinned controls under Xvfb, in a plain dialog made from the
// program's main template: what each shows is compared pixel by pixel with the face bitmaps
// of the program's resources.

#include "CDialog.h"
#include "CHoverButton.h"
#include "CSkinBitmapButton.h"
#include "CSkinSliderCtrl.h"
#include "SkellandrioProgramIds.h"
#include "SkellandrioUiSupport.h"

#include <gtest/gtest.h>

using namespace SkellandrioUi;

namespace
{
// The skin objects are locals of the test bodies, so they are destroyed before TearDown destroys
// the dialog whose controls they subclassed. Each test gets a new fixture and with it a new
// dialog.
class SkinnedControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mouse where no test window is, so that only the messages sent here move it.
        ::SetCursorPos(1270, 1010);
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_dialog.Create(IDD_SKELLANDRIO_DIALOG)) << "error " << ::GetLastError();
        ::SetWindowPos(m_dialog.GetSafeHwnd(), HWND_TOPMOST, 60, 60, 300, 200, SWP_SHOWWINDOW);
        // Creating and showing the dialog leaves messages queued; they are dispatched now so that
        // they don't arrive in the middle of a test.
        Drain();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion while hovering would leave the capture set, and
        // the next test runs on the same thread.
        if (::GetCapture() != NULL)
            ::ReleaseCapture();
        m_dialog.DestroyWindow();
        Drain();
    }
    HWND Item(int nId) const { return ::GetDlgItem(m_dialog.GetSafeHwnd(), nId); }

    CDialog m_dialog;
};

// The mouse is played with sent messages: SendMessage returns only after the button has handled
// the move, so its state can be checked at once. The capture matters because it lets a window
// receive moves from outside its own area, which is how the button learns that the mouse has left.
TEST_F(SkinnedControlsTest, HoverFaceFollowsTheMouseAndLeavingReleasesTheCapture)
{
    CHoverButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_CONNECT, &m_dialog));
    // At 82 x 23, the points (20,10) and (70,20) used below are inside and (-5,40) is outside on
    // both axes.
    button.MoveWindow(10, 10, 82, 23);
    ASSERT_TRUE(button.LoadBitmaps(IDB_CONNECT_NORMAL, IDB_CONNECT_HOVER, IDB_CONNECT_DOWN, IDB_CONNECT_DOWN));
    const HWND hButton = button.GetSafeHwnd();
    const Face normal(IDB_CONNECT_NORMAL);
    const Face hover(IDB_CONNECT_HOVER);
    // Shows repaints the button before sampling it, so this tests what painting draws for the
    // current state.
    EXPECT_TRUE(Shows(hButton, normal));

    ::SendMessageA(hButton, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(::GetCapture(), hButton);
    EXPECT_TRUE(button.IsHover());
    EXPECT_TRUE(Shows(hButton, hover));

    // Still inside: nothing changes.
    ::SendMessageA(hButton, WM_MOUSEMOVE, 0, MAKELPARAM(70, 20));
    EXPECT_EQ(::GetCapture(), hButton);
    EXPECT_TRUE(Shows(hButton, hover));

    // Outside: the capture goes and the normal face comes back.
    ::SendMessageA(hButton, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-5), 40));
    // The cast gives NULL the type HWND, since EXPECT_EQ deduces the type of each argument and
    // could take a bare NULL for an integer.
    EXPECT_EQ(::GetCapture(), static_cast<HWND>(NULL));
    EXPECT_FALSE(button.IsHover());
    EXPECT_TRUE(Shows(hButton, normal));
}

struct PressedCase
{
    // Becomes the last part of the test's name, so it must be unique in the suite and a valid test
    // name.
    const char* pszName;
    UINT nPressedFace; // 0: none
    // The face expected on screen; the normal one when no pressed face is given.
    UINT nShownFace;
};

class HoverButtonPressedTest : public SkinnedControlsTest, public ::testing::WithParamInterface<PressedCase>
{
};

TEST_P(HoverButtonPressedTest, APressedButtonShowsItsPressedFaceOrElseItsNormalOne)
{
    const PressedCase& c = GetParam();
    CHoverButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_OPTION, &m_dialog));
    button.MoveWindow(10, 40, 66, 21);
    // Loading must succeed with the third face left out, and in the second case with the pressed
    // face, the fourth, left out too.
    ASSERT_TRUE(button.LoadBitmaps(IDB_OPTION_NORMAL, IDB_OPTION_HOVER, 0, c.nPressedFace));
    const HWND hButton = button.GetSafeHwnd();
    ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsPressed());
    // The pressed face is chosen in both cases, even with no bitmap for it. The fallback to the
    // normal face shows only in the pixels.
    EXPECT_EQ(button.ChooseFace(), CHoverButton::FacePressed);
    const Face shown(c.nShownFace);
    EXPECT_TRUE(Shows(hButton, shown));
    // Let go outside the button: no click.
    ::SendMessageA(hButton, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-20), static_cast<WORD>(-20)));
}

INSTANTIATE_TEST_SUITE_P(Faces, HoverButtonPressedTest,
                         ::testing::Values(PressedCase{"WithPressedFace", IDB_OPTION_DOWN, IDB_OPTION_DOWN},
                                           PressedCase{"WithoutPressedFace", 0, IDB_OPTION_NORMAL}),
                         [](const ::testing::TestParamInfo<PressedCase>& info) { return std::string(info.param.pszName); });

// The button is never pressed here, so the down bitmap can only appear because the button is
// disabled.
TEST_F(SkinnedControlsTest, ADisabledHoverButtonShowsItsDisabledFace)
{
    CHoverButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_CONNECT, &m_dialog));
    button.MoveWindow(10, 10, 82, 23);
    ASSERT_TRUE(button.LoadBitmaps(IDB_CONNECT_NORMAL, IDB_CONNECT_HOVER, IDB_CONNECT_DOWN, IDB_CONNECT_DOWN));
    button.EnableWindow(FALSE);
    const Face disabled(IDB_CONNECT_DOWN);
    EXPECT_TRUE(Shows(button.GetSafeHwnd(), disabled));
    button.EnableWindow(TRUE);
    const Face normal(IDB_CONNECT_NORMAL);
    EXPECT_TRUE(Shows(button.GetSafeHwnd(), normal));
}

// The on face must survive a focus change in either direction, so the lamp is compared after it
// gains the focus and again after the slider takes it.
TEST_F(SkinnedControlsTest, TheLampShowsItsOnFaceWhateverTheFocus)
{
    CSkinBitmapButton lamp;
    ASSERT_TRUE(lamp.SubclassDlgItem(IDC_LAMP, &m_dialog));
    lamp.MoveWindow(100, 40, 25, 26);
    ASSERT_TRUE(lamp.LoadBitmaps(IDB_LAMP_OFF, IDB_LAMP_ON, 0, IDB_LAMP_OFF, IDB_LAMP_ON));
    const HWND hLamp = lamp.GetSafeHwnd();
    const Face off(IDB_LAMP_OFF);
    const Face on(IDB_LAMP_ON);
    EXPECT_TRUE(Shows(hLamp, off));

    lamp.SetState(1);
    EXPECT_TRUE(Shows(hLamp, on));
    ::SetFocus(hLamp);
    Drain();
    // Without this check the comparison below could pass with the focus never having reached the
    // lamp.
    EXPECT_EQ(::GetFocus(), hLamp);
    EXPECT_TRUE(Shows(hLamp, on));
    ::SetFocus(Item(IDC_VOLUME));
    Drain();
    EXPECT_TRUE(Shows(hLamp, on));

    lamp.SetState(0);
    EXPECT_TRUE(Shows(hLamp, off));
}

// BM_CLICK plays a button press and release and is handled before SendMessage returns, so the
// state can be read straight away. Two clicks show that the new state depends on the old one: 0 to
// 1, then back to 0.
TEST_F(SkinnedControlsTest, ALampClickTogglesItsState)
{
    CSkinBitmapButton lamp;
    ASSERT_TRUE(lamp.SubclassDlgItem(IDC_LAMP, &m_dialog));
    lamp.MoveWindow(100, 40, 25, 26);
    ASSERT_TRUE(lamp.LoadBitmaps(IDB_LAMP_OFF, IDB_LAMP_ON, 0, IDB_LAMP_OFF, IDB_LAMP_ON));
    ::SendMessageA(lamp.GetSafeHwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(lamp.GetState(), 1);
    ::SendMessageA(lamp.GetSafeHwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(lamp.GetState(), 0);
}

TEST_F(SkinnedControlsTest, ASliderWithoutThumbBitmapPaintsAWhiteThumbOnItsTrack)
{
    CSkinSliderCtrl slider;
    ASSERT_TRUE(slider.SubclassDlgItem(IDC_VOLUME, &m_dialog));
    slider.SetRange(0, 16, TRUE);
    // The middle of 0 to 16, which leaves some track to the left of the thumb for the loop below.
    slider.SetPos(8);
    // The result is false for the missing thumb, yet the track is still taken, as the size and
    // pixel checks below rely on.
    EXPECT_FALSE(slider.SetBitmaps(IDB_VOLUME_TRACK, 0)); // the thumb is missing
    const HWND hSlider = slider.GetSafeHwnd();

    // The control took the track's size.
    const Face track(IDB_VOLUME_TRACK);
    RECT rcClient = {};
    ::GetClientRect(hSlider, &rcClient);
    EXPECT_EQ(rcClient.right, track.Width());
    EXPECT_EQ(rcClient.bottom, track.Height());

    ::RedrawWindow(hSlider, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rcThumb = {};
    slider.GetThumbRect(&rcThumb);
    // An empty rectangle would let the pixel loop pass without looking at a single pixel.
    ASSERT_LT(rcThumb.left, rcThumb.right);
    ASSERT_LT(rcThumb.top, rcThumb.bottom);
    for (int y = rcThumb.top; y < rcThumb.bottom; y += 2)
        for (int x = rcThumb.left; x < rcThumb.right; ++x)
            ASSERT_EQ(ScreenPixel(hSlider, x, y), RGB(255, 255, 255)) << x << "," << y;
    // Away from the thumb the track shows.
    for (int x = 1; x < rcThumb.left - 1; x += 3)
        EXPECT_EQ(ScreenPixel(hSlider, x, 13), track.At(x, 13)) << x;

    // With its thumb the white is gone.
    EXPECT_TRUE(slider.SetBitmaps(IDB_VOLUME_TRACK, IDB_VOLUME_THUMB));
    ::RedrawWindow(hSlider, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    // The rectangle is the one measured before the thumb bitmap was loaded; the position hasn't
    // changed since, so its middle still falls on the thumb.
    EXPECT_NE(ScreenPixel(hSlider, (rcThumb.left + rcThumb.right) / 2, (rcThumb.top + rcThumb.bottom) / 2),
              RGB(255, 255, 255));
}
} // namespace
