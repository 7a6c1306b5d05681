/*
 * Turns counts that other threads raise into rates and shows them in a small window. A stopwatch
 * runs from construction, and OnInitDialog starts the timer; each tick computes the rates, writes
 * them to the controls and, once the interval is long enough, restarts the stopwatch and its two
 * counts together. The button, Cancel, Escape and system close paths meet in OnClose, which stops
 * the timer and only notifies the owner.
 */
#include "CStatDlg.h"

#include "CDC.h"
#include "DDX.h"

namespace {

const int kIdcFrameRate = 1219;
const int kIdcAuxCount = 1220;
const int kIdcBitRate = 1221;
const int kIdcSeparator = 1227;
const int kIdcTitle = 1231;
const int kIdcNote = 1247;
const UINT kTimerPeriodMs = 1000;
const float kRestartSeconds = 30.0f;
const COLORREF kTitleText = RGB(0xFF, 0xFF, 0xFF);

} // namespace

BEGIN_MESSAGE_MAP(CStatDlg, CBandedDialog)
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CStatDlg::CStatDlg(IStatDlgOwner* pOwner, IPerformanceCounter* pCounter)
    : CBandedDialog(kTemplateId),
      m_lAuxCount(0),
      m_lByteCount(0),
      m_lFrameCount(0),
      m_crControlBack(kBodyColour),
      m_crControlText(0x010101),
      m_fBitRate(0.0f),
      m_fFrameRate(0.0f),
      m_bodyBrush(kBodyColour),
      m_stripBrush(kStripColour),
      m_stopwatch(pCounter),
      m_pOwner(pOwner),
      m_nTimerId(0),
      m_pParent(nullptr),
      m_nChannelFlag(0),
      m_fRestartInterval(kRestartSeconds)
{
    m_stopwatch.Start();
}

CStatDlg::~CStatDlg()
{
    KillStatTimer();
}

BOOL CStatDlg::Create(CWnd* pParentWnd)
{
    m_pParent = pParentWnd;
    return CDialog::Create(kTemplateId, pParentWnd);
}

// Runs from OnClose, DestroyWindow and the destructor, so a repeated call must do nothing. The id
// is cleared even without a window, since a window's timers end with it.
void CStatDlg::KillStatTimer()
{
    if (m_nTimerId != 0 && m_hWnd != NULL)
        KillTimer(m_nTimerId);
    m_nTimerId = 0;
}

BOOL CStatDlg::DestroyWindow()
{
    KillStatTimer();
    return CDialog::DestroyWindow();
}

// Unlike RestartInterval, this also clears the third count. The exchanges make an add from another
// thread fall wholly before or after the zero. The controls keep their old texts until the next
// tick.
void CStatDlg::ResetCounters()
{
    m_stopwatch.Start();
    m_fBitRate = 0.0f;
    ::InterlockedExchange(&m_lByteCount, 0);
    ::InterlockedExchange(&m_lFrameCount, 0);
    m_lAuxCount = 0;
    m_fRestartInterval = kRestartSeconds;
}

CString CStatDlg::CaptionText() const
{
    if (m_strSiteName.IsEmpty())
        return m_strTitle;
    return m_strTitle + " (" + m_strSiteName + ")";
}

// Before the window exists the values are only stored, and OnInitDialog applies them. The flag is
// read only there, so changing it on an open window does not show or hide the note.
void CStatDlg::SetCaption(LPCTSTR lpszName, int nChannelFlag)
{
    m_strSiteName = lpszName != NULL ? lpszName : "";
    m_nChannelFlag = nChannelFlag;
    if (m_hWnd != NULL)
        SetDlgItemText(kIdcTitle, CaptionText());
}

BOOL CStatDlg::OnInitDialog()
{
    m_separator.SubclassDlgItem(kIdcSeparator, this);
    m_closeButton.SubclassDlgItem(IDOK, this);
    m_closeButton.m_nCornerWidth = 12;
    m_closeButton.m_nCornerHeight = 12;
    m_closeButton.m_crFill = kBodyColour;

    m_nTimerId = SetTimer(kTimerId, kTimerPeriodMs, NULL);

    // Beside the pane: on its right, or on its left when it reaches the right of the screen.
    if (m_pOwner != nullptr)
    {
        const CRect pane = m_pOwner->GetPaneScreenRect();
        CRect own;
        GetWindowRect(&own);
        // For a window 200 wide, a pane from 700 to 1000 gives x = 500; a pane ending at 900 or
        // less gets the window at its right edge.
        const int x = pane.right > 900 ? pane.left - own.Width() : pane.right;
        SetWindowPos(NULL, x, pane.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Fills the rate texts before the base call at the end puts them into the controls.
    const double dSeconds = m_stopwatch.Elapsed();
    if (dSeconds > 0.0)
        ComputeRates(dSeconds);

    // Has to be read before the caption is written: CaptionText appends the site name to it, and a
    // later read would take that name in as well.
    GetDlgItemText(kIdcTitle, m_strTitle);
    if (!m_strSiteName.IsEmpty())
        SetDlgItemText(kIdcTitle, CaptionText());
    if (m_nChannelFlag == 0)
    {
        if (CWnd* pNote = GetDlgItem(kIdcNote))
            pNote->ShowWindow(SW_HIDE);
    }
    return CDialog::OnInitDialog(); // shows the fields (UpdateData(FALSE))
}

void CStatDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdcFrameRate, m_strFrameRate);
    DDX_Text(pDX, kIdcBitRate, m_strBitRate);
    // A local copy, so an exchange that reads the controls cannot overwrite the count.
    CString strAux;
    strAux.Format("%d", static_cast<int>(m_lAuxCount));
    DDX_Text(pDX, kIdcAuxCount, strAux);
}

BOOL CStatDlg::ComputeRates(double dSeconds)
{
    if (!(dSeconds > 0.0))
        return FALSE;
    const double dPerSecond = 1.0 / dSeconds;
    m_fFrameRate = static_cast<float>(static_cast<double>(m_lFrameCount) * dPerSecond);
    // Bytes times 8 / 1000 gives kilobits: over 10 seconds, 1,250,000 bytes make 1000.00 and 250
    // pictures make 25.00.
    m_fBitRate = static_cast<float>(0.008 * static_cast<double>(m_lByteCount) * dPerSecond);
    // A LONG count raised past 2147483647 turns negative; the text then reads 0.00.
    m_strFrameRate.Format("%.2f", m_fFrameRate < 0.0f ? 0.0 : static_cast<double>(m_fFrameRate));
    m_strBitRate.Format("%.2f", m_fBitRate < 0.0f ? 0.0 : static_cast<double>(m_fBitRate));
    return TRUE;
}

void CStatDlg::ShowRates()
{
    SetDlgItemText(kIdcFrameRate, m_strFrameRate);
    SetDlgItemText(kIdcBitRate, m_strBitRate);
    CString strAux;
    strAux.Format("%d", static_cast<int>(m_lAuxCount));
    SetDlgItemText(kIdcAuxCount, strAux);
}

void CStatDlg::RestartInterval()
{
    m_stopwatch.Start();
    m_fBitRate = 0.0f;
    ::InterlockedExchange(&m_lByteCount, 0);
    ::InterlockedExchange(&m_lFrameCount, 0);
}

void CStatDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId)
    {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    const double dSeconds = m_stopwatch.Elapsed();
    if (!ComputeRates(dSeconds))
        return;
    ShowRates();
    // Tested after showing, so the whole interval's rates are seen before the counts go to 0; the
    // next tick then covers about one second.
    if (dSeconds >= m_fRestartInterval)
        RestartInterval(); // the third count runs on
}

void CStatDlg::OnClose()
{
    KillStatTimer();
    // Posted, not sent, so this handler need not wait while the owner destroys the window it runs
    // in.
    if (m_pOwner != nullptr)
        ::PostMessageA(m_pOwner->GetStatNotifyWindow(), WM_STATDLG_CLOSED, 0, 1);
}

void CStatDlg::OnOK()
{
    OnClose();
}

void CStatDlg::OnCancel()
{
    OnClose();
}

void CStatDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The system uses the low four bits itself, so 0xF063 must count as SC_CLOSE (0xF060) too.
    if ((nID & 0xFFF0) == SC_CLOSE)
    {
        OnClose();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

BOOL CStatDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape closes before the dialog's own keyboard handling sees it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_hWnd != NULL &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    {
        OnClose();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CStatDlg::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE; // OnPaint covers the whole window
}

void CStatDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // This fill and the next meet at the strip's lower edge and together cover the client area,
    // which OnEraseBkgnd relies on.
    dc.FillSolidRect(client.left, client.top + kStripHeight, client.Width(), client.Height() - kStripHeight, kBodyColour);
    dc.FillSolidRect(client.left, client.top, client.Width(), kStripHeight, kStripColour);
    CRect outer = client;
    dc.DrawEdge(&outer, EDGE_RAISED, BF_RECT);
    // The sunken panel holds the rows, down to just above the separator.
    CRect inner(client.left + 4, client.top + kStripHeight + 3, client.right - 4, client.bottom - 4);
    if (m_separator.m_hWnd != NULL)
    {
        CRect separator;
        // The answer is in screen coordinates, hence the conversion; a separator at client row 80
        // puts the panel's bottom at 78.
        m_separator.GetWindowRect(&separator);
        ScreenToClient(&separator);
        inner.bottom = separator.top - 2;
    }
    dc.DrawEdge(&inner, EDGE_SUNKEN, BF_RECT);
}

HBRUSH CStatDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_bodyBrush.GetSafeHandle());
    // Otherwise each text would stand on the DC's background colour instead of the returned brush.
    // The brushes are members because their handles are used after the return.
    pDC->SetBkMode(TRANSPARENT);
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == kIdcTitle)
    {
        // The title stands in the strip: white on its colour.
        pDC->SetTextColor(kTitleText);
        return static_cast<HBRUSH>(m_stripBrush.GetSafeHandle());
    }
    pDC->SetTextColor(kStripColour);
    return static_cast<HBRUSH>(m_bodyBrush.GetSafeHandle());
}
