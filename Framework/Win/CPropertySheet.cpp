/*
 * Runs the system's modeless property sheet as a modal dialog and decides itself what OK, Cancel
 * and Apply Now do. DoModal copies the page structures and the header, disables the owner, creates
 * the sheet with this object hooked to its window, and loops until a button or EndDialog ends it.
 * WindowProc turns the close box and programmatic button presses into WM_COMMAND, so they meet
 * real clicks in OnCommand and go on to the Press functions. Those call the pages' virtual members
 * directly instead of waiting for the system's notifications. Before the window exists, the page
 * functions work on m_pages and m_psh alone.
 */
#include "CPropertySheet.h"

#include <cstring>

#include "AfxCommonControls.h"
#include "AfxGlobals.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// The id of the sheet's Apply Now button.
const UINT kApplyNowId = 0x3021;

bool IsKeyboardOrMouseInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// Extended dialog templates start with this header instead of a DLGTEMPLATE.
struct ExtendedDialogTemplateHeader
{
    // The members must keep this order and size, as they are laid over the system's template. The
    // extended form has exStyle before style, the reverse of DLGTEMPLATE.
    WORD dlgVer;
    WORD signature;
    DWORD helpID;
    DWORD exStyle;
    DWORD style;
};

} // namespace

CPropertySheet::CPropertySheet()
{
    CommonConstruct(NULL, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption)
{
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    std::memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

// ---- pages -------------------------------------------------------------------------------------

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    ASSERT(pPage != NULL);
    m_pages.Add(pPage);
    if (m_hWnd == NULL)
        return;
    // The sheet is open: the system takes the page at once.
    pPage->PreparePageStruct((m_psh.dwFlags & PSH_HASHELP) != 0);
    // The page handle belongs to the sheet once PSM_ADDPAGE succeeds. Until then it is ours to
    // destroy, and on failure the entry just appended to m_pages is taken out again, so that
    // indices keep matching the sheet's tabs.
    HPROPSHEETPAGE hPage = AfxCreatePropertySheetPage(&pPage->m_psp);
    if (hPage == NULL || !SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage))) {
        if (hPage != NULL)
            AfxDestroyPropertySheetPage(hPage);
        m_pages.RemoveAt(m_pages.GetSize() - 1);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    const int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    if (m_hWnd != NULL)
        SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(nPage), 0); // destroys the page's window
    m_pages.RemoveAt(nPage);
}

int CPropertySheet::GetPageCount() const
{
    return static_cast<int>(m_pages.GetSize());
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= GetPageCount())
        return NULL;
    return static_cast<CPropertyPage*>(m_pages.GetAt(nPage));
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i) == pPage)
            return i;
    }
    return -1;
}

int CPropertySheet::GetActiveIndex() const
{
    // Without a window this is the requested start page, which may lie beyond the last page;
    // GetActivePage then returns NULL.
    if (m_hWnd == NULL)
        return static_cast<int>(m_psh.nStartPage);
    HWND hCurrent = reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
    for (int i = 0; i < GetPageCount(); ++i) {
        if (hCurrent != NULL && GetPage(i)->m_hWnd == hCurrent)
            return i;
    }
    // No page owns the current window, so the selected tab decides; -1 when there is no tab
    // control either.
    HWND hTab = reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL));
    return hTab != NULL ? static_cast<int>(::SendMessageA(hTab, TCM_GETCURSEL, 0, 0)) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (m_hWnd == NULL) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

CWnd* CPropertySheet::GetTabControl() const
{
    if (m_hWnd == NULL)
        return NULL;
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL)));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    // Stored first, because the message below passes this string's buffer and a later DoModal
    // takes its caption from here. The mask also lets an nStyle of 0 clear an earlier
    // PSH_PROPTITLE.
    m_strCaption = lpszText;
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    if (m_hWnd != NULL)
        SendMessage(PSM_SETTITLEA, nStyle, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strCaption)));
}

// ---- running -----------------------------------------------------------------------------------

int CALLBACK CPropertySheet::SheetCallback(HWND, UINT message, LPARAM lParam)
{
    // The sheet's Help button (PSH_HASHELP) is its help; the caption's "?" button is not used.
    if (message == PSCB_PRECREATE && lParam != 0) {
        auto* pExtended = reinterpret_cast<ExtendedDialogTemplateHeader*>(lParam);
        // A plain DLGTEMPLATE starts with its style, so these two words would there read as the
        // style 0xFFFF0001; that pair marks the extended form. The template is edited in place
        // before the system creates the window from it.
        if (pExtended->dlgVer == 1 && pExtended->signature == 0xFFFF) {
            pExtended->style &= ~static_cast<DWORD>(DS_CONTEXTHELP);
            pExtended->exStyle &= ~static_cast<DWORD>(WS_EX_CONTEXTHELP);
        } else {
            auto* pTemplate = reinterpret_cast<DLGTEMPLATE*>(lParam);
            pTemplate->style &= ~static_cast<DWORD>(DS_CONTEXTHELP);
            pTemplate->dwExtendedStyle &= ~static_cast<DWORD>(WS_EX_CONTEXTHELP);
        }
    }
    return 0;
}

INT_PTR CPropertySheet::DoModal()
{
    ASSERT(m_hWnd == NULL);
    AfxInitDialogCommonControls();

    // The header and pages the system creates the sheet from.
    const BOOL bHasHelp = (m_psh.dwFlags & PSH_HASHELP) != 0;
    m_pageStructs.clear();
    // Each page is completed before it is copied, since the system reads the copies: a change to a
    // page's m_psp after this point does not reach the sheet being created.
    for (int i = 0; i < GetPageCount(); ++i) {
        GetPage(i)->PreparePageStruct(bHasHelp);
        m_pageStructs.push_back(GetPage(i)->m_psp);
    }
    // A copy is changed, so m_psh keeps the caller's flags, caption and start page for the next
    // DoModal.
    PROPSHEETHEADERA header = m_psh;
    header.dwSize = sizeof header;
    // PSH_MODELESS makes the system return the window handle at once instead of running its own
    // loop; PSH_PROPSHEETPAGE says that ppsp is an array of structures, not of page handles.
    header.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK;
    if (header.hInstance == NULL)
        header.hInstance = AfxGetResourceHandle();
    if (!m_strCaption.IsEmpty() || header.pszCaption == NULL)
        header.pszCaption = m_strCaption;
    header.nPages = static_cast<UINT>(m_pageStructs.size());
    header.ppsp = m_pageStructs.data();
    // With PSH_USEPSTARTPAGE the same storage holds a string pointer, which must not be compared
    // as an index. Otherwise a start page of 5 in a sheet of 3 pages becomes 0, while 2 is kept.
    if (!(header.dwFlags & PSH_USEPSTARTPAGE) && header.nStartPage >= header.nPages)
        header.nStartPage = 0;
    header.pfnCallback = &CPropertySheet::SheetCallback;

    HWND hWndOwner = CDialog::GetSafeOwner(m_pParentWnd);
    header.hwndParent = hWndOwner;
    const BOOL bEnableOwner = DisableModalOwner(hWndOwner);

    // Comes before the creation because OnInitDialog runs inside AfxPropertySheet and may already
    // call EndDialog.
    BeginModalState();
    AfxHookWindowCreate(this);
    const INT_PTR created = AfxPropertySheet(&header);
    if (!AfxUnhookWindowCreate()) {
        // The sheet window never reached us.
        if (created > 0)
            ::DestroyWindow(reinterpret_cast<HWND>(created));
    } else if (created > 0 && m_hWnd != NULL) {
        ShowAndRunModalLoop();
    }
    // The owner is enabled before the sheet is destroyed; with a disabled owner, Windows would
    // activate some other window when the sheet goes away.
    RestoreModalOwner(hWndOwner, bEnableOwner);

    DestroyWindow();
    m_pageStructs.clear();
    return m_nModalResult;
}

void CPropertySheet::EndDialog(int nEndID)
{
    EndModalLoop(nEndID);
}

BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // The system may close the sheet on its own (a page pressed a button through the
    // system, for instance): it then has no current page any more.
    if (SendMessage(PSM_GETCURRENTPAGEHWND) == 0) {
        // No button handler has set a result in this case, so the sheet counts as cancelled.
        m_nModalResult = IDCANCEL;
        return FALSE;
    }
    return TRUE;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog()
{
    // The system sets the sheet up here: buttons, tabs, the first page.
    return static_cast<BOOL>(Default());
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The close box and buttons pressed through the system take the same road as clicks.
    UINT nButtonId = 0;
    // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off:
    // 0xF063 still compares equal to SC_CLOSE (0xF060).
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        nButtonId = IDCANCEL;
    else if (message == PSM_PRESSBUTTON && wParam == PSBTN_OK)
        nButtonId = IDOK;
    else if (message == PSM_PRESSBUTTON && wParam == PSBTN_CANCEL)
        nButtonId = IDCANCEL;
    else if (message == PSM_PRESSBUTTON && wParam == PSBTN_APPLYNOW)
        nButtonId = kApplyNowId;
    if (nButtonId != 0) {
        SendMessage(WM_COMMAND, MAKEWPARAM(nButtonId, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, static_cast<int>(nButtonId))));
        // The original message stops here, so the system's own handling of the button does not run
        // as well.
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The message map of a derived sheet comes first.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    // TRUE is returned even when a page refused and the sheet stays open: the click has been dealt
    // with, and the results of the Press functions are not needed.
    case IDOK:
        PressOK();
        return TRUE;
    case IDCANCEL:
        PressCancel();
        return TRUE;
    case kApplyNowId:
        PressApply();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (!IsKeyboardOrMouseInput(pMsg->message))
        return FALSE;
    // A modeless sheet gets its Tab, Enter and Escape handling only through this message. A
    // nonzero answer means the input was used and must not be dispatched again.
    return static_cast<BOOL>(SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

// ---- the buttons -------------------------------------------------------------------------------

BOOL CPropertySheet::ValidateCreatedPages()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = GetPage(i);
        // Pages without a window have no controls to check. With page 1 never shown and page 2
        // refusing, page 0 is checked, page 1 skipped, page 2 brought forward, and no later page
        // is asked.
        if (pPage->m_hWnd == NULL || pPage->OnKillActive())
            continue;
        // The page has told the user what is wrong and put the focus on that control:
        // bring the page forward and keep the focus there.
        HWND hFocus = ::GetFocus();
        if (!::IsChild(pPage->m_hWnd, hFocus))
            hFocus = NULL;
        // Switching moves the focus, which is why it was read beforehand. The page being left can
        // refuse the switch, so the index is read again before the focus is put back.
        if (GetActiveIndex() != i)
            SetActivePage(i);
        if (hFocus != NULL && GetActiveIndex() == i)
            ::SetFocus(hFocus);
        return FALSE;
    }
    return TRUE;
}

BOOL CPropertySheet::PressApply()
{
    // All checks come before the first OnApply, so invalid input on a late page cannot leave
    // earlier pages applied.
    if (!ValidateCreatedPages())
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = GetPage(i);
        // A refusal here is different: pages before this one have already applied, and the ones
        // after it are not called. PressOK then leaves the sheet open.
        if (pPage->m_hWnd != NULL && !pPage->OnApply()) {
            SetActivePage(i);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CPropertySheet::PressOK()
{
    if (!PressApply())
        return FALSE;
    EndModalLoop(IDOK);
    return TRUE;
}

BOOL CPropertySheet::PressCancel()
{
    CPropertyPage* pActive = GetActivePage();
    // Only the current page is asked, and before any OnReset, so a refusal leaves every page
    // untouched.
    if (pActive != NULL && pActive->m_hWnd != NULL && !pActive->OnQueryCancel())
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = GetPage(i);
        if (pPage->m_hWnd != NULL)
            pPage->OnReset();
    }
    EndModalLoop(IDCANCEL);
    return TRUE;
}
