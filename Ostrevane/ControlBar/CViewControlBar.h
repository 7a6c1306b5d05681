#pragma once
// CViewControlBar: the lower and right-hand bar of the main view: the skin buttons and
// sliders of form 138 that act on the selected pane. It binds them (subclassing the
// form's controls), loads their images, gives them tool tips, answers their commands and
// the pane commands' update requests, keeps the transport latch and refreshes the buttons
// from the selected site (ControlBarRules). Everything it needs of the view comes through
// IControlBarHost.
//
// The view routes commands to it first:
//
//     BOOL CPellisarView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo)
//     {
//         if (m_controlBar.OnCmdMsg(nID, nCode, pExtra, pInfo))
//             return TRUE;
//         return CFormView::OnCmdMsg(nID, nCode, pExtra, pInfo);
//     }
//
// and hands it its slider scrolls (OnScroll) and mouse messages for the tips
// (RelayToolTipEvent). Main thread only.

#include "CBitmapSliderCtrl.h"
#include "CCmdTarget.h"
#include "CToolTipCtrl.h"
#include "CTrackLookButton.h"
#include "ControlBarRules.h"
#include "IControlBarHost.h"

#include <memory>

class CCmdUI;
class CScrollBar;
class CWnd;

class CViewControlBar : public CCmdTarget
{
public:
    // The speed slider's two ranges.
    static constexpr int kSpeedMax = 1000;
    static constexpr int kSpeedPage = 10;
    static constexpr int kSpeedLine = 2;
    static constexpr int kScanMax = SelectedSiteState::kMaxScanSpeed;
    static constexpr int kVolumeMax = 10000;
    static constexpr int kPositionPage = 60000;
    // The pause between un-pausing and playing a paused playback.
    static constexpr DWORD kResumeDelayMs = 30;

    explicit CViewControlBar(IControlBarHost& host);
    ~CViewControlBar() override;

    CViewControlBar(const CViewControlBar&) = delete;
    CViewControlBar& operator=(const CViewControlBar&) = delete;

    // Binds every button and slider of the form (subclassing its controls). FALSE when a
    // control is missing from the form.
    BOOL Attach(CWnd* pForm);
    // The tool tips over the form's controls (string id = control id + 1000 for 1100-1130,
    // "Channel %2d" for the channel buttons, the named strings for the others); topmost.
    BOOL CreateToolTips();
    // Loads the buttons' and sliders' images from the resource module and pins each control
    // to its pixel place on the skin (ControlBarLayout), a button in the size of its faces.
    // Sets the slider ranges. FALSE when an image is missing (the rest still loads).
    BOOL LoadSkins();
    BOOL IsAttached() const { return m_pForm != NULL; }

    // ---- refresh ------------------------------------------------------------------------------
    // Enables, disables and latches the buttons for the selected site. A button that would do
    // nothing when pressed ends disabled (ControlBarRules::ActingPlan).
    void UpdateButtons();
    // Only the buttons whose use follows the view's state (layouts, next page, panels, event
    // list, two-way audio): after a layout change.
    void RefreshActingButtons();
    // Enables or disables one control; a button that would do nothing stays disabled.
    void EnableButton(int nId, BOOL bEnable);
    // Latches the transport button of nIndex (0..6; 5 and anything outside change nothing)
    // and unlatches the other six; then the enables of ControlBarRules::TransportLatchPlan.
    void SetTransportLatch(int nIndex);
    // The channel buttons without group buttons: a live connected site's recorder channels
    // enabled, titled with their names ("Channel %2d" when they have none).
    void UpdateChannelButtons();
    // Full screen hides the bar; leaving shows it again.
    void EnterFullScreenControls();
    void LeaveFullScreenControls(BOOL bCorrowentPresent);
    // Latches (or releases) a button whatever its enable state (zoom 1103, Panorama 1349).
    void ForceLatch(int nId, BOOL bLatched);
    // The sliders' step of the view's one-second tick (ControlBarRules::TickSliderPlan).
    void UpdateTickSliders();

    // A WM_HSCROLL or WM_VSCROLL of the form; TRUE when it came from one of the bar's sliders.
    BOOL OnScroll(UINT nMessage, UINT nSBCode, CScrollBar* pScrollBar);
    // Passes a mouse message to the tool tips (from the view's PreTranslateMessage).
    void RelayToolTipEvent(MSG* pMsg);

    // ---- what the view and the tests read ---------------------------------------------------
    CTrackLookButton* GetButton(int nId);
    CBitmapSliderCtrl* GetSlider(int nId);
    CToolTipCtrl& GetToolTips() { return m_toolTips; }
    int GetCaptionStyle() const { return m_nCaptionStyle; }
    // The index the transport latch was last set to (-1 before the first).
    int GetTransportLatch() const { return m_nTransportLatch; }
    // The channel buttons shown: 0 all sixteen, 1 the first eight (as the form starts), 2 the
    // last eight.
    int GetChannelHalf() const { return m_nChannelHalf; }

    // ---- handlers (also run by the view: OnShowPanTilt at start-up, OnCloseAll, ...) -------
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnTransport2();
    afx_msg void OnTransport6();
    afx_msg void OnStep();
    afx_msg void OnScan16();
    afx_msg void OnScan15();
    afx_msg void OnGoToStart();
    afx_msg void OnGoToEnd();
    afx_msg void OnCaptionStyle();
    afx_msg void OnNextPage();
    afx_msg void OnChannelsLow();
    afx_msg void OnChannelsHigh();
    afx_msg void OnShowPanTilt();
    afx_msg void OnHidePanels();
    afx_msg void OnExitApplication();
    afx_msg void OnClosePane();
    afx_msg void OnCloseAll();
    afx_msg void OnResume();

protected:
    afx_msg void OnUpdatePaneCommand(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    struct ButtonSlot;
    struct SliderSlot;

    // Everything the rules read: the selected site, the options and the view's facts.
    ControlBarState ReadState();
    // Applies a plan; an enable of a button that would do nothing in state is left off.
    void Apply(const ControlBarRules::ButtonPlan& plan);
    void Apply(const ControlBarRules::ButtonPlan& plan, const ControlBarState& state);
    void EnableControl(int nId, BOOL bEnable);
    void ShowControl(int nId, BOOL bShow);
    CWnd* Control(int nId);
    void SetTip(int nId, const CString& strText);
    // The speed slider in normal play (0..1000, page 10, line 2) or scan range (0..8, page 1,
    // line 1), at nPos.
    void SpeedSliderNormal(int nPos);
    void SpeedSliderScan(int nPos);
    // A scan command (15 or 16): the latch of its index, the speed slider in scan range, off.
    void Scan(int nCommand, int nLatchIndex);
    // Switches zoom mode off and releases button 1103.
    void ZoomOff();

    IControlBarHost& m_host;
    CWnd* m_pForm;
    std::unique_ptr<ButtonSlot[]> m_buttons;
    std::unique_ptr<SliderSlot[]> m_sliders;
    CToolTipCtrl m_toolTips;
    int m_nCaptionStyle;
    int m_nTransportLatch;
    int m_nChannelHalf;
    BOOL m_bExitPosted;
    BOOL m_bVolumeDragging;
    int m_nPositionTrack;
};
