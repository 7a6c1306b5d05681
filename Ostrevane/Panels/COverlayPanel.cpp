/*
 * Runs the overlay panel: it lays out its buttons over a skin and hands each click to the view as
 * a command number with one argument. OnInitDialog shapes the window, binds and places the
 * controls, and starts with everything disabled; SetState then opens what the site's mode allows.
 * The toggle state and the number are kept here between SetState calls, and OnToggleButton
 * combines them after the field's text passes its check. The skin bitmap is borrowed and stays
 * selected in a private DC until the destructor gives it back.
 */
#include "COverlayPanel.h"

#include "CBitmap.h"
#include "CDC.h"
#include "CRgn.h"
#include "DDX.h"
#include "IPanelView.h"
#include "OverlayPanelRules.h"
#include "ResourceIds.h"

namespace {
const int kChannelCount = OverlayPanelRules::kChannelCount;
const int kFunctionCount = OverlayPanelRules::kFunctionCount;

// Button ids are turned into indexes and back by adding or subtracting the first id, so each
// group's ids must be consecutive.
const int kFirstChannelId = IDC_OVERLAY_CHANNEL_1;
const int kLastChannelId = IDC_OVERLAY_CHANNEL_16;
const int kFirstFunctionId = IDC_OVERLAY_FUNCTION_1;
const int kLastFunctionId = IDC_OVERLAY_FUNCTION_6;

// The commands the panel sends.
const int kCommandDevice = 35;
const int kCommandFunction = 36;
const int kCommandChannel = 37;
const int kCommandToggle = 38;

// The number field's text colour on its black ground.
const COLORREF kFieldText = RGB(180, 180, 255);

// A button's four images, as its first id: normal, pressed, disabled and hover follow.
void LoadButtonImages(CTrackLookButton& button, UINT nNormal)
{
    // LoadBitmaps takes normal, hover, disabled, pressed, while the resources are numbered normal,
    // pressed, disabled, hover. A first id of 100 is therefore passed as 100, 103, 102, 101.
    button.LoadBitmaps(nNormal, nNormal + 3, nNormal + 2, nNormal + 1, 0);
}

// Each channel has four images, so the ids step by 4. Index 7 gives the first block's base plus
// 28, and index 9 gives the second block's base plus 4.
UINT ChannelImages(int nIndex)
{
    // Channels 1-8 have ids of their own; 9-16 use the old ones.
    return nIndex < 8 ? IDB_OVERLAY_CHANNEL_1_NORMAL + 4 * nIndex : IDB_OVERLAY_CHANNEL_9_NORMAL + 4 * (nIndex - 8);
}
} // namespace

// The two range entries pass the clicked id on, which lets one handler serve a whole group of
// buttons.
BEGIN_MESSAGE_MAP(COverlayPanel, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOMMAND()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDC_OVERLAY_TOGGLE, &COverlayPanel::OnToggleButton)
    ON_COMMAND(IDC_OVERLAY_DEVICE, &COverlayPanel::OnCommand35Button)
    ON_COMMAND(IDC_OVERLAY_ALL, &COverlayPanel::OnAllChannels)
    ON_COMMAND_RANGE(IDC_OVERLAY_CHANNEL_1, IDC_OVERLAY_CHANNEL_16, &COverlayPanel::OnChannelButton)
    ON_COMMAND_RANGE(IDC_OVERLAY_FUNCTION_1, IDC_OVERLAY_FUNCTION_6, &COverlayPanel::OnFunctionButton)
END_MESSAGE_MAP()

COverlayPanel::COverlayPanel(IPanelView& view, CBitmap* pSkin, CWnd* pOwner)
    : CDialog(IDD_OVERLAY_PANEL, pOwner)
    , m_nNumber(OverlayPanelRules::kFirstNumber)
    , m_pSkinDC(std::make_unique<CDC>())
    , m_pSkin(pSkin)
    , m_view(view)
    , m_nToggleState(0)
    , m_pPresent(nullptr)
{}

// The windows are destroyed here, while the button members, the brush and the skin DC still exist.
COverlayPanel::~COverlayPanel()
{
    if (m_tips.GetSafeHwnd() != NULL)
        m_tips.DestroyWindow();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    // The DC has no handle if the window was never created, if there was no usable skin, or if
    // creating the DC failed; there is then nothing to give back.
    if (m_pSkinDC->GetSafeHdc() != NULL)
    {
        // The skin belongs to the application: give it back before the DC goes.
        if (m_pSkinBefore != nullptr)
            m_pSkinDC->SelectObject(m_pSkinBefore);
        m_pSkinDC->DeleteDC();
    }
}

BOOL COverlayPanel::Create(CWnd* pOwner)
{
    return CDialog::Create(IDD_OVERLAY_PANEL, pOwner);
}

BOOL COverlayPanel::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_blackBrush.CreateSolidBrush(RGB(0, 0, 0));
    CRgn whole;
    CRgn cut;
    whole.CreateRectRgn(0, 0, kWidth, kHeight);
    cut.CreateRectRgn(0, 0, kCutWidth, kHeight);
    // Taking the 54-pixel strip from the 632-pixel width leaves x from 54 to 632, a window 578
    // pixels wide that still uses the full panel's coordinates.
    whole.CombineRgn(&whole, &cut, RGN_DIFF);
    // The system owns the region from here on.
    SetWindowRgn(static_cast<HRGN>(whole.Detach()), FALSE);

    // Without a usable skin the DC never gets a handle, and OnEraseBkgnd takes that as the sign to
    // paint black.
    if (m_pSkin != nullptr && m_pSkin->GetSafeHandle() != NULL)
    {
        CClientDC client(this);
        if (m_pSkinDC->CreateCompatibleDC(&client))
            m_pSkinBefore = m_pSkinDC->SelectObject(m_pSkin);
    }

    // The template's dialog units come only near the skin's pixel grid: the panel takes the
    // skin's size.
    SetWindowPos(NULL, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons must be bound first: SetState skips a button that has no window, and AddToolTips
    // registers the tips on those windows.
    LayoutButtons();
    // Mode 0 disables the buttons and hides the field, and returns before the toggle state and the
    // starting number are touched.
    SetState(0, 0, 0, nullptr);
    AddToolTips();
    return TRUE;
}

void COverlayPanel::LayoutButtons()
{
    for (int i = 0; i < kChannelCount; ++i)
    {
        m_channels[i].SubclassDlgItem(kFirstChannelId + i, this);
        LoadButtonImages(m_channels[i], ChannelImages(i));
        // Four columns, 36 pixels apart both ways: index 5 goes to (166, 75) and index 15 to (238,
        // 147).
        m_channels[i].MoveWindow(130 + 36 * (i % 4), 39 + 36 * (i / 4), 24, 24, FALSE);
    }
    for (int k = 0; k < kFunctionCount; ++k)
    {
        m_functions[k].SubclassDlgItem(kFirstFunctionId + k, this);
        LoadButtonImages(m_functions[k], IDB_OVERLAY_FUNCTION_1_NORMAL + 4 * k);
        // Two columns, 49 pixels apart, with rows 37 apart: index 3 goes to (358, 73).
        m_functions[k].MoveWindow(309 + 49 * (k % 2), 36 + 37 * (k / 2), 53, 33, FALSE);
    }
    m_allChannels.SubclassDlgItem(IDC_OVERLAY_ALL, this);
    LoadButtonImages(m_allChannels, IDB_OVERLAY_ALL_NORMAL);
    m_allChannels.MoveWindow(312, 151, 84, 20, FALSE);
    m_command35.SubclassDlgItem(IDC_OVERLAY_DEVICE, this);
    LoadButtonImages(m_command35, IDB_OVERLAY_DEVICE_NORMAL);
    m_command35.MoveWindow(447, 42, 104, 23, FALSE);
    m_toggle.SubclassDlgItem(IDC_OVERLAY_TOGGLE, this);
    LoadButtonImages(m_toggle, IDB_OVERLAY_TOGGLE_NORMAL);
    m_toggle.MoveWindow(448, 97, 104, 23, FALSE);
    if (CWnd* pField = GetDlgItem(IDC_OVERLAY_NUMBER))
        pField->MoveWindow(450, 136, 99, 21, FALSE);
}

void COverlayPanel::AddToolTips()
{
    // The panel works without tips too; PreTranslateMessage checks the tooltip window before
    // relaying to it.
    if (!m_tips.Create(this, TTS_ALWAYSTIP))
        return;
    m_tips.Activate(TRUE);
    for (int i = 0; i < kChannelCount; ++i)
    {
        CString strTip;
        strTip.Format("Channel %d", i + 1);
        m_tips.AddTool(&m_channels[i], strTip);
    }
    for (int k = 0; k < kFunctionCount; ++k)
        m_tips.AddTool(&m_functions[k], static_cast<UINT>(IDS_OVERLAY_TIP_FUNCTION_1 + k));
    m_tips.AddTool(&m_command35, static_cast<UINT>(IDS_OVERLAY_TIP_DEVICE));
    m_tips.AddTool(&m_toggle, static_cast<UINT>(IDS_OVERLAY_TIP_TOGGLE));
    if (CWnd* pField = GetDlgItem(IDC_OVERLAY_NUMBER))
        m_tips.AddTool(pField, static_cast<UINT>(IDS_OVERLAY_TIP_NUMBER));
    m_tips.AddTool(&m_allChannels, static_cast<UINT>(IDS_OVERLAY_TIP_ALL));
}

void COverlayPanel::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange goes through a local. When reading from the field, a refused number ends the
    // exchange by an exception before the last line, so m_nNumber keeps its old value and
    // UpdateData returns FALSE.
    UINT nNumber = m_nNumber;
    DDX_Text(pDX, IDC_OVERLAY_NUMBER, nNumber);
    DDV_MinMaxUInt(pDX, nNumber, OverlayPanelRules::kMinNumber, OverlayPanelRules::kMaxNumber);
    m_nNumber = nNumber;
}

void COverlayPanel::EnableButton(CTrackLookButton& button, bool bEnable)
{
    // Lets the state be set before the controls are bound, or when one is missing from the
    // template.
    if (button.GetSafeHwnd() != NULL)
        button.EnableWindow(bEnable ? TRUE : FALSE);
}

void COverlayPanel::SetState(int nMode, unsigned nToggleState, BYTE byNumber, const int* pPresent)
{
    // Stored in mode 0 as well, and needed before EnableChannelButtons below, which reads through
    // it.
    m_pPresent = pPresent;
    CWnd* pField = GetDlgItem(IDC_OVERLAY_NUMBER);
    if (nMode == 0)
    {
        for (CTrackLookButton& channel : m_channels)
            EnableButton(channel, false);
        for (CTrackLookButton& function : m_functions)
            EnableButton(function, false);
        EnableButton(m_allChannels, false);
        EnableButton(m_command35, false);
        EnableButton(m_toggle, false);
        if (pField != nullptr)
            pField->ShowWindow(SW_HIDE);
        return;
    }
    EnableChannelButtons();
    EnableButton(m_allChannels, true);
    EnableButton(m_command35, true);
    EnableButton(m_toggle, true);
    if (pField != nullptr)
        pField->ShowWindow(SW_SHOW);
    // From here the reported values replace the local ones. UpdateData(FALSE) writes the kept
    // number into the field, over anything the user had typed there.
    m_nToggleState = nToggleState;
    m_nNumber = OverlayPanelRules::NumberAfterSetState(m_nNumber, byNumber);
    if (GetSafeHwnd() != NULL)
        UpdateData(FALSE);
    const int nEnabled = OverlayPanelRules::EnabledFunctionCount(nMode);
    // Functions open from the first one up: a count of 4 enables functions 1 to 4 and disables 5
    // and 6.
    for (int k = 0; k < kFunctionCount; ++k)
        EnableButton(m_functions[k], k < nEnabled);
}

void COverlayPanel::EnableChannelButtons()
{
    // The owner's array is read at each call, so entries it changed in place take effect without
    // another SetState.
    for (int i = 0; i < kChannelCount; ++i)
        EnableButton(m_channels[i], OverlayPanelRules::IsChannelPresent(m_pPresent, i));
}

// ---- commands -----------------------------------------------------------------------------------

void COverlayPanel::OnToggleButton()
{
    // A number the field's check refuses was shown to the user there; nothing goes out and
    // the on/off state stays as it was.
    if (!UpdateData(TRUE))
        return;
    // The argument is built from the state before the switch, so the state may only advance after
    // this call. A number of 5 contributes 5 << 16 = 327680 to it.
    m_view.SendSiteCommand(kCommandToggle,
                           static_cast<INT_PTR>(OverlayPanelRules::ToggleArgument(m_nToggleState, m_nNumber)));
    // The switch is recorded at once without waiting for the site; the next SetState with a
    // nonzero mode overwrites it with the reported state.
    m_nToggleState = OverlayPanelRules::NextToggleState(m_nToggleState);
}

void COverlayPanel::OnCommand35Button()
{
    m_view.SendSiteCommand(kCommandDevice, 0);
}

void COverlayPanel::OnAllChannels()
{
    m_view.SendSiteCommand(kCommandChannel, OverlayPanelRules::kAllChannels);
}

void COverlayPanel::OnChannelButton(UINT nID)
{
    // Channels are sent from zero: the first button sends 0 and the sixteenth 15, which leaves 255
    // free to mean all of them.
    m_view.SendSiteCommand(kCommandChannel, static_cast<INT_PTR>(nID) - kFirstChannelId);
}

void COverlayPanel::OnFunctionButton(UINT nID)
{
    // Functions, unlike channels, are sent from one: the first button sends 1 and the sixth 6.
    m_view.SendSiteCommand(kCommandFunction, static_cast<INT_PTR>(nID) - kFirstFunctionId + 1);
}

// ---- window ---------------------------------------------------------------------------------------

LRESULT COverlayPanel::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Pinned to its place in the owner: whatever position is asked, the size is kept.
    if (message == WM_WINDOWPOSCHANGING && m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != NULL)
    {
        // The position is rewritten before Windows applies it. SWP_NOMOVE has to be cleared as
        // well, or Windows would ignore the new x and y; this way even a pure resize puts the
        // panel in its place.
        auto* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
        pPos->x = kLeft;
        pPos->y = kTop;
        pPos->flags &= ~static_cast<UINT>(SWP_NOMOVE);
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}

BOOL COverlayPanel::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE && m_tips.GetSafeHwnd() != NULL)
        m_tips.RelayEvent(pMsg);
    if (pMsg->message == WM_KEYDOWN)
    {
        if (pMsg->wParam == VK_ESCAPE)
            return TRUE;
        // Space would press the focused button, so it is passed on only when the number field has
        // the focus.
        CWnd* pField = GetDlgItem(IDC_OVERLAY_NUMBER);
        if (pMsg->wParam == VK_SPACE && (pField == nullptr || pMsg->hwnd != pField->GetSafeHwnd()))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL COverlayPanel::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (m_pSkinDC->GetSafeHdc() != NULL)
        ::BitBlt(pDC->GetSafeHdc(), 0, 0, client.Width(), client.Height(), m_pSkinDC->GetSafeHdc(), 0, 0, SRCCOPY);
    else
        ::FillRect(pDC->GetSafeHdc(), &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return TRUE;
}

void COverlayPanel::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_CLOSE)
        return;
    CDialog::OnSysCommand(nID, lParam);
}

HBRUSH COverlayPanel::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_EDIT)
    {
        pDC->SetTextColor(kFieldText);
        pDC->SetBkColor(RGB(0, 0, 0));
        pDC->SetBkMode(TRANSPARENT);
        // The caller does not free this brush, so it is a member that outlives the painting
        // instead of one made for each call.
        return static_cast<HBRUSH>(m_blackBrush.GetSafeHandle());
    }
    return hBrush;
}
