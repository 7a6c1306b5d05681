#pragma once
// CPellisarView: the program's one form view (template 138), filling the 1024 x 768 main
// window with the skinned control surface and the video area. It owns everything that runs
// for the whole run: the sixteen sessions (one per pane), the options block
// (g_pOptionSettings points at it), the time-sync group, the keyboard hook of full screen,
// the video-switch library, and the workers and panels its factory makes.
//
// Start-up: WM_CREATE makes the sites' windows and starts time sync; the first
// OnInitialUpdate loads the options, lays the panes out and starts the workers and timers
// (the steps meant once run only then; later calls redo only the cheap ones). Shut-down:
// StopAll, from the frame's close and again from WM_DESTROY (a second call does nothing
// new), then the library's ClosePort and FreeLibrary.
//
// Layouts: 1, 4, 9 or 16 panes, windowed (SetScreenMode) or full screen (ShowFullScreen);
// other counts change nothing. Main thread only; workers reach the view by posting.

#include "CDateTimeStrip.h"
#include "CEventInfoDlg.h"
#include "CFormView.h"
#include "CLogRollOver.h"
#include "CMenu.h"
#include "CTimeSyncSender.h"
#include "CViewPopupMenu.h"
#include "FullScreenKeyboardHook.h"
#include "IViewSiteControl.h"
#include "IPanelView.h"
#include "IViewTimerHost.h"
#include "OptionSettings.h"
#include "SessionRecord.h"

#include <functional>
#include <memory>

class CDC;
class CMonitorGroup;
class CScrollBar;
class CViewBarHost;
class CViewControlBar;
class IViewApplication;
class IViewPanel;
class IViewOverlayPanel;
class IViewPanes;
class CSiteStore;
class CViewHandlerSet;
class CViewSessionLink;
class IViewWorker;
class IViewWorkerFactory;
class ITimeSyncSocket;

class CPellisarView : public CFormView, public IViewTimerHost, public IPanelView
{
    DECLARE_DYNCREATE(CPellisarView)

public:
    enum
    {
        IDD = 138
    };
    static const int kPaneCount = 16;

    // Panel state.
    enum
    {
        PANEL_NONE = 0,
        PANEL_PAN_TILT = 1,
        PANEL_OVERLAY = 2,
    };

    // On template 138 of the language library, with the view's own sixteen sites.
    CPellisarView();
    ~CPellisarView() override;

    // ---- collaborators, set before the window is created (tests; the program takes the
    // defaults: the application object, its own sites, no workers, the real group) ----------
    void SetApplication(IViewApplication* pApp) { m_pApp = pApp; }
    void SetPanes(IViewSiteControl* pPanes) { m_pPanes = pPanes; }
    void SetWorkerFactory(IViewWorkerFactory* pFactory) { m_pWorkerFactory = pFactory; }
    void SetTimeSyncSocket(ITimeSyncSocket* pSocket);
    // The module name of the video-switch library ("Vaskmore.dll").
    void SetVideoSwitchLibraryName(LPCTSTR pszName) { m_strVideoSwitchLibrary = pszName; }
    // The stored sites the session opener looks recorders up in (the application's unless
    // set; without one the view opens no sessions of its own).
    void SetSiteStore(CSiteStore* pStore) { m_pSiteStore = pStore; }
    // Today's day name ("%Y%m%d") for the daily log roll-over; the local clock unless set.
    void SetDayClock(std::function<CString()> clock) { m_dayClock = std::move(clock); }

    // ---- state --------------------------------------------------------------------------------
    int GetSelectedPane() const { return m_nSelectedPane; }
    // The windowed layout (1, 4, 9 or 16) and the first pane of its page.
    int GetScreenMode() const { return m_nScreenMode; }
    int GetPageFirstPane() const { return m_nPageFirstPane; }
    BOOL IsFullScreen() const { return m_bFullScreen; }
    int GetFullScreenLayout() const { return m_nFullScreenLayout; }
    int GetFullScreenFirstPane() const { return m_nFullScreenFirstPane; }
    BOOL IsStopping() const { return m_bStopping; }
    int GetPanelState() const { return m_nPanelState; }
    int GetDirectDraw() const { return m_nDirectDraw; }
    OptionSettings& GetOptions() { return m_Options; }
    IViewSiteControl& GetPanes() { return *m_pPanes; }
    IViewApplication* GetApplication() const { return m_pApp; }
    // The stored sites (null when the view has none).
    CSiteStore* GetSiteStore() const { return m_pSiteStore; }
    // The record the view fills to open a pane from a message or a one-file open.
    SessionRecord& GetViewSessionRecord() { return m_ViewSession; }
    // The video-switch library, or null when it is not loaded.
    HMODULE GetVideoSwitchLibrary() const { return m_hVideoSwitch; }
    BOOL IsKeyboardHookInstalled() const { return m_Hook.IsInstalled(); }
    IViewWorker* GetEventThread() const { return m_pEventThread; }
    // The watchdog and the joystick thread, null while none runs.
    IViewWorker* GetWatchdog() const { return m_pWatchdog; }
    IViewWorker* GetJoystick() const { return m_pJoystick; }
    // The event list below the video area (made at the first update).
    CEventInfoDlg& GetEventList() { return m_EventList; }
    // The control bar over the form's buttons and sliders.
    CViewControlBar& GetControlBar() { return *m_pControlBar; }

    // ---- layouts and selection ----------------------------------------------------------------
    // Windowed layout of nMode panes showing nPane; with bKeep 0 choosing the current layout
    // again shows the next page.
    void SetScreenMode(int nMode, int nPane, BOOL bKeep);
    // Full-screen layout of nMode panes showing nPane.
    void ShowFullScreen(int nMode, int nPane);
    // Command 32784: enters full screen, or leaves it when it is on (the layout commands').
    void ToggleFullScreen();
    void EnterFullScreenState();
    void LeaveFullScreenState();
    // The command and notification handlers (made with the window).
    CViewHandlerSet& GetHandlers() { return *m_pHandlers; }
    CViewHandlerSet* FindHandlers() { return m_pHandlers.get(); }
    // The session opener and the view as it sees it; null without stored sites.
    CViewSessionLink* GetSessionLink() { return m_pSessionLink.get(); }
    // The opener's alarm-click flag (an alarm started since the last click).
    void SetAlarmClick(BOOL bOn);
    void SelectPane(int nIgnored, int nPane);
    // The joystick window's capability word: with bFill, the selected site's current
    // channel's when the site is connected in mode 1, 6 or 8; otherwise 0 (joystick ignored).
    void RefreshJoystickCaps(BOOL bFill);
    // The joystick window's four button functions from the options.
    void ApplyJoystickButtons();
    // The next page of the windowed layout (button 1130).
    void OnNextPage();
    // Grows the layout so that nCount more sessions fit.
    void ApplyLayoutForCount(int nCount);

    // ---- sessions -----------------------------------------------------------------------------
    // The selected site's command when it is connected in mode 1, 6 or 8; otherwise dropped:
    // the mode, or -1 when the site is not connected.
    int SendSiteCommand(int nCommand, INT_PTR nArgument) override;

    // ---- the pan/tilt panel: what it asks of the view (IPanelView) and its refresh ----
    int SelectedChannelIndex() override;
    BOOL SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates) override;
    // Fills the pan/tilt panel from the selected site's current channel (bFill and the site
    // connected in mode 1, 6 or 8), or clears it; the output strip too while it is shown.
    void RefreshPanTiltPanel(BOOL bFill);
    // The output strip from the selected site's output names and states, while it is shown.
    void RefreshOutputStrip();
    // The first pane, in order, whose video runs; -1 when none.
    int FindFirstPlayingPane();
    // Panes connected, dialling or holding a dial-up link.
    int CountBusyPanes() const;

    // ---- panels, video switch, options --------------------------------------------------------
    void ShowPanel(int nPanel);
    // Whether the panel (PANEL_PAN_TILT or PANEL_OVERLAY) exists.
    BOOL HasPanel(int nPanel) const;
    // The overlay panel; null when there is none.
    IViewOverlayPanel* GetOverlayPanel() const { return m_pOverlayPanel; }
    // Calls the library's VideoSwitch(a, b, 1) when it is loaded.
    void SwitchVideo(int nA, int nB);
    // The options loader (both arguments ignored; 0).
    int LoadOptions(WPARAM wParam, LPARAM lParam);

    // ---- monitoring groups --------------------------------------------------------------------
    // Connects the group (one of the view's list) into the panes; touring goes on after it.
    // FALSE without a session link, without right 8 or when an open failed.
    BOOL ConnectGroup(CMonitorGroup* pGroup);
    // Group touring stops (timers 104 and 105 killed).
    void StopTouring();

    // ---- shut-down ----------------------------------------------------------------------------
    // Stops everything: touring, event server, watchdog, sites, timers, time sync, workers
    // (each thread waited for, pumping messages, before it is deleted), panels.
    void StopAll();

    // ---- IViewTimerHost -----------------------------------------------------------------------
    void StartTimer(UINT_PTR nId, UINT nPeriodMs) override;
    void StopTimer(UINT_PTR nId) override;

    void OnInitialUpdate() override;
    // Commands reach the control bar first.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // A view on another template (tests).
    explicit CPellisarView(UINT nIDTemplate);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnCtrlAltDel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenSession(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaneOpenFile(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSiteButtons(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSiteRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnJoystickPtz(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSiteFileList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSiteNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHotKeyConnect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandLineSessions(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGroupTouringStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoteEventConnect(WPARAM wParam, LPARAM lParam);
public:
    // The event server's callback (a connection thread; pContext is the view): a sensor
    // event is copied and posted to the view; nothing while the view stops.
    static int OnRemoteEvent(int nSensor, const char* pszAddress, const BYTE* pChannelFlags, DWORD dwValue,
                             void* pContext);
protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    void OnDraw(CDC* pDC) override;

private:
    friend class CViewHandlerSet;

    void Construct();
    // The full-screen flag with the control bar's full-screen face (on) or its usual one.
    void SetFullScreenFlag(BOOL bOn);
    // The keys back from full screen: the keyboard hook removed, or the screen-saver flag.
    void ReleaseFullScreenKeys();
    void LoadVideoSwitchLibrary();
    void FreeVideoSwitchLibrary();
    void SwitchVideoForPane(int nPane);
    void CheckCompanionPrograms();
    void LoadBackground();
    void BuildContextMenu();
    void CreateEventList();
    void StartWorkers();
    void StopWorker(IViewWorker*& rpWorker, BOOL bPostQuit);
    void OnTick();
    // The tick's audio level and the selected site's slider enables.
    void ApplyVolumeAndPosition();
    void UpdateDateTime();
    void HideAllPanes();
    BOOL EnterExclusiveFullScreen();

    // Collaborators.
    IViewApplication* m_pApp = nullptr;
    IViewSiteControl* m_pPanes = nullptr;
    std::unique_ptr<IViewSiteControl> m_pOwnSites;
    IViewWorkerFactory* m_pWorkerFactory = nullptr;
    std::unique_ptr<IViewWorkerFactory> m_pNoWorkers;
    std::unique_ptr<ITimeSyncSocket> m_pOwnSocket;
    ITimeSyncSocket* m_pSocket = nullptr;

    std::unique_ptr<CViewBarHost> m_pBarHost;
    std::unique_ptr<CViewControlBar> m_pControlBar;
    std::unique_ptr<CViewHandlerSet> m_pHandlers;
    CSiteStore* m_pSiteStore = nullptr;
    std::unique_ptr<CViewSessionLink> m_pSessionLink;
    SessionRecord m_ViewSession;
    OptionSettings m_Options;
    CDateTimeStrip m_DateTime;
    std::unique_ptr<CTimeSyncSender> m_pTimeSync;
    std::unique_ptr<CLogRollOver> m_pLogRollOver;
    CFullScreenKeyboardHook m_Hook;
    CViewPopupMenu m_ContextMenu; // the owner-drawn pop-up menu of button 1350
    CEventInfoDlg m_EventList;

    int m_nSelectedPane = 0;
    int m_nScreenMode = 6;
    int m_nPageFirstPane = 0;
    int m_nDirectDraw = 1;
    BOOL m_bFullScreen = FALSE;
    int m_nFullScreenLayout = 6;
    int m_nFullScreenFirstPane = 0;
    int m_nFullScreenWidth = 0;
    int m_nFullScreenHeight = 0;
    BOOL m_bStopping = FALSE;
    int m_nPanelState = PANEL_NONE;
    IViewPanel* m_pPanTiltPanel = nullptr;
    // What the pan/tilt panel shows of the selected site, copied from it (the panel keeps a
    // pointer to the preset names).
    PanTiltSiteState m_panTiltState;
    IViewOverlayPanel* m_pOverlayPanel = nullptr;
    CDC* m_pBackgroundDC = nullptr;
    HBITMAP m_hBackground = NULL;
    HBITMAP m_hBackgroundOld = NULL;
    CDC* m_pBannerDC = nullptr;
    HBITMAP m_hBanner = NULL;
    HBITMAP m_hBannerOld = NULL;
    HBITMAP m_hPanelArt = NULL;   // bitmap 622, shown while no panel is
    CWnd* m_pMainWnd = nullptr;
    BOOL m_bFirstUpdate = TRUE;
    IViewWorker* m_pEventThread = nullptr;
    IViewWorker* m_pEventServer = nullptr;
    IViewWorker* m_pWatchdog = nullptr;
    IViewWorker* m_pJoystick = nullptr;
    HMODULE m_hVideoSwitch = NULL;
    CString m_strVideoSwitchLibrary;
    std::function<CString()> m_dayClock;

    DECLARE_MESSAGE_MAP()
};
