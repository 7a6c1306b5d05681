#pragma once
// CDDListCtrl: a report list whose rows can be dragged with OLE drag and drop, within the
// list (to reorder) and between two such lists of the program (to move, or with Ctrl to
// copy). Each row carries two columns, a short label and a name, with its image, state and
// item data. A drop highlights the row under the cursor, inserts before it (below the last
// row: appends), skips rows whose name the list already holds when they come from another
// list, and selects the last row it inserted; a move then deletes the dragged rows from
// their list. Near the top or bottom edge a timer scrolls the list a line at a time.
//
// The rows travel in a private clipboard format (DragRowsBlock); anything else dragged over
// the list has no effect. The owner calls RegisterDropTarget once the window exists (OLE
// initialised on the thread).

#include "CDDListDropTarget.h"
#include "CListCtrl.h"
#include "CRect.h"
#include "DragRowsBlock.h"
#include "IDragLoop.h"

#include <vector>

class COleDataObject;

class CDDListCtrl : public CListCtrl
{
public:
    CDDListCtrl();
    ~CDDListCtrl() override;

    // Makes the list a drop target (FALSE when OLE refused).
    BOOL RegisterDropTarget();

    // Whether rows dragged from this list may be dropped back into it (on by default).
    void SetAllowSelfDrop(BOOL bAllow) { m_bAllowSelfDrop = bAllow; }
    // Whether a move deletes the dragged rows from this list once dropped (on by default).
    void SetDeleteOnMove(BOOL bDelete) { m_bDeleteOnMove = bDelete; }
    // Whether dragging near the top or bottom edge scrolls (on by default).
    void SetEdgeTimer(BOOL bOn) { m_bEdgeTimerOn = bOn; }
    // The loop that runs drags started here; NULL (the default): OLE's own.
    void SetDragLoop(IDragLoop* pLoop) { m_pDragLoop = pLoop; }

    // The list's drop target, as OLE sees it once registered.
    COleDropTarget& GetDropTarget() { return m_dropTarget; }
    // The clipboard format the rows travel in.
    static CLIPFORMAT RowsFormat();

    // The timer that scrolls while a drag lingers at an edge, and its periods.
    static const UINT_PTR kEdgeTimerId = 1;
    static const UINT kEdgeDelayMs = 300;
    static const UINT kEdgeRepeatMs = 100;
    // The height of the top and bottom edge zones, pixels.
    static const int kEdgeZone = 10;

protected:
    afx_msg void OnBeginDrag(NMHDR* pNotifyStruct, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    friend class CDDListDropTarget;

    // What a drop at point (client) with dwKeyState would do.
    DROPEFFECT DropEffectAt(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) const;
    // The drag moved to point: highlight the row there, arm the edge timer in an edge zone.
    void TrackDragOver(CPoint point);
    // The drag left or was cancelled.
    void EndDragOver();
    // Inserts the dropped rows at point; FALSE when the drop is refused.
    BOOL DropRows(COleDataObject* pDataObject, CPoint point);

    // The index a drop at point inserts at, or -1 when a drop there is refused.
    int DropIndexAt(CPoint point) const;
    // The rows of the drag's data, FALSE when it is not ours or not whole.
    static BOOL ReadRows(COleDataObject* pDataObject, std::vector<DragRow>& rows);
    DragRow ReadRow(int nItem) const;
    BOOL HoldsName(const std::string& strName) const;
    BOOL InEdgeZone(CPoint point) const;

    void SetDropHighlight(int nIndex);
    void ClearDropHighlight() { SetDropHighlight(-1); }
    void HighlightAt(CPoint point);

    CDDListDropTarget m_dropTarget;
    IDragLoop* m_pDragLoop;
    // This list's window rectangle (screen) when its drag began.
    CRect m_rectSource;
    int m_nDropIndex;
    BOOL m_bDraggingFromHere;
    BOOL m_bDroppedHere;
    BOOL m_bAllowSelfDrop;
    BOOL m_bEdgeTimerOn;
    BOOL m_bDeleteOnMove;
    // The rows of the drag under way, in list order.
    std::vector<int> m_arrDraggedIndices;
};
