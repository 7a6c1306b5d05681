/*
 * Drags the selected rows out of a list control and drops them here or in another list through
 * OLE. OnBeginDrag packs the rows, runs the drag loop to its end and deletes the originals after a
 * move. While that loop runs, the drop target calls back for effect, highlight and insertion. If
 * the drop lands in the same list, DropRows leaves m_bDroppedHere and m_nDropIndex behind, which
 * OnBeginDrag needs to find the originals again.
 */
#include "CDDListCtrl.h"

#include "COleDataObject.h"
#include "COleDataSource.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace {
// Used as the mask on both sides, so that a passing state such as LVIS_DROPHILITED is neither read
// from a dragged row nor set on an inserted one.
const UINT kCarriedStates = LVIS_FOCUSED | LVIS_SELECTED;
// A drop point is judged a few pixels lower, so that a drop on a row's upper edge goes
// before that row.
const int kDropSlack = 5;
} // namespace

BEGIN_MESSAGE_MAP(CDDListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, &CDDListCtrl::OnBeginDrag)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDDListCtrl::CDDListCtrl()
    : m_dropTarget(*this)
    , m_pDragLoop(NULL)
    , m_nDropIndex(-1)
    , m_bDraggingFromHere(FALSE)
    , m_bDroppedHere(FALSE)
    , m_bAllowSelfDrop(TRUE)
    , m_bEdgeTimerOn(TRUE)
    , m_bDeleteOnMove(TRUE)
{}

CDDListCtrl::~CDDListCtrl() = default;

CLIPFORMAT CDDListCtrl::RowsFormat()
{
    static const CLIPFORMAT cfRows = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Ostrevane list rows"));
    return cfRows;
}

BOOL CDDListCtrl::RegisterDropTarget()
{
    return m_dropTarget.Register(this);
}

DragRow CDDListCtrl::ReadRow(int nItem) const
{
    LVITEM item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = nItem;
    item.stateMask = kCarriedStates;
    GetItem(&item);
    DragRow row;
    row.nImage = item.iImage;
    row.nState = item.state & kCarriedStates;
    row.itemData = static_cast<std::int64_t>(item.lParam);
    row.strLabel = GetItemText(nItem, 0).GetString();
    row.strName = GetItemText(nItem, 1).GetString();
    return row;
}

void CDDListCtrl::OnBeginDrag(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    m_nDropIndex = -1;
    m_bDraggingFromHere = TRUE;
    m_bDroppedHere = FALSE;
    m_arrDraggedIndices.clear();

    std::vector<DragRow> rows;
    // The search starts at -1 and goes upwards, so m_arrDraggedIndices comes out ascending.
    // DropRows takes its front and back as the span of the drag, and the deletion below walks it
    // backwards.
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem >= 0; nItem = GetNextItem(nItem, LVNI_SELECTED))
    {
        rows.push_back(ReadRow(nItem));
        m_arrDraggedIndices.push_back(nItem);
    }
    if (!rows.empty())
    {
        const std::vector<std::uint8_t> block = DragRowsBlock::Build(rows);
        HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
        void* pBlock = hBlock != NULL ? ::GlobalLock(hBlock) : NULL;
        if (pBlock != NULL)
        {
            std::memcpy(pBlock, block.data(), block.size());
            ::GlobalUnlock(hBlock);
            COleDataSource source;
            // The data source takes over the block here, so this method frees it just when locking
            // it failed.
            source.CacheGlobalData(RowsFormat(), hBlock);
            GetWindowRect(&m_rectSource);
            const DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
            const DROPEFFECT effect =
                m_pDragLoop != NULL ? m_pDragLoop->RunDrag(source, dwEffects) : source.DoDragDrop(dwEffects);
            if (effect == DROPEFFECT_MOVE && m_bDeleteOnMove)
            {
                // Copies dropped into this list before a dragged row pushed it down.
                const int nCount = static_cast<int>(m_arrDraggedIndices.size());
                // Highest index first, so that a deletion leaves the indices still to come valid.
                // With rows 1 and 2 dropped before row 0, the copies take 0 and 1 and the
                // originals move to 3 and 4, so 4 and then 3 are deleted. Dropped before row 5
                // instead, the originals stay put, and 2 and then 1 go.
                for (auto it = m_arrDraggedIndices.rbegin(); it != m_arrDraggedIndices.rend(); ++it)
                {
                    DeleteItem(m_bDroppedHere && *it >= m_nDropIndex ? *it + nCount : *it);
                }
            }
        }
        else if (hBlock != NULL)
        {
            ::GlobalFree(hBlock);
        }
    }
    m_bDraggingFromHere = FALSE;
    m_bDroppedHere = FALSE;
    m_nDropIndex = -1;
    m_arrDraggedIndices.clear();
}

// Foreign data gets no effect. With self drop off, the cursor is tested against the window
// rectangle stored at drag start, which is in screen coordinates, hence the conversion.
DROPEFFECT CDDListCtrl::DropEffectAt(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) const
{
    if (pDataObject == NULL || !pDataObject->IsDataAvailable(RowsFormat()))
        return DROPEFFECT_NONE;
    if (!m_bAllowSelfDrop && m_bDraggingFromHere)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        if (m_rectSource.PtInRect(screen))
            return DROPEFFECT_NONE;
    }
    return (dwKeyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CDDListCtrl::TrackDragOver(CPoint point)
{
    KillTimer(kEdgeTimerId);
    HighlightAt(point);
    if (m_bEdgeTimerOn && InEdgeZone(point))
        SetTimer(kEdgeTimerId, kEdgeDelayMs, NULL);
}

void CDDListCtrl::EndDragOver()
{
    KillTimer(kEdgeTimerId);
    ClearDropHighlight();
}

BOOL CDDListCtrl::InEdgeZone(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    // In a client area 200 pixels high, y below 10 or from 190 up counts. Points above or below
    // the client area pass as well, so OnTimer can go on scrolling there.
    return point.y < client.top + kEdgeZone || point.y >= client.bottom - kEdgeZone;
}

void CDDListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    CListCtrl::OnTimer(nIDEvent);
    if (nIDEvent != kEdgeTimerId || !m_bEdgeTimerOn)
        return;
    // Setting the same timer id replaces the running timer, which turns the first 300 ms wait into
    // 100 ms steps.
    SetTimer(kEdgeTimerId, kEdgeRepeatMs, NULL);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    if (!InEdgeZone(cursor) || cursor.x < client.left || cursor.x >= client.right)
        return;

    const int nTop = GetTopIndex();
    CRect row;
    const int nLine = GetItemRect(nTop, &row, LVIR_BOUNDS) && row.Height() > 0 ? row.Height() : 1;
    ::ImageList_DragShowNolock(FALSE);
    // The drag image is hidden around the scroll, as it could otherwise leave traces on the moved
    // pixels.
    Scroll(CSize(0, cursor.y < client.top + kEdgeZone ? -nLine : nLine));
    ::ImageList_DragShowNolock(TRUE);
    if (GetTopIndex() == nTop)
        KillTimer(kEdgeTimerId);
    else
        HighlightAt(cursor);
}

void CDDListCtrl::SetDropHighlight(int nIndex)
{
    if (nIndex >= 0)
    {
        if (m_nDropIndex >= 0 && m_nDropIndex != nIndex)
        {
            SetItemState(m_nDropIndex, 0, LVIS_DROPHILITED);
            RedrawItems(m_nDropIndex, m_nDropIndex);
        }
        SetItemState(nIndex, LVIS_DROPHILITED, LVIS_DROPHILITED);
        RedrawItems(nIndex, nIndex);
        m_nDropIndex = nIndex;
    }
    else
    {
        // Index -1 addresses all rows at once. m_nDropIndex keeps its value, which OnBeginDrag
        // relies on after DropRows has cleared the highlight.
        SetItemState(-1, 0, LVIS_DROPHILITED);
    }
    UpdateWindow();
}

void CDDListCtrl::HighlightAt(CPoint point)
{
    const int nItem = HitTest(point);
    if (nItem >= 0)
        SetDropHighlight(nItem);
}

int CDDListCtrl::DropIndexAt(CPoint point) const
{
    const int nItems = GetItemCount();
    if (nItems == 0)
        return 0;
    // If row 3 spans y 60 to 79, a drop at y 57 is tested at 62 and goes before row 3, while one
    // at 76 is tested at 81 and goes before row 4.
    const CPoint lowered(point.x, point.y + kDropSlack);
    const int nHit = HitTest(lowered);
    if (nHit >= 0)
        return nHit;
    const int nTop = GetTopIndex();
    const int nLastVisible = std::min(nTop + GetCountPerPage() - 1, nItems - 1);
    CRect topRow, lastRow;
    GetItemRect(nTop, &topRow, LVIR_BOUNDS);
    GetItemRect(nLastVisible, &lastRow, LVIR_BOUNDS);
    if (lowered.y <= topRow.top + kDropSlack)
        return 0;
    if (lowered.y <= lastRow.bottom)
        return -1; // beside a row, not on one
    return nItems;
}

BOOL CDDListCtrl::ReadRows(COleDataObject* pDataObject, std::vector<DragRow>& rows)
{
    rows.clear();
    HGLOBAL hBlock = pDataObject != NULL ? pDataObject->GetGlobalData(RowsFormat()) : NULL;
    if (hBlock == NULL)
        return FALSE;
    BOOL bRead = FALSE;
    const void* pBlock = ::GlobalLock(hBlock);
    if (pBlock != NULL)
    {
        bRead = DragRowsBlock::Read(static_cast<const std::uint8_t*>(pBlock), ::GlobalSize(hBlock), rows);
        ::GlobalUnlock(hBlock);
    }
    ::GlobalFree(hBlock);
    return bRead;
}

BOOL CDDListCtrl::HoldsName(const std::string& strName) const
{
    const int nItems = GetItemCount();
    for (int i = 0; i < nItems; ++i)
    {
        if (strName == GetItemText(i, 1).GetString())
            return TRUE;
    }
    return FALSE;
}

BOOL CDDListCtrl::DropRows(COleDataObject* pDataObject, CPoint point)
{
    KillTimer(kEdgeTimerId);
    std::vector<DragRow> rows;
    if (!ReadRows(pDataObject, rows))
    {
        ClearDropHighlight();
        return FALSE;
    }
    int nIndex = DropIndexAt(point);
    if (nIndex < 0)
    {
        ClearDropHighlight();
        return FALSE;
    }
    // Refused from the first to the last dragged row: with rows 2 and 5 dragged, indices 2 to 5
    // are turned down, while 1 and 6 are accepted.
    if (m_bDraggingFromHere && !m_arrDraggedIndices.empty() && nIndex >= m_arrDraggedIndices.front() &&
        nIndex <= m_arrDraggedIndices.back())
    {
        ClearDropHighlight();
        return FALSE;
    }
    // nIndex advances with each insert below, so m_nDropIndex keeps the index where the first row
    // went in.
    m_bDroppedHere = TRUE;
    m_nDropIndex = nIndex;

    int nLastInserted = -1;
    for (const DragRow& row : rows)
    {
        // In a drag within the list the names are present already, so they are not tested.
        // Otherwise the test also sees rows this drop has just added, so a name occurring twice in
        // the drag goes in once.
        if (!m_bDraggingFromHere && HoldsName(row.strName))
            continue;
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        item.iItem = nIndex;
        item.pszText = const_cast<LPSTR>(row.strLabel.c_str());
        item.iImage = row.nImage;
        item.lParam = static_cast<LPARAM>(row.itemData);
        item.state = row.nState & kCarriedStates;
        item.stateMask = kCarriedStates;
        const int nInserted = InsertItem(&item);
        if (nInserted < 0)
            continue;
        SetItemText(nInserted, 1, row.strName.c_str());
        nLastInserted = nInserted;
        ++nIndex;
    }
    ClearDropHighlight();
    if (nLastInserted >= 0)
        SetItemState(nLastInserted, LVIS_SELECTED, LVIS_SELECTED);
    return TRUE;
}
