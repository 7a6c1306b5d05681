#pragma once
// CDDListDropTarget: the drop target of one drag-and-drop list (CDDListCtrl). It answers
// OLE for the list and leaves every judgement (effect, highlight, where rows go) to it.

#include "COleDropTarget.h"

class CDDListCtrl;

class CDDListDropTarget : public COleDropTarget
{
public:
    explicit CDDListDropTarget(CDDListCtrl& list)
        : m_list(list)
    {}

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;

private:
    CDDListCtrl& m_list;
};
