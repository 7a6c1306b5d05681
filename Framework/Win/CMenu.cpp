/*
 * Ties Win32 menu handles to objects; most other methods pass m_hMenu straight to the system call
 * of the same name. Creating and loading end in Attach, which enters the object in the thread's
 * handle map, and DestroyMenu begins with Detach, which takes it out. FromHandle can therefore
 * return the owning object for a handle the system reports, or else a temporary wrapper that owns
 * nothing. A separate thread-local record names the popup now open and its window, and lasts only
 * as long as the tracking call.
 */
#include "CMenu.h"

#include "AfxGlobals.h"
#include "CBitmap.h"
#include "AfxPerThread.h"
#include "CHandleMap.h"
#include "CWnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// ThreadMap gives the map a default constructor that carries its two callbacks: how to wrap a
// handle no object owns, and how to dispose of that wrapper.
CHandleMap<CMenu, HMENU>& MenuMap()
{
    struct ThreadMap : CHandleMap<CMenu, HMENU>
    {
        ThreadMap() : CHandleMap(
        [](HMENU h) {
            CMenu* p = new CMenu;
            // Set directly, not through Attach, which would enter the wrapper as the menu's owner.
            p->m_hMenu = h;
            return p;
        },
        [](CMenu* p) {
            p->m_hMenu = NULL; // a temporary wrapper never destroys the menu
            delete p;
        }) {}
    };
    return AfxPerThread<ThreadMap>::Get();
}

// The popup being tracked on this thread, and its window.
struct TrackingState
{
    HWND hWnd = NULL;
    HMENU hMenu = NULL;
};
thread_local TrackingState t_tracking;

} // namespace

HMENU AfxGetTrackingMenu(HWND hWnd)
{
    // With nothing tracked both fields are NULL, so a NULL hWnd also yields NULL.
    return t_tracking.hWnd == hWnd ? t_tracking.hMenu : NULL;
}

// Pointers to temporary wrappers, from FromHandle or GetSubMenu, are dead after this call.
void AfxDeleteTempMenuMap()
{
    MenuMap().DeleteTemporaries();
}

CMenu::CMenu() : m_hMenu(NULL) {}

// A menu that must outlive its object, such as one handed to a window, has to be detached first.
CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return MenuMap().FromHandle(hMenu);
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    return MenuMap().LookupPermanent(hMenu);
}

// The object must be empty on entry. Refusing NULL lets the create and load methods pass the
// system's result straight in: a failed load arrives as NULL, returns FALSE and leaves the object
// empty.
BOOL CMenu::Attach(HMENU hMenu)
{
    ASSERT(m_hMenu == NULL);
    if (hMenu == NULL)
        return FALSE;
    m_hMenu = hMenu;
    MenuMap().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    // Only the object entered for the handle may remove the entry. A temporary wrapper being
    // detached must not make the map forget the real owner.
    if (h != NULL && MenuMap().LookupPermanent(h) == this)
        MenuMap().RemoveHandle(h);
    m_hMenu = NULL;
    return h;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return Attach(::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    // The id travels as a pseudo-name, so both overloads share one lookup.
    return LoadMenu(MAKEINTRESOURCEA(nIDResource));
}

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate)
{
    return Attach(::LoadMenuIndirectA(lpMenuTemplate));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach comes first so that the map drops the handle before it dies; the system may give the
    // same value to a later menu. Popups inside the menu are destroyed with it, so an object still
    // attached to one of them would hold a dead handle.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

namespace {

// A bitmap item carries the bitmap handle in place of its text.
LPCTSTR BitmapItem(const CBitmap* pBmp)
{
    return reinterpret_cast<LPCTSTR>(pBmp ? pBmp->m_hObject : NULL);
}

HBITMAP BitmapHandle(const CBitmap* pBmp)
{
    return pBmp ? static_cast<HBITMAP>(pBmp->m_hObject) : NULL;
}

} // namespace

// The three bitmap overloads add MF_BITMAP themselves; without it the system would read the handle
// as a text pointer.
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::AppendMenuA(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, BitmapItem(pBmp));
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::InsertMenuA(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, BitmapItem(pBmp));
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, BitmapItem(pBmp));
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

// Unlike DeleteMenu, this leaves a popup opened by the item alive, and whoever holds its handle
// must destroy it or insert it again.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // The system returns -1 for an item that does not exist, which the cast turns into 0xFFFFFFFF.
    // Compare with that, not with a negative number.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The length first (without the NUL), then the text.
    const int nLength = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    // A missing item and an item without text both end here, so the caller cannot tell them apart.
    if (nLength <= 0) {
        rString.Empty();
        return 0;
    }
    LPTSTR buffer = rString.GetBuffer(nLength);
    // The count passed includes the NUL while the results do not: for "Open", nLength is 4, 5 is
    // passed and nCopied is 4. Passing 4 would cut the text to "Ope".
    const int nCopied = ::GetMenuStringA(m_hMenu, nIDItem, buffer, nLength + 1, nFlags);
    rString.ReleaseBuffer(nCopied);
    return nCopied;
}

// The result may be a temporary wrapper, so use it at once and do not store it.
CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // The system call runs a message loop until the menu closes, so a handler may open another
    // popup meanwhile. Saving the record on the stack lets calls nest: if menu B is tracked while
    // A is open, B's return puts A back, and A's return restores the empty record.
    const TrackingState saved = t_tracking;
    t_tracking.hWnd = pWnd ? pWnd->m_hWnd : NULL;
    t_tracking.hMenu = m_hMenu;
    const BOOL result = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, t_tracking.hWnd, lpRect);
    t_tracking = saved;
    return result;
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    // Saved and restored for the same reason as in TrackPopupMenu.
    const TrackingState saved = t_tracking;
    t_tracking.hWnd = pWnd ? pWnd->m_hWnd : NULL;
    t_tracking.hMenu = m_hMenu;
    const BOOL result = ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, t_tracking.hWnd, lptpm);
    t_tracking = saved;
    return result;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos) const
{
    // The system function takes fByPos before the structure, the reverse of this method's order;
    // the set, insert and default-item calls differ in the same way.
    return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos)
{
    return ::InsertMenuItemA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, BitmapHandle(pBmpUnchecked), BitmapHandle(pBmpChecked));
}

UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) const
{
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}

DWORD CMenu::GetMenuContextHelpId() const
{
    return ::GetMenuContextHelpId(m_hMenu);
}

BOOL CMenu::SetMenuContextHelpId(DWORD dwContextHelpId)
{
    return ::SetMenuContextHelpId(m_hMenu, dwContextHelpId);
}

BOOL CMenu::GetMenuInfo(LPMENUINFO lpcmi) const
{
    return ::GetMenuInfo(m_hMenu, lpcmi);
}

BOOL CMenu::SetMenuInfo(LPCMENUINFO lpcmi)
{
    return ::SetMenuInfo(m_hMenu, lpcmi);
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
    // Classes with owner-drawn items override this.
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
    // Classes with owner-drawn items override this.
}
