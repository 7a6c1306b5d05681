/*
 * Runs a strip of six output buttons and turns their clicks into command 34 for the view.
 * OnInitDialog binds the buttons to the template's controls, then gives each its images, tip and
 * place from kLooks. After that EnableByCaps and UpdateButtons set what can be clicked and how it
 * looks, and SendAuxCommand builds a record from the clicked button's latch and a stored timer.
 * The background bitmap and its memory DC live from OnInitDialog to OnDestroy, which frees them
 * and clears the pointers that painting and the destructor test.
 */
#include "CAuxPanel.h"

#include "AuxCommandRecord.h"
#include "IPanelView.h"
#include "PtzButtonEnabling.h"
#include "ResourceIds.h"

#include "CBitmap.h"
#include "CDC.h"
#include "CNamedArrays.h"
#include "CWinApp.h"
#include "DDX.h"

namespace {
const char kOptionsSection[] = "Options";

struct OutputButtonLook
{
    int nControlId;
    int x;
    int nWidth; // 0: zero size, at (0, 0)
    UINT nNormal, nHover, nDisabled, nPressed;
    UINT nTip;
    BOOL bClickableWhileLatched;
    BOOL bStoresId; // the right click's output-timer dialog reads the stored id
};

const int kButtonTop = 8;
const int kButtonHeight = 40;

// Four buttons share one row: starting at 9, 68, 127 and 185 and 53 wide, they end at 62, 121, 180
// and 238, inside the strip's 245 pixels. The ids must lie in the six-id range from kFirstButton,
// because Button() indexes its array by the difference.
const OutputButtonLook kLooks[] = {
    {IDC_AUX_TOGGLED, 9, 53, IDB_AUX_TOGGLED_NORMAL, IDB_AUX_TOGGLED_HOVER, IDB_AUX_TOGGLED_DISABLED,
     IDB_AUX_TOGGLED_PRESSED, IDS_AUX_TOGGLED_TIP, TRUE, FALSE},
    {IDC_AUX_TIMED, 68, 53, IDB_AUX_TIMED_NORMAL, IDB_AUX_TIMED_HOVER, IDB_AUX_TIMED_DISABLED, IDB_AUX_TIMED_PRESSED,
     IDS_AUX_TIMED_TIP, TRUE, TRUE},
    {IDC_AUX_ACTION_A, 0, 0, IDB_AUX_ACTION_A_NORMAL, IDB_AUX_ACTION_A_HOVER, IDB_AUX_ACTION_A_DISABLED,
     IDB_AUX_ACTION_A_PRESSED, IDS_AUX_ACTION_A_TIP, FALSE, FALSE},
    {IDC_AUX_ACTION_B, 0, 0, IDB_AUX_ACTION_B_NORMAL, IDB_AUX_ACTION_B_HOVER, IDB_AUX_ACTION_B_DISABLED,
     IDB_AUX_ACTION_B_PRESSED, IDS_AUX_ACTION_B_TIP, FALSE, FALSE},
    {IDC_AUX_OUTPUT1, 127, 53, IDB_AUX_OUTPUT1_NORMAL, IDB_AUX_OUTPUT1_HOVER, IDB_AUX_OUTPUT1_DISABLED,
     IDB_AUX_OUTPUT1_PRESSED, IDS_AUX_OUTPUT1_TIP, TRUE, TRUE},
    {IDC_AUX_OUTPUT2, 185, 53, IDB_AUX_OUTPUT2_NORMAL, IDB_AUX_OUTPUT2_HOVER, IDB_AUX_OUTPUT2_DISABLED,
     IDB_AUX_OUTPUT2_PRESSED, IDS_AUX_OUTPUT2_TIP, TRUE, TRUE},
};
} // namespace

BEGIN_MESSAGE_MAP(CAuxPanel, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_COMMAND_RANGE(IDC_AUX_TOGGLED, IDC_AUX_OUTPUT2, SendAuxCommand)
END_MESSAGE_MAP()

CAuxPanel::CAuxPanel(IPanelView& view)
    : m_view(view)
    , m_pMemDC(new CDC)
    , m_pBackground(nullptr)
    , m_hOldBitmap(NULL)
{}

// After OnDestroy both pointers are null and the deletes do nothing; they matter for a strip whose
// window was never created.
CAuxPanel::~CAuxPanel()
{
    if (m_toolTips.m_hWnd != NULL)
        m_toolTips.DestroyWindow();
    delete m_pMemDC;
    delete m_pBackground;
}

BOOL CAuxPanel::Create(CWnd* pOwner)
{
    // OnInitDialog runs inside this call, so on success the buttons are already bound and placed
    // when it returns.
    return CDialog::Create(IDD_AUX_PANEL, pOwner);
}

void CAuxPanel::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kButtonCount; ++i)
        DDX_Control(pDX, kFirstButton + i, m_buttons[i]);
}

BOOL CAuxPanel::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_buttons to the template's controls, so
    // it has to come before any use of a button below.
    CDialog::OnInitDialog();

    m_toolTips.Create(this, TTS_ALWAYSTIP);
    m_toolTips.Activate(TRUE);
    CClientDC clientDC(this);
    m_pBackground = new CBitmap;
    // m_hOldBitmap stays NULL if either step fails, and OnDestroy then has nothing to select back.
    if (m_pMemDC->CreateCompatibleDC(&clientDC) && m_pBackground->LoadBitmap(IDB_AUX_BACK))
        m_hOldBitmap = m_pMemDC->SelectObject(static_cast<HGDIOBJ>(m_pBackground->m_hObject));

    for (const OutputButtonLook& look : kLooks)
    {
        CTrackLookButton& button = Button(look.nControlId);
        m_toolTips.AddTool(&button, look.nTip);
        button.LoadBitmaps(look.nNormal, look.nHover, look.nDisabled, look.nPressed, 0);
        button.m_bClickableWhileLatched = look.bClickableWhileLatched;
        if (look.bStoresId)
            button.m_nControlId = look.nControlId;
        if (look.nWidth == 0)
            button.MoveWindow(0, 0, 0, 0, TRUE);
        else
            button.MoveWindow(look.x, kButtonTop, look.nWidth, kButtonHeight, TRUE);
    }
    return TRUE;
}

void CAuxPanel::OnDestroy()
{
    CDialog::OnDestroy();
    // The DC lets go of the background before either is freed.
    if (m_hOldBitmap != NULL)
        m_pMemDC->SelectObject(m_hOldBitmap);
    // The cleared members let OnEraseBkgnd skip a late paint and keep the destructor from freeing
    // the same objects again.
    m_hOldBitmap = NULL;
    delete m_pMemDC;
    m_pMemDC = nullptr;
    delete m_pBackground;
    m_pBackground = nullptr;
}

BOOL CAuxPanel::OnEraseBkgnd(CDC* pDC)
{
    if (m_pMemDC != nullptr && m_pMemDC->GetSafeHdc() != NULL)
        ::BitBlt(pDC->GetSafeHdc(), 0, 0, kWidth, kHeight, m_pMemDC->GetSafeHdc(), 0, 0, SRCCOPY);
    // TRUE tells Windows the background is done, so no brush is painted over the bitmap.
    return TRUE;
}

void CAuxPanel::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of a system command itself, so they are masked off first:
    // 0xF063 becomes 0xF060, which is SC_CLOSE.
    if ((nID & 0xFFF0) == SC_CLOSE)
        return;
    CDialog::OnSysCommand(nID, lParam);
}

BOOL CAuxPanel::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE && m_toolTips.m_hWnd != NULL)
    {
        // A copy is retargeted to the window the tooltip control reports under the pointer, with
        // the position converted to that window's client area. The original message stays
        // unchanged for the base class.
        MSG relayed = *pMsg;
        POINT screen = pMsg->pt;
        const HWND hUnder =
            reinterpret_cast<HWND>(m_toolTips.SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&screen)));
        if (hUnder != NULL)
        {
            ::ScreenToClient(hUnder, &screen);
            relayed.hwnd = hUnder;
            relayed.lParam = MAKELPARAM(screen.x, screen.y);
        }
        m_toolTips.RelayEvent(&relayed);
    }
    // Esc closes nothing; Enter does nothing here (the strip has no default button, and the
    // pan/tilt panel's, the preset name, must not take it).
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CAuxPanel::EnableByCaps(DWORD dwWord0)
{
    // The strip's outputs are judged by word 0 alone, so the second word is passed as zero.
    const PtzButtonEnabling enabling(dwWord0, 0);
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].EnableWindow(enabling.OutputEnabled(kFirstButton + i));
}

void CAuxPanel::SetTip(int nControlId, const CString& strText)
{
    // The tip is found by its button, so the button must have been added as a tool in
    // OnInitDialog.
    m_toolTips.UpdateTipText(strText, &Button(nControlId));
}

void CAuxPanel::UpdateButtons(const CStringArray* pNames, const BYTE* pStates)
{
    // A null array counts as no names. With one name, output 1 is enabled and shows it as its tip,
    // while output 2 is disabled and keeps the stock text. These two EnableWindow calls replace
    // what EnableByCaps set, so the later call wins.
    const INT_PTR nNames = pNames != nullptr ? pNames->GetSize() : 0;
    CString strOutput1Tip, strOutput2Tip;
    strOutput1Tip.LoadString(IDS_AUX_OUTPUT1_TIP);
    strOutput2Tip.LoadString(IDS_AUX_OUTPUT2_TIP);
    if (nNames >= 1)
        strOutput1Tip = pNames->GetAt(0);
    if (nNames >= 2)
        strOutput2Tip = pNames->GetAt(1);
    Button(IDC_AUX_OUTPUT1).EnableWindow(nNames >= 1);
    Button(IDC_AUX_OUTPUT2).EnableWindow(nNames >= 2);
    SetTip(IDC_AUX_OUTPUT1, strOutput1Tip);
    SetTip(IDC_AUX_OUTPUT2, strOutput2Tip);
    if (pStates == nullptr)
        return;
    // Entries 0, 1, 3 and 4 are read, so pStates must hold at least five bytes. The two action
    // buttons get no latch here.
    Button(IDC_AUX_TOGGLED).SetState(pStates[0] != 0);
    Button(IDC_AUX_TIMED).SetState(pStates[1] != 0);
    Button(IDC_AUX_OUTPUT1).SetState(pStates[3] != 0);
    Button(IDC_AUX_OUTPUT2).SetState(pStates[4] != 0);
}

void CAuxPanel::SendAuxCommand(UINT nControlId)
{
    const int nId = static_cast<int>(nControlId);
    // A button without a timer key keeps kNoTimer and skips the profile; a key that is missing
    // from the profile gives the same value.
    int nStoredTimer = AuxCommandRecord::kNoTimer;
    if (const char* pszKey = AuxCommandRecord::TimerKey(nId))
        nStoredTimer =
            static_cast<int>(AfxGetApp()->GetProfileInt(kOptionsSection, pszKey, AuxCommandRecord::kNoTimer));
    // The record takes the latch as it is at the click. It is a local, so the pointer handed to
    // the view is valid only until SendSiteCommand returns.
    AuxCommandRecord record = AuxCommandRecord::ForClick(nId, Button(nId).IsLatched() != FALSE, nStoredTimer);
    m_view.SendSiteCommand(34, reinterpret_cast<INT_PTR>(record.bytes));
}
