#pragma once
// COpenSheet: the modal File>Open property sheet with the live page (index 0), the file
// page (index 1) and the group page (index 2). OK is taken only when the current page has a usable choice; the sheet
// then leaves the current page's index in m_nActivePage and the open mode in m_nOpenMode
// (1 live, 2 or 5 remote playback, 3 remote copy, 4 local files; 0 until OK), tells the
// host which page to reopen on, and lets the pages build their records.

#include "CFont.h"
#include "COpenFilePage.h"
#include "COpenGroupPage.h"
#include "COpenLivePage.h"
#include "CPropertySheet.h"
#include "OpenSheetChoice.h"

class COpenSheet : public CPropertySheet
{
public:
    COpenSheet(LPCTSTR pszCaption, IOpenSheetHost* pHost, CWnd* pParentWnd = NULL, UINT iSelectPage = 0,
               CSiteDialogFactory* pDialogs = NULL);
    ~COpenSheet() override = default;

    // A caption drawn beside the tabs in the font given (none unless a text is set).
    void SetCaptionFont(LPCTSTR pszFace, int nHeight, int nWeight, BYTE bItalic, BYTE bUnderline);
    void SetCaptionText(LPCTSTR pszText) { m_strCaption = pszText; }

    // The pages' "RealTime" check box starts as bRealTime.
    void SetRealTime(BOOL bRealTime) { m_pageLive.m_bRealTime = bRealTime ? 1 : 0; }
    // After OK: the open mode, the pages' records, the recording choice and "RealTime".
    void GetChoice(OpenSheetChoice& choice) const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    COpenLivePage m_pageLive;
    COpenFilePage m_pageFile;
    COpenGroupPage m_pageGroup;
    int m_nActivePage;
    int m_nOpenMode;
    CFont m_fontCaption;
    CString m_strCaption;

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    // The open mode of the current page's choice, or 0 with the message that refuses it.
    int CheckChoice(CString& strMessage);

    IOpenSheetHost* m_pHost;
};
