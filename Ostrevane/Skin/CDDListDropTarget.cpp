/*
 * Passes OLE's calls on to the owning list. Entering asks just for the effect; the highlight and
 * the edge timer start with the first OnDragOver, and both a drop and a leave end them.
 */
#include "CDDListDropTarget.h"

#include "CDDListCtrl.h"

DROPEFFECT CDDListDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return m_list.DropEffectAt(pDataObject, dwKeyState, point);
}

DROPEFFECT CDDListDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    m_list.TrackDragOver(point);
    return m_list.DropEffectAt(pDataObject, dwKeyState, point);
}

BOOL CDDListDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    return m_list.DropRows(pDataObject, point);
}

void CDDListDropTarget::OnDragLeave(CWnd* pWnd)
{
    m_list.EndDragOver();
    COleDropTarget::OnDragLeave(pWnd);
}
