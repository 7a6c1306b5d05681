#pragma once
// What menu-aware windows (CImageMenuWnd) do outside their message maps: lighting the menu-bar
// item under the mouse where the system does not do it itself, drawing one bar item in a given
// state, and letting go of the window's menus when the window is destroyed.

#include <windows.h>

class CImageMenu;

// Whether menu-aware windows light bar items themselves: on every version class below Windows
// 2000 (kWinVersionCurrent, which Wine and every system after XP report, included), and in a
// remote session on any version. Windows 2000 and XP light their bars themselves. The version
// class is the library's (CImageMenuLibrary::SetWinVersion pins it); the remote-session flag is
// what the style manager read through the menus' system table when the library started.
BOOL IsHotTrackingOn(int nWinVersion, BOOL bRemoteSession);
// The same for the running library.
BOOL IsHotTrackingOn();

// Draws bar item nPos of hMenu on hWnd's menu bar in nState (ODS_ bits) through the window's
// WM_DRAWITEM, in the system's menu font; the item's record becomes the hot bar item. FALSE
// (nothing drawn) for position -1, an item the system cannot place or read, or one that is not
// owner-drawn.
BOOL DrawBarItemState(HWND hWnd, HMENU hMenu, int nPos, UINT nState);

// The state of the bar items drawn for hWnd: ODS_INACTIVE unless the focus is in one of its
// children.
UINT BarItemState(HWND hWnd);

// One WM_NCHITTEST of hWnd at ptScreen whose default answer was nHit: the item under the point
// is lit (the one lit before drawn normal), and a timer (ids 31..99, 100 ms) will ask again
// whether the mouse is still there; off the bar, or in a menu loop, the lit item goes normal
// and the timer stops. Returns nHit.
LRESULT TrackHotBarItem(HWND hWnd, LRESULT nHit, POINT ptScreen, BOOL bInMenuLoop, UINT_PTR& nHotTimer, int& nHotItem);
// Stops the timer and draws the lit item in nState (entering a menu loop).
void EndHotTracking(HWND hWnd, UINT_PTR& nHotTimer, int& nHotItem, UINT nState);

// hWnd is being destroyed: windowMenu's menu is taken off the window (when it is the one
// shown) and destroyed, once; systemMenu lets go of the window's system menu, which goes with
// the window. Afterwards neither object names a handle, so nothing destroys a handle twice or
// a handle that has come to name another menu.
void ReleaseWindowMenus(HWND hWnd, CImageMenu& windowMenu, CImageMenu& systemMenu);
