/*
 * Connects one window to OLE drag and drop and turns OLE's calls into overridable handlers.
 * DragEnter takes a reference to the data object, DragOver reuses it, and DragLeave, Drop or
 * Revoke gives it back through EndDrag. The handlers' answers pass through FilterDropEffect, so
 * OLE is told only effects the source allows, plus the scroll flag. Register also subclasses the
 * window, so that its WM_DESTROY leads to Revoke while the handle is still valid.
 */
#include "COleDropTarget.h"

#include <commctrl.h>

#include "COleDataObject.h"
#include "CWnd.h"

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

// The effect to report for wanted when the source allows only allowed: the same if
// allowed, a copy in place of a move the source does not allow, otherwise none. The scroll
// flag passes through.
DROPEFFECT FilterDropEffect(DROPEFFECT wanted, DWORD allowed)
{
    // The flag is set aside so that the comparison with DROPEFFECT_MOVE below holds. Wanted MOVE
    // with SCROLL against an allowed COPY shares no bit, becomes COPY, and returns as COPY with
    // SCROLL.
    const DROPEFFECT scroll = wanted & DROPEFFECT_SCROLL;
    wanted &= ~DROPEFFECT_SCROLL;
    DROPEFFECT effect = wanted & allowed;
    if (effect == DROPEFFECT_NONE && wanted == DROPEFFECT_MOVE && (allowed & DROPEFFECT_COPY) != 0)
        effect = DROPEFFECT_COPY;
    return effect | scroll;
}

} // namespace

COleDropTarget::COleDropTarget() : m_hWnd(NULL), m_xDropTarget(this), m_nRefs(0), m_lpDataObject(NULL) {}

COleDropTarget::~COleDropTarget()
{
    // In a destructor this virtual call runs this class's Revoke, not an override. It comes before
    // the check because revoking makes OLE release its reference.
    Revoke();
    ASSERT(m_nRefs == 0); // OLE still holds this drop target
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    ASSERT(m_hWnd == NULL); // one window per drop target
    if (pWnd == NULL || pWnd->m_hWnd == NULL || m_hWnd != NULL)
        return FALSE;
    if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, &m_xDropTarget)))
        return FALSE;
    // Set only after OLE accepted the window, so a failed call leaves the object unregistered and
    // Register can be tried again.
    m_hWnd = pWnd->m_hWnd;
    // OLE must let go of this object before the window goes, or it would hold it for good.
    ::SetWindowSubclass(m_hWnd, &COleDropTarget::WindowDestroyWatch, 0, reinterpret_cast<DWORD_PTR>(this));
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd == NULL)
        return;
    const HWND hWnd = m_hWnd;
    // Cleared before the calls below, so a nested Revoke returns at once.
    m_hWnd = NULL;
    ::RemoveWindowSubclass(hWnd, &COleDropTarget::WindowDestroyWatch, 0);
    ::RevokeDragDrop(hWnd);
    EndDrag();
}

LRESULT CALLBACK COleDropTarget::WindowDestroyWatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                    UINT_PTR, DWORD_PTR dwRefData)
{
    // Revoke removes this subclass too; the message still goes on to the window's remaining
    // procedures.
    if (message == WM_DESTROY)
        reinterpret_cast<COleDropTarget*>(dwRefData)->Revoke();
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}

LPUNKNOWN COleDropTarget::GetInterface(const void* iid)
{
    const IID& riid = *static_cast<const IID*>(iid);
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget))
        return &m_xDropTarget;
    return NULL;
}

CWnd* COleDropTarget::GetTargetWindow() const
{
    return CWnd::FromHandle(m_hWnd);
}

CPoint COleDropTarget::ToClient(POINTL pt) const
{
    POINT point = {pt.x, pt.y};
    // Without a registered window the point stays in screen coordinates.
    if (m_hWnd != NULL)
        ::ScreenToClient(m_hWnd, &point);
    return CPoint(point);
}

void COleDropTarget::EndDrag()
{
    if (m_lpDataObject != NULL) {
        m_lpDataObject->Release();
        m_lpDataObject = NULL;
    }
}

// ---- IDropTarget ---------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleDropTarget::XDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                                  DWORD* pdwEffect)
{
    if (pDataObj == NULL || pdwEffect == NULL)
        return E_INVALIDARG;
    // Kept until the drag leaves or drops: DragOver is not given it again.
    m_pOwner->EndDrag();
    // Balanced by the Release in EndDrag; the EndDrag above drops an object left over from a drag
    // that never finished.
    pDataObj->AddRef();
    m_pOwner->m_lpDataObject = pDataObj;

    COleDataObject dataObject;
    dataObject.Attach(pDataObj, FALSE);
    // On entry *pdwEffect holds the effects the source allows; on return it holds the one chosen.
    const DROPEFFECT effect =
        m_pOwner->OnDragEnter(m_pOwner->GetTargetWindow(), &dataObject, grfKeyState, m_pOwner->ToClient(pt));
    *pdwEffect = FilterDropEffect(effect, *pdwEffect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::XDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (pdwEffect == NULL)
        return E_INVALIDARG;
    if (m_pOwner->m_lpDataObject == NULL) {
        *pdwEffect = DROPEFFECT_NONE; // no DragEnter before
        return S_OK;
    }
    COleDataObject dataObject;
    dataObject.Attach(m_pOwner->m_lpDataObject, FALSE);
    const DROPEFFECT effect =
        m_pOwner->OnDragOver(m_pOwner->GetTargetWindow(), &dataObject, grfKeyState, m_pOwner->ToClient(pt));
    *pdwEffect = FilterDropEffect(effect, *pdwEffect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::XDropTarget::DragLeave()
{
    m_pOwner->OnDragLeave(m_pOwner->GetTargetWindow());
    m_pOwner->EndDrag();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::XDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                             DWORD* pdwEffect)
{
    if (pDataObj == NULL || pdwEffect == NULL)
        return E_INVALIDARG;
    CWnd* pWnd = m_pOwner->GetTargetWindow();
    const CPoint point = m_pOwner->ToClient(pt);
    const DWORD dwAllowed = *pdwEffect;
    COleDataObject dataObject;
    dataObject.Attach(pDataObj, FALSE);

    // The effect at the final position and keys, as OnDragOver judges it.
    DROPEFFECT effect = FilterDropEffect(m_pOwner->OnDragOver(pWnd, &dataObject, grfKeyState, point), dwAllowed);
    // An answer of the scroll flag alone thus counts as no drop.
    effect &= ~DROPEFFECT_SCROLL;
    if (effect == DROPEFFECT_NONE) {
        // A refused drop ends like a leave, so a handler can undo there what it set up in
        // OnDragEnter.
        m_pOwner->OnDragLeave(pWnd);
    } else {
        const DROPEFFECT dropped = m_pOwner->OnDropEx(pWnd, &dataObject, effect, dwAllowed, point);
        // Compared before filtering: -1 has every bit set, and FilterDropEffect would turn it into
        // all the allowed effects.
        if (dropped != static_cast<DROPEFFECT>(-1))
            effect = FilterDropEffect(dropped, dwAllowed) & ~DROPEFFECT_SCROLL;
        else if (!m_pOwner->OnDrop(pWnd, &dataObject, effect, point))
            effect = DROPEFFECT_NONE;
    }
    *pdwEffect = effect;
    // OLE sends no DragLeave after Drop, so the reference from DragEnter is released here.
    m_pOwner->EndDrag();
    return S_OK;
}
