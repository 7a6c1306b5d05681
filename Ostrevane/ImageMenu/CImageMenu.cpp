/*
 * Implements a menu whose items are owner-drawn from records kept beside the Windows menu. Each
 * record holds an item's text, image, flags and ID, and its address is handed to Windows as the
 * item data that comes back in draw and measure requests. The records are meant to lie in item
 * order, so adding, inserting and removing must treat menu and array alike; SyncItemData restores
 * the match after outside changes. Popups are objects of the same class, found through their
 * handles and freed by the menu that lists them. Drawing and measuring are passed to the current
 * style, which all menus share.
 */
#include "CImageMenu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "AfxGlobals.h"
#include "CImageMenuBitmaps.h"
#include "CImageMenuIcons.h"
#include "CImageMenuItemData.h"
#include "CImageMenuStyle.h"
#include "CImageMenuStyleManager.h"
#include "ImageMenuSystem.h"

// Supplies the runtime class that FromMenuHandle tests with IsKindOf.
IMPLEMENT_DYNAMIC(CImageMenu, CMenu)

HMENU CImageMenu::g_hInitPopupMenu = NULL;
// Points at a record owned by some menu. DrawItem drops it when that bar item is drawn without hot
// light, and DestroyMenuObjects drops it before deleting the record.
CImageMenuItemData* CImageMenu::g_pHotBarItemData = NULL;
DWORD CImageMenu::g_dwLastImageRefresh = 0;
DWORD CImageMenu::g_dwLastMessagePos = 0;

namespace {

constexpr UINT kSeparatorFlags = MF_SEPARATOR | MF_OWNERDRAW;                      // 0x900
constexpr UINT kSeparatorByPosition = MF_SEPARATOR | MF_OWNERDRAW | MF_BYPOSITION; // 0xD00
constexpr UINT kOwnerDrawByPosition = MF_OWNERDRAW | MF_BYPOSITION;                // 0x500

// With MF_OWNERDRAW, Windows takes the text argument of its menu calls as a plain value and
// returns it as itemData. The cast only fits the parameter type; the pointer is not read as text.
LPCSTR AsItemData(const CImageMenuItemData* pData)
{
    return reinterpret_cast<LPCSTR>(pData);
}

CString MenuItemString(HMENU hMenu, int nPos)
{
    // The first call has no buffer and only asks for the length. An owner-drawn item has no text
    // in Windows, so it gives an empty string here and its text must come from the record.
    const int nLength = ::GetMenuStringA(hMenu, nPos, NULL, 0, MF_BYPOSITION);
    if (nLength <= 0)
        return CString();
    // Room for two bytes per counted character and a terminator: a length of 7 gives 16 bytes.
    std::string buffer(static_cast<size_t>(2 * nLength + 2), '\0');
    ::GetMenuStringA(hMenu, nPos, buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
    return CString(buffer.c_str());
}

// Both options apply to the whole process, not to one menu.
int g_nDrawOption1 = 1;
int g_nDrawOption2 = 1;

} // namespace

// The object starts without a menu handle; CreatePopupMenu, AttachMenu or LoadMenu supplies it. It
// counts as a popup until AttachMenu says otherwise.
CImageMenu::CImageMenu(HMENU hParentMenu)
    : m_sizeImage{16, 16}
    , m_crBitmapBack(0xFF000000)
    , m_pCheckImages(NULL)
    , m_bCheckImagesShared(FALSE)
    , m_idCheckImage1(-1)
    , m_idCheckImage0(-1)
    , m_hParentMenu(hParentMenu)
    , m_bIsPopup(TRUE)
    , m_rcBarItem{}
    , m_nOpenPopups(0)
    , m_bFontSet(FALSE)
    , m_logFont{}
    , m_dwReserved(0)
{
    CImageMenuLibrary::EnsureStarted();
}

CImageMenu::~CImageMenu()
{
    // Must run here, while the records and the popup list still exist; the base class knows only
    // the handle.
    DestroyMenu();
}

CImageMenu* CImageMenu::FromMenuHandle(HMENU hMenu)
{
    if (hMenu == NULL)
        return NULL;
    // FromHandlePermanent returns null for a handle without a lasting object, where FromHandle
    // would make a temporary one. The kind test is needed before the cast because the object found
    // may be a plain CMenu.
    CMenu* pMenu = CMenu::FromHandlePermanent(hMenu);
    return pMenu != NULL && pMenu->IsKindOf(RUNTIME_CLASS(CImageMenu)) ? static_cast<CImageMenu*>(pMenu) : NULL;
}

// ---- records -------------------------------------------------------------------------------------

CImageMenuItemData* CImageMenu::NewRecord(LPCTSTR lpszText, CImageMenuIcons* pImages, int nImageIndex, UINT nFlags,
                                          UINT_PTR nID)
{
    // The caller owns the record until it is in m_ItemDataArray, and must delete it if Windows
    // refuses the item.
    auto* pData = new CImageMenuItemData;
    pData->m_szMenuText = lpszText != NULL ? lpszText : "";
    pData->SetImages(pImages);
    pData->m_nFlags = nFlags;
    pData->m_nID = nID;
    // An index counts only together with images; otherwise the record keeps its initial index and
    // the menu's image size stays as it is.
    if (pImages != NULL && nImageIndex >= 0)
    {
        pData->m_nImageIndex = nImageIndex;
        GrowImageSize(pImages);
    }
    return pData;
}

void CImageMenu::GrowImageSize(CImageMenuIcons* pImages)
{
    if (pImages == NULL)
        return;
    const SIZE size = pImages->GetImageSize();
    // Width and height grow separately and never shrink: 16x16 and an image of 24x12 give 24x16.
    m_sizeImage.cx = std::max(m_sizeImage.cx, size.cx);
    m_sizeImage.cy = std::max(m_sizeImage.cy, size.cy);
}

BOOL CImageMenu::AppendItemImpl(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageMenuIcons* pImages, int nImageIndex)
{
    // ID 0 makes a separator whatever the other flags say, so MF_POPUP and state flags are dropped
    // with it.
    if (nID == 0)
        nFlags = (nFlags & MF_BYPOSITION) ? kSeparatorByPosition : kSeparatorFlags;
    else
        nFlags |= MF_OWNERDRAW;
    if (nFlags & MF_POPUP)
    {
        // For a popup the ID is its menu handle. The parent link set here is what IsMenuBarItem
        // and MeasureItem follow later.
        if (CImageMenu* pPopup = FromMenuHandle(reinterpret_cast<HMENU>(nID)))
            pPopup->m_hParentMenu = m_hMenu;
    }
    CImageMenuItemData* pData = NewRecord(lpszText, pImages, nImageIndex, nFlags, nID);
    // The record goes to the end because the item does too. If AppendMenuA fails, the record is
    // taken out again, so that later records do not shift against their items.
    m_ItemDataArray.push_back(pData);
    if (::AppendMenuA(m_hMenu, nFlags, nID, AsItemData(pData)))
        return TRUE;
    m_ItemDataArray.pop_back();
    delete pData;
    return FALSE;
}

BOOL CImageMenu::AppendItem(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, int nImageIndex)
{
    return AppendItemImpl(nFlags, nID, lpszText, NULL, nImageIndex);
}

BOOL CImageMenu::AppendItem(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageList* pImageList, int nImageIndex)
{
    int nIndex = -1;
    // The index passed on is the one the holder reports in nIndex, not the caller's position in
    // pImageList.
    CImageMenuIcons* pImages = GetIconHolder(&nIndex, static_cast<UINT>(nID), pImageList, nImageIndex);
    return AppendItemImpl(nFlags, nID, lpszText, pImages, nIndex);
}

BOOL CImageMenu::AppendItem(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CBitmap* pBitmap)
{
    int nIndex = -1;
    CImageMenuIcons* pImages = GetBitmapObjectHolder(&nIndex, pBitmap);
    return AppendItemImpl(nFlags, nID, lpszText, pImages, nIndex);
}

// The new popup belongs to this menu, which deletes it in DestroyMenuObjects; the caller must not
// delete the returned pointer.
CImageMenu* CImageMenu::AppendPopup(LPCTSTR lpszText)
{
    auto* pPopup = new CImageMenu(m_hMenu);
    pPopup->m_idCheckImage0 = m_idCheckImage0;
    pPopup->m_idCheckImage1 = m_idCheckImage1;
    pPopup->m_pCheckImages = m_pCheckImages;
    // The popup borrows the check images. Without this mark both menus would delete the same list.
    pPopup->m_bCheckImagesShared = TRUE;
    // The popup needs its handle first, because the handle serves as the item's ID.
    if (pPopup->CreatePopupMenu() &&
        AppendItemImpl(MF_POPUP, reinterpret_cast<UINT_PTR>(pPopup->m_hMenu), lpszText, NULL, -1))
    {
        m_SubMenuArray.push_back(pPopup->m_hMenu);
        return pPopup;
    }
    // The popup is not in m_SubMenuArray yet, so it is deleted here; its destructor also destroys
    // a handle that was already created.
    delete pPopup;
    return NULL;
}

BOOL CImageMenu::InsertItemImpl(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageMenuIcons* pImages,
                                int nImageIndex)
{
    // A command ID may lie in a nested popup. The insertion is passed to the menu that holds it,
    // as a position, so that the record lands in that menu's own array.
    if (!(nFlags & MF_BYPOSITION))
    {
        CImageMenu* pOwner = NULL;
        int nPos = -1;
        if (!FindCommand(nPosition, pOwner, nPos))
            return FALSE;
        return pOwner->InsertItemImpl(static_cast<UINT>(nPos), nFlags | MF_BYPOSITION, nID, lpszText, pImages,
                                      nImageIndex);
    }
    if (nID == 0)
        nFlags = kSeparatorByPosition;
    else
        nFlags |= MF_OWNERDRAW;
    if (nFlags & MF_POPUP)
    {
        if (CImageMenu* pPopup = FromMenuHandle(reinterpret_cast<HMENU>(nID)))
            pPopup->m_hParentMenu = m_hMenu;
    }
    const int nCount = ::GetMenuItemCount(m_hMenu);
    // Position -1 means the end. It is replaced by the item count so that the record index below
    // can be worked out from it.
    if (nPosition == static_cast<UINT>(-1))
        nPosition = static_cast<UINT>(nCount);
    CImageMenuItemData* pData = NewRecord(lpszText, pImages, nImageIndex, nFlags, nID);
    // Keeps the iterator within the array when there are fewer records than the position asks for:
    // position 5 with three records inserts at 3.
    const size_t nAt = std::min<size_t>(nPosition, m_ItemDataArray.size());
    m_ItemDataArray.insert(m_ItemDataArray.begin() + static_cast<std::ptrdiff_t>(nAt), pData);
    if (::InsertMenuA(m_hMenu, nPosition, nFlags, nID, AsItemData(pData)))
        return TRUE;
    // Undoes the insertion at the same index, so the records behind it move back to their items.
    m_ItemDataArray.erase(m_ItemDataArray.begin() + static_cast<std::ptrdiff_t>(nAt));
    delete pData;
    return FALSE;
}

BOOL CImageMenu::InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, int nImageID)
{
    CImageMenuIcons* pImages = NULL;
    int nIndex = -1;
    // A negative image ID means no image; the item is then inserted with text only.
    if (nImageID >= 0)
    {
        // The same number can name a toolbar or a bitmap. If the toolbar has an image for this
        // command, the image is looked up by command ID; otherwise the number is loaded as a
        // bitmap.
        if (FindToolBarImage(static_cast<UINT>(nID), static_cast<UINT>(nImageID)))
        {
            pImages = GetToolBarHolder(static_cast<UINT>(nImageID), NULL);
            nIndex = pImages != NULL ? pImages->FindIndex(static_cast<UINT>(nID)) : -1;
        }
        else
        {
            pImages = GetBitmapHolder(&nIndex, static_cast<UINT>(nImageID));
        }
    }
    return InsertItemImpl(nPosition, nFlags, nID, lpszText, pImages, nIndex);
}

BOOL CImageMenu::InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageList* pImageList,
                            int nImageIndex)
{
    int nIndex = -1;
    CImageMenuIcons* pImages = GetIconHolder(&nIndex, static_cast<UINT>(nID), pImageList, nImageIndex);
    return InsertItemImpl(nPosition, nFlags, nID, lpszText, pImages, nIndex);
}

BOOL CImageMenu::InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CBitmap* pBitmap)
{
    int nIndex = -1;
    CImageMenuIcons* pImages = GetBitmapObjectHolder(&nIndex, pBitmap);
    return InsertItemImpl(nPosition, nFlags, nID, lpszText, pImages, nIndex);
}

// Updates the record of each item with this command, in this menu and its popups. A null text
// keeps the old text, but the images are replaced in any case: without pImages the index becomes
// -1.
BOOL CImageMenu::ModifyItemImpl(LPCTSTR lpszText, UINT nID, CImageMenuIcons* pImages, int nImageIndex)
{
    // The places already updated. FindCommandAfter skips them, so each search returns the next
    // occurrence and the loop ends when none is left.
    std::vector<std::pair<CImageMenu*, int>> handled;
    CImageMenuItemData* pLast = NULL;
    auto update = [&](CImageMenu* pOwner, CImageMenuItemData* pData) {
        if (lpszText != NULL)
            pData->m_szMenuText = lpszText;
        pData->SetImages(pImages);
        pData->m_nImageIndex = pImages != NULL && nImageIndex >= 0 ? nImageIndex : -1;
        // The size grows in the menu that holds the item, which may be a popup of this one.
        if (pData->m_nImageIndex >= 0)
            pOwner->GrowImageSize(pImages);
        // The item is modified by command ID below, so a position flag left from insertion must
        // go; nID would otherwise be read as a position.
        pData->m_nFlags = (pData->m_nFlags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        pData->m_nID = nID;
        pLast = pData;
    };
    CImageMenu* pOwner = NULL;
    int nPos = -1;
    while (FindCommandAfter(nID, pOwner, nPos, handled))
    {
        handled.emplace_back(pOwner, nPos);
        if (static_cast<size_t>(nPos) < pOwner->m_ItemDataArray.size())
            update(pOwner, pOwner->m_ItemDataArray[static_cast<size_t>(nPos)]);
    }
    if (pLast == NULL)
    {
        // No item has the command: its record waits here until the next sync drops it.
        auto* pData = new CImageMenuItemData;
        m_ItemDataArray.push_back(pData);
        update(this, pData);
    }
    return ::ModifyMenuA(m_hMenu, nID, pLast->m_nFlags, nID, AsItemData(pLast));
}

BOOL CImageMenu::ModifyItem(LPCTSTR lpszText, UINT nID, int nImageID)
{
    CImageMenuIcons* pImages = NULL;
    int nIndex = -1;
    if (nImageID >= 0)
    {
        // Chooses between toolbar and bitmap in the same way as InsertItem does with an image ID.
        if (FindToolBarImage(nID, static_cast<UINT>(nImageID)))
        {
            pImages = GetToolBarHolder(static_cast<UINT>(nImageID), NULL);
            nIndex = pImages != NULL ? pImages->FindIndex(nID) : -1;
        }
        else
        {
            pImages = GetBitmapHolder(&nIndex, static_cast<UINT>(nImageID));
        }
    }
    return ModifyItemImpl(lpszText, nID, pImages, nIndex);
}

BOOL CImageMenu::ModifyItem(LPCTSTR lpszText, UINT nID, CImageList* pImageList, int nImageIndex)
{
    int nIndex = -1;
    CImageMenuIcons* pImages = GetIconHolder(&nIndex, nID, pImageList, nImageIndex);
    return ModifyItemImpl(lpszText, nID, pImages, nIndex);
}

BOOL CImageMenu::SetItemImage(LPCTSTR lpszNewText, LPCTSTR lpszText, int nBitmapID)
{
    CImageMenu* pOwner = NULL;
    // The item is found by its present text, so a new text must be set only after this search.
    CImageMenuItemData* pData = FindText(lpszText, &pOwner);
    if (pData == NULL)
        return FALSE;
    if (lpszNewText != NULL && *lpszNewText != '\0')
        pData->m_szMenuText = lpszNewText;
    pData->m_nImageIndex = nBitmapID;
    // A negative ID takes the image away by its index alone; the holder stays attached to the
    // record.
    if (nBitmapID < 0)
    {
        pData->m_nImageIndex = -1;
        return TRUE;
    }
    int nIndex = -1;
    CImageMenuIcons* pImages = GetBitmapHolder(&nIndex, static_cast<UINT>(nBitmapID));
    pData->SetImages(pImages);
    pData->m_nImageIndex = pImages != NULL ? nIndex : -1;
    // Only a bitmap holder widens the image area, and it does so in the menu that FindText
    // reported as the owner.
    if (pImages != NULL && pImages->IsKindOf(RUNTIME_CLASS(CImageMenuBitmaps)))
        pOwner->GrowImageSize(pImages);
    return TRUE;
}

BOOL CImageMenu::GetItemText(UINT nItem, CString& strText, UINT nFlags) const
{
    // The text is read from the record, since Windows keeps none for owner-drawn items. A command
    // ID is first resolved to its menu and position, and the call is then repeated there by
    // position.
    if (nFlags & MF_BYPOSITION)
    {
        if (nItem >= m_ItemDataArray.size())
            return FALSE;
        strText = m_ItemDataArray[nItem]->m_szMenuText;
        return TRUE;
    }
    CImageMenu* pOwner = NULL;
    int nPos = -1;
    if (!FindCommand(nItem, pOwner, nPos))
        return FALSE;
    return pOwner->GetItemText(static_cast<UINT>(nPos), strText, MF_BYPOSITION);
}

BOOL CImageMenu::SetItemText(UINT nItem, LPCTSTR lpszText, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION)
    {
        if (nItem >= m_ItemDataArray.size())
            return FALSE;
        // Only the record changes and the Windows menu is not touched. A null text is stored as
        // empty, unlike in ModifyItem, where null keeps the old one.
        m_ItemDataArray[nItem]->m_szMenuText = lpszText != NULL ? lpszText : "";
        return TRUE;
    }
    CImageMenu* pOwner = NULL;
    int nPos = -1;
    if (!FindCommand(nItem, pOwner, nPos))
        return FALSE;
    return pOwner->SetItemText(static_cast<UINT>(nPos), lpszText, MF_BYPOSITION);
}

void CImageMenu::SetMenuFont(const LOGFONTA* pLogFont)
{
    if (pLogFont == NULL)
        return;
    // The structure is copied, so the caller's LOGFONT may go away. A null pointer leaves an
    // earlier font in force.
    m_logFont = *pLogFont;
    m_bFontSet = TRUE;
}

CMenu* CImageMenu::FindPopup(LPCTSTR lpszText) const
{
    if (lpszText == NULL)
        return NULL;
    for (const CImageMenuItemData* pData : m_ItemDataArray)
    {
        // Searches this level only. For a popup record m_nID holds the handle, and FromHandle may
        // wrap it in a temporary object that should not be kept beyond the current message.
        if ((pData->m_nFlags & MF_POPUP) && pData->m_szMenuText == lpszText)
            return CMenu::FromHandle(reinterpret_cast<HMENU>(pData->m_nID));
    }
    return NULL;
}

CImageMenuItemData* CImageMenu::FindText(LPCTSTR lpszText, CImageMenu** ppOwner) const
{
    if (lpszText == NULL)
        return NULL;
    for (CImageMenuItemData* pData : m_ItemDataArray)
    {
        // The match is exact, with case and any "&" included: "Open" does not find "&Open".
        if (std::strcmp(pData->m_szMenuText.GetString(), lpszText) == 0)
        {
            if (ppOwner != NULL)
                *ppOwner = const_cast<CImageMenu*>(this);
            return pData;
        }
    }
    // The popups are searched only after all records of this level, so an item here wins over a
    // deeper one of the same text. Popups without a CImageMenu object are passed over.
    const int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        if (CImageMenu* pPopup = FromMenuHandle(::GetSubMenu(m_hMenu, i)))
        {
            if (CImageMenuItemData* pData = pPopup->FindText(lpszText, ppOwner))
                return pData;
        }
    }
    return NULL;
}

BOOL CImageMenu::FindCommand(UINT nID, CImageMenu*& pOwner, int& nPos) const
{
    // Nothing is marked as handled, so this gives the first occurrence. On FALSE the two output
    // arguments keep their values.
    return FindCommandAfter(nID, pOwner, nPos, {});
}

// Searches depth first in menu order, entering a popup at the position where it hangs. The result
// is a menu and a position in it, because a position alone means nothing across nested menus.
BOOL CImageMenu::FindCommandAfter(UINT nID, CImageMenu*& pOwner, int& nPos,
                                  const std::vector<std::pair<CImageMenu*, int>>& handled) const
{
    auto* pThis = const_cast<CImageMenu*>(this);
    const int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        // An item that opens a popup is never a match itself; only the contents of its popup are
        // searched.
        if (HMENU hSub = ::GetSubMenu(m_hMenu, i))
        {
            if (CImageMenu* pPopup = FromMenuHandle(hSub);
                pPopup != NULL && pPopup->FindCommandAfter(nID, pOwner, nPos, handled))
                return TRUE;
            continue;
        }
        if (::GetMenuItemID(m_hMenu, i) != nID)
            continue;
        // Menu and position are compared together, so position 2 of one popup does not hide
        // position 2 of another.
        if (std::find(handled.begin(), handled.end(), std::make_pair(pThis, i)) != handled.end())
            continue;
        pOwner = pThis;
        nPos = i;
        return TRUE;
    }
    return FALSE;
}

BOOL CImageMenu::ReplaceCommand(UINT nOld, UINT nNew)
{
    const int nCount = ::GetMenuItemCount(m_hMenu);
    // Works on this level only and stops at the first match. The second bound covers items that
    // have no record yet, for example those added without this class.
    for (int i = 0; i < nCount && static_cast<size_t>(i) < m_ItemDataArray.size(); ++i)
    {
        if (::GetSubMenu(m_hMenu, i) != NULL || ::GetMenuItemID(m_hMenu, i) != nOld)
            continue;
        CImageMenuItemData* pData = m_ItemDataArray[static_cast<size_t>(i)];
        pData->m_nID = nNew;
        // Modified by position, since the command ID is just what changes; the record's address is
        // passed again to remain the item data.
        return ::ModifyMenuA(m_hMenu, i, pData->m_nFlags | kOwnerDrawByPosition, nNew, AsItemData(pData));
    }
    return FALSE;
}

// Rebuilds the record array to follow the Windows menu. Each item claims a fitting record or gets
// a new one, records that nothing claimed are deleted, and the new array replaces the old one.
void CImageMenu::SyncItemData()
{
    for (CImageMenuItemData* pData : m_ItemDataArray)
        pData->m_bMatched = FALSE;
    // A record can be claimed once only. Items that share an ID, such as several separators with
    // ID 0, therefore get separate records, handed out in the old order.
    auto takeUnmatched = [this](auto matches) -> CImageMenuItemData* {
        for (CImageMenuItemData* pData : m_ItemDataArray)
        {
            if (!pData->m_bMatched && matches(pData))
            {
                pData->m_bMatched = TRUE;
                return pData;
            }
        }
        return NULL;
    };
    std::vector<CImageMenuItemData*> synced;
    const int nCount = ::GetMenuItemCount(m_hMenu);
    for (int nPos = 0; nPos < nCount; ++nPos)
    {
        const UINT nState = ::GetMenuState(m_hMenu, nPos, MF_BYPOSITION);
        if (nState == static_cast<UINT>(-1))
            break;
        CImageMenuItemData* pData = NULL;
        // Bitmap items only get a record, so that the positions stay aligned; they are not turned
        // into owner-drawn items.
        if (nState & MF_BITMAP)
        {
            const UINT nID = ::GetMenuItemID(m_hMenu, nPos);
            pData = takeUnmatched([nID](CImageMenuItemData* p) { return p->m_nID == nID; });
            if (pData == NULL)
                pData = NewRecord(NULL, NULL, -1, nState, nID);
        }
        else if (nState & MF_POPUP)
        {
            // Popups must be tested before separators. The state's high byte is the popup's item
            // count, and with eight items it reads 0x0800, the same bit as MF_SEPARATOR.
            HMENU hSub = ::GetSubMenu(m_hMenu, nPos);
            const auto nSub = reinterpret_cast<UINT_PTR>(hSub);
            const CString text = MenuItemString(m_hMenu, nPos);
            pData = takeUnmatched([nSub](CImageMenuItemData* p) { return p->m_nID == nSub; });
            if (pData != NULL)
            {
                // An item that is already owner-drawn yields no text, so the recorded text must
                // stay.
                if (!text.IsEmpty())
                    pData->m_szMenuText = text;
            }
            else
            {
                // The popup's item count is in the state's high byte: only flags go back.
                const UINT nFlags = ((nState & 0xFF) & ~0xA00u) | 0x510;
                // 0x510 is by-position, owner-drawn and popup. A popup of three items reports
                // 0x0310; the mask leaves 0x10, and the result is 0x510.
                pData = NewRecord(text, NULL, -1, nFlags, nSub);
                ::ModifyMenuA(m_hMenu, nPos, nFlags, nSub, AsItemData(pData));
            }
            if (CImageMenu* pPopup = FromMenuHandle(hSub))
                pPopup->m_hParentMenu = m_hMenu;
        }
        else if (nState & MF_SEPARATOR)
        {
            // Separators are stored with ID 0, and one is as good as another, so the first
            // unclaimed record serves.
            pData = takeUnmatched([](CImageMenuItemData* p) { return p->m_nID == 0; });
            if (pData != NULL)
                pData->m_nFlags |= kOwnerDrawByPosition;
            else
                pData = NewRecord("", NULL, -1, nState | kOwnerDrawByPosition, 0);
            ::ModifyMenuA(m_hMenu, nPos, pData->m_nFlags | kOwnerDrawByPosition, 0, AsItemData(pData));
        }
        else
        {
            const UINT nID = ::GetMenuItemID(m_hMenu, nPos);
            const CString text = MenuItemString(m_hMenu, nPos);
            pData = takeUnmatched([nID](CImageMenuItemData* p) { return p->m_nID == nID; });
            if (pData != NULL)
            {
                // The flags are taken afresh from Windows, so that a check mark or a grayed state
                // set since the last sync reaches the record.
                pData->m_nFlags = nState | kOwnerDrawByPosition;
                if (!text.IsEmpty())
                    pData->m_szMenuText = text;
            }
            else
            {
                // Reached for items added without this class. Their text is copied into the record
                // before the call below makes them owner-drawn.
                pData = NewRecord(text, NULL, -1, nState | kOwnerDrawByPosition, nID);
            }
            if (!::ModifyMenuA(m_hMenu, nPos, pData->m_nFlags, nID, AsItemData(pData)))
                ShowLastErrorBox();
        }
        pData->m_bMatched = TRUE;
        synced.push_back(pData);
    }
    // Deletes what no item claimed, such as records of removed items or the one ModifyItemImpl
    // adds for an unknown command.
    for (CImageMenuItemData* pData : m_ItemDataArray)
    {
        if (std::find(synced.begin(), synced.end(), pData) == synced.end())
            delete pData;
    }
    // From here on, record i describes the item at position i, which the calls by position rely
    // on.
    m_ItemDataArray.swap(synced);
}

// ---- attaching, loading, destroying -------------------------------------------------------------

BOOL CImageMenu::AttachMenu(HMENU hMenu)
{
    // Attach also enters the object in the handle map, and that is how FromMenuHandle finds it
    // later.
    if (!::IsMenu(hMenu) || !Attach(hMenu))
        return FALSE;
    // A menu attached directly counts as a menu bar; popups are marked again by the loop below.
    m_bIsPopup = FALSE;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub == NULL)
            continue;
        auto* pPopup = new CImageMenu(m_hMenu);
        // Only the handle is stored. DestroyMenuObjects looks the object up through it and deletes
        // it.
        m_SubMenuArray.push_back(hSub);
        pPopup->AttachMenu(hSub);
        // Must come after the nested AttachMenu call, which sets this flag to FALSE.
        pPopup->m_bIsPopup = TRUE;
    }
    // Done after the loop, when the popups have their objects and the sync can reach them by
    // handle.
    SyncItemData();
    return TRUE;
}

BOOL CImageMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCEA(nIDResource));
}

BOOL CImageMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HMENU hMenu = ::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName);
    if (hMenu == NULL)
        return FALSE;
    // On success the object has taken over the handle; on failure nobody owns it, so it is
    // destroyed here.
    if (AttachMenu(hMenu))
        return TRUE;
    ::DestroyMenu(hMenu);
    return FALSE;
}

BOOL CImageMenu::DestroyMenu()
{
    // The objects go first, while the popup handles still lead to them. They are freed even
    // without a menu handle, in which case the result is FALSE.
    DestroyMenuObjects();
    if (m_hMenu == NULL)
        return FALSE;
    return CMenu::DestroyMenu();
}

// The popups' objects (last first; their handles go with this menu's), the records and the
// check images.
void CImageMenu::DestroyMenuObjects()
{
    for (size_t i = m_SubMenuArray.size(); i-- > 0;)
    {
        if (CImageMenu* pPopup = FromMenuHandle(m_SubMenuArray[i]))
        {
            // Nested popups are freed first. Detach then takes the handle away, so that deleting
            // the object does not destroy a submenu that Windows destroys together with its parent
            // menu.
            pPopup->DestroyMenuObjects();
            pPopup->Detach();
            delete pPopup;
        }
    }
    m_SubMenuArray.clear();
    for (CImageMenuItemData* pData : m_ItemDataArray)
    {
        // The hot item pointer is shared by all menus and would otherwise point at freed memory.
        if (g_pHotBarItemData == pData)
            g_pHotBarItemData = NULL;
        delete pData;
    }
    m_ItemDataArray.clear();
    // Borrowed images are left to the menu that lent them, which reaches its own only after its
    // popups are gone.
    if (!m_bCheckImagesShared)
        delete m_pCheckImages;
    m_pCheckImages = NULL;
}

// ---- drawing and measuring -------------------------------------------------------------------------

BOOL CImageMenu::IsMenuBarItem(UINT_PTR nItemID) const
{
    // An item that opens a popup carries the menu handle as its ID; other items are therefore no
    // bar items.
    if (!::IsMenu(reinterpret_cast<HMENU>(nItemID)))
        return FALSE;
    // Without a parent, an attached top menu counts as the bar and a menu still marked as popup
    // does not.
    if (m_hParentMenu == NULL && !m_bIsPopup)
        return TRUE;
    if (m_hParentMenu == NULL)
        return FALSE;
    CImageMenu* pParent = FromMenuHandle(m_hParentMenu);
    // A parent handle without a CImageMenu object also counts as a menu bar.
    return pParent == NULL || !pParent->m_bIsPopup;
}

void CImageMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const BOOL bMenuBar = IsMenuBar();
    // itemData is the record address given to Windows earlier, so comparing pointers tells whether
    // this is the remembered bar item.
    if (bMenuBar && g_pHotBarItemData == reinterpret_cast<CImageMenuItemData*>(lpDrawItemStruct->itemData) &&
        !(lpDrawItemStruct->itemState & ODS_HOTLIGHT))
        g_pHotBarItemData = NULL;
    if (CImageMenuStyle* pStyle = GetDrawStyle())
        pStyle->m_pfnDrawItem(*this, lpDrawItemStruct, bMenuBar);
}

void CImageMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const UINT_PTR nItemID = lpMeasureItemStruct->itemID;
    const BOOL bMenuBar = IsMenuBarItem(nItemID);
    // For a popup item outside the bar, the style is given the parent menu in place of this one.
    // If the parent has no CImageMenu object, the general case below applies.
    if (!bMenuBar && m_hParentMenu != NULL && ::IsMenu(reinterpret_cast<HMENU>(nItemID)))
    {
        if (CImageMenu* pParent = FromMenuHandle(m_hParentMenu))
        {
            if (CImageMenuStyle* pStyle = GetDrawStyle())
                pStyle->m_pfnMeasureItem(*pParent, lpMeasureItemStruct, bMenuBar);
            // Returns even when there is no style; the structure then keeps the sizes it came
            // with.
            return;
        }
    }
    if (CImageMenuStyle* pStyle = GetDrawStyle())
        pStyle->m_pfnMeasureItem(*this, lpMeasureItemStruct, bMenuBar);
}

BOOL CImageMenu::DrawTitle(LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar)
{
    CImageMenuStyle* pStyle = GetDrawStyle();
    // FALSE also covers the case that no style is set, so nothing was drawn.
    return pStyle != NULL ? pStyle->m_pfnDrawTitle(*this, lpDrawItemStruct, bMenuBar) : FALSE;
}

BOOL CImageMenu::EraseBkgnd(HWND hWnd, HDC hDC)
{
    RECT rc{};
    ::GetClientRect(hWnd, &rc);
    // The brush is made for each call, so a changed system color shows at the next erase; it must
    // be deleted again or each call would leak one.
    HBRUSH hBrush = ::CreateSolidBrush(GetMenuBackColor());
    ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
    // Tells Windows that the background is done and needs no default erasing.
    return TRUE;
}

COLORREF CImageMenu::GetMenuBackColor()
{
    const ImageMenuSystem& system = MenuSystem();
    BOOL bFlatMenu = FALSE;
    // With flat menus on XP the bar has its own color. bFlatMenu starts as FALSE, so a failed
    // query ends with the ordinary menu color.
    if (CImageMenuLibrary::WinVersion() == kWinVersionXP &&
        system.systemParametersInfo(SPI_GETFLATMENU, 0, &bFlatMenu, 0) && bFlatMenu == 1)
        return system.getSysColor(COLOR_MENUBAR);
    return system.getSysColor(COLOR_MENU);
}

void CImageMenu::SetBarItemRect(HDC hDC, const RECT* pRect)
{
    if (m_bIsPopup || pRect == NULL)
        return;
    // A memory DC belongs to no window; the rectangle stored before then stays in place.
    HWND hWnd = ::WindowFromDC(hDC);
    RECT rcWindow{};
    if (hWnd == NULL || !::GetWindowRect(hWnd, &rcWindow))
        return;
    // Converts window coordinates to screen coordinates: left 10, top 5 in a window at 100, 200 is
    // stored as 110, 205.
    m_rcBarItem = *pRect;
    ::OffsetRect(&m_rcBarItem, rcWindow.left, rcWindow.top);
}

// ---- settings ----------------------------------------------------------------------------------------

CImageMenuStyle* CImageMenu::SetDrawStyle(int nStyle)
{
    // The library must be started before the style manager is asked for its instance.
    CImageMenuLibrary::EnsureStarted();
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    CImageMenuStyle* pStyle = pManager->FindStyle(nStyle);
    // The choice applies to all menus at once. An unknown number leaves the current style in place
    // and returns null.
    if (pStyle != NULL)
        pManager->SetCurrentStyle(pStyle);
    return pStyle;
}

CImageMenuStyle* CImageMenu::GetDrawStyle()
{
    CImageMenuLibrary::EnsureStarted();
    // May be null, which is why the drawing and measuring calls test the result.
    return CImageMenuStyleManager::Instance()->GetCurrentStyle();
}

int CImageMenu::SetDrawOption1(int nOption)
{
    // The old value is returned so that a caller can set an option for a while and restore it.
    const int nOld = g_nDrawOption1;
    g_nDrawOption1 = nOption;
    return nOld;
}

int CImageMenu::SetDrawOption2(int nOption)
{
    const int nOld = g_nDrawOption2;
    g_nDrawOption2 = nOption;
    return nOld;
}

int CImageMenu::GetDrawOption1()
{
    return g_nDrawOption1;
}

int CImageMenu::GetDrawOption2()
{
    return g_nDrawOption2;
}
