/*
 * Wraps the tree-view messages in calls that take texts, images and states as plain arguments. The
 * insert overloads end in one that fills a TVINSERTSTRUCT, and the setters for text, data, image,
 * state and check box end in the SetItem that fills a TVITEM. The mask passed along decides which
 * arguments count, so the zeros and NULLs given for the others are ignored. The getters for single
 * item fields fill their own TVITEM and turn a NULL item or a failed query into an empty, zero or
 * FALSE result.
 */
#include "CTreeCtrl.h"

#include <cstring>
#include <vector>

#include "AfxCommonControls.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxEnsureCommonControls(ICC_TREEVIEW_CLASSES);
    return CWnd::Create(WC_TREEVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxEnsureCommonControls(ICC_TREEVIEW_CLASSES);
    // WS_CHILD is added here, so the tree is a child window even if the caller leaves that bit
    // out.
    return CWnd::CreateEx(dwExStyle, WC_TREEVIEWA, NULL, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
    // The structure also serves queries, hence its non-const pointer; on insertion the control
    // only reads the text.
    insert.item.pszText = const_cast<LPTSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    if (hItem == NULL)
        return FALSE;
    TVITEMA item{};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = hItem;
    if (!GetItem(&item))
        return FALSE;
    // Without an explicit count (or a callback) the control's own children decide.
    return item.cChildren != 0 || GetChildItem(hItem) != NULL;
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    TVITEMA item{};
    item.hItem = hItem;
    item.mask = nMask | TVIF_HANDLE;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    if (hItem == NULL)
        return CString();
    // The control gives no length: grow the buffer until the label fits with room to spare.
    std::vector<TCHAR> buffer(256);
    for (;;) {
        // An empty string in the buffer makes the label read as empty if the control writes
        // nothing.
        buffer[0] = '\0';
        TVITEMA item{};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = hItem;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        if (!GetItem(&item))
            return CString();
        // The control may hand out its own copy of the label instead of filling the buffer.
        if (item.pszText != buffer.data())
            return CString(item.pszText);
        // A label cut to fit may come back without its terminator.
        buffer.back() = '\0';
        const std::size_t length = std::strlen(item.pszText);
        // A label that fills the buffer cannot be told from one that was cut, so a spare character
        // is demanded: with 256 places a length of 254 is returned, while 255 leads to another try
        // with 512.
        if (length + 1 < buffer.size())
            return CString(item.pszText, static_cast<int>(length));
        // Resizing may move the storage, which is why each pass takes buffer.data() afresh.
        buffer.resize(buffer.size() * 2);
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMA item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    // A result of 0 can mean a NULL item, a failed query or a stored value of 0; callers cannot
    // tell these apart.
    if (hItem == NULL || !GetItem(&item))
        return 0;
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, NULL, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = hItem;
    if (hItem == NULL || !GetItem(&item))
        return FALSE;
    // Both outputs are written only on success, so after FALSE they hold what the caller put
    // there.
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, NULL, nImage, nSelectedImage, 0, 0, 0);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEMA item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = hItem;
    item.stateMask = nStateMask;
    if (hItem == NULL || !GetItem(&item))
        return 0;
    // The control may report bits that were not asked for, so the mask is applied again.
    return item.state & nStateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    // Bits outside nStateMask keep their value; a bit set in nStateMask but clear in nState is
    // switched off.
    return SetItem(hItem, TVIF_STATE, NULL, 0, 0, nState, nStateMask, 0);
}

// The state image index sits in bits 12 to 15 of the state: 0x2000 shifted right by 12 gives 2, so
// TRUE, and 0x1000 gives 1, so FALSE. An item without a state image gives 0 and also counts as
// unchecked.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    // State image 1 is the cleared box, 2 the checked one.
    return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    // The macro shifts the index left by 12, the reverse of GetCheck, so 2 becomes 0x2000. Passing
    // the full mask clears the old index; otherwise 1 and 2 could combine into 3.
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    // TVM_GETITEMRECT takes the item's handle in the rectangle it fills.
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT), "the item handle travels in the rectangle");
    // Copying bytes avoids storing a handle through a RECT pointer, which may not be aligned for
    // it. lpRect must not be NULL, and its old contents are lost even when the message fails.
    std::memcpy(lpRect, &hItem, sizeof hItem);
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)));
}

CImageList* CTreeCtrl::GetImageList(UINT nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, nImageList)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageList)
{
    // A NULL pImageList takes the list away from the control. The previous list is not destroyed
    // by this, so its owner still has to release it.
    const LRESULT previous = SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageList),
                                         reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : NULL));
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(previous));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM hItem = HitTest(&info);
    // The flags tell where the point fell even when no item was hit and hItem is NULL.
    if (pFlags != NULL)
        *pFlags = info.flags;
    return hItem;
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    // The control creates this edit window and destroys it when editing ends, so the result must
    // not be kept beyond that.
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(hItem)))));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL))));
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    // Each call makes the control build a new image list, which then belongs to the caller.
    HIMAGELIST hImageList = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(hItem)));
    if (hImageList == NULL)
        return NULL;
    // The caller owns this object and must delete it, unlike the results of GetImageList.
    CImageList* pImageList = new CImageList;
    pImageList->Attach(hImageList);
    return pImageList;
}
