/*
 * Ties a page object to the window the property sheet makes for it and turns the sheet's
 * notifications into virtual calls. The object's address travels in the lParam of m_psp: the
 * dialog procedure reads it back on WM_INITDIALOG, attaches the window and runs OnInitDialog. From
 * then on PSN_ notifications arrive in OnNotify, which calls the matching member and translates
 * its BOOL into the code the sheet expects. Messages to the sheet go to the page's parent window
 * and are not sent while the page has no window.
 */
#include "CPropertyPage.h"

#include <cstring>

#include "AfxGlobals.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace {

void InitPageStruct(PROPSHEETPAGEA& psp, LPCTSTR lpszTemplateName, CPropertyPage* pPage)
{
    std::memset(&psp, 0, sizeof psp);
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DEFAULT;
    psp.pszTemplate = lpszTemplateName;
    psp.pfnDlgProc = &AfxPropPageDlgProc;
    psp.lParam = reinterpret_cast<LPARAM>(pPage);
}

} // namespace

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // lParam is the system's copy of the page's PROPSHEETPAGE.
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    auto* pPage = psp != NULL ? reinterpret_cast<CPropertyPage*>(psp->lParam) : NULL;
    // A page object holds one window at a time, so one that is already attached is not attached
    // again. TRUE lets the system set the initial focus.
    if (pPage == NULL || pPage->m_hWnd != NULL || !pPage->SubclassWindow(hWnd))
        return TRUE;
    // Set again for each new window, because the same object can be shown by a later sheet:
    // OnInitDialog comes next, and the first OnSetActive must not load the controls over it.
    pPage->m_bFirstSetActive = TRUE;
    return pPage->OnInitDialog();
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate)
    , m_bFirstSetActive(TRUE)
{
    InitPageStruct(m_psp, MAKEINTRESOURCEA(nIDTemplate), this);
    if (nIDCaption != 0)
        m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName)
    , m_bFirstSetActive(TRUE)
{
    InitPageStruct(m_psp, lpszTemplateName, this);
    if (nIDCaption != 0)
        m_strCaption.LoadString(nIDCaption);
}

void CPropertyPage::PreparePageStruct(BOOL bHasHelp)
{
    m_psp.dwSize = sizeof m_psp;
    // With PSP_DLGINDIRECT the template is in memory and pszTemplate shares its storage with
    // pResource, so there is no resource name to look up.
    if (!(m_psp.dwFlags & PSP_DLGINDIRECT))
        m_psp.hInstance = AfxFindResourceHandle(m_psp.pszTemplate, RT_DIALOG);
    if (!m_strCaption.IsEmpty()) {
        // Points into m_strCaption's own buffer, so the string must stay unchanged until the
        // system has taken the structure.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    if (bHasHelp)
        m_psp.dwFlags |= PSP_HASHELP;
    m_psp.pfnDlgProc = &AfxPropPageDlgProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hSheet = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (hSheet != NULL)
        ::SendMessageA(hSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose()
{
    HWND hSheet = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (hSheet != NULL)
        ::SendMessageA(hSheet, PSM_CANCELTOCLOSE, 0, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    HWND hSheet = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    return hSheet != NULL ? ::SendMessageA(hSheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    SetModified(FALSE);
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // The sheet is the page's parent; notifications from other windows, such as the page's own
    // controls, take the usual way.
    if (pNMHDR->hwndFrom != ::GetParent(m_hWnd))
        return CDialog::OnNotify(wParam, lParam, pResult);

    LRESULT result = 0;
    switch (pNMHDR->code) {
    case PSN_SETACTIVE:
        result = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // The sense is reversed here and for PSN_QUERYCANCEL: TRUE tells the sheet to refuse, so
        // FALSE from OnKillActive becomes TRUE.
        result = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        result = OnQueryCancel() ? FALSE : TRUE;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // The sheet reads the answer from the message result; a dialog also keeps it here.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    if (pResult != NULL)
        *pResult = result;
    return TRUE;
}
