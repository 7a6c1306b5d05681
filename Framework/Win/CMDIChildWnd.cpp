/*
 * Creates, activates and destroys an MDI child window and decides which menu its frame shows.
 * Creation travels as a WM_MDICREATE message to the frame's client window, with the creation
 * context riding in the record's lParam until OnCreate unwraps it for CFrameWnd. Activation
 * changes come back as WM_MDIACTIVATE, where m_hMenuShared or the frame's m_hMenuDefault is put up
 * through ShowFrameMenu. GetMDIFrame finds the frame from the live window's parents, so these
 * steps need the child's handle to exist.
 */
#include "CMDIChildWnd.h"

#include "AfxGlobals.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CMDIFrameWnd.h"
#include "CMultiDocTemplate.h"
#include "CWinThread.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

// Keeps a zero handle as NULL, which OnMDIActivate reads as "no child takes over".
CWnd* WndOrNull(HWND hWnd)
{
    return hWnd != NULL ? CWnd::FromHandle(hWnd) : NULL;
}

} // namespace

// WM_MDIACTIVATE goes to both the child losing activation (wParam) and the one gaining it
// (lParam), so each tells its role by comparing lParam with its own handle.
BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    AFX_MSG_ENTRY(WM_MDIACTIVATE, p->OnMDIActivate(reinterpret_cast<HWND>(d.lParam) == p->m_hWnd,
                                                   WndOrNull(reinterpret_cast<HWND>(d.lParam)),
                                                   WndOrNull(reinterpret_cast<HWND>(d.wParam))))
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd()
    : m_hMenuShared(NULL)
{}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (pParentWnd == NULL)
    {
        CWinThread* pThread = AfxGetThread();
        pParentWnd = pThread != NULL ? DYNAMIC_DOWNCAST(CMDIFrameWnd, pThread->m_pMainWnd) : NULL;
    }
    if (pParentWnd == NULL || pParentWnd->m_hWndMDIClient == NULL)
    {
        // No window exists yet, so no WM_NCDESTROY will come to release the object; it has to be
        // done by hand on these early exits.
        PostNcDestroy();
        return FALSE;
    }
    // Compares pointers, not text: a caller may pass m_strTitle's own buffer, which needs no
    // assignment.
    if (lpszWindowName != m_strTitle.GetString())
        m_strTitle = lpszWindowName;

    CREATESTRUCTA cs{};
    cs.style = dwStyle | WS_CHILD;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hInstance = AfxGetInstanceHandle();
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    // PreCreateWindow may change class, title, instance and style, which are copied from cs below.
    // Position and size come from rect, so changes to those fields of cs have no effect.
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }

    // An exact match with rectDefault lets the system place the child. Any other rectangle is
    // turned into origin and size: left 10 and right 210 give x 10 and cx 200.
    const bool bDefault = rect.left == rectDefault.left && rect.top == rectDefault.top &&
                          rect.right == rectDefault.right && rect.bottom == rectDefault.bottom;
    MDICREATESTRUCTA mdi{};
    mdi.szClass = cs.lpszClass;
    mdi.szTitle = cs.lpszName;
    mdi.hOwner = cs.hInstance;
    mdi.x = bDefault ? CW_USEDEFAULT : rect.left;
    mdi.y = bDefault ? CW_USEDEFAULT : rect.top;
    mdi.cx = bDefault ? CW_USEDEFAULT : rect.right - rect.left;
    mdi.cy = bDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    mdi.style = cs.style; // the client shows and activates a visible child itself
    mdi.lParam = reinterpret_cast<LPARAM>(pContext);

    // The hook must be set before the send, because the new window gets its first messages,
    // WM_CREATE among them, before SendMessageA returns.
    AfxHookWindowCreate(this);
    HWND hWnd = reinterpret_cast<HWND>(
        ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
    if (!AfxUnhookWindowCreate())
    {
        PostNcDestroy(); // the window never reached us
        return FALSE;
    }
    // When creation failed after the window was adopted WM_NCDESTROY has released the object.
    return hWnd != NULL;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, LPCTSTR, DWORD, CCreateContext* pContext)
{
    // A parent that is not an MDI frame becomes NULL here, so the other Create falls back to the
    // thread's main window.
    return Create(lpszClassName, lpszWindowName, dwStyle, rect, DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd), pContext);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // The object may be deleted while the message is handled, so the handle is copied and no
    // member is touched afterwards. WM_MDIDESTROY's result says nothing about success, hence the
    // IsWindow test.
    HWND hWnd = m_hWnd;
    ::SendMessageA(::GetParent(hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hWnd), 0);
    return !::IsWindow(hWnd);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CFrameWnd::ActivateFrame(nCmdShow);
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIActivate(this);
}

void CMDIChildWnd::SetHandles(HMENU hMenu, HACCEL hAccel)
{
    // Only stores the handles; the frame's menu changes at the next activation. A menu set before
    // creation stops OnCreate from taking the template's handles.
    m_hMenuShared = hMenu;
    m_hAccelTable = hAccel;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The direct parent is the MDI client, and the client's parent is the frame. The result is
    // NULL without a window or when no CMDIFrameWnd object owns that parent.
    HWND hClient = ::GetParent(m_hWnd);
    return hClient != NULL ? DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(hClient))) : NULL;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = bAddToTitle ? GetActiveDocument() : NULL;
    const CString strCaption = pDocument != NULL ? pDocument->GetTitle() : m_strTitle;
    CString strOld;
    GetWindowText(strOld);
    // Skipping an unchanged caption avoids a needless redraw.
    if (strOld != strCaption)
        SetWindowText(strCaption);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The context came through the MDI client inside the MDI creation record.
    const auto* pMdi = static_cast<const MDICREATESTRUCTA*>(lpCreateStruct->lpCreateParams);
    auto* pContext = pMdi != NULL ? reinterpret_cast<CCreateContext*>(pMdi->lParam) : NULL;
    if (pContext != NULL && m_hMenuShared == NULL)
    {
        if (auto* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, pContext->m_pNewDocTemplate))
            SetHandles(pTemplate->m_hMenuShared, pTemplate->m_hAccelTable);
    }
    // CFrameWnd::OnCreate gets a copy whose lpCreateParams is the bare context, as for a frame
    // that is not an MDI child; the system's structure stays untouched.
    CREATESTRUCTA cs = *lpCreateStruct;
    cs.lpCreateParams = pContext;
    return CFrameWnd::OnCreate(&cs);
}

void CMDIChildWnd::ShowFrameMenu(HMENU hMenu)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == NULL || hMenu == NULL || ::GetMenu(pFrame->m_hWnd) == hMenu)
        return;
    pFrame->MDISetMenu(hMenu, CMDIFrameWnd::FindWindowMenuPopup(hMenu));
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    // The system's child procedure finishes its own activation work before the menu is swapped.
    // Going from child A to B, A does nothing and B puts up its menu; when the last child closes,
    // lParam is NULL and the frame's menu returns.
    Default();
    if (bActivate)
    {
        ShowFrameMenu(m_hMenuShared);
    }
    else if (pActivateWnd == NULL)
    {
        // No child is left active: the frame's own menu.
        if (CMDIFrameWnd* pFrame = GetMDIFrame())
            ShowFrameMenu(pFrame->m_hMenuDefault);
    }
}

void CMDIChildWnd::OnDestroy()
{
    // The last child going leaves the frame its own menu, not a shared one whose owner may go
    // first.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL && m_hMenuShared != NULL && ::GetMenu(pFrame->m_hWnd) == m_hMenuShared)
    {
        // During WM_DESTROY this window is still among the client's children, so it must not count
        // as another child.
        bool bOtherChild = false;
        for (HWND h = ::GetWindow(::GetParent(m_hWnd), GW_CHILD); h != NULL && !bOtherChild;
             h = ::GetWindow(h, GW_HWNDNEXT))
            bOtherChild = h != m_hWnd;
        if (!bOtherChild)
            ShowFrameMenu(pFrame->m_hMenuDefault);
    }
    CFrameWnd::OnDestroy();
}
