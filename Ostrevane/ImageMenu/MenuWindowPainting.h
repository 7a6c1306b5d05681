#pragma once
// What the styles paint around a menu window: the screen under it (captured once per place),
// the 4-pixel shadow computed from that capture, the frame bands and the join with the pressed
// menu-bar item the popup drops from.

#include <windows.h>

class MenuWindowRecord;

// Captures the screen under the window (10 pixels wider and higher) at the record's place
// unless a capture exists; the window's record, or NULL when it has none.
MenuWindowRecord* CaptureMenuBackground(HWND hWnd, HDC hDC);
// The shadow 4 pixels right of and below the window's frame, from the captured screen, on
// the window's device context.
void DrawMenuShadow(HWND hWnd, HDC hDC);
// Paints the part of the popup's border that touches the pressed bar item it drops from in
// the menu colour, 1 pixel short at each end.
void DrawMenuBarJoin(HWND hWnd, HDC hDC);
// Fills the four bands between the outer rectangle and the client rectangle (whose right
// edge is taken 1 pixel further left) with cr.
void FillMenuFrame(HDC hDC, const RECT& rcOuter, const RECT& rcClient, COLORREF cr);
// A 1-pixel frame just inside rc in crTopLeft and crBottomRight (the left and top edges, then
// the right and bottom ones).
void DrawMenuFrameRect(HDC hDC, const RECT& rc, COLORREF crTopLeft, COLORREF crBottomRight);
// The window's client rectangle in window coordinates.
RECT MenuClientRectInWindow(HWND hWnd);
// Where the items are, in window coordinates: the client rectangle, less the 1-pixel frame
// the system paints inside it when it has no frame of its own (Wine), which the style's frame
// band covers.
RECT MenuItemsRectInWindow(HWND hWnd, const MenuWindowRecord& record);
