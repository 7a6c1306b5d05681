/*
 * Runs modal and modeless dialogs built from templates. Both routes meet in CreateDlgIndirect,
 * where a creation hook ties the new window to its object; AfxDlgProc then passes WM_INITDIALOG to
 * OnInitDialog, which fills the lists and loads the members into the controls. DoModal disables
 * the owner, runs the loop that EndDialog ends, then restores the owner and destroys the window.
 * The Create functions return with the window still up and leave the parent enabled.
 */
#include "CDialog.h"

#include "CWinApp.h"

#include <commctrl.h>
#include <cstring>

#include "AfxCommonControls.h"
#include "AfxGlobals.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// The dialog template resource lpszName in hInst, or NULL.
LPCDLGTEMPLATE LoadDialogTemplate(HINSTANCE hInst, LPCTSTR lpszName)
{
    // Resource memory belongs to the loaded module, so the returned pointer needs no unlock or
    // free, but it is good only while hInst stays loaded.
    HRSRC hResource = ::FindResourceA(hInst, lpszName, RT_DIALOG);
    HGLOBAL hTemplate = hResource ? ::LoadResource(hInst, hResource) : NULL;
    return hTemplate ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : NULL;
}

// Messages in RT_DLGINIT resources, as the resource tools write them.
const WORD kDlgInitListAddString = 0x0401;
const WORD kDlgInitComboAddString = 0x0403;
const WORD kDlgInitComboExAddString = 0x1234;

bool IsKeyboardOrMouseInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

} // namespace

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // This runs inside the creation call, so the object must already be attached to hWnd. The
        // result of OnInitDialog goes back to Windows: TRUE lets it set the default focus, FALSE
        // keeps the focus as it is.
        CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
        return pDlg != NULL ? pDlg->OnInitDialog() : TRUE;
    }
    // FALSE leaves every other message to the dialog manager's default handling.
    return FALSE;
}

CDialog::CDialog()
    : m_lpszTemplateName(NULL)
    , m_lpDialogTemplate(NULL)
    , m_hDialogTemplate(NULL)
    , m_nIDHelp(0)
    , m_pParentWnd(NULL)
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate))
    , m_lpDialogTemplate(NULL)
    , m_hDialogTemplate(NULL)
    , m_nIDHelp(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName)
    , m_lpDialogTemplate(NULL)
    , m_hDialogTemplate(NULL)
    , m_nIDHelp(IS_INTRESOURCE(lpszTemplateName) ? LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName)) : 0)
    , m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // Destroyed while this is still a CDialog, so the last messages see its overrides.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    // DoModal tries the name first, then this pointer, then the handle, so the unused sources are
    // cleared. Only the pointer is kept: the template must stay in memory until DoModal has
    // created the window.
    m_lpszTemplateName = NULL;
    m_hDialogTemplate = NULL;
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != NULL;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    m_lpszTemplateName = NULL;
    m_lpDialogTemplate = NULL;
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return hDialogTemplate != NULL;
}

HWND CDialog::GetSafeOwner(CWnd* pParentWnd)
{
    // Without a parent the dialog belongs to the program's main window, else to whatever
    // window of this thread is active.
    HWND hWnd = pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : NULL;
    // The test is on the pointer, not the handle: a parent object that has no window gives a
    // dialog without an owner instead of falling back to the main window.
    if (pParentWnd == NULL) {
        CWnd* pMainWnd = AfxGetMainWnd();
        hWnd = pMainWnd != NULL && pMainWnd->m_hWnd != NULL ? pMainWnd->m_hWnd : ::GetActiveWindow();
    }
    // A popup cannot be owned by a child window: climb to the top-level window.
    while (hWnd != NULL && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    // If the main window already has a popup open, the new dialog is owned by that popup and so
    // appears above it.
    if (pParentWnd == NULL && hWnd != NULL)
        hWnd = ::GetLastActivePopup(hWnd);
    return hWnd;
}

INT_PTR CDialog::DoModal()
{
    ASSERT(m_hWnd == NULL);

    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    HGLOBAL hLockedTemplate = NULL;
    if (m_lpszTemplateName != NULL) {
        hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
        lpTemplate = LoadDialogTemplate(hInst, m_lpszTemplateName);
    } else if (lpTemplate == NULL && m_hDialogTemplate != NULL) {
        lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(m_hDialogTemplate));
        hLockedTemplate = m_hDialogTemplate;
    }
    // Leaves before the owner is disabled, so there is nothing to restore.
    if (lpTemplate == NULL)
        return -1;

    HWND hWndOwner = GetSafeOwner(m_pParentWnd);
    const BOOL bEnableOwner = DisableModalOwner(hWndOwner);

    // An EndDialog during OnInitDialog ends the loop before it starts.
    BeginModalState();
    if (CreateDlgIndirect(lpTemplate, hWndOwner, hInst))
        ShowAndRunModalLoop();
    // The owner must be enabled again before the dialog is destroyed; Windows cannot activate a
    // disabled window and would bring another program's window forward.
    RestoreModalOwner(hWndOwner, bEnableOwner);

    DestroyWindow();
    if (hLockedTemplate != NULL)
        ::GlobalUnlock(hLockedTemplate);
    return m_nModalResult;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Stored before creation because OnInitDialog, which runs during it, uses the name to find the
    // list contents.
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    m_pParentWnd = pParentWnd;

    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    LPCDLGTEMPLATE lpTemplate = LoadDialogTemplate(hInst, lpszTemplateName);
    if (lpTemplate == NULL)
        return FALSE;
    return CreateDlgIndirect(lpTemplate, pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : NULL, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : NULL,
                             AfxGetResourceHandle());
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpTemplate, HWND hWndParent, HINSTANCE hInst)
{
    ASSERT(m_hWnd == NULL);
    // Templates may name common controls (date-time pickers, list views ...).
    AfxInitDialogCommonControls();

    // The hook must be in place before the call below, since WM_INITDIALOG arrives before that
    // call returns.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, hWndParent, &AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate()) {
        // The window never reached us.
        if (hWnd != NULL)
            ::DestroyWindow(hWnd);
        return FALSE;
    }
    // When creation failed after the window was adopted (a control class is missing, for
    // instance) WM_NCDESTROY has released this object already.
    return hWnd != NULL;
}

void CDialog::EndDialog(int nResult)
{
    ASSERT(::IsWindow(m_hWnd));
    // Neither step destroys the window. DoModal does that once its loop has ended; a modeless
    // dialog has to be destroyed by its owner with DestroyWindow.
    if (m_bInModalLoop)
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::NextDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // With 1 as the last argument the message takes a window handle; with 0, as in NextDlgCtrl and
    // PrevDlgCtrl, it takes a direction. Unlike a plain SetFocus, it also keeps the default
    // button's border right.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

BOOL CDialog::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    if (lpszResourceName == NULL)
        return TRUE;
    const LPCTSTR kDlgInitType = MAKEINTRESOURCEA(240);
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, kDlgInitType);
    HRSRC hResource = ::FindResourceA(hInst, lpszResourceName, kDlgInitType);
    if (hResource == NULL)
        return TRUE; // nothing to fill
    HGLOBAL hData = ::LoadResource(hInst, hResource);
    const BYTE* pData = hData ? static_cast<const BYTE*>(::LockResource(hData)) : NULL;
    if (pData == NULL)
        return FALSE;
    const BYTE* const pEnd = pData + ::SizeofResource(hInst, hResource);

    // Records of { WORD control id, WORD message, DWORD length, length bytes of data },
    // ended by a control id of 0. The data of the add-string messages is a string.
    while (pEnd - pData >= static_cast<ptrdiff_t>(sizeof(WORD))) {
        WORD nIDC;
        // Copied bytewise because a record with an odd data length leaves the next one unaligned.
        std::memcpy(&nIDC, pData, sizeof nIDC);
        if (nIDC == 0)
            return TRUE;
        // The header takes 2 + 2 + 4 = 8 bytes. A record with 4 bytes of data, "Red" and its
        // terminator, therefore advances pData by 12.
        if (pEnd - pData < 8)
            return FALSE;
        WORD nMsg;
        DWORD dwLength;
        std::memcpy(&nMsg, pData + 2, sizeof nMsg);
        std::memcpy(&dwLength, pData + 4, sizeof dwLength);
        pData += 8;
        // Comparing with the bytes left, rather than adding dwLength to pData, cannot overflow on
        // a huge length.
        if (static_cast<DWORD>(pEnd - pData) < dwLength)
            return FALSE;
        // strnlen stops at the terminator or at the record's end, so unterminated text does not
        // run into the next record.
        const CString text(reinterpret_cast<const char*>(pData),
                           static_cast<int>(::strnlen(reinterpret_cast<const char*>(pData), dwLength)));
        // Moved on before the control is looked up, so a record for an absent control is skipped
        // whole.
        pData += dwLength;

        HWND hCtrl = ::GetDlgItem(m_hWnd, nIDC);
        if (hCtrl == NULL)
            continue;
        if (nMsg == kDlgInitListAddString) {
            ::SendMessageA(hCtrl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
        } else if (nMsg == kDlgInitComboAddString) {
            ::SendMessageA(hCtrl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
        } else if (nMsg == kDlgInitComboExAddString) {
            COMBOBOXEXITEMA item{};
            item.mask = CBEIF_TEXT;
            // An index of -1 appends the item at the end.
            item.iItem = -1;
            item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(text));
            ::SendMessageA(hCtrl, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // The lists are filled before UpdateData so that a member's value can be matched against their
    // entries.
    if (!ExecuteDlgInit(m_lpszTemplateName)) {
        EndDialog(-1);
        return FALSE;
    }
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return; // the user has been told; the dialog stays open
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Other messages go back to the caller for normal dispatch.
    if (!IsKeyboardOrMouseInput(pMsg->message))
        return FALSE;
    // Turns Tab and the arrows into focus moves, and Enter and Esc into commands such as IDOK and
    // IDCANCEL, which reach OnOK and OnCancel. TRUE means the message has already been dispatched
    // and must not be dispatched again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
