#include "CFormView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AfxGlobals.h"
#include "CFrameWnd.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// What a form keeps of its template's window style: it is a child without a frame of its own.
const DWORD kRemovedStyles = WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU |
                             WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE | DS_MODALFRAME | DS_SYSMODAL;
const DWORD kRemovedExStyles = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_APPWINDOW |
                               WS_EX_TOPMOST;

// A copy of a dialog template (kept DWORD-aligned, as templates must be) with its window
// style replaced. Both template formats: the extended one starts with version 1 and the
// signature 0xFFFF, then the help id, extended style and style; the classic one starts
// with the style and extended style.
// Empty when the size is not that of a template.
std::vector<DWORD> CopyTemplateAsChild(const void* pData, DWORD cbData, DWORD dwStyleAdd, DWORD dwExStyleAdd)
{
    const std::size_t kLargestTemplate = 0x10000 * sizeof(DWORD);
    if (cbData < sizeof(DLGTEMPLATE) || cbData > kLargestTemplate)
        return std::vector<DWORD>();
    std::vector<DWORD> copy(cbData / sizeof(DWORD) + 1, 0);
    std::memcpy(copy.data(), pData, std::min<std::size_t>(cbData, copy.size() * sizeof(DWORD)));
    auto* pWords = reinterpret_cast<WORD*>(copy.data());
    const bool bExtended = pWords[0] == 1 && pWords[1] == 0xFFFF;
    DWORD& style = bExtended ? copy[3] : copy[0];
    DWORD& exStyle = bExtended ? copy[2] : copy[1];
    style = (style & ~kRemovedStyles) | WS_CHILD | dwStyleAdd;
    exStyle = (exStyle & ~kRemovedExStyles) | dwExStyleAdd;
    return copy;
}

} // namespace

CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_nIDTemplate(IS_INTRESOURCE(lpszTemplateName) ? LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName)) : 0)
    , m_strTemplateName(IS_INTRESOURCE(lpszTemplateName) ? NULL : lpszTemplateName)
    , m_hWndFocus(NULL)
    , m_pCreateContext(NULL)
{
}

CFormView::CFormView(UINT nIDTemplate)
    : m_nIDTemplate(nIDTemplate), m_hWndFocus(NULL), m_pCreateContext(NULL)
{
}

LPCTSTR CFormView::GetTemplateName() const
{
    return m_nIDTemplate != 0 ? MAKEINTRESOURCEA(m_nIDTemplate) : m_strTemplateName.GetString();
}

INT_PTR CALLBACK CFormView::FormDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // WM_INITDIALOG answers FALSE too: a form does not take the focus when it is made.
    return FALSE;
}

BOOL CFormView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    ASSERT(m_hWnd == NULL);
    CREATESTRUCT cs{};
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle | WS_CHILD;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd != NULL ? pParentWnd->m_hWnd : NULL;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = pContext;
    if (cs.hwndParent == NULL || !PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }

    const LPCTSTR lpszTemplate = GetTemplateName();
    const HINSTANCE hInst = AfxFindResourceHandle(lpszTemplate, RT_DIALOG);
    const HRSRC hResource = ::FindResourceA(hInst, lpszTemplate, RT_DIALOG);
    const HGLOBAL hData = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    const void* pData = hData != NULL ? ::LockResource(hData) : NULL;
    const DWORD cbData = hResource != NULL ? ::SizeofResource(hInst, hResource) : 0;
    const std::vector<DWORD> dialogTemplate =
        pData != NULL ? CopyTemplateAsChild(pData, cbData, cs.style & ~static_cast<DWORD>(WS_VISIBLE), cs.dwExStyle)
                      : std::vector<DWORD>();
    if (dialogTemplate.empty())
    {
        PostNcDestroy();
        return FALSE;
    }

    m_pCreateContext = pContext;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
                                             cs.hwndParent, &CFormView::FormDialogProc, 0);
    if (!AfxUnhookWindowCreate())
    {
        // The form never reached this object.
        if (hWnd != NULL)
            ::DestroyWindow(hWnd);
        PostNcDestroy();
        return FALSE;
    }
    if (hWnd == NULL)
        return FALSE; // destroyed while being made: PostNcDestroy has deleted the object
    m_pCreateContext = NULL;

    // What there is to scroll is the form as its template made it.
    RECT rcForm;
    ::GetClientRect(hWnd, &rcForm);
    SetScrollSizes(MM_TEXT, CSize(rcForm.right, rcForm.bottom));

    SetDlgCtrlID(static_cast<int>(nID));
    ::SetWindowPos(hWnd, NULL, cs.x, cs.y, cs.cx, cs.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A dialog's creation carries no parameter of ours: the context comes from Create.
    CREATESTRUCT cs = *lpCreateStruct;
    cs.lpCreateParams = m_pCreateContext;
    return CScrollView::OnCreate(&cs);
}

void CFormView::OnDraw(CDC*) {}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CScrollView::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // Dialog keys (Enter, Esc, Tab, mnemonics) would hide the frames' accelerators.
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != NULL; pFrame = pFrame->GetParentFrame())
    {
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    if (::GetWindow(m_hWnd, GW_CHILD) == NULL)
        return FALSE; // an empty form has nothing to navigate
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

BOOL CFormView::SaveFocusControl()
{
    HWND hWndFocus = ::GetFocus();
    if (hWndFocus != NULL && ::IsChild(m_hWnd, hWndFocus))
    {
        m_hWndFocus = hWndFocus;
        return TRUE;
    }
    return FALSE;
}

void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // The focus is already on one of the form's controls: leave it there.
    if (SaveFocusControl())
        return;
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CFormView::OnSetFocus(CWnd* pOldWnd)
{
    if (m_hWndFocus == NULL || !::IsWindow(m_hWndFocus) || !::IsChild(m_hWnd, m_hWndFocus))
        m_hWndFocus = ::GetNextDlgTabItem(m_hWnd, NULL, FALSE);
    if (m_hWndFocus != NULL && ::IsWindowEnabled(m_hWndFocus))
    {
        ::SetFocus(m_hWndFocus);
        return;
    }
    CScrollView::OnSetFocus(pOldWnd);
}
