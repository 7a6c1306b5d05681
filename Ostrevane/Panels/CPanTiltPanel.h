#pragma once
// CPanTiltPanel: the skinned panel (template 135, 337 x 309) with which the operator drives
// the selected pane's camera: eight direction buttons whose window regions are their hit
// areas, three lens pairs (zoom, focus, iris; the upper button sends the first code and is
// drawn "+"), eight presets with a name edit, and the auxiliary-output strip (CAuxPanel)
// inside it. It does no networking: every action becomes a control command for the view's
// selected site (IPanelView), whose result it ignores.
//
// The view creates it as its child, hidden, and refreshes its enabled buttons from the
// selected channel's capability words (UpdateControls). The skin is the application's
// bitmap, selected into the panel's own DC while the panel lives (not owned).

#include "CBrush.h"
#include "CDialog.h"
#include "CPresetEdit.h"
#include "CString.h"
#include "CToolTipCtrl.h"
#include "CTrackLookButton.h"

class CAuxPanel;
class CBitmap;
class CDC;
class CStringArray;
class IPanelView;

class CPanTiltPanel : public CDialog
{
public:
    static constexpr int kWidth = 337;
    static constexpr int kHeight = 309;
    static constexpr int kFirstButton = 1000;
    static constexpr int kButtonCount = 28; // 1000..1026 and 1234
    static constexpr int kFirstPreset = 1014;
    static constexpr int kPresetCount = 8;
    static constexpr unsigned kNoPreset = 65535;
    // The edit's text colour (on black).
    static constexpr COLORREF kEditText = RGB(180, 180, 255);

    // pParentView: the window the panel will be created in; pSkin: the panel's background
    // (337 x 309), not owned.
    CPanTiltPanel(CWnd* pParentView, IPanelView& view, CBitmap* pSkin);
    ~CPanTiltPanel() override;

    // The selected channel changed: copies the two capability words (both 0 for a null
    // pointer), enables the buttons by them, clears the preset latch, text and edit (the edit
    // is shown only with presets), keeps the name list (not owned, may be null) for the
    // preset tips and hands word 0 to the output strip.
    void UpdateControls(const DWORD* pMask, const CStringArray* pPresetNames);
    // Shows the output strip (refreshed from the view's selected outputs) or hides it.
    void ToggleAuxPanel();
    void HideAuxPanel();
    BOOL IsAuxPanelShown() const { return m_bAuxShown; }

    // A direction or lens button went down (its press callback): clears the preset choice
    // and sends command 30 with the button's direction code (0 for any other id).
    void OnDirectionButton(int nControlId);
    static int DirectionCode(int nControlId);

    CAuxPanel* AuxPanel() { return m_pAuxPanel; }
    CTrackLookButton& Button(int nControlId);
    CPresetEdit& PresetEdit() { return m_presetEdit; }
    CToolTipCtrl& ToolTips() { return m_toolTips; }
    unsigned PresetIndex() const { return m_nPresetIndex; }
    const CString& PresetText() const { return m_strPresetText; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Enter is the name button's (the default button); Esc is swallowed before it gets here.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnPresetName();
    afx_msg void OnPresetCmd31();
    afx_msg void OnPresetCmd32();
    afx_msg void OnToggleAuxPanel();
    afx_msg void OnPresetButton(UINT nControlId);

    DECLARE_MESSAGE_MAP()

private:
    static void DirectionButtonCallback(int nControlId, void* pContext);

    void InitToolTips();
    void LayoutButtons();
    void SetButtonRegions();
    void UpdatePresetTips();
    void ClearPresetLatches();

    BOOL m_bFirstInit;
    CDC* m_pMemDC;
    CBitmap* m_pSkin;
    HGDIOBJ m_hOldBitmap;
    DWORD m_dwMask[2];
    CBrush m_blackBrush;
    const CStringArray* m_pPresetNames;
    CString m_strPresetText;
    CToolTipCtrl m_toolTips;
    CTrackLookButton m_buttons[kButtonCount];
    CPresetEdit m_presetEdit;
    BOOL m_bAuxShown;
    unsigned m_nPresetIndex;
    CWnd* m_pParentView;
    IPanelView& m_view;
    CAuxPanel* m_pAuxPanel;
};
