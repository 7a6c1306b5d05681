/*
 * Joins the live, file and group pages into one modal sheet and reduces the user's pick to a
 * single open mode. OnCommand catches OK before the base class does, lets CheckChoice judge the
 * front page, and passes the command on only when no message came back. GetChoice then copies the
 * pages' records and the mode into the caller's struct, so it has meaning only after an accepted
 * OK.
 */
#include "COpenSheet.h"

#include <algorithm>

#include "AfxGlobals.h"
#include "CDC.h"
#include "IOpenSheetHost.h"

namespace {

enum
{
    // These values must match the order of the AddPage calls in the constructor, because
    // CheckChoice compares them with the index from GetActiveIndex.
    PAGE_LIVE = 0,
    PAGE_FILE = 1,
    PAGE_GROUP = 2
};

} // namespace

BEGIN_MESSAGE_MAP(COpenSheet, CPropertySheet)
    ON_WM_PAINT()
END_MESSAGE_MAP()

COpenSheet::COpenSheet(LPCTSTR pszCaption, IOpenSheetHost* pHost, CWnd* pParentWnd, UINT iSelectPage,
                       CSiteDialogFactory* pDialogs)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
    , m_pageLive(pHost, pDialogs)
    , m_pageFile(pHost)
    , m_pageGroup(pHost, pDialogs)
    , m_nActivePage(0)
    , m_nOpenMode(0)
    , m_pHost(pHost)
{
    AddPage(&m_pageLive);
    AddPage(&m_pageFile);
    AddPage(&m_pageGroup);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
}

void COpenSheet::SetCaptionFont(LPCTSTR pszFace, int nHeight, int nWeight, BYTE bItalic, BYTE bUnderline)
{
    // A CFont that still owns a handle cannot take another, so a repeated call has to free the old
    // font first.
    m_fontCaption.DeleteObject();
    m_fontCaption.CreateFont(nHeight, 0, 0, 0, nWeight, bItalic, bUnderline, 0, 0, 0, 0, 0, 0, pszFace);
}

BOOL COpenSheet::OnInitDialog()
{
    const BOOL bResult = CPropertySheet::OnInitDialog();
    const int nPage = m_pHost->GetLastOpenPage();
    // With three pages, a remembered 0 to 2 is activated, while -1 or 3 leaves the sheet on its
    // initial page.
    if (nPage >= 0 && nPage < GetPageCount())
        SetActivePage(nPage);
    return bResult;
}

int COpenSheet::CheckChoice(CString& strMessage)
{
    switch (m_nActivePage)
    {
        case PAGE_LIVE:
            if (m_pageLive.m_listSites.GetSelectedCount() == 0)
            {
                strMessage = "No items are selected, retry !";
                return 0;
            }
            if (m_pageLive.m_bLive)
                return SESSION_LIVE;
            if (m_pageLive.m_bPlayback)
                return m_pageLive.m_bSavePlayback ? SESSION_PLAYBACK_RECORD : SESSION_PLAYBACK;
            if (m_pageLive.m_bCopy)
                return SESSION_REMOTE_COPY;
            strMessage = "No view type is selected, retry !";
            return 0;
        case PAGE_FILE:
            if (m_pageFile.m_nSelected != 0)
                return SESSION_LOCAL_FILE;
            strMessage = "File name is empty, retry !";
            return 0;
        default:
            return SESSION_GROUP;
    }
}

void COpenSheet::GetChoice(OpenSheetChoice& choice) const
{
    choice.nOpenMode = m_nOpenMode;
    // The count is capped at the size of the caller's array, so the copy loop cannot run past its
    // end.
    choice.nSessions = std::min<int>(m_pageLive.m_nSessions, OpenSheetChoice::MAX_SESSIONS);
    for (int n = 0; n < choice.nSessions; ++n)
        choice.sessions[n] = m_pageLive.m_Sessions[n];
    choice.nFiles = std::min<int>(m_pageFile.m_nSelected, OpenSheetChoice::MAX_SESSIONS);
    for (int n = 0; n < choice.nFiles; ++n)
        choice.files[n] = m_pageFile.m_Sessions[n];
    choice.bRecording = m_nOpenMode == SESSION_PLAYBACK_RECORD;
    // Minutes set on the page reach the caller only in the recording mode; plain playback yields
    // 0.
    choice.nRecordMinutes = choice.bRecording ? static_cast<UINT>(m_pageLive.m_nMinutes) : 0;
    choice.bRealTime = m_pageLive.m_bRealTime;
    choice.nGroup = m_nOpenMode == SESSION_GROUP ? m_pageGroup.m_nSelectedGroupNo : 0;
}

BOOL COpenSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != IDOK)
        return CPropertySheet::OnCommand(wParam, lParam);
    // This must come before CheckChoice, which picks its test by m_nActivePage.
    m_nActivePage = GetActiveIndex();
    CString strMessage;
    const int nMode = CheckChoice(strMessage);
    // The message text, not the mode, signals a refusal, so each refusing branch of CheckChoice
    // has to set one. Returning TRUE marks the command as handled and keeps the sheet open.
    if (!strMessage.IsEmpty())
    {
        AfxMessageBox(strMessage, MB_ICONHAND);
        return TRUE;
    }
    m_nOpenMode = nMode;
    m_pHost->SetLastOpenPage(m_nActivePage);
    return CPropertySheet::OnCommand(wParam, lParam);
}

void COpenSheet::OnPaint()
{
    // The paint DC is built even when there is no caption, since its constructor and destructor
    // validate the window; without that, Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_strCaption.IsEmpty())
        return;
    // The strip of the client area left of the OK button, below the tabs.
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectStrip = rectClient;
    if (CWnd* pOk = GetDlgItem(IDOK))
    {
        CRect rectOk;
        pOk->GetWindowRect(&rectOk);
        ScreenToClient(&rectOk);
        rectStrip.top = rectOk.top;
        rectStrip.bottom = rectOk.bottom;
        rectStrip.right = rectOk.left - 4;
    }
    rectStrip.left += 8;
    CFont* pOldFont = m_fontCaption.GetSafeHandle() != NULL ? dc.SelectObject(&m_fontCaption) : NULL;
    dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
    CRect rectShadow = rectStrip;
    // The highlight copy, one pixel right and down, is drawn first so that the darker text lies
    // over it and looks engraved.
    rectShadow.OffsetRect(1, 1);
    dc.DrawText(m_strCaption, &rectShadow, DT_SINGLELINE | DT_VCENTER);
    dc.SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    dc.DrawText(m_strCaption, &rectStrip, DT_SINGLELINE | DT_VCENTER);
    dc.SetTextColor(crOld);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}
