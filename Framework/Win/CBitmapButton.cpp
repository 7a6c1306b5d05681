/*
 * Loads a button's face bitmaps from resources and paints the one that fits the state passed with
 * each draw request. AutoLoad attaches to a dialog control, derives resource names from its
 * caption, hands them to LoadBitmaps and then sizes the button. The four bitmap members are the
 * state that loading and painting share: a null handle in one means that face is absent, and
 * DrawItem passes over it.
 */
#include "CBitmapButton.h"

#include "AfxGlobals.h"
#include "CDC.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// Loads an optional face; a face that was not asked for counts as loaded.
bool LoadFace(CBitmap& face, LPCTSTR lpszResource)
{
    return lpszResource == NULL || face.LoadBitmap(lpszResource);
}

LPCTSTR ResourceOf(UINT nID)
{
    // The id travels in the pointer value itself, so the result must not be read as a string.
    return nID != 0 ? MAKEINTRESOURCE(nID) : NULL;
}

} // namespace

void CBitmapButton::DeleteBitmaps()
{
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled)
{
    // The old faces go first, so one left out of this call cannot linger from an earlier load. A
    // load that fails therefore loses the previous faces too.
    DeleteBitmaps();
    if (lpszBitmapResource == NULL || !m_bitmap.LoadBitmap(lpszBitmapResource))
        return FALSE;
    bool allLoaded = LoadFace(m_bitmapSel, lpszBitmapResourceSel);
    // LoadFace stands left of && so that it runs even after an earlier face failed. If only the
    // down face is missing, the result is FALSE but the other faces are still loaded.
    allLoaded = LoadFace(m_bitmapFocus, lpszBitmapResourceFocus) && allLoaded;
    allLoaded = LoadFace(m_bitmapDisabled, lpszBitmapResourceDisabled) && allLoaded;
    return allLoaded ? TRUE : FALSE;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled)
{
    return LoadBitmaps(ResourceOf(nIDBitmapResource), ResourceOf(nIDBitmapResourceSel),
                       ResourceOf(nIDBitmapResourceFocus), ResourceOf(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    // A caption of "OK" gives the names "OKU", "OKD", "OKF" and "OKX". The control stays attached
    // even when this or a later step returns FALSE.
    CString name;
    GetWindowText(name);
    if (name.IsEmpty())
        return FALSE;
    // The optional faces are named only when the resource module has them.
    CString names[4] = {name + "U", name + "D", name + "F", name + "X"};
    LPCTSTR faces[4] = {};
    for (int i = 0; i < 4; ++i) {
        // These pointers refer to the strings in names, which must outlive the LoadBitmaps call.
        LPCTSTR resource = names[i];
        // The up face skips the lookup, so when it is missing LoadBitmaps gets its name and fails.
        // A missing optional face stays NULL, which counts as loaded.
        if (i == 0 || ::FindResourceA(AfxFindResourceHandle(resource, RT_BITMAP), resource, RT_BITMAP) != NULL)
            faces[i] = resource;
    }
    if (!LoadBitmaps(faces[0], faces[1], faces[2], faces[3]))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP bm{};
    if (m_bitmap.m_hObject == NULL || m_bitmap.GetBitmap(&bm) == 0)
        return;
    ::SetWindowPos(m_hWnd, NULL, 0, 0, bm.bmWidth, bm.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CBitmap* pFace = &m_bitmap;
    const UINT state = lpDrawItemStruct->itemState;
    // Each test also needs the face to exist, so a pushed button that has the focus but no down
    // face shows its focused face, if there is one, before the up face is considered.
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject != NULL)
        pFace = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject != NULL)
        pFace = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject != NULL)
        pFace = &m_bitmapDisabled;
    if (pFace->m_hObject == NULL)
        return;

    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(pFace);
    const RECT& rc = lpDrawItemStruct->rcItem;
    pDC->BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &memDC, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one memory DC at a time, so the face is released before
    // memDC goes away.
    memDC.SelectObject(pOldBitmap);
}
