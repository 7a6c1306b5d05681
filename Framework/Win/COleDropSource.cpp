/*
 * Decides when a mouse press becomes an OLE drag and how that drag ends. OnBeginDrag runs its own
 * message loop with the mouse captured and records which button drops and which cancels;
 * QueryContinueDrag later tests the key state against those two, so a right-button drag needs
 * OnBeginDrag first. OLE calls the embedded XDropSource, which forwards to the virtual methods so
 * that overrides take effect.
 */
#include "COleDropSource.h"

#include "CWnd.h"

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)

UINT COleDropSource::nDragMinDist = 2;
UINT COleDropSource::nDragDelay = 200;

namespace {

// The timer that ends OnBeginDrag's wait.
const UINT_PTR kDragDelayTimer = 0xE000;

} // namespace

COleDropSource::COleDropSource()
    : m_rectStartDrag(0, 0, 0, 0)
    , m_bDragStarted(FALSE)
    , m_dwButtonDrop(MK_LBUTTON)
    , m_dwButtonCancel(MK_RBUTTON)
    , m_xDropSource(this)
    , m_nRefs(0)
{
}

COleDropSource::~COleDropSource()
{
    ASSERT(m_nRefs == 0); // OLE still holds this drop source
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Cancel is tested before drop: in a left-button drag, pressing right and releasing left in
    // the same step cancels.
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel) != 0)
        return DRAGDROP_S_CANCEL;
    if ((dwKeyState & m_dwButtonDrop) == 0)
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

BOOL COleDropSource::OnBeginDrag(CWnd* pWnd)
{
    // The button held down now drops; the other one cancels.
    const BOOL bRightButton = ::GetKeyState(VK_RBUTTON) < 0 && ::GetKeyState(VK_LBUTTON) >= 0;
    // With both buttons down, or neither, the left one drops.
    m_dwButtonDrop = bRightButton ? MK_RBUTTON : MK_LBUTTON;
    m_dwButtonCancel = bRightButton ? MK_LBUTTON : MK_RBUTTON;
    m_bDragStarted = FALSE;
    if (pWnd == NULL || pWnd->m_hWnd == NULL) {
        m_bDragStarted = TRUE;
        return TRUE;
    }

    const HWND hWnd = pWnd->m_hWnd;
    ::SetCapture(hWnd);
    ::SetTimer(hWnd, kDragDelayTimer, nDragDelay, NULL);
    const UINT nButtonUp = bRightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
    const UINT nCancelDown = bRightButton ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    BOOL bDecided = FALSE;
    MSG msg;
    while (!bDecided && ::GetCapture() == hWnd && ::GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == hWnd) {
            // The words are signed: with the mouse captured, a point left of the client area gives
            // 0xFFFB, which must read as -5, not 65531.
            POINT point = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            ::ClientToScreen(hWnd, &point);
            // An empty rectangle, as the constructor leaves it, contains no point, so the first
            // mouse move starts the drag.
            if (!m_rectStartDrag.PtInRect(point))
                m_bDragStarted = bDecided = TRUE;
        } else if (msg.message == WM_TIMER && msg.hwnd == hWnd && msg.wParam == kDragDelayTimer) {
            m_bDragStarted = bDecided = TRUE;
        } else if (msg.message == nButtonUp || msg.message == nCancelDown || msg.message == WM_CANCELMODE ||
                   (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
            bDecided = TRUE;
        } else if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            bDecided = TRUE;
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    ::KillTimer(hWnd, kDragDelayTimer);
    // If another window has taken the capture meanwhile, it must keep it.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    return m_bDragStarted;
}

LPUNKNOWN COleDropSource::GetInterface(const void* iid)
{
    const IID& riid = *static_cast<const IID*>(iid);
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource))
        return &m_xDropSource;
    return NULL;
}

// ---- IDropSource -----------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleDropSource::XDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState)
{
    return m_pOwner->QueryContinueDrag(fEscapePressed, grfKeyState);
}

HRESULT STDMETHODCALLTYPE COleDropSource::XDropSource::GiveFeedback(DWORD dwEffect)
{
    return m_pOwner->GiveFeedback(dwEffect);
}
