#pragma once
// COverlayPanel: the view's pane overlay panel. A shaped, skinned strip (template 497, a
// child of the view) with sixteen channel buttons, six function buttons, "All", the device
// command, and the on/off toggle with its number field (1 to 60). It does no networking:
// every click becomes a control command for the selected pane's site, handed to the view:
//
//   channel i (1248 + i)      37, i          function k (1264 + k - 1)   36, k
//   "All" (1274)              37, 255        device command (1270)       35, 0
//   toggle (1271)             38, (new on/off state) | (number << 16), only once the
//                             number field passed its check
//
// The view sets which buttons a site can use with SetState. The panel stays at (221, 533)
// of the view's client area whatever position it is given; its leftmost 54 pixels are not
// part of its window, so clicks there reach the view. Esc, Space outside the number field,
// Enter and the system menu's close do nothing: only the view hides the panel.

#include "CBrush.h"
#include "CDialog.h"
#include "CToolTipCtrl.h"
#include "CTrackLookButton.h"

#include <memory>

class CBitmap;
class CDC;
class IPanelView;

class COverlayPanel : public CDialog
{
public:
    // Where the panel sits in its owner's client area, and its skin's size.
    static constexpr int kLeft = 221;
    static constexpr int kTop = 533;
    static constexpr int kWidth = 632;
    static constexpr int kHeight = 204;
    // The leftmost pixels that lie outside the window region.
    static constexpr int kCutWidth = 54;

    // view takes the commands; pSkin is the third panel skin (not owned, outlives the panel;
    // null: the panel is black).
    COverlayPanel(IPanelView& view, CBitmap* pSkin, CWnd* pOwner);
    ~COverlayPanel() override;

    // Creates the window (hidden) as a child of the owner.
    BOOL Create(CWnd* pOwner);

    // The site's mode (0: nothing usable), its last reported on/off state, its number (kept
    // only when 1..60) and its sixteen channel-present entries (1 present; not owned, may be
    // null, must outlive the next SetState).
    void SetState(int nMode, unsigned nToggleState, BYTE byNumber, const int* pPresent);
    // Enables the channel buttons from the stored channel-present entries again.
    void EnableChannelButtons();

    // What the panel holds now (tests read it).
    unsigned GetToggleState() const { return m_nToggleState; }
    unsigned GetNumber() const { return m_nNumber; }
    CToolTipCtrl& GetToolTips() { return m_tips; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Enter and Esc never close the panel.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnToggleButton();
    afx_msg void OnCommand35Button();
    afx_msg void OnAllChannels();
    afx_msg void OnChannelButton(UINT nID);
    afx_msg void OnFunctionButton(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void LayoutButtons();
    void AddToolTips();
    void EnableButton(CTrackLookButton& button, bool bEnable);

    CTrackLookButton m_allChannels;
    CTrackLookButton m_command35;
    CTrackLookButton m_toggle;
    // The number field's value (exchanged with 1272, checked to 1..60).
    unsigned m_nNumber;
    CTrackLookButton m_channels[16];
    CTrackLookButton m_functions[6];
    // Holds the skin while the window lives.
    std::unique_ptr<CDC> m_pSkinDC;
    CBitmap* m_pSkin;
    CBitmap* m_pSkinBefore = nullptr;
    CBrush m_blackBrush;
    IPanelView& m_view;
    CToolTipCtrl m_tips;
    // The on/off state as last reported or switched.
    unsigned m_nToggleState;
    // The site's channel-present entries (not owned).
    const int* m_pPresent;
};
