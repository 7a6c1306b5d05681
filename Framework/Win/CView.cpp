/*
 * Ties a child window to its document and its frame. Creation joins the view to the document named
 * in the creation context, painting runs OnPrepareDC and then OnDraw on one device context, and
 * destroying the window clears the frame's active view before the object deletes itself. Commands
 * that the view's own map does not take go on to the document.
 */
#include "CView.h"

#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    AFX_MSG_ENTRY(WM_MOUSEACTIVATE,
                  AFX_RESULT(p->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(d.wParam)),
                                                static_cast<short>(LOWORD(d.lParam)), HIWORD(d.lParam))))
    AFX_MSG_ENTRY(WM_INITIALUPDATE, p->OnInitialUpdate())
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

CView::~CView()
{
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this); // may close and delete the document
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    if (cs.style & WS_BORDER)
    {
        cs.style &= ~static_cast<DWORD>(WS_BORDER);
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

void CView::PostNcDestroy()
{
    // No member may be touched after this line, and a view must come from new, never from the
    // stack.
    delete this;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The cast is unchecked: whoever creates a view must pass NULL or a CCreateContext as the
    // creation parameter.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // A view on its way out stops being its frame's active view.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(NULL, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd*, UINT, UINT)
{
    // The default handling comes first, so that an answer refusing activation leaves the active
    // view and the focus as they are.
    const int nResult = static_cast<int>(Default());
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    // A click in a view makes it the active one (or gives it back the focus).
    if (CFrameWnd* pFrame = GetParentFrame())
    {
        if (pFrame->GetActiveView() != this)
        {
            pFrame->SetActiveView(this);
        }
        else
        {
            HWND hWndFocus = ::GetFocus();
            // Focus in a child of the view counts as focus in the view, so a click does not take
            // it from a child control.
            if (hWndFocus != m_hWnd && !::IsChild(m_hWnd, hWndFocus))
                OnActivateView(TRUE, this, this);
        }
    }
    return nResult;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnInitialUpdate()
{
    OnUpdate(NULL, 0, NULL);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnPrepareDC(CDC*) {}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (!bActivate)
        return;
    // Take the focus only when the view's window is the active one.
    CWnd* pTop = GetTopLevelParent();
    if (pTop != NULL && ::GetActiveWindow() == pTop->m_hWnd)
        SetFocus();
}
