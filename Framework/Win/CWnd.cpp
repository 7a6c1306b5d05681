/*
 * Ties window handles to CWnd objects and turns the messages of those windows into virtual calls
 * and message map handlers. A per-thread state holds the handle map, the message being handled and
 * the object waiting for its window. Creation announces the object, a CBT hook attaches it, and
 * AfxWndProc then looks it up for incoming messages and calls WindowProc, which tries OnWndMsg and
 * falls back on DefWindowProc. Commands, notifications and owner-draw requests can be reflected to
 * the child control's object first. WM_NCDESTROY ends the tie, with PostNcDestroy as the last call
 * on the object.
 */
#include "CWnd.h"

#include <mutex>
#include <set>
#include <string>

#include <shellapi.h>

#include "AfxGlobals.h"
#include "AfxPerThread.h"
#include "CCmdUI.h"
#include "CGdiObject.h"
#include "CHandleMap.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

void AfxDeleteTempMenuMap();
void AfxDeleteTempDcMap();
void AfxDeleteTempGdiMap();
void AfxDeleteTempImageListMap();

namespace {

// What each thread keeps for its windows.
struct WndThreadState
{
    // Makes a temporary wrapper for a handle that has no object. It only stores the handle: the
    // window's procedure is not replaced, so its messages do not reach the wrapper.
    CHandleMap<CWnd, HWND> map{[](HWND h) {
                                   CWnd* p = new CWnd;
                                   p->m_hWnd = h;
                                   return p;
                               },
                               [](CWnd* p) {
                                   p->m_hWnd = NULL; // a temporary wrapper never destroys the window
                                   delete p;
                               }};
    MSG lastMsg{};          // the message being handled (GetCurrentMessage, Default)
    // Set by AfxHookWindowCreate and cleared by the hook when it adopts a window.
    // AfxUnhookWindowCreate reads NULL here as proof that the adoption took place.
    CWnd* pWndInit = NULL;  // the object that owns the next window created on this thread
    HHOOK hHookCreate = NULL;
};

// Being per thread, the state needs no lock, but an object attached on one thread is not found by
// FromHandlePermanent on another.
WndThreadState& ThreadState()
{
    return AfxPerThread<WndThreadState>::Get();
}

// Routes a window to AfxWndProc, keeping its own procedure for DefWindowProc.
WNDPROC RouteThroughAfxWndProc(HWND hWnd)
{
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // NULL when the window was already routed here: keeping AfxWndProc as the previous procedure
    // would make DefWindowProc call back into it without end. With NULL, DefWindowProc uses the
    // system's default procedure.
    return old == &AfxWndProc ? NULL : old;
}

// Calls pWnd->WindowProc with the message recorded as the thread's current one.
LRESULT CallWindowProcOf(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndThreadState& ts = ThreadState();
    // Handlers may send messages that come back through here before this one is finished. Saving
    // the outer message in a local and restoring it afterwards keeps Default and ReflectLastMsg
    // working on the right message once the nested call returns.
    const MSG saved = ts.lastMsg;
    ts.lastMsg.hwnd = hWnd;
    ts.lastMsg.message = message;
    ts.lastMsg.wParam = wParam;
    ts.lastMsg.lParam = lParam;
    const LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    ts.lastMsg = saved;
    return result;
}

// Returns TRUE only when the style changed. Bits are removed before others are added, so a bit in
// both masks ends up set. For example 0x50000000 with 0x10000000 removed and 0x00800000 added
// gives 0x40800000. Nonzero nFlags, such as SWP_FRAMECHANGED, are passed on in a SetWindowPos call
// that neither moves nor resizes the window.
BOOL ModifyStyleBits(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, nIndex));
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, nIndex, static_cast<LONG_PTR>(newStyle));
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// The menu under hMenu (itself or one of its popups, depth first) that holds item nID. A
// popup item is known by its submenu handle, of which owner-draw messages carry the low 32
// bits (itemID is 32 bits on x64 too).
HMENU FindMenuHoldingId(HMENU hMenu, UINT nID)
{
    if (hMenu == NULL)
        return NULL;
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(hMenu, i)) {
            // The item that opens a popup belongs to the menu being scanned, so hMenu is the
            // answer here, not the popup. This test comes before the descent into the popup's own
            // items.
            if (static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub)) == nID)
                return hMenu;
            if (HMENU found = FindMenuHoldingId(sub, nID))
                return found;
        } else if (::GetMenuItemID(hMenu, i) == nID) {
            return hMenu;
        }
    }
    return NULL;
}

// TRUE when hMenu is hTop or one of its popups, at any depth.
BOOL MenuContains(HMENU hTop, HMENU hMenu)
{
    if (hTop == NULL)
        return FALSE;
    if (hTop == hMenu)
        return TRUE;
    const int count = ::GetMenuItemCount(hTop);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(hTop, i); sub != NULL && MenuContains(sub, hMenu))
            return TRUE;
    }
    return FALSE;
}

// The menu object that measures or draws an owner-drawn item of hWnd's menus: the object of
// the menu holding the item, else that of the top menu it belongs to. The tops are searched
// in order: the popup tracked for the window, its menu bar, its system menu. hHolder is the
// holding menu when the message names it (drawing), NULL when the item must be found by id.
CMenu* FindOwnerDrawMenu(HWND hWnd, HMENU hHolder, UINT nItemID)
{
    // A top menu that does not hold the item, or for which neither the holder nor the top has a
    // permanent object, is passed over and the next one is tried.
    for (int nTop = 0; nTop < 3; ++nTop) {
        // The system menu's copy is only asked for (and so made) when the others miss.
        const HMENU hTop = nTop == 0   ? AfxGetTrackingMenu(hWnd)
                           : nTop == 1 ? ::GetMenu(hWnd)
                                       : ::GetSystemMenu(hWnd, FALSE);
        // For a child window GetMenu has no defined result, since the menu slot holds the control
        // id. IsMenu filters out such values.
        if (hTop == NULL || !::IsMenu(hTop))
            continue;
        HMENU hFound = hHolder != NULL ? (MenuContains(hTop, hHolder) ? hHolder : NULL)
                                       : FindMenuHoldingId(hTop, nItemID);
        if (hFound == NULL)
            continue;
        // The nearest object wins: a popup with its own CMenu draws its items itself, and one
        // without leaves them to the object of the top menu.
        if (CMenu* pMenu = CMenu::FromHandlePermanent(hFound))
            return pMenu;
        if (CMenu* pTopMenu = CMenu::FromHandlePermanent(hTop))
            return pTopMenu;
    }
    return NULL;
}

} // namespace

// ---- thread maps ---------------------------------------------------------------------------

void AfxDeleteTempMaps()
{
    // Pointers obtained from FromHandle may refer to these temporaries, so they must not be kept
    // past this call. Entries made by Attach are permanent and stay.
    ThreadState().map.DeleteTemporaries();
    AfxDeleteTempMenuMap();
    AfxDeleteTempDcMap();
    AfxDeleteTempGdiMap();
    AfxDeleteTempImageListMap();
}

// ---- creation hook -------------------------------------------------------------------------

// Adopts the window that AfxHookWindowCreate announced, before it gets its first message.
class CWndCreateHook
{
public:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        WndThreadState& ts = ThreadState();
        // HCBT_CREATEWND arrives before WM_NCCREATE, so even the creation messages find the object
        // in the map. Windows created on this thread while no object is waiting pass through
        // untouched.
        if (code == HCBT_CREATEWND && ts.pWndInit != NULL) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            CWnd* pWnd = ts.pWndInit;
            // Cleared before any virtual call: a window created from within PreSubclassWindow or a
            // later creation message must not be adopted by this same object.
            ts.pWndInit = NULL;
            pWnd->Attach(hWnd);
            pWnd->PreSubclassWindow();
            // Attach has already run, so AfxWndProc can find the object as soon as the window is
            // routed to it.
            pWnd->m_pfnSuper = RouteThroughAfxWndProc(hWnd);
        }
        return ::CallNextHookEx(ts.hHookCreate, code, wParam, lParam);
    }
};

// Must be paired with AfxUnhookWindowCreate around a single creation call. The hook may still be
// installed when a handler of an outer window, such as its WM_CREATE handler, creates a child; it
// is then reused.
void AfxHookWindowCreate(CWnd* pWnd)
{
    WndThreadState& ts = ThreadState();
    ASSERT(ts.pWndInit == NULL);
    if (ts.hHookCreate == NULL)
        ts.hHookCreate = ::SetWindowsHookExA(WH_CBT, &CWndCreateHook::Proc, NULL, ::GetCurrentThreadId());
    ts.pWndInit = pWnd;
}

// TRUE when the hook adopted a window for the announced object. After a nested creation the inner
// call has already removed the hook, so the outer call finds hHookCreate NULL and still gets TRUE,
// because its object was taken before the nesting began.
BOOL AfxUnhookWindowCreate()
{
    WndThreadState& ts = ThreadState();
    if (ts.hHookCreate != NULL) {
        ::UnhookWindowsHookEx(ts.hHookCreate);
        ts.hHookCreate = NULL;
    }
    const BOOL used = ts.pWndInit == NULL;
    ts.pWndInit = NULL;
    return used;
}

// ---- the window procedure ------------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    const LRESULT result = CallWindowProcOf(pWnd, hWnd, message, wParam, lParam);
    // The handler may have detached or deleted the object, so pWnd is only compared with the map's
    // entry and is not dereferenced unless it is still registered.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->OnNcDestroyFinal();
    return result;
}

// The class name is built from the arguments, so equal arguments share one class and different
// ones get different names. The returned string lives in a static set and stays valid after the
// call. A failed registration returns NULL and is not recorded, so a later call tries again.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::set<std::string> names; // nodes never move: their c_str() stays valid

    HINSTANCE hInst = AfxGetInstanceHandle();
    char name[128];
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInst), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));

    std::lock_guard<std::mutex> guard(lock);
    auto it = names.find(name);
    if (it != names.end())
        return it->c_str();
    WNDCLASSA wc{};
    // The class may already be registered under this name without being in the set; registering it
    // again would fail, so its name is simply recorded.
    if (!::GetClassInfoA(hInst, name, &wc)) {
        wc.style = nClassStyle;
        // Windows of this class start with the system's default procedure. The creation hook
        // replaces it with AfxWndProc and keeps it in m_pfnSuper.
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = name;
        if (!::RegisterClassA(&wc))
            return NULL;
    }
    return names.insert(name).first->c_str();
}

// ---- CWnd ----------------------------------------------------------------------------------

const CWnd CWnd::wndTop(HWND_TOP);
// These objects carry the special insert-after values for SetWindowPos, not real windows. They are
// never entered in a handle map, so their destructors destroy nothing.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL) {}

CWnd::CWnd(HWND hWndSpecial) : m_hWnd(hWndSpecial), m_pfnSuper(NULL) {}

// Destroys the window only if this object is its permanent owner on the calling thread; temporary
// wrappers and walkers fail the test. The derived part is already gone here, so virtual calls made
// during the destruction reach CWnd's versions, not an override of PostNcDestroy.
CWnd::~CWnd()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

// May return a temporary wrapper that lasts only until AfxDeleteTempMaps. Use FromHandlePermanent
// to learn whether a real object is attached.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    return ThreadState().map.FromHandle(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? ThreadState().map.LookupPermanent(hWnd) : NULL;
}

// Registers the object without changing the window's procedure, so messages do not reach it yet.
// SubclassWindow and the creation hook add the routing.
BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == NULL);
    if (hWndNew == NULL)
        return FALSE;
    m_hWnd = hWndNew;
    ThreadState().map.SetPermanent(hWndNew, this);
    return TRUE;
}

// Removes the map entry only if it belongs to this object, so a temporary wrapper cannot
// unregister the real owner. The window procedure is not put back here; UnsubclassWindow and
// OnNcDestroyFinal do that before they call it.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h != NULL && FromHandlePermanent(h) == this)
        ThreadState().map.RemoveHandle(h);
    m_hWnd = NULL;
    return h;
}

// Takes over an existing window. The object is registered before the procedure is replaced, since
// AfxWndProc passes messages for an unregistered handle straight to the system's default
// procedure.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    m_pfnSuper = RouteThroughAfxWndProc(hWnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != NULL) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = NULL;
    }
    return Detach();
}

// Always adds WS_CHILD, and for a child window the menu argument is read as its control id. The
// rectangle is turned into a size: left 10 and right 110 give a width of 100.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    ASSERT(m_hWnd == NULL);
    CREATESTRUCTA cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // An override may change any field, as the creation call below reads its arguments from cs.
    // Returning FALSE cancels the creation, and PostNcDestroy still runs so that a class which
    // deletes itself there is released. The caller must then not touch such an object after FALSE.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) {
        // The window never reached us (no such class, for instance): clean up as if destroyed.
        PostNcDestroy();
        return FALSE;
    }
    // When creation failed after the hook (WM_CREATE returned -1) WM_NCDESTROY has already
    // released this object: do not touch it.
    return hWnd != NULL;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // CS_DBLCLKS is needed for the window to receive double-click messages. No background brush is
    // given, so the system's default handling does not erase the window.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return TRUE;
}

// Called when m_hWnd is valid but messages still go to the window's own procedure and m_pfnSuper
// is not yet set. It is the place for setup that needs the handle, both for created and for
// subclassed windows.
void CWnd::PreSubclassWindow() {}

// The last call on the object after its window is gone, with m_hWnd already NULL. An override may
// delete the object here. CreateEx also calls it when no window was ever attached.
void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // The handle and the ownership are kept in locals because the object may delete itself in
    // PostNcDestroy while the system destroys the window. Members may be touched afterwards only
    // if the map still names this object.
    HWND hWnd = m_hWnd;
    const BOOL owned = FromHandlePermanent(hWnd) == this;
    const BOOL result = ::DestroyWindow(hWnd);
    // A window that was only attached (not routed through AfxWndProc) never told us it ended.
    if (owned && FromHandlePermanent(hWnd) == this)
        Detach();
    return result;
}

// Puts the original procedure back, detaches, and calls PostNcDestroy last. Nothing may follow
// that call, since it may have deleted the object.
void CWnd::OnNcDestroyFinal()
{
    if (m_pfnSuper != NULL) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = NULL;
    }
    Detach();
    PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means that nobody took the message, so the previous procedure gets its
    // turn. An override of WindowProc sees messages before the message map does.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // A notification without a header or a sending window counts as unhandled. This also
        // spares OnNotify from checking the pointer before it reads the header.
        if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
    } else {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
        if (entry == NULL)
            return FALSE;
        AfxDispatch d{};
        d.message = message;
        d.wParam = wParam;
        d.lParam = lParam;
        d.pResult = &lResult;
        DispatchEntry(entry, d);
    }
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // CallWindowProc is required rather than a direct call: the value saved from SetWindowLongPtr
    // may be a special handle instead of a function address, for instance when ANSI and Unicode
    // procedures are mixed.
    if (m_pfnSuper != NULL)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

namespace {
// Asks each command target whether a command is enabled, without running it.
class CommandEnabledProbe : public CCmdUI
{
public:
    // Starts as TRUE, so a command without an update handler counts as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // Update handlers often set check marks or text too. The probe stands for no menu item or
    // control, so these calls do nothing.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};
} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);

    if (hWndCtrl == NULL) {
        // A menu item or an accelerator: a command its update handler disabled does nothing.
        CommandEnabledProbe probe;
        probe.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, NULL);
        // TRUE reports the disabled command as handled, which keeps it from going on to
        // DefWindowProc.
        if (!probe.m_bEnabled)
            return TRUE;
        // The high word of wParam is 0 for a menu item and 1 for an accelerator. Replacing it with
        // CN_COMMAND lets one command entry serve both.
        nCode = CN_COMMAND;
    } else {
        // The control that sent the notification sees it first.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectLastMsg(pNMHDR->hwndFrom, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // The low word carries the notification code and the high word WM_NOTIFY (0x004E), which tells
    // these codes from the 16-bit ones of WM_COMMAND. NM_CLICK, which is -2, becomes 0x004EFFFE.
    const int nCode = static_cast<int>(MAKELONG(static_cast<WORD>(pNMHDR->code), WM_NOTIFY));
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), nCode, &notify, NULL);
}

// Offers the message this window is handling to the child's own object. The message comes from the
// thread's record, not from arguments, so call this only while handling the message to be
// reflected. FALSE when the child has no permanent object on this thread or does not take it.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (pChild == NULL)
        return FALSE;
    const MSG* msg = GetCurrentMessage();
    return pChild->OnChildNotify(msg->message, msg->wParam, msg->lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own message map for the reflected form of the parent's message, offset by
// WM_REFLECT_BASE so that it cannot be mistaken for a message sent to the control itself. Commands
// and notifications are matched by their code, with 0 passed as the id. *pResult is written only
// when the entry handled the message.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    AfxDispatch d{};
    d.message = message;
    d.wParam = wParam;
    d.lParam = lParam;
    d.pResult = &lResult;

    const AFX_MSGMAP_ENTRY* entry = NULL;
    if (message == WM_COMMAND) {
        entry = FindCommandEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    } else if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        entry = FindCommandEntry(WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(pNMHDR->code), 0);
        d.pExtra = pNMHDR;
    } else {
        entry = FindMessageEntry(WM_REFLECT_BASE + message);
    }
    if (entry == NULL)
        return FALSE;
    const BOOL handled = DispatchEntry(entry, d);
    if (handled && pResult)
        *pResult = lResult;
    return handled;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Starts at the window the message is for and climbs until an object eats it. The test against
// hWndStop follows the call, so the stop window gets its turn too. Windows without a permanent
// object are skipped but their parents are still asked.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND h = pMsg->hwnd; h != NULL; h = ::GetParent(h)) {
        CWnd* pWnd = FromHandlePermanent(h);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hWndStop)
            break;
    }
    return FALSE;
}

// Passes on the message as it was recorded on arrival. A handler that changes its arguments and
// then calls the base does not change what the default procedure sees; it must call DefWindowProc
// with the new values instead.
LRESULT CWnd::Default()
{
    const MSG* msg = GetCurrentMessage();
    return DefWindowProc(msg->message, msg->wParam, msg->lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    return &ThreadState().lastMsg;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- wrappers --------------------------------------------------------------------------------

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : NULL, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The reported length may exceed the real one, so ReleaseBuffer afterwards sets the string's
    // length from the terminator. The extra 1 in the copy is room for that terminator.
    const int length = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(length), length + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    if (hItem == NULL)
        return 0;
    const int length = ::GetWindowTextLengthA(hItem);
    ::GetWindowTextA(hItem, rString.GetBufferSetLength(length), length + 1);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

// A RECT is laid out as two POINTs, so both corners are converted in one call. With a count of 2
// the system also keeps left and right in order for mirrored windows.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, NULL, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Visits the children in Z order and, with bDeep, their children after each one. With bOnlyPerm
// only windows that have an object on this thread get the message, by a direct call to WindowProc
// that bypasses the window procedure; otherwise it is sent to them all.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* pChild = FromHandlePermanent(hChild))
                CallWindowProcOf(pChild, hChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hChild) != NULL) {
            CWnd child;
            child.m_hWnd = hChild; // a walker only: never owns the window
            child.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            child.m_hWnd = NULL;
        }
    }
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return AfxMessageBoxOwned(m_hWnd, lpszText, lpszCaption, nType);
}

// Climbs only while the window has WS_CHILD. For a popup GetParent returns the owner, so without
// the style test the walk would go past the popup to its owner.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    for (HWND parent; (parent = ::GetParent(h)) != NULL && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD);)
        h = parent;
    return FromHandle(h);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

// The window only uses the font and does not own it, so the font must outlive that use. NULL
// selects the system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : NULL), bRedraw);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT area{};
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                                   : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    // A hidden or minimized window gives no useful position, so the work area of the primary
    // monitor takes its place, as it does when there is no owner.
    if (hCenter != NULL && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
        ::GetWindowRect(hCenter, &area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    // Works in screen coordinates. An area from 0 to 1920 and a window 400 wide give x = 960 - 200
    // = 760.
    int x = (area.left + area.right) / 2 - (rc.right - rc.left) / 2;
    int y = (area.top + area.bottom) / 2 - (rc.bottom - rc.top) / 2;
    // SetWindowPos takes a child's position relative to its parent's client area, so the screen
    // point is converted first.
    if (GetStyle() & WS_CHILD) {
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hChild));
        // A control without an object gets a temporary wrapper here, so update handlers can reach
        // plain dialog controls too.
        state.m_pOther = FromHandle(hChild);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- default handlers ------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These base handlers ignore their arguments and let Default pass on the recorded message. An
// override that does not call the base thus withholds the message from the window's previous
// procedure.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

// Scroll bars, owner-drawn controls and control colours go to the control first.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // pScrollBar is NULL when the message comes from the window's own scroll bars. There is then
    // no control to reflect to, and the default handling applies.
    if (pScrollBar != NULL && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && ReflectLastMsg(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd))
        return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    // The brush the control's handler returns becomes the answer to the system. If the control
    // does not handle the message, the default procedure chooses the brush.
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // For a menu item hwndItem is the menu that holds it.
        const HMENU hHolder = reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem);
        CMenu* pMenu = CMenu::FromHandlePermanent(hHolder);
        // The holding popup may have no object of its own, in which case the search can still find
        // the object of the top menu above it.
        if (pMenu == NULL)
            pMenu = FindOwnerDrawMenu(m_hWnd, hHolder, lpDrawItemStruct->itemID);
        if (pMenu != NULL) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // A measure request does not name the menu, so NULL is passed and the item is found by its
        // id.
        if (CMenu* pMenu = FindOwnerDrawMenu(m_hWnd, NULL, lpMeasureItemStruct->itemID)) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else if (HWND hItem = ::GetDlgItem(m_hWnd, nIDCtl); hItem != NULL && ReflectLastMsg(hItem)) {
        return;
    }
    Default();
}

// Entries at this level give derived classes reflection to their controls and owner-drawn menus
// without entries of their own. A derived class that maps one of these messages must call the base
// handler to keep that.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()
