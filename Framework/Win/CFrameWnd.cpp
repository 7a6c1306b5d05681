#include "CFrameWnd.h"

#include "AfxGlobals.h"
#include "CCmdUI.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CView.h"
#include "CWinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOMMAND()
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// The resource of this name and type in the resource module (or the program), else NULL.
HINSTANCE FindModuleWith(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszName, lpszType);
    return ::FindResourceA(hInst, lpszName, lpszType) != NULL ? hInst : NULL;
}

} // namespace

// The nearest window above this one whose object is a frame.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return NULL;
}

CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE)
    , m_hMenuDefault(NULL)
    , m_pViewActive(NULL)
    , m_nIDHelp(0)
    , m_hAccelTable(NULL)
    , m_hIconLoaded(NULL)
    , m_bInRecalcLayout(FALSE)
{
}

CFrameWnd::~CFrameWnd() = default;

// ---- creation ------------------------------------------------------------------------------

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL)
    {
        hMenu = ::LoadMenuA(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
        if (hMenu == NULL)
        {
            PostNcDestroy();
            return FALSE;
        }
    }
    if (lpszWindowName != m_strTitle.GetString())
        m_strTitle = lpszWindowName;

    // rectDefault lets the system choose position and size.
    const bool bDefault = rect.left == rectDefault.left && rect.top == rectDefault.top &&
                          rect.right == rectDefault.right && rect.bottom == rectDefault.bottom;
    const int cx = bDefault ? CW_USEDEFAULT : static_cast<int>(rect.right - rect.left);
    const int cy = bDefault ? CW_USEDEFAULT : static_cast<int>(rect.bottom - rect.top);
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                  pParentWnd != NULL ? pParentWnd->m_hWnd : NULL, hMenu, pContext))
    {
        // The object is gone (PostNcDestroy); a menu no window took is freed here.
        if (hMenu != NULL && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    const LPCTSTR lpszResource = MAKEINTRESOURCEA(nIDResource);

    // The caption is the first field of the frame's string.
    CString strFull;
    if (!strFull.LoadString(AfxGetResourceHandle(), nIDResource))
        strFull.LoadString(AfxGetInstanceHandle(), nIDResource);
    const int nNewLine = strFull.Find('\n');
    m_strTitle = nNewLine >= 0 ? strFull.Left(nNewLine) : strFull;

    if (HINSTANCE hInst = FindModuleWith(lpszResource, RT_GROUP_ICON))
        m_hIconLoaded = ::LoadIconA(hInst, lpszResource);
    if (HINSTANCE hInst = FindModuleWith(lpszResource, RT_ACCELERATOR))
        m_hAccelTable = ::LoadAcceleratorsA(hInst, lpszResource);
    const BOOL bHasMenu = FindModuleWith(lpszResource, RT_MENU) != NULL;

    if (!Create(NULL, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, bHasMenu ? lpszResource : NULL, 0L,
                pContext))
        return FALSE; // the frame has deleted itself

    // A child's "menu" is its id.
    if (!(GetStyle() & WS_CHILD))
        m_hMenuDefault = ::GetMenu(m_hWnd);

    // Without a context no one else will start the views.
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        HICON hIcon = m_hIconLoaded != NULL ? m_hIconLoaded : ::LoadIcon(NULL, IDI_APPLICATION);
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), hIcon);
    }
    // The document's name goes first in a caption ("Untitled - Program").
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, pContext))
        return -1; // no frame without its view
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != NULL && pContext->m_pNewViewClass != NULL)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != NULL;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    ASSERT(pContext != NULL && pContext->m_pNewViewClass != NULL);
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    CWnd* pView = DYNAMIC_DOWNCAST(CWnd, pObject);
    if (pView == NULL)
    {
        delete pObject;
        return NULL;
    }
    const RECT rcEmpty = {0, 0, 0, 0};
    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, rcEmpty, this, nID, pContext))
        return NULL; // the view has deleted itself
    return pView;
}

void CFrameWnd::PostNcDestroy()
{
    // The main window of its thread going ends the thread's message loop.
    if (CWinThread* pThread = AfxGetThread())
    {
        if (pThread->m_pMainWnd == this)
        {
            AfxPostQuitMessage(0);
            pThread->m_pMainWnd = NULL;
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = NULL;
    }
    delete this;
}

// ---- views and documents -------------------------------------------------------------------

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    m_pViewActive = NULL; // none while the old one is told
    if (pViewOld != NULL && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != NULL && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive != NULL ? m_pViewActive->GetDocument() : NULL;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    // The main pane becomes the active view (quietly: the frame is not shown yet).
    CView* pView = NULL;
    if (GetActiveView() == NULL)
    {
        CWnd* pPane = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pPane != NULL && pPane->IsKindOf(RUNTIME_CLASS(CView)))
        {
            pView = static_cast<CView*>(pPane);
            SetActiveView(pView, FALSE);
        }
    }

    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);

    if (bMakeVisible)
    {
        ActivateFrame();
        if (pView != NULL)
            pView->OnActivateView(TRUE, pView, pView);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = !IsWindowVisible() ? SW_SHOWNORMAL : (IsIconic() ? SW_RESTORE : SW_SHOW);
    ShowWindow(nCmdShow);
    BringWindowToTop();
}

// ---- layout and caption --------------------------------------------------------------------

void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || m_hWnd == NULL)
        return;
    m_bInRecalcLayout = TRUE;
    if (HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    {
        RECT rcClient;
        GetClientRect(&rcClient);
        ::SetWindowPos(hPane, NULL, 0, 0, rcClient.right, rcClient.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return; // the caption is the owner's business

    CString strCaption = m_strTitle;
    CDocument* pDocument = bAddToTitle ? GetActiveDocument() : NULL;
    if (pDocument != NULL && !pDocument->GetTitle().IsEmpty())
    {
        if (GetStyle() & FWS_PREFIXTITLE)
            strCaption = pDocument->GetTitle() + " - " + m_strTitle;
        else
            strCaption = m_strTitle + " - " + pDocument->GetTitle();
    }
    CString strOld;
    GetWindowText(strOld);
    if (strOld != strCaption)
        SetWindowText(strCaption);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// ---- commands and input --------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it passes on to its document and template), then the frame,
    // then the thread (the application on the main thread).
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (m_hAccelTable != NULL && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    if (bSysMenu)
    {
        CWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
        return;
    }
    // Each item's state comes from the update handlers along the command route.
    AfxUpdatePopupMenu(this, pPopupMenu, m_bAutoMenuEnable);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != NULL)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    CWnd::OnSysCommand(nID, lParam);
}

void CFrameWnd::OnClose()
{
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != NULL && !pDocument->CanCloseFrame(this))
        return; // the user wants to keep the changes

    // The application's main window closes every document first.
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
    {
        if (pDocument == NULL && !pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        if (pApp->m_pMainWnd == NULL)
            return; // that closed this frame too (and ended the message loop)
        pDocument = GetActiveDocument();
    }

    if (pDocument != NULL && pDocument->m_bAutoDelete)
    {
        // The last frame of its document closes the document, and the document this frame.
        BOOL bOtherFrame = FALSE;
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos != NULL && !bOtherFrame;)
            bOtherFrame = pDocument->GetNextView(pos)->GetParentFrame() != this;
        if (!bOtherFrame)
        {
            pDocument->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}
