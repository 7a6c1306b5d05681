#pragma once
// The drawing functions of the menu styles, each called as a member of the menu being drawn.
// Flat look: styles 2, 3; 3D: 0, 1; flat bar: 4, 5; gradient: 6, 7. Titles look the same in
// every style.

#include "CImageMenuStyle.h"

void MeasureItemFlat(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar);
void MeasureItem3D(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar);
void MeasureItemGradient(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar);

void DrawItemFlat(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);
void DrawItem3D(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);
void DrawItemFlatBar(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);
void DrawItemGradient(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);

BOOL DrawMenuTitle(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);

// The colours of the flat look for one device: background B, icon column K, selection S
// (B and K fall back to COLOR_WINDOW and the menu colour when the device maps them to one
// nearest colour).
struct FlatMenuColours
{
    COLORREF crBack;
    COLORREF crIcons;
    COLORREF crSelect;
    COLORREF crMenu;
};
FlatMenuColours GetFlatMenuColours(HDC hDC);

// The title font: "Arial", height 16, weight 700, DEFAULT_CHARSET; rotated when bVertical.
HFONT CreateMenuTitleFont(BOOL bVertical);
