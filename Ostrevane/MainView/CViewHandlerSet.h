#pragma once
// CViewHandlerSet: the main view's command and notification handlers, owned together, and
// the view as they see it (IViewCommandHost). It forwards to the view, its control bar (and
// the bar's host, for what the bar already does: closing panes, the zoom mode) and its
// sites; the view's message map hands it the commands and messages:
//
//   WM_COMMAND ids the control bar leaves                  -> CViewCommands (layouts and full
//       screen to CViewLayoutCommands, 800-815 and 1300-1315 to CViewGroupButtons, Configure,
//       Panorama, two-way audio, the pane commands); sliders the bar leaves, the wheel
//   update handlers of 57601, 32784, 32798, 32800, 32811, 33000-33011 -> CViewCommandState
//   WM_CTRL_ALT_DEL                                        -> the layout commands' leave
//   WM_OPEN_SESSION, WM_PANE_OPEN_FILE, WM_SITE_BUTTONS, WM_SITE_REFRESH, WM_JOYSTICK_PTZ,
//   WM_SITE_FILELIST                                       -> CViewSessionHandlers
//   WM_SITE_NOTIFY                                         -> CViewSiteNotify
//
// The monitoring groups are the view's (CViewGroupsLink); Configure runs the real Option
// sheet once the view hands the program's sheet host in (UseOptionSheet), and none before.
// The workers are the view's (IViewWorkerControl).
// Main thread only.

#include "COptionSheetRunner.h"
#include "CProgramStarter.h"
#include "CTwoWayAudioStarter.h"
#include "CViewCommandState.h"
#include "CViewCommands.h"
#include "CViewConfigure.h"
#include "CViewGroupButtons.h"
#include "CViewGroupsLink.h"
#include "CViewLayoutCommands.h"
#include "CViewPanorama.h"
#include "CViewSessionHandlers.h"
#include "CViewShutDown.h"
#include "CViewSiteNotify.h"
#include "IViewCommandHost.h"
#include "IViewGroups.h"
#include "IViewWorkerControl.h"

#include <memory>

class CCmdUI;
class CPellisarView;
class CTimeSyncSender;
class CViewBarHost;
class IViewApplication;
class IViewSiteControl;
struct OptionSettings;

class CViewHandlerSet : public IViewCommandHost, public IViewWorkerControl, private IViewShutDownHost
{
public:
    CViewHandlerSet(CPellisarView& view, CViewBarHost& barHost, IViewSiteControl& sites, IViewApplication& app,
                    OptionSettings& options, CTimeSyncSender& timeSync);
    CViewHandlerSet(const CViewHandlerSet&) = delete;
    CViewHandlerSet& operator=(const CViewHandlerSet&) = delete;

    // The view's window exists (where its handlers post).
    void Attach(HWND hView);
    // The view's WM_DESTROY after its first update (CViewShutDown): stopped, destroyed, the
    // video switch closed, the layout saved, then the exit program (empty: none) started.
    void ShutDown(const CString& strExitProgram) { m_shutDown.OnDestroy(strExitProgram); }
    // Configure runs the real Option sheet with the program's host (pDialogs null: the real
    // choosers and dialogs).
    void UseOptionSheet(IOptionSheetHost* pHost, COptionDialogs* pDialogs = nullptr);

    // A WM_COMMAND id: TRUE when one of the handlers took it.
    BOOL OnCommand(UINT nId);
    // An update handler: TRUE when the id has one here (the item was then set).
    BOOL OnUpdateCommand(CCmdUI* pCmdUI);

    CViewLayoutCommands& Layout() { return m_layout; }
    CViewSessionHandlers& Sessions() { return m_sessions; }
    CViewConfigure& Configure() { return m_configure; }
    CViewSiteNotify& SiteNotify() { return m_siteNotify; }
    CViewGroupButtons& GroupButtons() { return m_groupButtons; }
    IViewGroups& Groups() { return m_groups; }
    CViewCommandState& CommandState() { return m_commandState; }
    CViewCommands& Commands() { return m_commands; }
    CViewPanorama& Panorama() { return m_panorama; }
    CTwoWayAudioStarter& TwoWayAudio() { return m_twoWayAudio; }

    // ---- IViewCommandHost -----------------------------------------------------------------------
    int GetSelectedPane() const override;
    void SelectPane(int nPane) override;
    void DrawPaneFrame(int nPane, BOOL bSelected) override;
    int GetScreenMode() const override;
    void SetScreenMode(int nMode, int nPane, BOOL bKeep) override;
    void ShowFullScreen(int nMode, int nPane) override;
    BOOL IsFullScreen() const override;
    void SetFullScreen(BOOL bOn) override;
    int GetFullScreenLayout() const override;
    void SetFullScreenLayout(int nMode) override;
    int GetFullScreenPane() const override;
    void FillBlack() override;
    void ReleaseFullScreenKeys() override;
    void PlaceMainWindow() override;
    void Invalidate(BOOL bWholeScreen) override;
    void RaiseEventList() override;
    void EnableButton(UINT nId, BOOL bEnable) override;
    void LatchButton(UINT nId, BOOL bLatched) override;
    void SetButtonTip(UINT nId, const CString& strTip) override;
    void RefreshChannelButtons() override;
    void UpdateButtons() override;
    void SetTransportLatch(int nIndex) override;
    int GetSliderPos(UINT nId) const override;
    int GetSliderMax(UINT nId) const override;
    void SetSliderPos(UINT nId, int nPos) override;
    void SetSliderRange(UINT nId, int nMax) override;
    void EnableSlider(UINT nId, BOOL bEnable) override;
    void ShowPanel(int nPanel) override;
    void RefreshPanels(BOOL bPanTiltOnly) override;
    void RefreshAuxPanel() override;
    void RefreshOverlayPanel() override;
    void ClearPanels() override;
    void ResetPlaybackControls(int nValue) override;
    void CloseAllSessions() override;
    void CloseSelectedPane() override;
    void OnFileOpen() override;
    void ExitApplication() override;
    BOOL IsZoomMode() const override;
    void SetZoomMode(BOOL bOn) override;
    void SetAlarmClick(BOOL bOn) override;
    void KillTimer(UINT_PTR nId) override;
    void StopTouring() override;

    // ---- IViewWorkerControl (the view's workers) -----------------------------------------------
    BOOL IsEventServerRunning() const override;
    void StartEventServer() override;
    void StopEventServer() override;
    void StartWatchdog(int nMinutes) override;
    void StopWatchdog() override;
    void OnOptionsReloaded() override;
    IViewWorker* GetEventThread() override;

private:
    void PlacePopupMenu();
    // The overlay panel set from three channel values and a channel table, or cleared (null).
    void SetOverlayPanel(const int* pValues, const int* pPresent);

    // ---- IViewShutDownHost (the view's own parts of the shut-down) ------------------------------
    void StopAll() override;
    void DefaultDestroy() override;
    void CloseVideoSwitch() override;

    CPellisarView& m_view;
    CViewBarHost& m_barHost;
    IViewApplication& m_app;
    CViewGroupsLink m_groups;
    CViewLayoutCommands m_layout;
    CViewGroupButtons m_groupButtons;
    CViewPanorama m_panorama;
    CViewSessionHandlers m_sessions;
    CViewSiteNotify m_siteNotify;
    CViewCommandState m_commandState;
    CViewConfigure m_configure;
    CProgramStarter m_starter;
    CTwoWayAudioStarter m_twoWayAudio;
    CViewCommands m_commands;
    CViewShutDown m_shutDown;
    std::unique_ptr<COptionSheetRunner> m_pOptionSheet;
    BOOL m_bEventServerRunning = FALSE;
    // The selected site's channel-present entries as the overlay panel was last given them
    // (it keeps the pointer).
    int m_overlayPresent[16] = {};
};
