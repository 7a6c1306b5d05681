#include "CSkellandrioDlg.h"

#include "AfxGlobals.h"
#include "AudioWire.h"
#include "CAudioCapture.h"
#include "CAudioListener.h"
#include "CAudioReceiver.h"
#include "CMenu.h"
#include "CRegistry.h"
#include "CScrollBar.h"
#include "CSkellandrioAboutDlg.h"
#include "SkellandrioGlobals.h"
#include "SkellandrioMessages.h"
#include "SkellandrioProgramIds.h"
#include "TwoWayWindowRules.h"

#include <cstdio>
#include <cstring>

const char* const CSkellandrioDlg::kRegistryKey = "Software\\Brellvik\\Skellandrio";
const char* const CSkellandrioDlg::kValuePeerAddress = "SKD:TryIP";
const char* const CSkellandrioDlg::kValueDeviceId = "SKD:AudioDeviceID";
const char* const CSkellandrioDlg::kValueSamplingRate = "SKD:SamplingRate";

namespace
{
const char kTitle[] = "Two-way Audio";

// The dotted form of an IPv4 address in host order (0x7F000005: "127.0.0.5").
CString DottedAddress(DWORD dwAddress)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>((dwAddress >> 24) & 0xFF),
                  static_cast<unsigned long>((dwAddress >> 16) & 0xFF), static_cast<unsigned long>((dwAddress >> 8) & 0xFF),
                  static_cast<unsigned long>(dwAddress & 0xFF));
    return CString(text);
}

HICON LoadProgramIcon(UINT nId, int nSize)
{
    LPCTSTR lpszName = MAKEINTRESOURCEA(nId);
    return static_cast<HICON>(::LoadImageA(AfxFindResourceHandle(lpszName, RT_GROUP_ICON), lpszName, IMAGE_ICON, nSize,
                                           nSize, LR_DEFAULTCOLOR | LR_SHARED));
}
} // namespace

BEGIN_MESSAGE_MAP(CSkellandrioDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_OPTION, &CSkellandrioDlg::OnOption)
    ON_BN_CLICKED(IDC_CONNECT, &CSkellandrioDlg::OnConnect)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CSkellandrioDlg::OnAbout)
    ON_BN_CLICKED(IDC_CLOSE_BUTTON, &CSkellandrioDlg::OnCloseButton)
    ON_BN_CLICKED(IDC_LAMP, &CSkellandrioDlg::OnLamp)
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_HSCROLL()
    ON_WM_RBUTTONUP()
    ON_MESSAGE(WM_AUDIO_RECEIVER_CONNECTED, &CSkellandrioDlg::OnReceiverConnected)
    ON_MESSAGE(WM_AUDIO_PEER_ACCEPTED, &CSkellandrioDlg::OnPeerAccepted)
    ON_MESSAGE(WM_AUDIO_RECEIVER_CLOSED, &CSkellandrioDlg::OnReceiverClosed)
    ON_MESSAGE(WM_AUDIO_TRAY_NOTIFY, &CSkellandrioDlg::OnTrayNotify)
END_MESSAGE_MAP()

CSkellandrioDlg::CSkellandrioDlg(CWnd* pParent, const TwoWayShellApi& api)
    : CDialog(IDD_SKELLANDRIO_DIALOG, pParent), m_rcDragArea(74, 1, 124, 28), m_api(api), m_volume(api)
{
}

CSkellandrioDlg::~CSkellandrioDlg()
{
    TearDown();
    if (m_hSkin != NULL)
        ::DeleteObject(m_hSkin);
}

UINT CSkellandrioDlg::GetReceiverGeneration() const
{
    return m_pReceiver != NULL ? m_pReceiver->GetGeneration() : 0;
}

BOOL CSkellandrioDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bStarted = TRUE;

    CString strAbout;
    if (strAbout.LoadString(IDS_ABOUTBOX) && !strAbout.IsEmpty())
    {
        HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE);
        if (hSysMenu != NULL)
        {
            ::AppendMenuA(hSysMenu, MF_SEPARATOR, 0, NULL);
            ::AppendMenuA(hSysMenu, MF_STRING, IDM_ABOUTBOX, strAbout);
        }
    }

    m_hIcon = LoadProgramIcon(IDR_SKELLANDRIO_MAINFRAME, 32);
    SetIcon(m_hIcon, TRUE);
    SetIcon(LoadProgramIcon(IDR_SKELLANDRIO_MAINFRAME, 16), FALSE);

    LayoutControls();
    LoadSettings();

    const AudioPorts ports = AudioPortsFor(IsHostMode(), g_nAudioPort);
    m_pListener = new CAudioListener(m_hWnd, ports.nListenPort);
    // Started for one recorder, only that recorder (calling back from its own address) is
    // served.
    m_pListener->SetAllowedPeer(g_strPeerAddress);
    m_pListener->Start();

    m_pCapture = new CAudioCapture(m_pListener);
    m_pCapture->Start();

    if (!g_strPeerAddress.IsEmpty())
        OnConnect();

    m_sldVolume.SetRange(0, VOLUME_SLIDER_MAX, TRUE);
    const int nVolume = GetVolume();
    m_sldVolume.SetPos(nVolume < 0 ? 0 : nVolume);

    if (IsHostMode())
        SetTimer(TIMER_HIDE_TO_TRAY, 500);
    else
        SetTimer(TIMER_TOPMOST, 2000);
    return TRUE;
}

void CSkellandrioDlg::LayoutControls()
{
    struct Placement
    {
        CWnd* pControl;
        int nId;
        RECT rc;
    };
    m_btnOption.SubclassDlgItem(IDC_OPTION, this);
    m_btnOption.LoadBitmaps(IDB_OPTION_NORMAL, IDB_OPTION_HOVER, IDB_OPTION_DOWN, IDB_OPTION_DOWN);
    m_btnConnect.SubclassDlgItem(IDC_CONNECT, this);
    m_btnConnect.LoadBitmaps(IDB_CONNECT_NORMAL, IDB_CONNECT_HOVER, IDB_CONNECT_DOWN, IDB_CONNECT_DOWN);
    m_btnClose.SubclassDlgItem(IDC_CLOSE_BUTTON, this);
    m_btnClose.LoadBitmaps(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_DOWN, IDB_CLOSE_DOWN);
    m_btnHelp.SubclassDlgItem(IDC_HELP_BUTTON, this);
    m_btnHelp.LoadBitmaps(IDB_HELP_NORMAL, IDB_HELP_HOVER, IDB_HELP_DOWN, IDB_HELP_DOWN);
    m_lamp.SubclassDlgItem(IDC_LAMP, this);
    m_lamp.LoadBitmaps(IDB_LAMP_OFF, IDB_LAMP_ON, 0, IDB_LAMP_OFF, IDB_LAMP_ON);
    m_sldVolume.SubclassDlgItem(IDC_VOLUME, this);
    m_sldVolume.SetBitmaps(IDB_VOLUME_TRACK, IDB_VOLUME_THUMB);

    const Placement placements[] = {
        {&m_btnOption, IDC_OPTION, {6, 7, 66, 21}},      {&m_btnConnect, IDC_CONNECT, {74, 81, 82, 23}},
        {&m_btnClose, IDC_CLOSE_BUTTON, {141, 3, 12, 15}}, {&m_btnHelp, IDC_HELP_BUTTON, {123, 3, 13, 14}},
        {&m_lamp, IDC_LAMP, {23, 80, 25, 26}},            {&m_sldVolume, IDC_VOLUME, {81, 43, 84, 16}},
    };
    for (const Placement& placement : placements)
        placement.pControl->MoveWindow(placement.rc.left, placement.rc.top, placement.rc.right, placement.rc.bottom);

    if (m_hSkin == NULL)
    {
        LPCTSTR lpszSkin = MAKEINTRESOURCEA(IDB_SKELLANDRIO_SKIN);
        m_hSkin = ::LoadBitmapA(AfxFindResourceHandle(lpszSkin, RT_BITMAP), lpszSkin);
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rcWindow.left, rcWindow.top, kWidth, kHeight, SWP_NOREDRAW);
    SetWindowText(kTitle);
}

void CSkellandrioDlg::LoadSettings()
{
    CRegistry registry(HKEY_CURRENT_USER);
    if (!g_strPeerAddress.IsEmpty())
        m_strPeerAddress = g_strPeerAddress;
    else
        registry.GetString(kRegistryKey, kValuePeerAddress, m_strPeerAddress);
    if (!registry.GetDWORD(kRegistryKey, kValueDeviceId, m_dwAudioDeviceID))
        m_dwAudioDeviceID = kDefaultDeviceId;
    if (!registry.GetDWORD(kRegistryKey, kValueSamplingRate, m_dwSamplingRate))
        m_dwSamplingRate = kDefaultSamplingRate;
    SetLamp(m_bConnected || m_bPeerAccepted ? 1 : 0);
}

void CSkellandrioDlg::SaveSettings()
{
    CRegistry registry(HKEY_CURRENT_USER);
    if (!m_strPeerAddress.IsEmpty())
        registry.SetString(kRegistryKey, kValuePeerAddress, m_strPeerAddress);
    registry.SetDWORD(kRegistryKey, kValueDeviceId, m_dwAudioDeviceID);
    registry.SetDWORD(kRegistryKey, kValueSamplingRate, m_dwSamplingRate);
    registry.Flush();
}

void CSkellandrioDlg::OnOK()
{
    // Enter does nothing: the window closes only through Esc, the close button or Close.
}

void CSkellandrioDlg::EnableButtons(BOOL bConnect, BOOL bOption)
{
    m_btnConnect.EnableWindow(bConnect);
    m_btnOption.EnableWindow(bOption);
}

void CSkellandrioDlg::StartReceiver()
{
    const AudioPorts ports = AudioPortsFor(IsHostMode(), g_nAudioPort);
    m_pReceiver = new CAudioReceiver(m_hWnd, ports.nConnectPort, ++m_nGeneration);
    m_pReceiver->SetAddress(m_strPeerAddress);
    m_pReceiver->Start();
}

void CSkellandrioDlg::DeleteReceiver()
{
    CAudioReceiver* pReceiver = m_pReceiver;
    if (pReceiver == NULL)
        return;
    m_pReceiver = NULL;
    ++m_nEnding;
    pReceiver->Stop(); // waits (bounded) for the thread, dispatching messages
    // A thread that outlived the bound still uses the object: it is left to the process's
    // end rather than freed under the thread or waited for without end.
    if (!pReceiver->IsRunning())
        delete pReceiver;
    --m_nEnding;
}

void CSkellandrioDlg::Disconnect()
{
    ++m_nEnding;
    if (m_pCapture != NULL)
        m_pCapture->Stop();
    if (m_pListener != NULL)
        m_pListener->DisconnectAll();
    DeleteReceiver();
    --m_nEnding;
    m_bConnected = 0;
    m_bPeerAccepted = 0;
    SetLamp(0);
}

void CSkellandrioDlg::OnConnect()
{
    if (m_bClosing || m_nEnding)
        return;
    if (m_strPeerAddress.IsEmpty())
    {
        m_dlgOption.m_pParentWnd = this;
        if (m_dlgOption.DoModal() == IDOK)
        {
            m_strPeerAddress = m_dlgOption.m_strAddress;
            if (m_pReceiver != NULL)
                m_pReceiver->SetAddress(m_strPeerAddress);
        }
        if (m_strPeerAddress.IsEmpty() || m_bClosing)
            return;
    }
    EnableButtons(FALSE, FALSE);
    if (!m_bConnected && !m_bPeerAccepted)
    {
        if (m_pReceiver == NULL)
            StartReceiver();
        m_bConnected = 1;
        SetLamp(1);
        EnableButtons(TRUE, FALSE);
    }
    else
    {
        Disconnect();
        EnableButtons(TRUE, TRUE);
    }
}

void CSkellandrioDlg::OnLamp()
{
    // The click toggled the lamp's own state; the connection decides what it shows.
    SetLamp(m_bConnected || m_bPeerAccepted ? 1 : 0);
    OnConnect();
    SetLamp(m_bConnected || m_bPeerAccepted ? 1 : 0);
}

LRESULT CSkellandrioDlg::OnPeerAccepted(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    // Our own connection's call-back, a peer met while a worker is being ended, or a new
    // peer while a call is in progress (it never takes the call over): the listener serves
    // it; nothing to connect back.
    if (m_bClosing || m_nEnding || m_bConnected || m_bPeerAccepted)
        return 0;
    m_strPeerAddress = DottedAddress(static_cast<DWORD>(wParam));
    m_bPeerAccepted = 1;
    m_btnConnect.EnableWindow(FALSE);
    if (m_pReceiver != NULL)
    {
        DeleteReceiver();
        SetLamp(0);
    }
    if (m_pReceiver == NULL && !m_bClosing)
    {
        StartReceiver();
        SetLamp(1);
    }
    m_btnConnect.EnableWindow(TRUE);
    return 0;
}

LRESULT CSkellandrioDlg::OnReceiverConnected(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (m_pReceiver != NULL && m_pReceiver->GetGeneration() == static_cast<UINT>(wParam) && m_pCapture != NULL)
        m_pCapture->StartCapture();
    return 0;
}

LRESULT CSkellandrioDlg::OnReceiverClosed(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    // A late word of a receiver that has been replaced or is being ended: not ours.
    if (m_pReceiver == NULL || m_pReceiver->GetGeneration() != static_cast<UINT>(wParam))
        return 0;
    m_btnConnect.EnableWindow(FALSE);
    if (m_pCapture != NULL)
        m_pCapture->Stop();
    DeleteReceiver();
    m_bConnected = 0;
    m_bPeerAccepted = 0;
    SetLamp(0);
    EnableButtons(TRUE, TRUE);
    return 0;
}

void CSkellandrioDlg::OnOption()
{
    m_dlgOption.m_pParentWnd = this;
    m_dlgOption.m_strAddress = m_strPeerAddress;
    if (m_dlgOption.DoModal() != IDOK || m_bClosing)
        return;
    m_strPeerAddress = m_dlgOption.m_strAddress;
    if (m_pReceiver != NULL)
        m_pReceiver->SetAddress(m_strPeerAddress);
}

void CSkellandrioDlg::OnAbout()
{
    CSkellandrioAboutDlg dlg(this);
    dlg.DoModal();
}

void CSkellandrioDlg::OnCloseButton()
{
    PostMessage(WM_CLOSE);
}

void CSkellandrioDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else
        CDialog::OnSysCommand(nID, lParam);
}

HCURSOR CSkellandrioDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CSkellandrioDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    if (IsIconic())
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        const int cxIcon = ::GetSystemMetrics(SM_CXICON);
        const int cyIcon = ::GetSystemMetrics(SM_CYICON);
        ::DrawIcon(hDC, (rcClient.Width() - cxIcon + 1) / 2, (rcClient.Height() - cyIcon + 1) / 2, m_hIcon);
    }
    else
        PaintSkin(hDC);
    ::EndPaint(m_hWnd, &ps);
}

void CSkellandrioDlg::PaintSkin(HDC hDC)
{
    if (m_bClosing)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    ::FillRect(hDC, &rcClient, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    if (m_hSkin == NULL)
        return;
    HDC hMem = ::CreateCompatibleDC(hDC);
    const HGDIOBJ hOld = ::SelectObject(hMem, m_hSkin);
    ::BitBlt(hDC, 0, 0, kWidth, kHeight, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}

int CSkellandrioDlg::GetVolume()
{
    return m_volume.GetPos();
}

void CSkellandrioDlg::SetVolume(int nPos)
{
    m_volume.SetPos(nPos);
}

void CSkellandrioDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode == SB_ENDSCROLL && pScrollBar != NULL && pScrollBar->GetSafeHwnd() == m_sldVolume.GetSafeHwnd())
        SetVolume(m_sldVolume.GetPos());
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CSkellandrioDlg::ShowInTray(BOOL bInTray)
{
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = m_hWnd;
    data.uID = kTrayIconId;
    if (bInTray)
    {
        ShowWindow(SW_HIDE);
        HICON hTrayIcon = LoadProgramIcon(IDI_SKELLANDRIO_PROGRAM, 16);
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = WM_AUDIO_TRAY_NOTIFY;
        data.hIcon = hTrayIcon;
        CString strTitle;
        GetWindowText(strTitle);
        std::strncpy(data.szTip, strTitle, 63);
        data.szTip[63] = '\0';
        m_api.pfnShellNotifyIcon(NIM_ADD, &data);
        SetIcon(LoadProgramIcon(IDI_SKELLANDRIO_PROGRAM, 32), TRUE);
        m_bInTray = 1;
    }
    else
    {
        ShowWindow(SW_SHOW);
        m_api.pfnShellNotifyIcon(NIM_DELETE, &data);
        m_bInTray = 0;
    }
}

LRESULT CSkellandrioDlg::OnTrayNotify(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (lParam == WM_LBUTTONDOWN && m_bInTray)
        ShowInTray(FALSE);
    return 0;
}

void CSkellandrioDlg::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (IsHostMode() && !m_bInTray)
        ShowInTray(TRUE);
    CDialog::OnRButtonUp(nFlags, point);
}

void CSkellandrioDlg::MakeTopmost()
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rcWindow.left, rcWindow.top, kWidth, kHeight, SWP_NOACTIVATE);
}

void CSkellandrioDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_HIDE_TO_TRAY)
    {
        KillTimer(TIMER_HIDE_TO_TRAY);
        ShowInTray(TRUE);
    }
    else if (nIDEvent == TIMER_TOPMOST)
    {
        KillTimer(TIMER_TOPMOST);
        MakeTopmost();
    }
    CDialog::OnTimer(nIDEvent);
}

void CSkellandrioDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_rcDragArea.PtInRect(point))
    {
        SetCapture();
        m_ptDragStart = point;
        m_bDragging = 1;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CSkellandrioDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging && nFlags == MK_LBUTTON)
    {
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        RECT rcWork = {};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        long nLeft = 0;
        long nTop = 0;
        if (DragMoveAllowed({rcWindow.left, rcWindow.top, rcWindow.right, rcWindow.bottom}, point.x - m_ptDragStart.x,
                            point.y - m_ptDragStart.y, {rcWork.left, rcWork.top, rcWork.right, rcWork.bottom}, &nLeft,
                            &nTop))
            ::SetWindowPos(m_hWnd, NULL, nLeft, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CSkellandrioDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging)
    {
        m_bDragging = 0;
        ReleaseCapture();
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CSkellandrioDlg::TearDown()
{
    if (m_bTornDown || !m_bStarted)
        return;
    m_bTornDown = TRUE;
    m_bClosing = 1;
    ++m_nEnding;
    if (m_hWnd != NULL)
    {
        KillTimer(TIMER_HIDE_TO_TRAY);
        KillTimer(TIMER_TOPMOST);
    }
    SaveSettings();
    if (m_pListener != NULL)
        m_pListener->DisconnectAll();
    DeleteReceiver();
    CAudioCapture* pCapture = m_pCapture;
    m_pCapture = NULL;
    delete pCapture; // recording stops, the encoder is released, the device freed
    CAudioListener* pListener = m_pListener;
    m_pListener = NULL;
    if (pListener != NULL)
    {
        pListener->Stop();
        delete pListener;
    }
    if (m_bInTray && m_hWnd != NULL)
    {
        NOTIFYICONDATAA data = {};
        data.cbSize = sizeof(data);
        data.hWnd = m_hWnd;
        data.uID = kTrayIconId;
        m_api.pfnShellNotifyIcon(NIM_DELETE, &data);
        m_bInTray = 0;
    }
    --m_nEnding;
}

BOOL CSkellandrioDlg::DestroyWindow()
{
    if (m_hWnd != NULL)
        TearDown();
    return CDialog::DestroyWindow();
}
