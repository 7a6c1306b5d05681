/*
 * Puts its own window procedure in front of the system's for menu windows and lets the current
 * style paint and size them. The hook leads to SubclassMenuWindow, which keeps the previous
 * procedure in a window property and a record in the style manager's map. MenuWindowProc fetches
 * both for each message, gives the style its turn and hands on whatever is not fully handled. The
 * announced menu travels through a static of CImageMenu and is cleared when a window takes it.
 * Hiding, destruction, or a new place together with a new size undoes the subclassing and ends the
 * record.
 */
#include "MenuWindowProc.h"

#include <cstring>

#include "CImageMenu.h"
#include "CImageMenuLibrary.h"
#include "CImageMenuStyle.h"
#include "CImageMenuStyleManager.h"
#include "CMenuWindowMap.h"
#include "MenuWindowPainting.h"
#include "MenuWindowRecord.h"

const char kOldMenuProcProperty[] = "OldMenuProc";

namespace {

constexpr UINT kMenuWindowExisting = 0x1E2;

// NULL means that the property is not set, which the functions here take as not subclassed.
WNDPROC OldMenuProc(HWND hWnd)
{
    return reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kOldMenuProcProperty));
}

CImageMenuStyle* CurrentStyle()
{
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    return pManager != nullptr ? pManager->GetCurrentStyle() : nullptr;
}

// A longer class name is cut to 15 characters and so cannot match by accident.
BOOL IsMenuWindow(HWND hWnd)
{
    char szClass[16] = {};
    return ::GetClassNameA(hWnd, szClass, sizeof szClass) != 0 && std::strcmp(szClass, "#32768") == 0;
}

// The announced menu, now the caller's.
HMENU TakeAnnouncedMenu()
{
    const HMENU hMenu = CImageMenu::g_hInitPopupMenu;
    CImageMenu::g_hInitPopupMenu = NULL;
    return hMenu;
}

LRESULT OnNcPaint(HWND hWnd, WNDPROC pfnOld, MenuWindowRecord* pRecord, CImageMenuStyle* pStyle, WPARAM wParam,
                  LPARAM lParam)
{
    // OnPrint draws the border into its own bitmap, so a frame message arriving meanwhile must not
    // paint on the real window.
    if (pRecord != nullptr && (pRecord->dwFlags & kMenuWndPrinting))
        return 0;
    if (pStyle != nullptr && pStyle->IsOwnBorder())
    {
        HDC hDC = ::GetWindowDC(hWnd);
        // bShown is set by the first WM_ERASEBKGND. Frame messages before that skip the border and
        // only capture the screen, while the menu does not yet cover it.
        if (pRecord != nullptr && pRecord->bShown && pStyle->DrawBorder(hWnd, hDC, FALSE))
        {
            RECT rcInner{};
            if (pStyle->GetInnerScreenRect(hWnd, &rcInner))
            {
                ::InflateRect(&rcInner, -1, -1);
                // WM_NCPAINT takes its region in screen coordinates. Limiting it to the inner
                // rectangle, one pixel smaller on each side, keeps the previous procedure from
                // painting over the style's border.
                HRGN hRegion = ::CreateRectRgnIndirect(&rcInner);
                ::CallWindowProcA(pfnOld, hWnd, WM_NCPAINT, reinterpret_cast<WPARAM>(hRegion), 0);
                ::DeleteObject(hRegion);
                // Comes after the previous procedure, so whatever the style draws in this pass
                // ends up on top.
                pStyle->DrawBorder(hWnd, hDC, TRUE);
                ::ReleaseDC(hWnd, hDC);
                return 0;
            }
        }
        // Also reached when the style could not draw its border or gave no inner rectangle; the
        // capture then does nothing if one exists, and the system paints the frame.
        CaptureMenuBackground(hWnd, hDC);
        ::ReleaseDC(hWnd, hDC);
    }
    return ::CallWindowProcA(pfnOld, hWnd, WM_NCPAINT, wParam, lParam);
}

// Builds the picture of the window in a bitmap and copies it to hTarget in two passes, first the
// frame with the system's own printing, then the client area. The caller has to make sure that
// pRecord and pStyle are not null.
LRESULT OnPrint(HWND hWnd, WNDPROC pfnOld, MenuWindowRecord* pRecord, CImageMenuStyle* pStyle, HDC hTarget,
                LPARAM lFlags)
{
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    const int cx = rcWindow.right - rcWindow.left;
    const int cy = rcWindow.bottom - rcWindow.top;
    // Stays set until the end, so the erase message sent below neither counts as the first showing
    // nor triggers painting of the window's frame.
    pRecord->dwFlags |= kMenuWndPrinting;
    HDC hMemDC = ::CreateCompatibleDC(hTarget);
    HBITMAP hImage = ::CreateCompatibleBitmap(hTarget, cx, cy);
    HGDIOBJ hOldImage = ::SelectObject(hMemDC, hImage);
    pStyle->DrawBorder(hWnd, hMemDC, FALSE);
    RECT rcInner{};
    // The bitmap starts at the window's corner, so the screen rectangle is shifted: an inner
    // corner at (204, 104) in a window at (200, 100) gives a clip from (5, 5). The clip and the
    // removal of PRF_NONCLIENT keep the system's frame off the style's border.
    if (pStyle->GetInnerScreenRect(hWnd, &rcInner))
    {
        ::OffsetRect(&rcInner, -rcWindow.left, -rcWindow.top);
        ::InflateRect(&rcInner, -1, -1);
        ::IntersectClipRect(hMemDC, rcInner.left, rcInner.top, rcInner.right, rcInner.bottom);
    }
    ::CallWindowProcA(pfnOld, hWnd, WM_PRINT, reinterpret_cast<WPARAM>(hMemDC), lFlags & ~PRF_NONCLIENT);
    ::SelectClipRgn(hMemDC, NULL);
    ::BitBlt(hTarget, 0, 0, cx, cy, hMemDC, 0, 0, SRCCOPY);

    // The client part, painted as the window paints it, at the client's place in the window.
    RECT rcClient{};
    ::GetClientRect(hWnd, &rcClient);
    // The first pass is already on the target, so the bitmap's top left corner is reused for the
    // client area, clipped to its size, and then copied to the client's offset in the window.
    POINT ptClient = {0, 0};
    ::ClientToScreen(hWnd, &ptClient);
    ::IntersectClipRect(hMemDC, 0, 0, rcClient.right, rcClient.bottom);
    ::SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hMemDC), 0);
    ::SendMessageA(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hMemDC), lFlags);
    ::SelectClipRgn(hMemDC, NULL);
    ::BitBlt(hTarget, ptClient.x - rcWindow.left, ptClient.y - rcWindow.top, rcClient.right, rcClient.bottom, hMemDC, 0,
             0, SRCCOPY);

    if (pRecord->dwFlags & kMenuWndFrameInClient)
        pStyle->DrawBorder(hWnd, hTarget, FALSE); // over the system's frame in the client area
    ::SelectObject(hMemDC, hOldImage);
    ::DeleteObject(hImage);
    ::DeleteDC(hMemDC);
    pRecord->dwFlags &= ~kMenuWndPrinting;
    return 0;
}

// Returns TRUE when the window was released.
BOOL OnPositionChange(HWND hWnd, MenuWindowRecord* pRecord, const WINDOWPOS* pPos)
{
    // With SWP_NOMOVE the x and y of the structure carry no meaning and must not reach the record.
    if (pRecord == nullptr || (pPos->flags & SWP_NOMOVE))
        return FALSE;
    // (0, 0) stands for no place seen yet, so the first position is stored without being taken for
    // a move.
    if (pRecord->x == 0 && pRecord->y == 0)
    {
        pRecord->x = pPos->x;
        pRecord->y = pPos->y;
    }
    else if (pPos->x != pRecord->x || pPos->y != pRecord->y)
    {
        // A move at the same size is still the same menu, but its capture shows the wrong part of
        // the screen and is dropped.
        if (pPos->flags & SWP_NOSIZE)
        {
            pRecord->x = pPos->x;
            pRecord->y = pPos->y;
            pRecord->DiscardBackground();
        }
        else
        {
            // Windows reuses menu windows: a new place and size is a new menu.
            UnsubclassMenuWindow(hWnd);
            // pRecord has been deleted by now and must not be used again.
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace

MenuWindowRecord* FindMenuWindowRecord(HWND hWnd)
{
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    return pManager != nullptr ? pManager->GetWindowMap().Lookup(hWnd) : nullptr;
}

HMENU ConfirmMenuWindowMenu(HWND hWnd, MenuWindowRecord* pRecord)
{
    if (pRecord == nullptr)
        return NULL;
    // The window is asked until it has answered once; from then on the stored menu is returned
    // without a call.
    if (pRecord->dwFlags & kMenuWndMenuConfirmed)
        return pRecord->hMenu;
    WNDPROC pfnOld = OldMenuProc(hWnd);
    if (pfnOld == NULL)
        return pRecord->hMenu;
    // Calls the previous procedure directly, so the question does not pass through MenuWindowProc
    // again.
    const auto hShown = reinterpret_cast<HMENU>(::CallWindowProcA(pfnOld, hWnd, MN_GETHMENU, 0, 0));
    // Without a valid menu the record keeps what it had and stays unconfirmed, so a later message
    // tries again.
    if (hShown != NULL && ::IsMenu(hShown))
    {
        pRecord->hMenu = hShown;
        pRecord->dwFlags |= kMenuWndMenuConfirmed;
        // Left in place, the handle would be given to the next window that SubclassMenuWindow
        // sees.
        if (CImageMenu::g_hInitPopupMenu == hShown)
            CImageMenu::g_hInitPopupMenu = NULL;
    }
    return pRecord->hMenu;
}

LRESULT CALLBACK MenuCallWndProcHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // A hook has to pass negative codes on without acting on them. The first argument of
    // CallNextHookEx is ignored by Windows, so no hook handle is needed here.
    if (nCode == HC_ACTION)
    {
        const auto* pInfo = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (pInfo != NULL && (pInfo->message == WM_CREATE || pInfo->message == kMenuWindowExisting))
            SubclassMenuWindow(pInfo->hwnd, pInfo->message == kMenuWindowExisting);
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// Can be called again for a window already subclassed: it then returns FALSE and at most gives the
// record a newly announced menu.
BOOL SubclassMenuWindow(HWND hWnd, BOOL bOn1E2)
{
    if (!IsMenuWindow(hWnd))
        return FALSE;
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    if (pManager == nullptr)
        return FALSE;
    CMenuWindowMap& map = pManager->GetWindowMap();
    BOOL bSubclassed = FALSE;
    const auto pfnCurrent = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    // Guards against subclassing twice. Otherwise MenuWindowProc would be stored as its own
    // previous procedure and would call itself without end.
    if (map.Lookup(hWnd) == nullptr && pfnCurrent != NULL && ::GetPropA(hWnd, kOldMenuProcProperty) == NULL)
    {
        if (!::SetPropA(hWnd, kOldMenuProcProperty, reinterpret_cast<HANDLE>(pfnCurrent)))
            ShowLastErrorBox();
        // Reads the property back before going on: without it MenuWindowProc could not find the
        // previous procedure and would treat the menu as a plain window.
        if (OldMenuProc(hWnd) == pfnCurrent)
        {
            ::AddAtomA(kOldMenuProcProperty);
            if (map.Lookup(hWnd) == nullptr)
            {
                auto* pRecord =
                    new MenuWindowRecord(static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE)),
                                         static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_EXSTYLE)),
                                         bOn1E2 ? DWORD{kMenuWndSubclassedLate} : DWORD{0}, TakeAnnouncedMenu());
                // The record goes into the map before the procedure is exchanged, so the first
                // message to MenuWindowProc already finds it.
                map.Add(hWnd, pRecord);
                ::SetLastError(0);
                // The previous procedure is known not to be NULL, so a result of 0 can only mean
                // failure.
                if (::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWindowProc)) == 0)
                    ShowLastErrorBox();
                if (CImageMenuStyle* pStyle = pManager->GetCurrentStyle())
                    pStyle->OnInitWnd(hWnd);
                bSubclassed = TRUE;
            }
        }
    }
    // Serves a window subclassed earlier, whose menu is announced only now. For one subclassed
    // just above, TakeAnnouncedMenu has already emptied the static.
    if (CImageMenu::g_hInitPopupMenu != NULL)
    {
        if (MenuWindowRecord* pRecord = map.Lookup(hWnd))
            pRecord->hMenu = TakeAnnouncedMenu();
    }
    return bSubclassed;
}

void UnsubclassMenuWindow(HWND hWnd)
{
    WNDPROC pfnOld = OldMenuProc(hWnd);
    // The procedure is restored before the property is removed; in the opposite order a message in
    // between would end in DefWindowProc.
    if (pfnOld != NULL)
    {
        ::SetLastError(0);
        if (::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnOld)) == 0)
            ShowLastErrorBox();
    }
    ::RemovePropA(hWnd, kOldMenuProcProperty);
    if (ATOM atom = ::FindAtomA(kOldMenuProcProperty))
        ::DeleteAtom(atom);
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    if (pManager == nullptr)
        return;
    if (MenuWindowRecord* pRecord = pManager->GetWindowMap().Lookup(hWnd))
    {
        if (pfnOld != NULL)
            ConfirmMenuWindowMenu(hWnd, pRecord);
        // The style is told while the record is still in the map, so it can look the record up;
        // removal has to come last.
        if (CImageMenuStyle* pStyle = pManager->GetCurrentStyle())
            pStyle->OnUnInitWnd(hWnd);
        pManager->GetWindowMap().Remove(hWnd);
    }
}

LRESULT CALLBACK MenuWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Fetched before anything else, because several cases below release the window and remove the
    // property, yet the message still has to reach the previous procedure at the end.
    WNDPROC pfnOld = OldMenuProc(hWnd);
    if (pfnOld == NULL)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    CImageMenuStyle* pStyle = CurrentStyle();
    const BOOL bOwnBorder = pStyle != nullptr && pStyle->IsOwnBorder();
    switch (message)
    {
        case WM_NCPAINT:
            // The menu is settled before the painting, so the style works with the menu the window
            // really shows.
            ConfirmMenuWindowMenu(hWnd, pRecord);
            return OnNcPaint(hWnd, pfnOld, pRecord, pStyle, wParam, lParam);
        case WM_PRINT:
            if (pRecord != nullptr && bOwnBorder)
            {
                ConfirmMenuWindowMenu(hWnd, pRecord);
                return OnPrint(hWnd, pfnOld, pRecord, pStyle, reinterpret_cast<HDC>(wParam), lParam);
            }
            break;
        case WM_ERASEBKGND:
            ConfirmMenuWindowMenu(hWnd, pRecord);
            // On the first showing, bShown is set before WM_NCPAINT is sent, so that OnNcPaint
            // draws the border instead of just capturing. A wParam of 1 stands for the whole
            // frame.
            if (bOwnBorder && pRecord != nullptr && !(pRecord->dwFlags & kMenuWndPrinting) && !pRecord->bShown)
            {
                pRecord->bShown = TRUE;
                ::SendMessageA(hWnd, WM_NCPAINT, 1, 0);
            }
            // Returning 1 tells Windows that the background is done; otherwise the previous
            // procedure erases it.
            if (pStyle != nullptr && pStyle->EraseBkgnd(hWnd, reinterpret_cast<HDC>(wParam)))
                return 1;
            break;
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED: {
            auto* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Only the CHANGING message can still alter the position. The style goes first so that
            // the record gets the adjusted place.
            if (message == WM_WINDOWPOSCHANGING && pStyle != nullptr)
                pStyle->OnWindowPosChanging(hWnd, pPos);
            ConfirmMenuWindowMenu(hWnd, pRecord);
            // This may delete the record, so nothing after it in this case touches pRecord.
            OnPositionChange(hWnd, pRecord, pPos);
            break;
        }
        case WM_PAINT:
            if (bOwnBorder && pRecord != nullptr && pRecord->bShown && (pRecord->dwFlags & kMenuWndFrameInClient))
            {
                // The system framed the items inside the client area: the style's band goes
                // over that frame once the items are painted.
                const LRESULT lResult = ::CallWindowProcA(pfnOld, hWnd, message, wParam, lParam);
                HDC hDC = ::GetWindowDC(hWnd);
                pStyle->DrawBorder(hWnd, hDC, FALSE);
                ::ReleaseDC(hWnd, hDC);
                return lResult;
            }
            break;
        case WM_KEYDOWN:
            CImageMenu::g_dwLastMessagePos = ::GetMessagePos();
            break;
        case WM_NCCALCSIZE:
            // In both forms of this message lParam points to a rectangle first, since
            // NCCALCSIZE_PARAMS begins with one, so the cast holds whatever wParam is. The style
            // changes it before the previous procedure works out the client area.
            if (pStyle != nullptr && lParam != 0)
                pStyle->CalcFrameRect(hWnd, reinterpret_cast<RECT*>(lParam));
            break;
        case WM_SHOWWINDOW:
            // A wParam of 0 means hiding. Windows may show the same window later for another menu,
            // so the release does not wait for destruction.
            if (wParam == 0)
                UnsubclassMenuWindow(hWnd);
            break;
        case WM_NCDESTROY:
            UnsubclassMenuWindow(hWnd);
            break;
        default:
            break;
    }
    return ::CallWindowProcA(pfnOld, hWnd, message, wParam, lParam);
}
