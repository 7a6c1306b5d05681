/*
 * Runs the main monitoring view: it sets up panes, panels, workers and control bar, keeps the
 * selected pane and the layout, and passes commands and site messages on to the handler set and
 * the session link. OnCreate builds the helpers that OnInitialUpdate then uses, so it must come
 * first. SelectPane and SetScreenMode keep selection frame, sound, video switch and joystick in
 * step with the panes shown. StopAll ends the workers before it deletes the panels, and clears
 * each pointer so that it can run twice.
 */
#include "CPellisarView.h"

#include "AfxGlobals.h"
#include "AfxMsgMap.h"
#include "AfxMsgWindowMacros.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CScrollBar.h"
#include "CTimeSyncGroupSocket.h"
#include "CViewBarHost.h"
#include "CViewControlBar.h"
#include "CSiteStore.h"
#include "CViewHandlerSet.h"
#include "COpenSheetRunner.h"
#include "CViewSessionLink.h"
#include "CViewWorkers.h"
#include "CResourceLibraryLoader.h"
#include "ViewSiteSet.h"
#include "CWinApp.h"
#include "CompanionWindows.h"
#include "IViewApplication.h"
#include "IViewSiteControl.h"
#include "IViewJoystick.h"
#include "IViewWorkerFactory.h"
#include "ResourceIds.h"
#include "SiteMessages.h"
#include "VideoPaneTypes.h"
#include "ViewAudioRouting.h"
#include "ViewLayout.h"
#include "ViewMessages.h"
#include "WinSockSupport.h"

#include "Vaskmore.h"
#include "CLibraryPaths.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

namespace
{
// Posted to the view when the application holds command-line sessions.
const UINT kCommandLineSessionsMessage = CViewSessionOpener::MSG_COMMAND_LINE;

const UINT kTickMs = 1000;
// The event list's place below the video area.
const int kEventListLeft = 63;
const int kEventListTop = 564;
const int kEventListWidth = 602;
const int kEventListHeight = 182;
const UINT kTouringStepMs = 500;

// Where the optional logo banner is drawn, and the art shown while no panel is.
const int kBannerX = 438;
const int kBannerY = 10;
const int kBannerWidth = 196;
const int kBannerHeight = 32;
const int kPanelArtX = 644;
const int kPanelArtY = 577;

// The colour of the strips between the panes of a full-screen mosaic.
const COLORREF kSeparatorColour = RGB(0x20, 0x20, 0x20);

// The display sizes tried, in order, for exclusive full screen.
const SIZE kFullScreenSizes[] = {{640, 480}, {1024, 768}, {800, 600}, {320, 240}};

const char kNoFullScreenText[] = "DirectX full screen play is not supported\nPress ESC key, or choose another mode.";

// The video-switch library's settings block: 64 bytes, zeroed, the baud rate at 52.
const size_t kPortSettingsSize = VASKMORE_PORT_SETTINGS_SIZE;
const size_t kPortBaudOffset = 52;
const DWORD kPortBaudRate = 19200;

// A slider control's own position (a scroll message's is 0 at the end of a drag).
int SliderPos(CScrollBar* pSlider)
{
    return static_cast<int>(::SendMessageA(pSlider->GetSafeHwnd(), TBM_GETPOS, 0, 0));
}

BOOL FileExists(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesA(strPath);
    // A folder of that name does not count as the file, nor does a path whose attributes cannot be
    // read.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
}

IMPLEMENT_DYNCREATE(CPellisarView, CFormView)

BEGIN_MESSAGE_MAP(CPellisarView, CFormView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_CTRL_ALT_DEL, OnCtrlAltDel)
    ON_MESSAGE(WM_OPEN_SESSION, OnOpenSession)
    ON_MESSAGE(WM_PANE_OPEN_FILE, OnPaneOpenFile)
    ON_MESSAGE(WM_SITE_BUTTONS, OnSiteButtons)
    ON_MESSAGE(WM_SITE_REFRESH, OnSiteRefresh)
    ON_MESSAGE(WM_JOYSTICK_PTZ, OnJoystickPtz)
    ON_MESSAGE(WM_SITE_FILELIST, OnSiteFileList)
    ON_MESSAGE(WM_SITE_NOTIFY, OnSiteNotify)
    ON_MESSAGE(CViewSessionOpener::MSG_HOTKEY_CONNECT, OnHotKeyConnect)
    ON_MESSAGE(CViewSessionOpener::MSG_COMMAND_LINE, OnCommandLineSessions)
    ON_MESSAGE(WM_GROUP_TOURING_STEP, OnGroupTouringStep)
    ON_MESSAGE(CViewSessionOpener::MSG_REMOTE_EVENT_CONNECT, OnRemoteEventConnect)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CPellisarView::CPellisarView() : CFormView(static_cast<UINT>(IDD))
{
    Construct();
}

CPellisarView::CPellisarView(UINT nIDTemplate) : CFormView(nIDTemplate)
{
    Construct();
}

// Shared by both constructors, so a view made from another template starts with the same members.
// The control bar object exists from here on but has no buttons yet, which is why later code asks
// IsAttached() instead of testing for null.
void CPellisarView::Construct()
{
    m_strVideoSwitchLibrary = "Vaskmore.dll";
    m_dayClock = &CLogRollOver::Today;
    m_pBackgroundDC = new CDC;
    m_pBarHost = std::make_unique<CViewBarHost>(*this);
    m_pControlBar = std::make_unique<CViewControlBar>(*m_pBarHost);
}

CPellisarView::~CPellisarView()
{
    // This may be a repeat of the call in OnDestroy; workers and panels that have already ended
    // are null by then and are passed over.
    StopAll();
    FreeVideoSwitchLibrary();
    if (m_pBackgroundDC != nullptr)
    {
        // GDI does not delete a bitmap that is still selected into a DC, so the DC's first bitmap
        // goes back in before the DC and then our bitmap are deleted. The banner below follows the
        // same order.
        if (m_hBackgroundOld != NULL)
            m_pBackgroundDC->SelectObject(static_cast<HGDIOBJ>(m_hBackgroundOld));
        delete m_pBackgroundDC;
    }
    if (m_hBackground != NULL)
        ::DeleteObject(m_hBackground);
    if (m_pBannerDC != nullptr)
    {
        m_pBannerDC->SelectObject(static_cast<HGDIOBJ>(m_hBannerOld));
        delete m_pBannerDC;
    }
    if (m_hBanner != NULL)
        ::DeleteObject(m_hBanner);
    if (m_hPanelArt != NULL)
        ::DeleteObject(m_hPanelArt);
    // The global points into this object and would dangle after it. It is cleared only while it is
    // still ours, because LoadOptions of another view may have set it to that view's options.
    if (g_pOptionSettings == &m_Options)
        g_pOptionSettings = nullptr;
}

// Takes effect only before OnCreate, which binds the time-sync sender to whatever m_pSocket holds
// and makes its own socket when that is null. A socket given here is not deleted by the view.
void CPellisarView::SetTimeSyncSocket(ITimeSyncSocket* pSocket)
{
    m_pSocket = pSocket;
}

// ---- start-up ---------------------------------------------------------------------------------

int CPellisarView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFormView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // From here on each collaborator that is still null gets its default, while one set before the
    // window was created is kept. Without an application or panes the view cannot work, so -1 is
    // returned and window creation fails.
    if (m_pApp == nullptr)
        m_pApp = dynamic_cast<IViewApplication*>(AfxGetApp());
    if (m_pApp == nullptr)
        return -1;
    if (m_pPanes == nullptr)
    {
        m_pOwnSites = CreateViewSiteSet();
        m_pPanes = m_pOwnSites.get();
    }
    if (m_pPanes == nullptr)
        return -1;
    if (m_pWorkerFactory == nullptr)
    {
        m_pNoWorkers = std::make_unique<CViewWorkers>();
        m_pWorkerFactory = m_pNoWorkers.get();
    }
    if (m_pSocket == nullptr)
    {
        m_pOwnSocket = std::make_unique<CTimeSyncGroupSocket>();
        m_pSocket = m_pOwnSocket.get();
    }

    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    m_pPanes->CreateSiteWindows(this);

    m_pLogRollOver = std::make_unique<CLogRollOver>(*m_pApp, m_Options);
    m_pTimeSync = std::make_unique<CTimeSyncSender>(*m_pSocket, *this, m_Options);
    m_pTimeSync->OnViewCreate(*m_pApp);
    // The handler set is given the panes, the application and the time-sync sender by
    // dereferencing their pointers, so all of them must exist before this line.
    m_pHandlers = std::make_unique<CViewHandlerSet>(*this, *m_pBarHost, *m_pPanes, *m_pApp, m_Options, *m_pTimeSync);
    m_pHandlers->Attach(m_hWnd);
    m_pHandlers->UseOptionSheet(m_pApp->GetOptionSheetHost());
    if (m_pSiteStore == nullptr)
        m_pSiteStore = dynamic_cast<CSiteStore*>(AfxGetApp());
    // The session link exists only when there is a site store. Touring, File > Open and the
    // opener's messages depend on it, so m_pSessionLink has to be tested before every use.
    if (m_pSiteStore != nullptr)
        m_pSessionLink = std::make_unique<CViewSessionLink>(*this, *m_pHandlers, *m_pPanes, *m_pApp, *m_pSiteStore);
    // File>Open runs the real sheet when the application has one.
    if (IOpenSheetHost* pSheetHost = m_pApp->GetOpenSheetHost(); pSheetHost != nullptr && m_pSessionLink)
    {
        // The closure owns the runner, which therefore lives on after this function returns; the
        // sheet host it was built from remains the application's.
        m_pSessionLink->SetOpenSheetRunner([runner = COpenSheetRunner(*pSheetHost)](
                                               BOOL bRealTime, OpenSheetChoice& choice) mutable {
            return runner.Run(bRealTime, choice);
        });
    }
    return 0;
}

void CPellisarView::OnInitialUpdate()
{
    // Every call: the form itself, its frame and the controls that follow the program folder.
    CFormView::OnInitialUpdate();
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout();
    ResizeParentToFit();
    // Has to follow ResizeParentToFit, which takes the frame's size from the scroll size: with 0
    // by 0 set first, the frame would be fitted to an empty view. Afterwards the zero size keeps
    // scroll bars away.
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    if (CWnd* pExtra = GetDlgItem(IDC_VIEW_EXTRA_COMMAND))
    {
        pExtra->ShowWindow(SW_HIDE);
        pExtra->EnableWindow(FALSE);
    }
    if (CWnd* pEventList = GetDlgItem(IDC_VIEW_EVENT_LIST))
        pEventList->ShowWindow(SW_SHOW);
    CheckCompanionPrograms();

    // The same flag later tells OnDestroy whether the full shut-down is due and OnEraseBkgnd
    // whether the clock can be drawn yet.
    if (!m_bFirstUpdate)
        return;

    // Once: panels, the video-switch library, options and layout, background, clock, workers,
    // the command-line sessions and the context menu.
    m_pPanTiltPanel = m_pWorkerFactory->CreatePanTiltPanel(this);
    // An overlay panel is made only beside a pan/tilt panel, so after start-up
    // HasPanel(PANEL_OVERLAY) implies HasPanel(PANEL_PAN_TILT).
    if (m_pPanTiltPanel != nullptr)
        m_pOverlayPanel = m_pWorkerFactory->CreateOverlayPanel(this);
    LoadVideoSwitchLibrary();

    m_pControlBar->Attach(this);
    m_pControlBar->CreateToolTips();
    // Read before LoadOptions, which lays out the panes for the mode held in m_nScreenMode.
    m_nScreenMode = ReadScreenMode(*m_pApp);
    m_Options.bRealTime = static_cast<int>(m_pApp->GetProfileInt(OptionSettings::kSection, "RealTime", 0));
    LoadOptions(0, 0);
    m_bFirstUpdate = FALSE;
    if (m_pSessionLink)
    {
        m_pSessionLink->Touring().Reload();
        m_pHandlers->GroupButtons().Refresh();
    }
    m_pMainWnd = AfxGetMainWnd();

    LoadBackground();
    m_pControlBar->LoadSkins();
    // The formats are built from the options loaded above, and the date text is made once here so
    // that it exists before the first tick draws the strip. Later VIEW_TIMER_DATE renews it.
    m_DateTime.BuildFormats(m_Options);
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    m_DateTime.FormatDate(now);
    StartTimer(VIEW_TIMER_TICK, kTickMs);

    // The list comes before the workers because the event thread is created with a reference to
    // it.
    CreateEventList();
    StartWorkers();
    // The layout handler borrows this pointer; StopAll sets it back to null before the thread is
    // deleted.
    m_pHandlers->Layout().SetEventThread(m_pEventThread);
    // The event list's button follows its thread.
    m_pControlBar->RefreshActingButtons();

    // Posted rather than called, so the sessions open from the message loop, after this set-up has
    // finished.
    if (m_pApp->GetCommandLineSessionCount() > 0)
        PostMessage(kCommandLineSessionsMessage, 0, 0);
    // The pan/tilt panel shows from the start when there is one; without panels nothing is
    // latched over the empty place and its art shows.
    if (m_pPanTiltPanel != nullptr)
        m_pControlBar->OnShowPanTilt();
    BuildContextMenu();
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SetWindowText(m_pApp->GetTitle());
    if (CWnd* pMenuButton = GetDlgItem(IDC_VIEW_MENU))
        pMenuButton->SetFocus();
}

int CPellisarView::LoadOptions(WPARAM, LPARAM)
{
    m_nDirectDraw = ReadDirectDraw(*m_pApp);
    g_pOptionSettings = &m_Options;
    m_pPanes->InitSites(this, m_pApp->GetImages(), m_nDirectDraw);
    // The mode passed is the one already in use, so bKeep must be TRUE: with FALSE, SetScreenMode
    // would take the call as a request for the next page.
    SetScreenMode(m_nScreenMode, 0, TRUE);
    m_pPanes->DrawSelectFrame(0, TRUE);
    m_pControlBar->UpdateButtons();
    m_Options.Load(*m_pApp);
    // SetScreenMode above routed the sound with the option values from before Load, so the routing
    // is done again with the loaded ones.
    ViewAudioRouting::RouteAllPanes(m_Options, m_nSelectedPane, *m_pPanes);
    return 0;
}

// There are three outcomes: without a library m_hVideoSwitch stays NULL; a library whose OpenPort
// returns 0 is unloaded and the handle cleared; one without an OpenPort export stays loaded.
// SwitchVideo copes with each, since it tests the handle and looks up its own export.
void CPellisarView::LoadVideoSwitchLibrary()
{
    m_hVideoSwitch = CLibraryPaths::LoadFromProgramFolder(m_strVideoSwitchLibrary);
    if (m_hVideoSwitch == NULL)
        return;
    auto pfnOpenPort = reinterpret_cast<PFN_VASKMORE_OPEN_PORT>(
        reinterpret_cast<void*>(::GetProcAddress(m_hVideoSwitch, "OpenPort")));
    if (pfnOpenPort == nullptr)
        return;
    // Zeroed first: the library sees no stale heap bytes.
    std::vector<BYTE> block(kPortSettingsSize, 0);
    // Puts 19200 (0x4B00) into bytes 52 to 55 as 00 4B 00 00. Copying bytes avoids any assumption
    // about the block's alignment for a DWORD.
    std::memcpy(&block[kPortBaudOffset], &kPortBaudRate, sizeof(kPortBaudRate));
    block[56] = 0;
    block[58] = 0;
    if (pfnOpenPort(block.data()) == 0)
    {
        ::FreeLibrary(m_hVideoSwitch);
        m_hVideoSwitch = NULL;
    }
}

// The port is closed while the library's code is still loaded. Clearing the handle makes a second
// call return at once, as OnDestroy and the destructor can both come here.
void CPellisarView::FreeVideoSwitchLibrary()
{
    if (m_hVideoSwitch == NULL)
        return;
    auto pfnClosePort = reinterpret_cast<PFN_VASKMORE_CLOSE_PORT>(
        reinterpret_cast<void*>(::GetProcAddress(m_hVideoSwitch, "ClosePort")));
    if (pfnClosePort != nullptr)
        pfnClosePort();
    ::FreeLibrary(m_hVideoSwitch);
    m_hVideoSwitch = NULL;
}

void CPellisarView::CheckCompanionPrograms()
{
    // Through the bar once it holds the buttons: it leaves off a button with no action.
    const auto enable = [this](int nId, BOOL bEnable) {
        if (m_pControlBar->IsAttached())
            m_pControlBar->EnableButton(nId, bEnable);
        else if (CWnd* pButton = GetDlgItem(nId))
            pButton->EnableWindow(bEnable);
    };
    const CString strFolder = CLibraryPaths::ProgramFolder();
    // This check works one way: when the program is present the button keeps the state it had. The
    // next button is set both ways and needs right 7 as well as the file.
    if (!FileExists(strFolder + "\\Corrowent.exe"))
        enable(IDC_VIEW_CORROWENT, FALSE);
    enable(IDC_VIEW_VINTOBRECK, FileExists(strFolder + "\\Vintobreck.exe") && m_pApp->HasRight(7));
}

void CPellisarView::LoadBackground()
{
    CClientDC dc(this);
    if (m_pBackgroundDC->CreateCompatibleDC(&dc))
    {
        // A bitmap that cannot be loaded leaves m_hBackground NULL, and OnEraseBkgnd then fills
        // the view with a plain colour.
        m_hBackground = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_SKIN_BACK));
        if (m_hBackground != NULL)
            m_hBackgroundOld = static_cast<HBITMAP>(m_pBackgroundDC->SelectObject(static_cast<HGDIOBJ>(m_hBackground)));
    }

    // The banner is looked for in the process's current directory, unlike the companion programs,
    // which are looked for in the program folder.
    char szFolder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, szFolder);
    const CString strBanner = CString(szFolder) + "\\DezerTarq.bmp";
    if (FileExists(strBanner))
    {
        m_hBanner = static_cast<HBITMAP>(
            ::LoadImageA(NULL, strBanner, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (m_hBanner != NULL)
        {
            // OnEraseBkgnd takes a non-null m_pBannerDC as the sign that there is a banner, so the
            // DC is made only once the image has loaded.
            m_pBannerDC = new CDC;
            m_pBannerDC->CreateCompatibleDC(&dc);
            m_hBannerOld = static_cast<HBITMAP>(m_pBannerDC->SelectObject(static_cast<HGDIOBJ>(m_hBanner)));
        }
    }
    m_hPanelArt = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_VIEW_NO_PANEL));
}

void CPellisarView::BuildContextMenu()
{
    m_ContextMenu.Build();
}

void CPellisarView::CreateEventList()
{
    m_EventList.SetApplication(m_pApp);
    // The lambda reads m_dayClock at the time of each call, so a clock replaced later is used by
    // the list too.
    m_EventList.SetDayClock([this] { return m_dayClock(); });
    m_EventList.SetLanguageId(g_LanguageId);
    // A failed Create only skips the placing; start-up goes on, and the event thread is still
    // given the list object.
    if (!m_EventList.Create(this))
        return;
    m_EventList.SetWindowPos(NULL, kEventListLeft, kEventListTop, kEventListWidth, kEventListHeight,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    m_EventList.ShowList(SW_SHOW);
}

void CPellisarView::StartWorkers()
{
    // The event thread comes first because the watchdog and the event server are created with its
    // pointer, which may be null. Creating and running are separate steps for those two: each is
    // started only when its option is on.
    m_pEventThread = m_pWorkerFactory->CreateEventThread(this, m_EventList);
    if (m_pEventThread != nullptr)
        m_pEventThread->Start();
    m_pWatchdog = m_pWorkerFactory->CreateWatchdog(this, m_pEventThread);
    m_pEventServer = m_pWorkerFactory->CreateEventServer(this, m_pEventThread);
    if (m_Options.bRemoteEvent)
        m_pHandlers->StartEventServer();
    if (m_pWatchdog != nullptr && m_Options.bRemoteMonitor)
        m_pHandlers->StartWatchdog(m_Options.nMonitorTime);
    m_pJoystick = m_pWorkerFactory->CreateJoystickThread(this);
    // Comes before Start, so that the thread's first button message already finds the configured
    // functions.
    ApplyJoystickButtons();
    // A thread that does not start is deleted and the pointer cleared; ApplyJoystickButtons and
    // RefreshJoystickCaps then do nothing.
    if (m_pJoystick != nullptr && !m_pJoystick->Start())
    {
        delete m_pJoystick;
        m_pJoystick = nullptr;
    }
    RefreshJoystickCaps(TRUE);
}

void CPellisarView::ApplyJoystickButtons()
{
    // The cast yields null both for a missing worker and for one without the joystick interface,
    // so one test covers both.
    if (auto* pJoystick = dynamic_cast<IViewJoystick*>(m_pJoystick))
        pJoystick->SetButtonFunctions(m_Options.nJoystickButton);
}

void CPellisarView::RefreshJoystickCaps(BOOL bFill)
{
    auto* pJoystick = dynamic_cast<IViewJoystick*>(m_pJoystick);
    if (pJoystick == nullptr)
        return;
    // Zero is the word that makes TranslateJoystickMessage ignore the stick. It stays unless every
    // test below passes, so a disconnected pane or one in playback takes no camera commands.
    DWORD dwCaps = 0;
    // Modes 1, 6 and 8 control a camera (8: a group opened as one site).
    const int nMode = m_pPanes->GetMode(m_nSelectedPane);
    if (bFill && m_pPanes->IsConnected(m_nSelectedPane) &&
        (nMode == static_cast<int>(SESSION_LIVE) || nMode == static_cast<int>(SESSION_GROUP) || nMode == 8))
        dwCaps = m_pPanes->GetChannelCapability(m_nSelectedPane);
    pJoystick->SetChannelCaps(dwCaps);
}

// ---- shut-down --------------------------------------------------------------------------------

void CPellisarView::StopAll()
{
    // Set before anything is torn down, so that a remote event arriving meanwhile is refused by
    // OnRemoteEvent.
    m_bStopping = TRUE;
    // The window tests in this function matter when the destructor calls it after the window is
    // gone: timers and open sessions are then left alone.
    if (m_hWnd != NULL)
        StopTouring();
    if (m_pSessionLink)
        m_pSessionLink->Touring().Clear();
    if (m_pApp != nullptr)
        m_Options.ReloadShowLastFrame(*m_pApp);
    // The event server and the watchdog were created with the event thread's pointer, so they end
    // first; that thread follows only after them and the sessions.
    StopWorker(m_pEventServer, FALSE);
    StopWorker(m_pWatchdog, FALSE);
    if (m_pPanes != nullptr && m_hWnd != NULL)
    {
        // Two passes, so that every pane has been told to close before the first StopSession call
        // is made.
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            m_pPanes->CloseSession(nPane, FALSE);
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            m_pPanes->StopSession(nPane, TRUE, TRUE, FALSE);
    }
    if (m_hWnd != NULL)
    {
        KillTimer(VIEW_TIMER_TICK);
        KillTimer(VIEW_TIMER_DATE);
    }
    if (m_pTimeSync)
        m_pTimeSync->Stop();
    // Takes back the pointer handed over in OnInitialUpdate; otherwise the layout handler would be
    // left with the address of a deleted thread.
    if (m_pHandlers)
        m_pHandlers->Layout().SetEventThread(nullptr);
    StopWorker(m_pEventThread, TRUE);
    StopWorker(m_pJoystick, TRUE);
    // Deleting null does nothing, and clearing the pointers keeps a second StopAll from deleting
    // the panels again.
    delete m_pPanTiltPanel;
    m_pPanTiltPanel = nullptr;
    delete m_pOverlayPanel;
    m_pOverlayPanel = nullptr;
}

// Ends one worker, waits for its thread and clears the caller's pointer through the reference, so
// a repeated call does nothing. bPostQuit chooses how the end is requested: a WM_THREAD_QUIT
// message for the event and joystick threads, a call of Stop for the event server and the
// watchdog.
void CPellisarView::StopWorker(IViewWorker*& rpWorker, BOOL bPostQuit)
{
    if (rpWorker == nullptr)
        return;
    if (bPostQuit)
        rpWorker->Post(WM_THREAD_QUIT, 0, 0);
    else
        rpWorker->Stop();
    // The thread may still post to the view while it ends: keep the messages flowing.
    if (HANDLE hThread = rpWorker->GetThreadHandle())
        WaitWithMessageLoop(hThread);
    // Has to follow the wait, because the thread may use the object until it has ended.
    delete rpWorker;
    rpWorker = nullptr;
}

void CPellisarView::OnDestroy()
{
    // Once the view ran: its handlers' shut-down, which also saves the layout and starts the
    // exit program. A view that never had its first update only stops and closes.
    if (m_pHandlers != nullptr && m_pApp != nullptr && !m_bFirstUpdate)
    {
        // The handlers' path runs instead of the three calls below, not in addition to them.
        m_pHandlers->ShutDown(m_pApp->GetExitProgram());
        return;
    }
    StopAll();
    CFormView::OnDestroy();
    FreeVideoSwitchLibrary();
}

// ---- timers -----------------------------------------------------------------------------------

void CPellisarView::StartTimer(UINT_PTR nId, UINT nPeriodMs)
{
    SetTimer(nId, nPeriodMs);
}

void CPellisarView::StopTimer(UINT_PTR nId)
{
    // The test allows a call after the window is gone, when its timers no longer exist.
    if (m_hWnd != NULL)
        KillTimer(nId);
}

void CPellisarView::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case VIEW_TIMER_TICK:
        OnTick();
        break;
    case VIEW_TIMER_DATE:
    {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        m_DateTime.FormatDate(now);
        break;
    }
    case VIEW_TIMER_TIME_SYNC:
        if (m_pTimeSync)
            m_pTimeSync->OnTimer(*m_pApp);
        break;
    case VIEW_TIMER_TOUR_STOP:
        // Without a session link nothing would move the tour on or stop this timer, so it is
        // killed at its first firing. The next-phase timer is treated the same way.
        if (m_pSessionLink)
            m_pSessionLink->Touring().OnStopPhase();
        else
            KillTimer(VIEW_TIMER_TOUR_STOP);
        break;
    case VIEW_TIMER_TOUR_NEXT:
        if (m_pSessionLink)
            m_pSessionLink->Touring().OnNextPhase();
        else
            KillTimer(VIEW_TIMER_TOUR_NEXT);
        break;
    case VIEW_TIMER_COMPANIONS:
        CompanionWindows::RaiseToTop(*this);
        break;
    default:
        break;
    }
    // Passes the timer message on to the default processing, whichever id it had.
    Default();
}

void CPellisarView::OnTick()
{
    CWnd* pFocus = GetFocus();
    // Once a second the focus returns to the view if something else has it. It is left alone while
    // a panel is shown, so work in the panel is not interrupted.
    if ((pFocus == nullptr || pFocus->GetSafeHwnd() != m_hWnd) && m_pMainWnd != nullptr && m_nPanelState == PANEL_NONE)
        SetFocus();
    ApplyVolumeAndPosition();
    // In full screen the background and its date strip are not drawn, so the clock must not be
    // painted over the video.
    if (!m_bFullScreen)
        UpdateDateTime();
    // The day comes through m_dayClock, the same source the event list uses, so both change day
    // together.
    m_pLogRollOver->OnTick(m_dayClock(), m_pEventThread);
}

void CPellisarView::ApplyVolumeAndPosition()
{
    if (!m_pControlBar->IsAttached() || !m_pPanes->IsConnected(m_nSelectedPane))
        return;
    const SelectedSiteState site = m_pPanes->GetSiteState(m_nSelectedPane);
    CBitmapSliderCtrl* pVolume = m_pControlBar->GetSlider(IDC_VIEW_VOLUME_SLIDER);
    CBitmapSliderCtrl* pSpeed = m_pControlBar->GetSlider(IDC_VIEW_SPEED_SLIDER);
    // The slider counts in the opposite direction to the level: with a range maximum of 100,
    // position 20 sets level 80 and position 100 sets level 0.
    if (pVolume != nullptr && site.bReceivesAudio)
        m_pPanes->SetAudioLevel(m_nSelectedPane, pVolume->GetRangeMax() - pVolume->GetPos());
    const BOOL bRealTimeView = site.bRealTime && !m_Options.bPanorama;
    if (pVolume != nullptr)
        pVolume->EnableWindow(site.bReceivesAudio && bRealTimeView);
    if (site.nMode == static_cast<int>(SESSION_PLAYBACK) || site.nMode == static_cast<int>(SESSION_LOCAL_FILE))
    {
        CBitmapSliderCtrl* pPosition = m_pControlBar->GetSlider(IDC_VIEW_POSITION_SLIDER);
        // While bPositionHeld is set the slider stays where it is; otherwise each tick would pull
        // it back to the playing position.
        if (pPosition != nullptr && !site.bPositionHeld)
            pPosition->SetPos(static_cast<int>(site.dwPosition));
        // In the two playback modes this can override the volume slider's state set above: any
        // play mode but 13 disables it. The speed slider is touched only in play mode 13 and
        // otherwise keeps the state it had.
        if (site.nPlayMode != 13)
        {
            if (pVolume != nullptr)
                pVolume->EnableWindow(FALSE);
        }
        else if (pSpeed != nullptr)
            pSpeed->EnableWindow(!bRealTimeView);
    }
}

void CPellisarView::UpdateDateTime()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // Drawing straight into the client area changes only the clock; invalidating would repaint the
    // whole background every second.
    CClientDC dc(this);
    m_DateTime.Draw(dc.m_hDC, now);
}

// ---- painting ---------------------------------------------------------------------------------

BOOL CPellisarView::OnEraseBkgnd(CDC* pDC)
{
    if (m_bFullScreen)
    {
        if (m_nFullScreenLayout != 1)
            pDC->FillSolidRect(0, 0, ViewLayout::kScreenWidth, ViewLayout::kScreenHeight, RGB(0, 0, 0));
        // TRUE is returned for layout 1 as well, where nothing was filled, so that Windows does
        // not erase the window with a class brush either.
        return TRUE;
    }
    if (m_hBackground != NULL)
        pDC->BitBlt(0, 0, ViewLayout::kScreenWidth, ViewLayout::kScreenHeight, m_pBackgroundDC, 0, 0, SRCCOPY);
    else
        pDC->FillSolidRect(0, 0, ViewLayout::kScreenWidth, ViewLayout::kScreenHeight, CDateTimeStrip::kBackColour);
    if (m_pBannerDC != nullptr)
        pDC->BitBlt(kBannerX, kBannerY, kBannerWidth, kBannerHeight, m_pBannerDC, 0, 0, SRCCOPY);
    if (m_nPanelState == PANEL_NONE && m_hPanelArt != NULL)
    {
        BITMAP info = {};
        ::GetObjectA(m_hPanelArt, sizeof(info), &info);
        CDC art;
        if (art.CreateCompatibleDC(pDC))
        {
            HGDIOBJ hOld = art.SelectObject(static_cast<HGDIOBJ>(m_hPanelArt));
            pDC->BitBlt(kPanelArtX, kPanelArtY, info.bmWidth, info.bmHeight, &art, 0, 0, SRCCOPY);
            // The old bitmap goes back in before the local DC is destroyed, which leaves
            // m_hPanelArt free for the next repaint and for deletion in the destructor.
            art.SelectObject(hOld);
        }
    }
    // The clock is drawn with the background too, so a repaint never leaves it blank until
    // the next tick.
    if (!m_bFirstUpdate)
    {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        m_DateTime.Draw(pDC->m_hDC, now);
    }
    return TRUE;
}

void CPellisarView::OnPaint()
{
    // The choice comes before the paint DC below is constructed, because the base handler makes
    // its own: a second BeginPaint for the same message would find the update region already
    // emptied.
    if (!m_bFullScreen || m_nFullScreenLayout == 1 || !ViewLayout::IsLaidOut(m_nFullScreenLayout))
    {
        CFormView::OnPaint();
        return;
    }
    CPaintDC dc(this);
    // The pane rectangles are cut out of the clip region first, so that the single fill over the
    // whole screen colours only the strips between them and does not flash over the video.
    for (int nSlot = 0; nSlot < m_nFullScreenLayout; ++nSlot)
        dc.ExcludeClipRect(ViewLayout::FullScreenRect(m_nFullScreenLayout, nSlot));
    dc.FillSolidRect(0, 0, ViewLayout::kScreenWidth, ViewLayout::kScreenHeight, kSeparatorColour);
}

void CPellisarView::OnDraw(CDC*)
{
    // The controls, the panes and the background draw everything.
}

// ---- layouts ----------------------------------------------------------------------------------

void CPellisarView::HideAllPanes()
{
    for (int nPane = 0; nPane < kPaneCount; ++nPane)
        m_pPanes->ShowVideo(nPane, FALSE);
}

// Lays out nMode panes on the page that holds nPane; nMode is both the layout and the number of
// slots. If WindowedPage knows no such page, nothing changes. bKeep TRUE only arranges the panes,
// while FALSE with the mode already in use turns to the next page.
void CPellisarView::SetScreenMode(int nMode, int nPane, BOOL bKeep)
{
    ViewLayout::Page page = {};
    if (!ViewLayout::WindowedPage(nMode, nPane, &page))
        return;
    // WindowedPage can settle on another pane than the one asked for; it is selected before the
    // sound is routed below.
    if (page.nSelected != nPane)
        SelectPane(0, page.nSelected);
    m_nPageFirstPane = page.nFirst;

    // Drawing is locked while everything is hidden and muted and only this page's panes are
    // brought back. That way no pane of the previous page stays visible or audible, and the steps
    // in between are not seen.
    LockWindowUpdate();
    HideAllPanes();
    for (int nPane2 = 0; nPane2 < kPaneCount; ++nPane2)
        m_pPanes->MuteAudio(nPane2);
    for (int nSlot = 0; nSlot < nMode; ++nSlot)
    {
        const int nShown = ViewLayout::PaneAt(page.nFirst, nSlot);
        m_pPanes->MoveVideo(nShown, ViewLayout::WindowedRect(nMode, nSlot));
        m_pPanes->ShowVideo(nShown, TRUE);
        // The selected pane is heard; the others only with "AllAudio".
        if (nShown == page.nSelected || m_Options.bAllAudio)
            m_pPanes->RouteAudio(nShown);
    }
    if (nMode == 1)
        SwitchVideoForPane(m_nSelectedPane);
    UnlockWindowUpdate();

    // Compared before the assignment, since afterwards every call would look like a repeat; the
    // assignment in turn comes before OnNextPage, which reads m_nScreenMode.
    const BOOL bSameMode = m_nScreenMode == nMode;
    m_nScreenMode = nMode;
    if (!bKeep && bSameMode)
        OnNextPage();
    if (m_pControlBar->IsAttached())
        m_pControlBar->RefreshActingButtons();
    if (m_hWnd != NULL && ::IsWindowVisible(m_hWnd))
        SetFocus();
}

void CPellisarView::ShowFullScreen(int nMode, int nPane)
{
    // A negative result means that there is no such page, and the full-screen fields keep their
    // values.
    const int nFirst = ViewLayout::FullScreenFirst(nMode, nPane);
    if (nFirst < 0)
        return;
    m_nFullScreenLayout = nMode;
    m_nFullScreenFirstPane = nFirst;

    LockWindowUpdate();
    HideAllPanes();
    if (nMode != 1)
    {
        for (int nSlot = 0; nSlot < nMode; ++nSlot)
        {
            const int nShown = ViewLayout::PaneAt(nFirst, nSlot);
            m_pPanes->MoveVideo(nShown, ViewLayout::FullScreenRect(nMode, nSlot));
            m_pPanes->ShowVideo(nShown, TRUE);
        }
    }
    else if (!m_nDirectDraw || m_Options.bPanorama)
    {
        // The one-pane case shows the selected pane, not nPane, so the wanted pane must be
        // selected before the call, as ApplyLayoutForCount does by passing m_nSelectedPane.
        m_pPanes->MoveVideo(m_nSelectedPane, ViewLayout::FullScreenRect(1, 0));
        m_pPanes->ShowVideo(m_nSelectedPane, TRUE);
    }
    else
        EnterExclusiveFullScreen();
    UnlockWindowUpdate();
}

BOOL CPellisarView::EnterExclusiveFullScreen()
{
    // Windows NT needs a hook here; older Windows ignores Ctrl+Alt+Del and Alt+Tab while it
    // believes a screen saver is running. This is done before a display size is tried, so
    // ReleaseFullScreenKeys is needed to undo it even after a FALSE result.
    if (m_pApp->IsWinNT())
        m_Hook.Install(m_hWnd, AfxGetInstanceHandle());
    else
        ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, NULL, 0);

    BOOL bEntered = FALSE;
    // Width 0 means that no size has worked yet. The first one accepted is remembered and from
    // then on used alone: if 640 by 480 is refused and 1024 by 768 works, later calls go straight
    // to 1024 by 768. When all fail, the next call tries the list again.
    if (m_nFullScreenWidth == 0)
    {
        for (const SIZE& size : kFullScreenSizes)
            if (m_pPanes->EnterFullScreen(m_nSelectedPane, size.cx, size.cy))
            {
                m_nFullScreenWidth = size.cx;
                m_nFullScreenHeight = size.cy;
                bEntered = TRUE;
                break;
            }
        if (!bEntered)
        {
            AfxMessageBoxOwned(NULL, kNoFullScreenText, m_pApp->GetTitle(), MB_OK | MB_ICONSTOP);
            return FALSE;
        }
    }
    else
        bEntered = m_pPanes->EnterFullScreen(m_nSelectedPane, m_nFullScreenWidth, m_nFullScreenHeight);
    if (bEntered && m_pMainWnd != nullptr)
        m_pMainWnd->MoveWindow(0, 0, m_nFullScreenWidth, m_nFullScreenHeight);
    return bEntered;
}

// Full screen is the layout commands' (entering, leaving, the keyboard hook's leave); the
// view keeps the state and the face of its control bar.
void CPellisarView::ToggleFullScreen()
{
    if (m_pHandlers)
        m_pHandlers->Layout().ToggleFullScreen();
}

void CPellisarView::EnterFullScreenState()
{
    // The flag is tested so that full screen is not entered twice; LeaveFullScreenState makes the
    // opposite test.
    if (m_pHandlers && !m_bFullScreen)
        m_pHandlers->Layout().EnterFullScreen();
}

void CPellisarView::LeaveFullScreenState()
{
    if (m_pHandlers && m_bFullScreen)
        m_pHandlers->Layout().LeaveFullScreen();
}

void CPellisarView::SetFullScreenFlag(BOOL bOn)
{
    // Stored before the bar is tested, so the state is right even when there are no buttons to
    // switch yet.
    m_bFullScreen = bOn;
    if (!m_pControlBar->IsAttached())
        return;
    if (bOn)
        m_pControlBar->EnterFullScreenControls();
    else
        m_pControlBar->LeaveFullScreenControls(FileExists(CLibraryPaths::ProgramFolder() + "\\Corrowent.exe"));
}

void CPellisarView::ReleaseFullScreenKeys()
{
    if (m_pApp->IsWinNT())
    {
        // The hook is removed before its target is cleared, so that no installed hook is left with
        // a NULL g_HookTargetWnd.
        m_Hook.Remove();
        g_HookTargetWnd = NULL;
    }
    else
        ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, NULL, 0);
}

LRESULT CPellisarView::OnCtrlAltDel(WPARAM, LPARAM)
{
    if (m_pHandlers)
        m_pHandlers->Layout().LeaveFullScreenCommand();
    return 0;
}

// ---- the sites' and panes' messages -------------------------------------------------------------

LRESULT CPellisarView::OnOpenSession(WPARAM wParam, LPARAM lParam)
{
    // lParam is a pointer into the sender's memory and is not freed here, so the record has to
    // stay valid until this handler returns.
    const SessionRecord* pRecord = reinterpret_cast<const SessionRecord*>(lParam);
    if (pRecord == nullptr)
        return 0;
    return m_pHandlers->Sessions().OnOpenSession(static_cast<int>(wParam), *pRecord);
}

LRESULT CPellisarView::OnPaneOpenFile(WPARAM wParam, LPARAM lParam)
{
    LPCTSTR pszPath = reinterpret_cast<LPCTSTR>(lParam);
    if (pszPath == nullptr)
        return 0;
    return m_pHandlers->Sessions().OnPaneOpenFile(static_cast<int>(wParam), pszPath);
}

LRESULT CPellisarView::OnSiteButtons(WPARAM wParam, LPARAM lParam)
{
    return m_pHandlers->Sessions().OnSiteButtons(wParam, lParam);
}

LRESULT CPellisarView::OnSiteRefresh(WPARAM, LPARAM)
{
    return m_pHandlers->Sessions().OnSiteRefresh();
}

LRESULT CPellisarView::OnJoystickPtz(WPARAM wParam, LPARAM lParam)
{
    // The joystick window sends this message and waits up to 10 s for the answer, so slow work
    // here holds back the next joystick command.
    return m_pHandlers->Sessions().OnJoystick(static_cast<int>(wParam), lParam);
}

LRESULT CPellisarView::OnSiteFileList(WPARAM, LPARAM)
{
    return m_pHandlers->Sessions().OnSiteFileList();
}

LRESULT CPellisarView::OnSiteNotify(WPARAM wParam, LPARAM lParam)
{
    return m_pHandlers->SiteNotify().OnSiteNotify(wParam, lParam);
}

void CPellisarView::SetAlarmClick(BOOL bOn)
{
    if (m_pSessionLink)
        m_pSessionLink->Opener().SetAlarmClick(bOn);
}

// ---- the session opener's messages --------------------------------------------------------------

LRESULT CPellisarView::OnHotKeyConnect(WPARAM wParam, LPARAM lParam)
{
    if (!m_pSessionLink)
        return 1;
    return m_pSessionLink->Opener().OnHotKeyConnect(static_cast<UINT>(wParam), static_cast<int>(lParam));
}

LRESULT CPellisarView::OnGroupTouringStep(WPARAM, LPARAM)
{
    if (!m_pSessionLink)
        return 1;
    return m_pSessionLink->Touring().OnTouringStep();
}

BOOL CPellisarView::ConnectGroup(CMonitorGroup* pGroup)
{
    return m_pSessionLink ? m_pSessionLink->Touring().ConnectGroup(pGroup) : FALSE;
}

void CPellisarView::StopTouring()
{
    // The link's touring object normally stops its own timers; without a link they are killed
    // directly, provided there is a window to own them.
    if (m_pSessionLink)
        m_pSessionLink->Touring().StopTouring();
    else if (m_hWnd != NULL)
    {
        KillTimer(VIEW_TIMER_TOUR_STOP);
        KillTimer(VIEW_TIMER_TOUR_NEXT);
    }
}

LRESULT CPellisarView::OnCommandLineSessions(WPARAM, LPARAM)
{
    if (!m_pSessionLink)
        return 0;
    return m_pSessionLink->Opener().OnCommandLineSessions();
}

int CPellisarView::OnRemoteEvent(int nSensor, const char* pszAddress, const BYTE* pChannelFlags, DWORD dwValue,
                                 void* pContext)
{
    CPellisarView* pView = static_cast<CPellisarView*>(pContext);
    // The view arrives through pContext because this is a plain callback. An event for a view that
    // is stopping or has no session link is answered with 0 and dropped.
    if (pView == nullptr || pView->IsStopping() || !pView->m_pSessionLink)
        return 0;
    return pView->m_pSessionLink->Opener().OnRemoteEvent(nSensor, pszAddress, pChannelFlags, dwValue);
}

LRESULT CPellisarView::OnRemoteEventConnect(WPARAM, LPARAM lParam)
{
    if (!m_pSessionLink)
    {
        // The message carries ownership of a heap request. With no opener to take it over it is
        // deleted here, or it would leak.
        delete reinterpret_cast<RemoteEventRequest*>(lParam);
        return 0;
    }
    return m_pSessionLink->Opener().OnRemoteEventMessage(lParam);
}

void CPellisarView::SelectPane(int, int nPane)
{
    if (nPane < 0 || nPane >= kPaneCount)
        return;
    // The old frame has to be erased while m_nSelectedPane still names the old pane. The
    // assignment then precedes the remaining steps, because RefreshJoystickCaps reads the member
    // rather than a parameter.
    m_pPanes->DrawSelectFrame(m_nSelectedPane, FALSE);
    m_nSelectedPane = nPane;
    m_pPanes->DrawSelectFrame(nPane, TRUE);
    SwitchVideoForPane(nPane);
    ViewAudioRouting::RouteAllPanes(m_Options, nPane, *m_pPanes);
    RefreshJoystickCaps(TRUE);
    // The overlay panel, while it is shown, follows the selected site.
    if (m_pHandlers)
        m_pHandlers->RefreshOverlayPanel();
    if (m_pControlBar->IsAttached())
        m_pControlBar->UpdateButtons();
}

void CPellisarView::OnNextPage()
{
    const int nPane = ViewLayout::NextPagePane(m_nPageFirstPane, m_nScreenMode);
    if (nPane < 0)
        return;
    SelectPane(0, nPane);
    // TRUE is essential: SetScreenMode calls this method itself when the mode is unchanged and
    // bKeep is FALSE, so FALSE would send the two calling each other again and again.
    SetScreenMode(m_nScreenMode, nPane, TRUE);
}

BOOL CPellisarView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The control bar has first claim, so a command it handles does not reach the session opener
    // or the handler set.
    if (m_pControlBar->IsAttached() && m_pControlBar->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // File > Open is the session opener's; then the view's command handlers and their
    // update handlers.
    if (m_pSessionLink && pHandlerInfo == nullptr && nCode == CN_COMMAND && nID == ID_CONTEXT_OPEN)
    {
        m_pSessionLink->Opener().OnFileOpen();
        return TRUE;
    }
    // A non-null pHandlerInfo means that the framework only asks who would handle the command, so
    // nothing may be carried out here; the question goes on to the base class.
    if (m_pHandlers && pHandlerInfo == nullptr)
    {
        if (nCode == CN_COMMAND && m_pHandlers->OnCommand(nID))
            return TRUE;
        if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr &&
            m_pHandlers->OnUpdateCommand(static_cast<CCmdUI*>(pExtra)))
            return TRUE;
    }
    return CFormView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CPellisarView::PreTranslateMessage(MSG* pMsg)
{
    // The tooltips see the message first, because FilterMessage below may swallow it.
    if (m_pControlBar->IsAttached())
        m_pControlBar->RelayToolTipEvent(pMsg);
    if (m_pSessionLink && m_pSessionLink->Opener().FilterMessage(*pMsg))
        return TRUE;
    return CFormView::PreTranslateMessage(pMsg);
}

void CPellisarView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pControlBar->OnScroll(WM_HSCROLL, nSBCode, pScrollBar))
        return;
    // A null pScrollBar means the window's own scroll bar rather than a slider control, and that
    // case is left to the base class.
    if (m_pHandlers && pScrollBar != nullptr)
        m_pHandlers->Commands().OnHScroll(static_cast<UINT>(pScrollBar->GetDlgCtrlID()), nSBCode, SliderPos(pScrollBar));
    CFormView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CPellisarView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pControlBar->OnScroll(WM_VSCROLL, nSBCode, pScrollBar))
        return;
    if (m_pHandlers && pScrollBar != nullptr)
        m_pHandlers->Commands().OnVScroll(static_cast<UINT>(pScrollBar->GetDlgCtrlID()), nSBCode, SliderPos(pScrollBar));
    CFormView::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CPellisarView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (m_pHandlers)
        m_pHandlers->Commands().OnMouseWheel(zDelta, pt);
    return CFormView::OnMouseWheel(nFlags, zDelta, pt);
}

void CPellisarView::ApplyLayoutForCount(int nCount)
{
    const int nLayout = ViewLayout::LayoutForCount(nCount, m_nSelectedPane, CountBusyPanes(), m_nScreenMode);
    // On 0 the layout stays as it is. Any other value is applied in the current display state, so
    // a change in the number of sessions does not leave full screen.
    if (nLayout == 0)
        return;
    if (m_bFullScreen)
        ShowFullScreen(nLayout, m_nSelectedPane);
    else
        SetScreenMode(nLayout, m_nSelectedPane, FALSE);
}

// ---- sessions ---------------------------------------------------------------------------------

int CPellisarView::SendSiteCommand(int nCommand, INT_PTR nArgument)
{
    // The result has three sources: -1 for a pane without a connection, the pane's mode when that
    // mode controls no camera and nothing was sent, and otherwise what SendCommand returns.
    if (!m_pPanes->IsConnected(m_nSelectedPane))
        return -1;
    // Modes 1, 6 and 8 control a camera (8: a group opened as one site).
    const int nMode = m_pPanes->GetMode(m_nSelectedPane);
    if (nMode != static_cast<int>(SESSION_LIVE) && nMode != static_cast<int>(SESSION_GROUP) && nMode != 8)
        return nMode;
    return m_pPanes->SendCommand(m_nSelectedPane, nCommand, nArgument);
}

// ---- the pan/tilt panel ------------------------------------------------------------------------

int CPellisarView::SelectedChannelIndex()
{
    PanTiltSiteState state;
    // 0 stands both for the first channel and for a pane that has no pan/tilt state.
    return m_pPanes->GetPanTiltState(m_nSelectedPane, state) ? state.nChannelIndex : 0;
}

BOOL CPellisarView::SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates)
{
    pNames = nullptr;
    pStates = nullptr;
    if (!m_pPanes->IsConnected(m_nSelectedPane) || m_pPanes->GetMode(m_nSelectedPane) != static_cast<int>(SESSION_LIVE))
        return FALSE;
    if (!m_pPanes->GetPanTiltState(m_nSelectedPane, m_panTiltState))
        return FALSE;
    // The caller gets pointers into m_panTiltState, not copies, so they hold only until that
    // member is filled again. On every FALSE return both are null.
    pNames = &m_panTiltState.outputNames;
    pStates = m_panTiltState.byOutputStates;
    return TRUE;
}

void CPellisarView::RefreshPanTiltPanel(BOOL bFill)
{
    if (m_pPanTiltPanel == nullptr)
        return;
    const int nMode = m_pPanes->GetMode(m_nSelectedPane);
    const BOOL bCamera = nMode == static_cast<int>(SESSION_LIVE) || nMode == static_cast<int>(SESSION_GROUP) || nMode == 8;
    // The state is fetched as the last condition, so it is used only for a connected camera pane.
    // RefreshOutputStrip then applies the stricter test of SelectedOutputs: a group pane gets its
    // presets but an empty output strip.
    if (bFill && bCamera && m_pPanes->IsConnected(m_nSelectedPane) &&
        m_pPanes->GetPanTiltState(m_nSelectedPane, m_panTiltState))
    {
        m_pPanTiltPanel->UpdatePanTilt(m_panTiltState.dwWords, &m_panTiltState.presetNames);
        RefreshOutputStrip();
        return;
    }
    // Nulls empty both parts of the panel, so it does not go on showing the presets and outputs of
    // the pane selected before.
    m_pPanTiltPanel->UpdatePanTilt(nullptr, nullptr);
    m_pPanTiltPanel->UpdateOutputs(nullptr, nullptr);
}

void CPellisarView::RefreshOutputStrip()
{
    if (m_pPanTiltPanel == nullptr)
        return;
    const CStringArray* pNames = nullptr;
    const BYTE* pStates = nullptr;
    // The result needs no test: on FALSE both pointers are null, which is the form
    // RefreshPanTiltPanel uses to clear the strip.
    SelectedOutputs(pNames, pStates);
    m_pPanTiltPanel->UpdateOutputs(pNames, pStates);
}

int CPellisarView::FindFirstPlayingPane()
{
    for (int nPane = 0; nPane < kPaneCount; ++nPane)
        if (m_pPanes->IsPlaying(nPane))
            return nPane;
    return -1;
}

int CPellisarView::CountBusyPanes() const
{
    int nBusy = 0;
    for (int nPane = 0; nPane < kPaneCount; ++nPane)
        nBusy += m_pPanes->IsBusy(nPane) ? 1 : 0;
    return nBusy;
}

// ---- panels and video switch ------------------------------------------------------------------

void CPellisarView::ShowPanel(int nPanel)
{
    // Both panels are told on each call, so showing one hides the other, and a value that names
    // neither hides both.
    if (m_pPanTiltPanel != nullptr)
        m_pPanTiltPanel->Show(nPanel == PANEL_PAN_TILT);
    if (m_pOverlayPanel != nullptr)
        m_pOverlayPanel->Show(nPanel == PANEL_OVERLAY);
    m_nPanelState = nPanel;
    // The art over the empty panel place depends on m_nPanelState in OnEraseBkgnd, so a change of
    // state needs a repaint.
    if (m_hWnd != NULL)
        Invalidate();
}

BOOL CPellisarView::HasPanel(int nPanel) const
{
    if (nPanel == PANEL_PAN_TILT)
        return m_pPanTiltPanel != nullptr;
    if (nPanel == PANEL_OVERLAY)
        return m_pOverlayPanel != nullptr;
    return FALSE;
}

void CPellisarView::SwitchVideo(int nA, int nB)
{
    if (m_hVideoSwitch == NULL)
        return;
    // The export is looked up on each call, and a library without it simply leaves the video
    // unswitched.
    auto pfnSwitch = reinterpret_cast<PFN_VASKMORE_VIDEO_SWITCH>(
        reinterpret_cast<void*>(::GetProcAddress(m_hVideoSwitch, "VideoSwitch")));
    if (pfnSwitch != nullptr)
        pfnSwitch(nA, nB, 1);
}

void CPellisarView::SwitchVideoForPane(int nPane)
{
    if (m_hVideoSwitch == NULL || !m_pPanes->IsConnected(nPane))
        return;
    int nA = 0;
    int nB = 0;
    // Text without a valid pair leaves the switch alone. The pair is passed on in reverse order:
    // nA 3 and nB 5 become SwitchVideo(5, 3).
    if (ViewLayout::ParseSwitchPair(m_pPanes->GetExtraText(nPane), &nA, &nB))
        SwitchVideo(nB, nA);
}
