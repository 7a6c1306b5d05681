#pragma once
// CStatDlg: the small modeless window beside a video pane that shows how its stream flows:
// pictures per second, kilobits per second and a third count. The site adds received bytes
// to m_lByteCount and the pane counts each picture shown in m_lFrameCount, both with
// interlocked operations from their threads; a one-second timer turns them into rates over
// an interval that starts again every 30 seconds.
//
// The window is template 390 of the language library, painted by the program: a title strip
// over a light grey body, the rates in controls 1219 (pictures/s), 1221 (kbit/s) and 1220
// (the third count), a note line 1247, a separator 1227 and a round close button (IDOK).
// Escape, Cancel, the system close command and the button all post WM_STATDLG_CLOSED to the
// owner; the owner destroys the window.

#include "CDialog.h"
#include "CQueryTimer.h"
#include "CRgnButton.h"
#include "CSeparator.h"
#include "CString.h"
#include "IStatDlgOwner.h"

#include "CBandedDialog.h"
#include "CBrush.h"

// The strip along the top and the drag by it come from CBandedDialog; the window paints its
// own body, whose sunken panel ends above the separator.
class CStatDlg : public CBandedDialog
{
public:
    static const UINT kTemplateId = 390;
    static const UINT_PTR kTimerId = 10;
    static constexpr int kStripHeight = kBandHeight;
    static constexpr COLORREF kStripColour = kBandColour;
    static constexpr COLORREF kBodyColour = kFaceColour;

    // pCounter: the stopwatch's counter (null: the system's). The stopwatch starts here, so
    // rates before the first reset count from the window object's birth.
    explicit CStatDlg(IStatDlgOwner* pOwner, IPerformanceCounter* pCounter = nullptr);
    ~CStatDlg() override;

    // The modeless window from template 390, a popup of pParentWnd.
    BOOL Create(CWnd* pParentWnd);
    using CDialog::Create;

    // A new stream: the stopwatch starts again, every count and rate is 0.
    void ResetCounters();
    // The site's name (shown after the title) and the channel flag (0 hides the note line).
    void SetCaption(LPCTSTR lpszName, int nChannelFlag);

    // Kills the timer first.
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Added to from other threads with interlocked operations.
    volatile LONG m_lAuxCount;
    volatile LONG m_lByteCount;
    volatile LONG m_lFrameCount;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Rates from the counts over the time measured so far, into the texts. FALSE when no
    // time has passed yet.
    BOOL ComputeRates(double dSeconds);
    // Puts the texts into the controls.
    void ShowRates();
    // Zeroes the byte and picture counts and starts the stopwatch again.
    void RestartInterval();
    void KillStatTimer();
    CString CaptionText() const;

    CSeparator m_separator;
    CRgnButton m_closeButton;
    COLORREF m_crControlBack;
    COLORREF m_crControlText;
    CString m_strBitRate;
    CString m_strFrameRate;
    float m_fBitRate;
    float m_fFrameRate;
    CBrush m_bodyBrush;
    CBrush m_stripBrush;
    CString m_strTitle;
    CQueryTimer m_stopwatch;
    IStatDlgOwner* m_pOwner;
    UINT_PTR m_nTimerId;
    CString m_strSiteName;
    CWnd* m_pParent;
    int m_nChannelFlag;
    float m_fRestartInterval;
};
