#pragma once
// The menu windows' side of the menu library: the WH_CALLWNDPROC hook that sees every menu
// window ("#32768") made on the library's thread, the subclassing that hands the window's
// frame, background and shadow to the current style, and the release.
//
// Menu windows come in two orders. Windows makes a tracked popup's window after its
// WM_INITMENUPOPUP has named the menu; Wine 8 makes it first (at 0, 0, size 0, WS_POPUP only),
// announces the menu afterwards and places and sizes the window in one SetWindowPos. So a
// window that was made before its menu was announced takes its menu from the window itself
// (MN_GETHMENU) as soon as the window can tell, and a menu announced for one window is never
// left for the next.

#include <windows.h>

class MenuWindowRecord;

// The window property that holds a subclassed menu window's previous procedure (and the
// name of the atom kept while any window is subclassed).
extern const char kOldMenuProcProperty[];

LRESULT CALLBACK MenuCallWndProcHook(int nCode, WPARAM wParam, LPARAM lParam);
// Subclasses a menu window not yet subclassed; TRUE when it did. bOn1E2: the window existed
// before (message 0x1E2).
BOOL SubclassMenuWindow(HWND hWnd, BOOL bOn1E2);
LRESULT CALLBACK MenuWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Gives the window its previous procedure back and deletes its record.
void UnsubclassMenuWindow(HWND hWnd);

// The record of a subclassed menu window, or NULL.
MenuWindowRecord* FindMenuWindowRecord(HWND hWnd);
// The menu the window shows, when the window answers MN_GETHMENU: it becomes the record's
// (and stops being the announced one). The record's menu in any case.
HMENU ConfirmMenuWindowMenu(HWND hWnd, MenuWindowRecord* pRecord);
