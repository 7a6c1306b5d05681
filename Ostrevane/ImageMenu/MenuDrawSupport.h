#pragma once
// Small GDI helpers of the drawing styles: fills, frames and icons that create and delete
// their own objects.

#include <windows.h>

class CImageMenuIcons;

void FillSolid(HDC hDC, const RECT& rc, COLORREF cr);
// A Rectangle outline in hPen with the null brush.
void FrameWithPen(HDC hDC, const RECT& rc, HPEN hPen);
// Image nIndex of the holder as an icon at (x, y), normally or as a silhouette in crMono.
void DrawHolderIcon(HDC hDC, CImageMenuIcons* pImages, int nIndex, int x, int y);
void DrawHolderSilhouette(HDC hDC, CImageMenuIcons* pImages, int nIndex, int x, int y, COLORREF crMono);
// Image nIndex drawn greyed by the system (DSS_DISABLED).
void DrawHolderDisabled(HDC hDC, CImageMenuIcons* pImages, int nIndex, int x, int y);
// Draws text in crText on a transparent background.
void DrawMenuText(HDC hDC, const char* text, RECT rc, UINT nFormat, COLORREF crText);
// The step 6 rule of every look: a grayed item selected from the keyboard without option 2
// loses ODS_SELECTED; TRUE when the keyboard (not the mouse) put it there.
BOOL TakeKeyboardSelection(UINT& nItemState);
