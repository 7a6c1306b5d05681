#pragma once
// CAuxPanel: the auxiliary-output strip inside the pan/tilt panel (template 391, 245 x 55): a
// toggled output, a timed output, two actions (zero size) and two named auxiliary outputs. A
// click becomes command 34 with an AuxCommandRecord for the view's selected site; the buttons'
// latched look comes only from the output states the recorder reports (UpdateButtons). The
// timer keys ("Options" "LPower Timer", "Aux1 Timer", "Aux2 Timer") are read from the
// application's profile at each click.

#include "CDialog.h"
#include "CToolTipCtrl.h"
#include "CTrackLookButton.h"

class CBitmap;
class CDC;
class CStringArray;
class IPanelView;

class CAuxPanel : public CDialog
{
public:
    static constexpr int kFirstButton = 1235;
    static constexpr int kButtonCount = 6;
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 55;

    explicit CAuxPanel(IPanelView& view);
    ~CAuxPanel() override;

    // Creates the strip from its template as a child of pOwner (the pan/tilt panel).
    BOOL Create(CWnd* pOwner);

    // Enables the output buttons by word 0 of the channel's capability mask.
    void EnableByCaps(DWORD dwWord0);
    // The auxiliary outputs' names (null or empty: both disabled, one: the first enabled) and
    // the eight output states (null: the latches stay); see the class comment.
    void UpdateButtons(const CStringArray* pNames, const BYTE* pStates);

    CTrackLookButton& Button(int nControlId) { return m_buttons[nControlId - kFirstButton]; }
    CToolTipCtrl& ToolTips() { return m_toolTips; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Enter does nothing.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void SendAuxCommand(UINT nControlId);

    DECLARE_MESSAGE_MAP()

private:
    void SetTip(int nControlId, const CString& strText);

    IPanelView& m_view;
    CTrackLookButton m_buttons[kButtonCount];
    CToolTipCtrl m_toolTips;
    // The background: bitmap 485 selected into a DC of its own (the DC goes first).
    CDC* m_pMemDC;
    CBitmap* m_pBackground;
    HGDIOBJ m_hOldBitmap;
};
