/*
 * Exercises CButton, CBitmapButton and CStatic on real controls: styles, check and highlight
 * state, images, reflected clicks and owner drawing. The fixture cases create their controls as
 * children of m_host; where painting matters, PrintedCentre makes the control paint into a
 * MemoryCanvas and the pixel it returns is compared with a colour constant. The bitmap button
 * cases need no window, since they call DrawItem or LoadBitmaps directly. The last case shows a
 * dialog and reads the pixels back from the screen, so it needs a desktop on which the dialog is
 * really visible.
 */
#include "CButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CBitmapButton.h"
#include "CDialog.h"
#include "CStatic.h"
#include "ControlsTestResources.h"
#include "ControlsTestSupport.h"
#include "DDX.h"

using ControlsTest::Centre;
using ControlsTest::HostedControlTest;
using ControlsTest::MakeSolidBitmap;
using ControlsTest::MemoryCanvas;

namespace {

const UINT kButtonId = 6501;

// The three faces differ, so one pixel is enough to tell which branch of FaceButton::DrawItem ran.
const COLORREF kNormalFace = RGB(0, 128, 0);
const COLORREF kPushedFace = RGB(220, 0, 0);
const COLORREF kDisabledFace = RGB(90, 90, 90);

// The colours of the test bitmaps (ControlsFace*.bmp).
const COLORREF kUpBitmap = RGB(200, 0, 0);
const COLORREF kDownBitmap = RGB(0, 160, 0);
const COLORREF kFocusBitmap = RGB(0, 0, 200);
const COLORREF kDisabledBitmap = RGB(128, 128, 0);

// An owner-drawn button painting a colour that tells its state.
class FaceButton : public CButton
{
public:
    // Disabled is tested before selected, so an item carrying both bits paints kDisabledFace. The
    // call also counts itself and keeps the raw itemState, so a test can tell a fresh paint from
    // an old one and check the bits as well as the colour.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++m_draws;
        m_lastState = lpDrawItemStruct->itemState;
        COLORREF face = kNormalFace;
        if (lpDrawItemStruct->itemState & ODS_DISABLED)
            face = kDisabledFace;
        else if (lpDrawItemStruct->itemState & ODS_SELECTED)
            face = kPushedFace;
        CDC::FromHandle(lpDrawItemStruct->hDC)->FillSolidRect(&lpDrawItemStruct->rcItem, face);
    }

    int m_draws = 0;
    UINT m_lastState = 0;
};

// A button that handles its own click notification (reflected by the parent).
class SelfClickingButton : public CButton
{
public:
    int m_clicks = 0;

protected:
    void OnClicked() { ++m_clicks; }
    DECLARE_MESSAGE_MAP()
};

// BN_CLICKED goes to the parent, which hands it back to the control; m_clicks therefore grows only
// if that reflection works.
BEGIN_MESSAGE_MAP(SelfClickingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &SelfClickingButton::OnClicked)
END_MESSAGE_MAP()

// An owner-drawn static painting one colour.
class FaceStatic : public CStatic
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        CDC::FromHandle(lpDrawItemStruct->hDC)->FillSolidRect(&lpDrawItemStruct->rcItem, RGB(10, 20, 30));
    }
};

// Paints hWnd's client area into a canvas through WM_PRINTCLIENT (owner-drawn controls send
// their parent WM_DRAWITEM with the canvas DC) and returns the colour at its centre.
COLORREF PrintedCentre(HWND hWnd)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    MemoryCanvas canvas(rc.right, rc.bottom);
    // White is none of the face colours, so a control that paints nothing fails the comparison
    // instead of passing by chance.
    canvas.Fill(RGB(255, 255, 255));
    ::SendMessageA(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.m_dc.m_hDC), PRF_CLIENT);
    const CPoint centre = Centre(rc);
    return canvas.Pixel(centre.x, centre.y);
}

class ButtonTest : public HostedControlTest
{
};

TEST_F(ButtonTest, CheckBoxKeepsEachCheckStateAndItsStyle)
{
    CButton box;
    // Only a button style is passed, so the GetParent check also shows that Create makes the
    // control a child of the host.
    ASSERT_TRUE(box.Create("Motion", BS_AUTO3STATE, CRect(10, 10, 110, 30), &m_host, kButtonId));
    EXPECT_EQ(::GetParent(box.m_hWnd), m_host.m_hWnd);
    EXPECT_EQ(box.GetDlgCtrlID(), static_cast<int>(kButtonId));
    EXPECT_EQ(box.GetButtonStyle(), static_cast<UINT>(BS_AUTO3STATE));
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);

    // The list ends on BST_CHECKED so that the style change below has a state other than zero to
    // preserve.
    for (int check : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}) {
        box.SetCheck(check);
        EXPECT_EQ(box.GetCheck(), check);
        // The low two bits of the state hold the check value (0, 1 or 2); the mask drops the
        // highlight and focus bits above them.
        EXPECT_EQ(box.GetState() & 3u, static_cast<UINT>(check));
    }

    box.SetButtonStyle(BS_CHECKBOX, FALSE);
    EXPECT_EQ(box.GetButtonStyle(), static_cast<UINT>(BS_CHECKBOX));
    EXPECT_EQ(box.GetCheck(), BST_CHECKED); // the style change keeps the state
}

TEST_F(ButtonTest, HighlightStateFollowsSetState)
{
    CButton button;
    ASSERT_TRUE(button.Create("Record", BS_PUSHBUTTON, CRect(10, 10, 110, 40), &m_host, kButtonId));
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
    button.SetState(TRUE);
    EXPECT_EQ(button.GetState() & BST_PUSHED, static_cast<UINT>(BST_PUSHED));
    button.SetState(FALSE);
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
}

TEST_F(ButtonTest, ImagesAreSetAndReturnedWithThePreviousOne)
{
    CButton button;
    ASSERT_TRUE(button.Create("", BS_PUSHBUTTON | BS_BITMAP, CRect(10, 10, 60, 40), &m_host, kButtonId));
    CBitmap first;
    CBitmap second;
    MakeSolidBitmap(first, 8, 8, RGB(1, 2, 3));
    MakeSolidBitmap(second, 8, 8, RGB(4, 5, 6));

    EXPECT_EQ(button.GetBitmap(), static_cast<HBITMAP>(NULL));
    EXPECT_EQ(button.SetBitmap(first), static_cast<HBITMAP>(NULL));
    EXPECT_EQ(button.GetBitmap(), static_cast<HBITMAP>(first));
    EXPECT_EQ(button.SetBitmap(second), static_cast<HBITMAP>(first));
    EXPECT_EQ(button.GetBitmap(), static_cast<HBITMAP>(second));
    // Locals are destroyed in reverse order, so both bitmaps go before the button; the control has
    // to let go of the handle first.
    button.SetBitmap(NULL);

    CButton iconButton;
    ASSERT_TRUE(iconButton.Create("", BS_PUSHBUTTON | BS_ICON, CRect(70, 10, 120, 40), &m_host, kButtonId + 1));
    // With a NULL instance LoadIcon returns a shared system icon, which must not be destroyed,
    // hence no cleanup.
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    EXPECT_EQ(iconButton.SetIcon(hIcon), static_cast<HICON>(NULL));
    EXPECT_EQ(iconButton.GetIcon(), hIcon);
}

TEST_F(ButtonTest, ClickNotificationReachesTheButtonsReflectionMap)
{
    SelfClickingButton button;
    ASSERT_TRUE(button.Create("Snapshot", BS_PUSHBUTTON, CRect(10, 10, 110, 40), &m_host, kButtonId));
    // No messages are pumped before the count is checked, so Click has to deliver its notification
    // before it returns.
    button.Click();
    button.Click();
    EXPECT_EQ(button.m_clicks, 2);
}

// The face an owner-drawn button paints through a real WM_DRAWITEM for each state.
TEST_F(ButtonTest, OwnerDrawnButtonPaintsTheFaceOfItsState)
{
    FaceButton button;
    ASSERT_TRUE(button.Create("", BS_OWNERDRAW, CRect(10, 10, 70, 40), &m_host, kButtonId));

    struct Case
    {
        const char* name;
        BOOL pushed;
        BOOL enabled;
        COLORREF face;
        UINT selectedBit;
    };
    // One button serves all the rows in this order: "released" follows "pushed" to show that the
    // normal face comes back.
    const Case cases[] = {
        {"normal", FALSE, TRUE, kNormalFace, 0},
        {"pushed", TRUE, TRUE, kPushedFace, ODS_SELECTED},
        {"released", FALSE, TRUE, kNormalFace, 0},
        {"disabled", FALSE, FALSE, kDisabledFace, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both properties are set for each row, so no row inherits the state of the one before.
        button.EnableWindow(c.enabled);
        button.SetState(c.pushed);
        // Taken after EnableWindow and SetState, which may repaint by themselves, so that the
        // growth checked below belongs to the WM_PRINTCLIENT paint.
        const int drawsBefore = button.m_draws;
        EXPECT_EQ(PrintedCentre(button.m_hWnd), c.face);
        EXPECT_GT(button.m_draws, drawsBefore);
        EXPECT_EQ(button.m_lastState & ODS_SELECTED, c.selectedBit);
    }
}

// DrawItem of a bitmap button, called with each state: the face it picks, with all four
// faces loaded and with only the up face.
TEST(BitmapButtonTest, DrawItemPicksTheFaceOfTheState)
{
    CBitmapButton all;
    ASSERT_TRUE(all.LoadBitmaps(IDB_CTL_FACE_UP, IDB_CTL_FACE_DOWN, IDB_CTL_FACE_FOCUS, IDB_CTL_FACE_DISABLED));
    CBitmapButton upOnly;
    ASSERT_TRUE(upOnly.LoadBitmaps(IDB_CTL_FACE_UP));

    struct Case
    {
        UINT state;
        COLORREF withAll;
    };
    // The rows with two bits fix the precedence: selected wins over focus, and focus wins over
    // disabled. The trace prints the state in decimal, so ODS_SELECTED | ODS_FOCUS shows as 17 and
    // ODS_FOCUS | ODS_DISABLED as 20.
    const Case cases[] = {
        {0, kUpBitmap},
        {ODS_SELECTED, kDownBitmap},
        {ODS_SELECTED | ODS_FOCUS, kDownBitmap},
        {ODS_FOCUS, kFocusBitmap},
        {ODS_FOCUS | ODS_DISABLED, kFocusBitmap},
        {ODS_DISABLED, kDisabledBitmap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        // With just the up face loaded, each state has to fall back to it.
        for (CBitmapButton* button : {&all, &upOnly}) {
            MemoryCanvas canvas(40, 30);
            canvas.Fill(RGB(255, 255, 255));
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_BUTTON;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = c.state;
            dis.hDC = canvas.m_dc.m_hDC;
            // The rectangle is 24 by 16, the size of the faces. Right and bottom are exclusive, so
            // (27, 19) is the last pixel inside and (16, 12) is the middle.
            dis.rcItem = {4, 4, 28, 20};
            button->DrawItem(&dis);
            EXPECT_EQ(canvas.Pixel(16, 12), button == &all ? c.withAll : kUpBitmap);
            EXPECT_EQ(canvas.Pixel(27, 19), button == &all ? c.withAll : kUpBitmap);
            EXPECT_EQ(canvas.Pixel(2, 2), RGB(255, 255, 255)); // outside the item
        }
    }
}

TEST(BitmapButtonTest, LoadBitmapsReportsFacesThatAreMissing)
{
    CBitmapButton button;
    // The call reports failure because of the missing down face, yet the up face it found stays
    // loaded.
    EXPECT_FALSE(button.LoadBitmaps(IDB_CTL_FACE_UP, 6998)); // no such down face
    EXPECT_NE(button.m_bitmap.m_hObject, static_cast<HGDIOBJ>(NULL));
    EXPECT_EQ(button.m_bitmapSel.m_hObject, static_cast<HGDIOBJ>(NULL));

    // The call before left an up face in m_bitmap, so NULL here shows that a failed load also
    // drops the old one.
    EXPECT_FALSE(button.LoadBitmaps(6998, IDB_CTL_FACE_DOWN)); // no up face: nothing kept
    EXPECT_EQ(button.m_bitmap.m_hObject, static_cast<HGDIOBJ>(NULL));

    EXPECT_TRUE(button.LoadBitmaps("CTLFACEU", "CTLFACED"));
    EXPECT_NE(button.m_bitmapSel.m_hObject, static_cast<HGDIOBJ>(NULL));
    EXPECT_EQ(button.m_bitmapFocus.m_hObject, static_cast<HGDIOBJ>(NULL));
}

TEST_F(ButtonTest, StaticShowsImagesAndPaintsWhenOwnerDrawn)
{
    CStatic picture;
    ASSERT_TRUE(picture.Create("", SS_BITMAP, CRect(10, 10, 60, 60), &m_host));
    CBitmap bitmap;
    MakeSolidBitmap(bitmap, 16, 16, RGB(7, 8, 9));
    EXPECT_EQ(picture.SetBitmap(bitmap), static_cast<HBITMAP>(NULL));
    EXPECT_EQ(picture.GetBitmap(), static_cast<HBITMAP>(bitmap));

    CStatic icon;
    ASSERT_TRUE(icon.Create("", SS_ICON, CRect(70, 10, 120, 60), &m_host));
    HICON hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
    icon.SetIcon(hIcon);
    EXPECT_EQ(icon.GetIcon(), hIcon);

    FaceStatic drawn;
    ASSERT_TRUE(drawn.Create("", SS_OWNERDRAW, CRect(130, 10, 180, 60), &m_host, 6502));
    // The canvas starts white, so this colour can only come from FaceStatic::DrawItem, reached
    // through the parent.
    EXPECT_EQ(PrintedCentre(drawn.m_hWnd), RGB(10, 20, 30));
}

// The control dialog shown on screen: an owner-drawn button adopted through DDX_Control
// and a bitmap button loaded by its caption, read back from the screen.
class ShownGallery : public CDialog
{
public:
    ShownGallery() : CDialog(IDD_CTL_GALLERY) {}

    FaceButton m_face;
    CBitmapButton m_bitmapButton;
    // A fatal gtest assertion cannot be used in a function that returns a value, so OnInitDialog
    // keeps the result here for the test to check.
    BOOL m_autoLoaded = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_CTL_OWNERDRAW, m_face); }
    BOOL OnInitDialog() override
    {
        // The base call runs the data exchange, which attaches m_face to its control.
        CDialog::OnInitDialog();
        m_autoLoaded = m_bitmapButton.AutoLoad(IDC_CTL_BITMAPBUTTON, this);
        return TRUE;
    }
};

COLORREF ScreenPixelAtCentre(CWnd& wnd)
{
    // RDW_UPDATENOW paints before the call returns; without it the pixel read below could still
    // show the previous state.
    wnd.GetTopLevelParent()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    CRect rc;
    wnd.GetWindowRect(&rc);
    const CPoint centre = Centre(rc);
    HDC hScreen = ::GetDC(NULL);
    // A screen DC takes screen coordinates, which is what GetWindowRect supplied.
    const COLORREF colour = ::GetPixel(hScreen, centre.x, centre.y);
    ::ReleaseDC(NULL, hScreen);
    return colour;
}

TEST(ShownButtonTest, FacesAppearOnScreenForEachState)
{
    ShownGallery dialog;
    ASSERT_TRUE(dialog.Create(IDD_CTL_GALLERY));
    ASSERT_EQ(CWnd::FromHandlePermanent(dialog.GetDlgItem(IDC_CTL_OWNERDRAW)->m_hWnd), &dialog.m_face);
    ASSERT_TRUE(dialog.m_autoLoaded);
    // Topmost, so that other windows do not cover the pixels read back.
    dialog.SetWindowPos(&CWnd::wndTopMost, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);

    // SizeToContent made the bitmap button as large as its 24x16 faces.
    CRect rc;
    dialog.m_bitmapButton.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 24);
    EXPECT_EQ(rc.Height(), 16);

    EXPECT_EQ(ScreenPixelAtCentre(dialog.m_face), kNormalFace);
    EXPECT_EQ(ScreenPixelAtCentre(dialog.m_bitmapButton), kUpBitmap);

    dialog.m_face.SetState(TRUE);
    dialog.m_bitmapButton.SetState(TRUE);
    EXPECT_EQ(ScreenPixelAtCentre(dialog.m_face), kPushedFace);
    EXPECT_EQ(ScreenPixelAtCentre(dialog.m_bitmapButton), kDownBitmap);

    // The caption named no focused or disabled face: those states keep the up face.
    dialog.m_bitmapButton.SetState(FALSE);
    dialog.m_bitmapButton.EnableWindow(FALSE);
    // The test gave m_face no SetState(FALSE), so a selected bit that is still set must lose to
    // the disabled check in FaceButton::DrawItem.
    dialog.m_face.EnableWindow(FALSE);
    EXPECT_EQ(ScreenPixelAtCentre(dialog.m_bitmapButton), kUpBitmap);
    EXPECT_EQ(ScreenPixelAtCentre(dialog.m_face), kDisabledFace);

    dialog.DestroyWindow();
    // The temporary wrappers made by lookups such as GetDlgItem are normally freed in idle
    // processing, and no message loop runs here.
    AfxDeleteTempMaps();
}

} // namespace
