/*
 * Runs the pan/tilt panel: movement, lens and preset buttons become commands 30 to 33 for the
 * view. Movement and lens presses arrive through a callback that LayoutButtons installs, the
 * preset buttons through the message map. The handlers share m_nPresetIndex: a preset click sets
 * it, a movement press resets it to kNoPreset, and the go, set and name handlers do nothing while
 * it has that value. UpdateControls brings in a channel's capability mask and preset names. The
 * panel also owns the auxiliary strip, created in OnInitDialog and deleted in OnDestroy.
 */
#include "CPanTiltPanel.h"

#include "CAuxPanel.h"
#include "IPanelView.h"
#include "PresetNameRecord.h"
#include "PtzButtonEnabling.h"
#include "ResourceIds.h"

#include "CBitmap.h"
#include "CDC.h"
#include "CNamedArrays.h"
#include "DDX.h"

#include <iterator>

namespace {
// One control of the panel: where it sits (zero size: at (0, 0), neither seen nor clicked)
// and its images (normal, hover, disabled, pressed).
struct ControlPlace
{
    int nControlId;
    int x, y, nWidth, nHeight;
    UINT nNormal, nHover, nDisabled, nPressed;
};

// Rows are matched to buttons by control id, so their order is free, but each button needs one:
// this table drives the binding in DoDataExchange as well as the images and places in
// LayoutButtons.
const ControlPlace kPlaces[] = {
    {IDC_PTZ_UP, 65, 32, 54, 47, IDB_PTZ_UP_NORMAL, IDB_PTZ_UP_HOVER, IDB_PTZ_UP_DISABLED, IDB_PTZ_UP_PRESSED},
    {IDC_PTZ_DOWN, 65, 119, 54, 47, IDB_PTZ_DOWN_NORMAL, IDB_PTZ_DOWN_HOVER, IDB_PTZ_DOWN_DISABLED,
     IDB_PTZ_DOWN_PRESSED},
    {IDC_PTZ_LEFT, 25, 73, 48, 52, IDB_PTZ_LEFT_NORMAL, IDB_PTZ_LEFT_HOVER, IDB_PTZ_LEFT_DISABLED,
     IDB_PTZ_LEFT_PRESSED},
    {IDC_PTZ_RIGHT, 112, 73, 48, 52, IDB_PTZ_RIGHT_NORMAL, IDB_PTZ_RIGHT_HOVER, IDB_PTZ_RIGHT_DISABLED,
     IDB_PTZ_RIGHT_PRESSED},
    {IDC_PTZ_UP_RIGHT, 100, 32, 60, 60, IDB_PTZ_UP_RIGHT_NORMAL, IDB_PTZ_UP_RIGHT_HOVER, IDB_PTZ_UP_RIGHT_DISABLED,
     IDB_PTZ_UP_RIGHT_PRESSED},
    {IDC_PTZ_UP_LEFT, 25, 32, 60, 60, IDB_PTZ_UP_LEFT_NORMAL, IDB_PTZ_UP_LEFT_HOVER, IDB_PTZ_UP_LEFT_DISABLED,
     IDB_PTZ_UP_LEFT_PRESSED},
    {IDC_PTZ_DOWN_LEFT, 25, 106, 60, 60, IDB_PTZ_DOWN_LEFT_NORMAL, IDB_PTZ_DOWN_LEFT_HOVER, IDB_PTZ_DOWN_LEFT_DISABLED,
     IDB_PTZ_DOWN_LEFT_PRESSED},
    {IDC_PTZ_DOWN_RIGHT, 100, 106, 60, 60, IDB_PTZ_DOWN_RIGHT_NORMAL, IDB_PTZ_DOWN_RIGHT_HOVER,
     IDB_PTZ_DOWN_RIGHT_DISABLED, IDB_PTZ_DOWN_RIGHT_PRESSED},
    {IDC_PTZ_FOCUS_FAR, 227, 42, 38, 57, IDB_PTZ_FOCUS_FAR_NORMAL, IDB_PTZ_FOCUS_FAR_HOVER, IDB_PTZ_FOCUS_FAR_DISABLED,
     IDB_PTZ_FOCUS_FAR_PRESSED},
    {IDC_PTZ_FOCUS_NEAR, 227, 99, 38, 57, IDB_PTZ_FOCUS_NEAR_NORMAL, IDB_PTZ_FOCUS_NEAR_HOVER,
     IDB_PTZ_FOCUS_NEAR_DISABLED, IDB_PTZ_FOCUS_NEAR_PRESSED},
    {IDC_PTZ_ZOOM_IN, 177, 42, 38, 57, IDB_PTZ_ZOOM_IN_NORMAL, IDB_PTZ_ZOOM_IN_HOVER, IDB_PTZ_ZOOM_IN_DISABLED,
     IDB_PTZ_ZOOM_IN_PRESSED},
    {IDC_PTZ_ZOOM_OUT, 177, 99, 38, 57, IDB_PTZ_ZOOM_OUT_NORMAL, IDB_PTZ_ZOOM_OUT_HOVER, IDB_PTZ_ZOOM_OUT_DISABLED,
     IDB_PTZ_ZOOM_OUT_PRESSED},
    {IDC_PTZ_IRIS_OPEN, 276, 42, 38, 57, IDB_PTZ_IRIS_OPEN_NORMAL, IDB_PTZ_IRIS_OPEN_HOVER, IDB_PTZ_IRIS_OPEN_DISABLED,
     IDB_PTZ_IRIS_OPEN_PRESSED},
    {IDC_PTZ_IRIS_CLOSE, 276, 99, 38, 57, IDB_PTZ_IRIS_CLOSE_NORMAL, IDB_PTZ_IRIS_CLOSE_HOVER,
     IDB_PTZ_IRIS_CLOSE_DISABLED, IDB_PTZ_IRIS_CLOSE_PRESSED},
    {IDC_PTZ_PRESET1, 149, 173, 33, 33, IDB_PTZ_PRESET1_NORMAL, IDB_PTZ_PRESET1_HOVER, IDB_PTZ_PRESET1_DISABLED,
     IDB_PTZ_PRESET1_PRESSED},
    {IDC_PTZ_PRESET2, 192, 173, 33, 33, IDB_PTZ_PRESET2_NORMAL, IDB_PTZ_PRESET2_HOVER, IDB_PTZ_PRESET2_DISABLED,
     IDB_PTZ_PRESET2_PRESSED},
    {IDC_PTZ_PRESET3, 235, 173, 33, 33, IDB_PTZ_PRESET3_NORMAL, IDB_PTZ_PRESET3_HOVER, IDB_PTZ_PRESET3_DISABLED,
     IDB_PTZ_PRESET3_PRESSED},
    {IDC_PTZ_PRESET4, 278, 173, 33, 33, IDB_PTZ_PRESET4_NORMAL, IDB_PTZ_PRESET4_HOVER, IDB_PTZ_PRESET4_DISABLED,
     IDB_PTZ_PRESET4_PRESSED},
    {IDC_PTZ_PRESET5, 149, 213, 33, 33, IDB_PTZ_PRESET5_NORMAL, IDB_PTZ_PRESET5_HOVER, IDB_PTZ_PRESET5_DISABLED,
     IDB_PTZ_PRESET5_PRESSED},
    {IDC_PTZ_PRESET6, 192, 213, 33, 33, IDB_PTZ_PRESET6_NORMAL, IDB_PTZ_PRESET6_HOVER, IDB_PTZ_PRESET6_DISABLED,
     IDB_PTZ_PRESET6_PRESSED},
    {IDC_PTZ_PRESET7, 235, 213, 33, 33, IDB_PTZ_PRESET7_NORMAL, IDB_PTZ_PRESET7_HOVER, IDB_PTZ_PRESET7_DISABLED,
     IDB_PTZ_PRESET7_PRESSED},
    {IDC_PTZ_PRESET8, 278, 213, 33, 33, IDB_PTZ_PRESET8_NORMAL, IDB_PTZ_PRESET8_HOVER, IDB_PTZ_PRESET8_DISABLED,
     IDB_PTZ_PRESET8_PRESSED},
    {IDC_PTZ_SPARE1, 0, 0, 0, 0, IDB_PTZ_SPARE1_NORMAL, IDB_PTZ_SPARE1_HOVER, IDB_PTZ_SPARE1_DISABLED,
     IDB_PTZ_SPARE1_PRESSED},
    {IDC_PTZ_SPARE2, 0, 0, 0, 0, IDB_PTZ_SPARE2_NORMAL, IDB_PTZ_SPARE2_HOVER, IDB_PTZ_SPARE2_DISABLED,
     IDB_PTZ_SPARE2_PRESSED},
    {IDC_PTZ_PRESET_SET, 0, 0, 0, 0, IDB_PTZ_PRESET_SET_NORMAL, IDB_PTZ_PRESET_SET_HOVER, IDB_PTZ_PRESET_SET_DISABLED,
     IDB_PTZ_PRESET_SET_PRESSED},
    {IDC_PTZ_PRESET_GO, 0, 0, 0, 0, IDB_PTZ_PRESET_GO_NORMAL, IDB_PTZ_PRESET_GO_HOVER, IDB_PTZ_PRESET_GO_DISABLED,
     IDB_PTZ_PRESET_GO_PRESSED},
    {IDC_PTZ_PRESET_NAME, 0, 0, 0, 0, IDB_PTZ_PRESET_NAME_NORMAL, IDB_PTZ_PRESET_NAME_HOVER,
     IDB_PTZ_PRESET_NAME_DISABLED, IDB_PTZ_PRESET_NAME_PRESSED},
    {IDC_PTZ_AUX_PANEL, 0, 0, 0, 0, IDB_PTZ_AUX_PANEL_NORMAL, IDB_PTZ_AUX_PANEL_HOVER, IDB_PTZ_AUX_PANEL_DISABLED,
     IDB_PTZ_AUX_PANEL_PRESSED},
};
// Only the number of rows is checked here, not that their ids differ.
static_assert(std::size(kPlaces) == CPanTiltPanel::kButtonCount, "every button has its place");

// The strip's corner in the panel: with its size of 245 x 55 it reaches to (323, 308).
const int kAuxX = 78;
const int kAuxY = 253;

// The window regions of the direction buttons: a rectangle with two triangles cut off, or a
// polygon (winding fill), in button-local coordinates.
struct Triangle
{
    POINT corners[3];
};

struct CutRectangle
{
    int nControlId;
    RECT rect;
    Triangle cuts[2];
};

// The buttons' rectangles overlap: up covers x 65 to 119 and up-left x 25 to 85, both starting at
// y 32. The cuts trim each button to its visible shape, so that a click in the shared area goes to
// the right one. For the up button they take off the two lower corners, which leaves a shape that
// narrows downwards.
const CutRectangle kCutRegions[] = {
    {IDC_PTZ_UP, {0, 0, 53, 46}, {{{{0, 3}, {0, 46}, {18, 46}}}, {{{54, 3}, {36, 46}, {53, 46}}}}},
    {IDC_PTZ_DOWN, {0, 0, 53, 46}, {{{{19, 0}, {0, 46}, {0, 0}}}, {{{36, 0}, {53, 40}, {56, 0}}}}},
    {IDC_PTZ_LEFT, {0, 0, 47, 51}, {{{{5, 0}, {47, 18}, {47, 0}}}, {{{5, 51}, {47, 33}, {47, 51}}}}},
    {IDC_PTZ_RIGHT, {0, 0, 47, 51}, {{{{0, 18}, {44, 0}, {0, 0}}}, {{{0, 34}, {42, 51}, {0, 51}}}}},
};

struct PolygonRegion
{
    int nControlId;
    POINT corners[5];
    // How many corners are in use. The up-left shape has four; its fifth entry is zero-filled and
    // would pull the outline to (0, 0) if it were counted.
    int nCorners;
};

const PolygonRegion kPolygonRegions[] = {
    {IDC_PTZ_UP_LEFT, {{0, 40}, {49, 59}, {59, 46}, {39, 0}}, 4},
    {IDC_PTZ_UP_RIGHT, {{0, 47}, {18, 0}, {50, 14}, {59, 40}, {9, 60}}, 5},
    {IDC_PTZ_DOWN_LEFT, {{48, 0}, {2, 17}, {13, 42}, {40, 57}, {59, 13}}, 5},
    {IDC_PTZ_DOWN_RIGHT, {{0, 14}, {19, 59}, {41, 43}, {58, 20}, {1, 0}}, 5},
};

// Maps a control id to its place in m_buttons. Ids from kFirstButton to the preset name button
// count up from 0, and any other id lands in the last slot, which belongs to the auxiliary panel
// button. Callers must therefore pass only ids of this panel's buttons.
int ButtonSlot(int nControlId)
{
    if (nControlId >= CPanTiltPanel::kFirstButton && nControlId <= IDC_PTZ_PRESET_NAME)
        return nControlId - CPanTiltPanel::kFirstButton;
    return CPanTiltPanel::kButtonCount - 1; // 1234
}
} // namespace

// The movement and lens buttons have no entry here, because they report presses through the
// callback set in LayoutButtons.
BEGIN_MESSAGE_MAP(CPanTiltPanel, CDialog)
    ON_WM_ERASEBKGND()
    ON_COMMAND(IDC_PTZ_PRESET_NAME, OnPresetName)
    ON_COMMAND(IDC_PTZ_PRESET_GO, OnPresetCmd31)
    ON_COMMAND(IDC_PTZ_PRESET_SET, OnPresetCmd32)
    ON_COMMAND(IDC_PTZ_AUX_PANEL, OnToggleAuxPanel)
    ON_COMMAND_RANGE(IDC_PTZ_PRESET1, IDC_PTZ_PRESET8, OnPresetButton)
    ON_WM_CTLCOLOR()
    ON_WM_SYSCOMMAND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPanTiltPanel::CPanTiltPanel(CWnd* pParentView, IPanelView& view, CBitmap* pSkin)
    : CDialog(IDD_PANTILT_PANEL, pParentView)
    , m_bFirstInit(TRUE)
    , m_pMemDC(new CDC)
    , m_pSkin(pSkin)
    , m_hOldBitmap(NULL)
    , m_dwMask{0xFFFFFFFF, 0xFFFFFFFF}
    , m_pPresetNames(nullptr)
    , m_bAuxShown(FALSE)
    , m_nPresetIndex(kNoPreset)
    , m_pParentView(pParentView)
    , m_view(view)
    , m_pAuxPanel(new CAuxPanel(view))
{
    // OnCtlColor hands this brush out at each paint of the edit, so it has to live as long as the
    // panel.
    m_blackBrush.CreateSolidBrush(RGB(0, 0, 0));
}

// Destroying the window runs OnDestroy, which already deletes the strip and gives the skin back.
// The steps after it then find null members and only free the DC object; they do the full work
// when the window never existed. The skin itself is not deleted, since the panel only borrows it.
CPanTiltPanel::~CPanTiltPanel()
{
    if (m_hWnd != NULL)
        DestroyWindow();
    delete m_pAuxPanel;
    if (m_hOldBitmap != NULL && m_pMemDC != nullptr)
        m_pMemDC->SelectObject(m_hOldBitmap);
    delete m_pMemDC;
}

CTrackLookButton& CPanTiltPanel::Button(int nControlId)
{
    return m_buttons[ButtonSlot(nControlId)];
}

void CPanTiltPanel::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds each button object to its template control on the first exchange. Until then the
    // buttons have no window to move, enable or latch.
    for (const ControlPlace& place : kPlaces)
        DDX_Control(pDX, place.nControlId, Button(place.nControlId));
    DDX_Control(pDX, IDC_PTZ_PRESET_EDIT, m_presetEdit);
}

BOOL CPanTiltPanel::OnInitDialog()
{
    // The base call runs the first data exchange, so the buttons and the edit are usable from here
    // on.
    CDialog::OnInitDialog();
    // The DC, the strip, the tips and the layout are set up once per object, even if this handler
    // runs again.
    if (m_bFirstInit)
    {
        m_bFirstInit = FALSE;
        CClientDC clientDC(this);
        if (m_pMemDC->CreateCompatibleDC(&clientDC) && m_pSkin != nullptr && m_pSkin->m_hObject != NULL)
            m_hOldBitmap = m_pMemDC->SelectObject(static_cast<HGDIOBJ>(m_pSkin->m_hObject));

        // If the strip cannot be created the panel still works: ToggleAuxPanel and HideAuxPanel
        // check for its window. m_bAuxShown stays FALSE although the strip is shown here, so the
        // first toggle takes the showing branch and fills in names and states.
        if (m_pAuxPanel->Create(this))
        {
            m_pAuxPanel->MoveWindow(kAuxX, kAuxY, CAuxPanel::kWidth, CAuxPanel::kHeight);
            m_pAuxPanel->ShowWindow(SW_SHOW);
        }
        InitToolTips();
        LayoutButtons();
        SetButtonRegions();
    }
    // Makes the preset name button the dialog's default, the one Enter presses.
    SendMessage(DM_SETDEFID, IDC_PTZ_PRESET_NAME);
    return TRUE;
}

void CPanTiltPanel::InitToolTips()
{
    m_toolTips.Create(this, TTS_ALWAYSTIP);
    m_toolTips.Activate(TRUE);
    // A button's tip string has the id of its control plus 1000, so a button added to this range
    // needs a string with that number. The auxiliary panel button lies outside the range and has a
    // string id of its own.
    for (int nId = kFirstButton; nId <= IDC_PTZ_PRESET_NAME; ++nId)
        m_toolTips.AddTool(&Button(nId), static_cast<UINT>(nId + 1000));
    m_toolTips.AddTool(&Button(IDC_PTZ_AUX_PANEL), static_cast<UINT>(IDS_PTZ_TIP_AUX_PANEL));
}

void CPanTiltPanel::LayoutButtons()
{
    for (const ControlPlace& place : kPlaces)
        Button(place.nControlId).LoadBitmaps(place.nNormal, place.nHover, place.nDisabled, place.nPressed, 0);
    // The range from kFirstButton to the iris close button covers the fourteen movement and lens
    // buttons, the same ones that have a code in DirectionCode.
    for (int nId = kFirstButton; nId <= IDC_PTZ_IRIS_CLOSE; ++nId)
    {
        Button(nId).m_pfnPressCallback = &CPanTiltPanel::DirectionButtonCallback;
        // The callback is static, so the panel travels along as its context. The pointer must be
        // exactly a CPanTiltPanel*, since the callback casts it straight back.
        Button(nId).m_pCallbackContext = this;
    }
    Button(IDC_PTZ_AUX_PANEL).m_bClickableWhileLatched = TRUE;
    // Keeps typed text within the length the name record is meant to hold.
    m_presetEdit.LimitText(static_cast<int>(PresetNameRecord::kMaxChars));

    // Holds back drawing while the buttons move, so they appear in place together. Windows allows
    // only one locked window at a time, so nothing between here and the unlock may return early.
    LockWindowUpdate();
    for (const ControlPlace& place : kPlaces)
        Button(place.nControlId).MoveWindow(place.x, place.y, place.nWidth, place.nHeight, TRUE);
    m_presetEdit.MoveWindow(0, 0, 0, 0, TRUE);
    UnlockWindowUpdate();
}

void CPanTiltPanel::SetButtonRegions()
{
    // Starts from the full rectangle and subtracts both triangles. Each cut region is deleted once
    // it has been combined, while the result is handed to the button.
    for (const CutRectangle& shape : kCutRegions)
    {
        HRGN hRegion = ::CreateRectRgnIndirect(&shape.rect);
        for (const Triangle& cut : shape.cuts)
        {
            HRGN hCut = ::CreatePolygonRgn(cut.corners, 3, WINDING);
            ::CombineRgn(hRegion, hRegion, hCut, RGN_DIFF);
            ::DeleteObject(hCut);
        }
        // The window owns the region from here on.
        Button(shape.nControlId).SetWindowRgn(hRegion, TRUE);
    }
    // Window regions count from the button's top left corner, so each polygon is shifted until its
    // bounding box starts at (0, 0). The down-left shape, whose smallest x is 2, moves about two
    // pixels left.
    for (const PolygonRegion& shape : kPolygonRegions)
    {
        HRGN hRegion = ::CreatePolygonRgn(shape.corners, shape.nCorners, WINDING);
        RECT bounds{};
        ::GetRgnBox(hRegion, &bounds);
        ::OffsetRgn(hRegion, -bounds.left, -bounds.top);
        // Ownership passes to the system here as well, so the region must not be deleted
        // afterwards.
        Button(shape.nControlId).SetWindowRgn(hRegion, TRUE);
    }
}

// Runs while the strip's window still exists, since a parent gets WM_DESTROY before its children.
// The strip's window is destroyed first and its object after it; the null pointer then tells the
// other methods that the strip is gone.
void CPanTiltPanel::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_pAuxPanel != nullptr)
    {
        if (m_pAuxPanel->m_hWnd != NULL)
            m_pAuxPanel->DestroyWindow();
        delete m_pAuxPanel;
        m_pAuxPanel = nullptr;
    }
    // The skin has to leave the DC before the DC is deleted, because its owner could not free a
    // bitmap that is still selected.
    if (m_hOldBitmap != NULL)
        m_pMemDC->SelectObject(m_hOldBitmap);
    m_hOldBitmap = NULL;
    // Only the handle goes here. The CDC object stays for the destructor, and OnEraseBkgnd, which
    // uses the pointer without a null check, finds no handle and skips the copy.
    m_pMemDC->DeleteDC();
}

BOOL CPanTiltPanel::OnEraseBkgnd(CDC* pDC)
{
    if (m_pMemDC->GetSafeHdc() != NULL)
        ::BitBlt(pDC->GetSafeHdc(), 0, 0, kWidth, kHeight, m_pMemDC->GetSafeHdc(), 0, 0, SRCCOPY);
    return TRUE;
}

HBRUSH CPanTiltPanel::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Only the edit gets the black ground and its own text colour; other controls keep the brush
    // the base class chose.
    if (nCtlColor != CTLCOLOR_EDIT)
        return hBrush;
    ::SetTextColor(pDC->GetSafeHdc(), kEditText);
    ::SetBkColor(pDC->GetSafeHdc(), RGB(0, 0, 0));
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    return static_cast<HBRUSH>(m_blackBrush.m_hObject);
}

void CPanTiltPanel::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_CLOSE)
        return;
    CDialog::OnSysCommand(nID, lParam);
}

BOOL CPanTiltPanel::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE && m_toolTips.m_hWnd != NULL)
    {
        // The tooltip control gets a copy aimed at the window it sees under the pointer, in that
        // window's client coordinates. If it names no window, the copy goes out as it came.
        MSG relayed = *pMsg;
        POINT point = pMsg->pt;
        const HWND hUnder =
            reinterpret_cast<HWND>(m_toolTips.SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&point)));
        if (hUnder != NULL)
        {
            ::ScreenToClient(hUnder, &point);
            relayed.hwnd = hUnder;
            relayed.lParam = MAKELPARAM(point.x, point.y);
        }
        m_toolTips.RelayEvent(&relayed);
    }
    if (pMsg->message == WM_KEYDOWN)
    {
        if (pMsg->wParam == VK_ESCAPE)
            return TRUE;
        // Space would press whichever button has the focus, so it only gets through as text for
        // the edit.
        if (pMsg->wParam == VK_SPACE && pMsg->hwnd != m_presetEdit.m_hWnd)
            return TRUE;
        // Enter in the edit is the name button's, also where the dialog manager would hand it
        // to the default button of the view the panel sits in.
        if (pMsg->wParam == VK_RETURN && pMsg->hwnd == m_presetEdit.m_hWnd)
        {
            OnPresetName();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Switches the panel to another channel's abilities and preset names. A null mask counts as two
// zero words, so enabling is then decided as for a channel without capability bits. Latches and
// text left from the previous channel are cleared.
void CPanTiltPanel::UpdateControls(const DWORD* pMask, const CStringArray* pPresetNames)
{
    m_dwMask[0] = pMask != nullptr ? pMask[0] : 0;
    m_dwMask[1] = pMask != nullptr ? pMask[1] : 0;
    const PtzButtonEnabling enabling(m_dwMask[0], m_dwMask[1]);
    for (int nId = kFirstButton; nId < kFirstPreset + kPresetCount; ++nId)
        Button(nId).EnableWindow(enabling.PanTiltEnabled(nId));
    ClearPresetLatches();
    m_strPresetText.Empty();
    m_presetEdit.SetWindowText("");
    m_presetEdit.ShowWindow(enabling.PresetsEnabled() ? SW_SHOW : SW_HIDE);
    // The array is borrowed, not copied: tips and later preset clicks read through this pointer,
    // so it must stay valid until the next call. It has to be set before UpdatePresetTips runs.
    m_pPresetNames = pPresetNames;
    UpdatePresetTips();
    // The strip is gone after OnDestroy, hence the check. It needs only word 0 of the mask.
    if (m_pAuxPanel != nullptr)
        m_pAuxPanel->EnableByCaps(m_dwMask[0]);
}

void CPanTiltPanel::UpdatePresetTips()
{
    // Names are used for the tips all together or not at all: if the array is one short, each
    // preset shows its stock text. OnPresetButton is less strict and checks only the index it
    // needs.
    const bool bNames = m_pPresetNames != nullptr && m_pPresetNames->GetSize() >= kPresetCount;
    for (int i = 0; i < kPresetCount; ++i)
    {
        CString strTip;
        if (bNames)
            strTip = m_pPresetNames->GetAt(i);
        else
            strTip.LoadString(static_cast<UINT>(IDS_PTZ_TIP_PRESET1 + i));
        m_toolTips.UpdateTipText(strTip, &Button(kFirstPreset + i));
    }
}

void CPanTiltPanel::ClearPresetLatches()
{
    for (int i = 0; i < kPresetCount; ++i)
        Button(kFirstPreset + i).SetState(FALSE);
}

void CPanTiltPanel::OnToggleAuxPanel()
{
    ToggleAuxPanel();
}

// Shows or hides the strip by m_bAuxShown. Names and output states are fetched from the view each
// time it is shown, so they are current at that moment.
void CPanTiltPanel::ToggleAuxPanel()
{
    if (m_pAuxPanel == nullptr || m_pAuxPanel->m_hWnd == NULL)
        return;
    if (m_bAuxShown)
    {
        HideAuxPanel();
        return;
    }
    m_pAuxPanel->ShowWindow(SW_SHOW);
    m_bAuxShown = TRUE;
    const CStringArray* pNames = nullptr;
    const BYTE* pStates = nullptr;
    if (!m_view.SelectedOutputs(pNames, pStates))
    {
        // Both pointers are reset in case the failed call had already set one. UpdateButtons then
        // disables the two named outputs and leaves the latches alone.
        pNames = nullptr;
        pStates = nullptr;
    }
    m_pAuxPanel->UpdateButtons(pNames, pStates);
    if (m_toolTips.m_hWnd != NULL)
    {
        m_toolTips.SetWindowPos(m_pAuxPanel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_toolTips.Invalidate();
    }
}

// Can be called at any time, also when the strip is already hidden or has been deleted; the flag
// ends up FALSE in each case.
void CPanTiltPanel::HideAuxPanel()
{
    if (m_pAuxPanel != nullptr && m_pAuxPanel->m_hWnd != NULL)
        m_pAuxPanel->ShowWindow(SW_HIDE);
    m_bAuxShown = FALSE;
}

int CPanTiltPanel::DirectionCode(int nControlId)
{
    // Up, down, left, right, up-right, up-left, down-left, down-right, then the lens pairs:
    // B focus (11, 12), A zoom (9, 10), C iris (13, 14).
    static const int kCodes[] = {3, 6, 1, 2, 5, 4, 7, 8, 11, 12, 9, 10, 13, 14};
    // Codes follow the order of the control ids, not their own values: the button five ids after
    // the first, up-left, gives 4, and the one ten after it gives 9. An id outside the fourteen
    // gives 0.
    if (nControlId < kFirstButton || nControlId > IDC_PTZ_IRIS_CLOSE)
        return 0;
    return kCodes[nControlId - kFirstButton];
}

void CPanTiltPanel::DirectionButtonCallback(int nControlId, void* pContext)
{
    static_cast<CPanTiltPanel*>(pContext)->OnDirectionButton(nControlId);
}

void CPanTiltPanel::OnDirectionButton(int nControlId)
{
    // Moving the camera leaves the preset position, so the latch, the text and the chosen index
    // are dropped together. Until a preset is clicked again, the go, set and name handlers do
    // nothing.
    ClearPresetLatches();
    m_strPresetText.Empty();
    m_presetEdit.SetWindowText("");
    m_nPresetIndex = kNoPreset;
    m_view.SendSiteCommand(30, DirectionCode(nControlId));
}

void CPanTiltPanel::OnPresetButton(UINT nControlId)
{
    // Presets are counted from zero, so the first button sends 0.
    m_nPresetIndex = nControlId - kFirstPreset;
    for (int i = 0; i < kPresetCount; ++i)
    {
        // Exactly one preset ends up latched, because the loop sets the state of each button and
        // not just the clicked one. The name is taken along on the way, or left empty when the
        // array is missing or too short for this index.
        const BOOL bChosen = static_cast<unsigned>(i) == m_nPresetIndex;
        Button(kFirstPreset + i).SetState(bChosen);
        if (!bChosen)
            continue;
        if (m_pPresetNames != nullptr && i < m_pPresetNames->GetSize())
            m_strPresetText = m_pPresetNames->GetAt(i);
        else
            m_strPresetText.Empty();
    }
    m_view.SendSiteCommand(31, static_cast<INT_PTR>(m_nPresetIndex));
}

void CPanTiltPanel::OnPresetCmd31()
{
    // Sends the chosen preset again with the command a preset click uses, for example after the
    // camera was moved by other means.
    if (m_nPresetIndex != kNoPreset)
        m_view.SendSiteCommand(31, static_cast<INT_PTR>(m_nPresetIndex));
}

void CPanTiltPanel::OnPresetCmd32()
{
    // Same index and same guard as above, but with command 32.
    if (m_nPresetIndex != kNoPreset)
        m_view.SendSiteCommand(32, static_cast<INT_PTR>(m_nPresetIndex));
}

void CPanTiltPanel::OnPresetName()
{
    // A name belongs to a preset, so without a chosen one nothing is read or sent. Both the button
    // and Enter in the edit come through here.
    if (m_nPresetIndex == kNoPreset)
        return;
    CString strText;
    m_presetEdit.GetWindowText(strText);
    PresetNameRecord record;
    record.Fill(m_view.SelectedChannelIndex(), static_cast<int>(m_nPresetIndex), strText);
    // The text is taken back from the filled record, so the panel remembers what was sent rather
    // than what was typed.
    m_strPresetText = record.szText;
    // The record is a local, so the view can use the pointer only while this call lasts.
    m_view.SendSiteCommand(33, reinterpret_cast<INT_PTR>(&record));
}
