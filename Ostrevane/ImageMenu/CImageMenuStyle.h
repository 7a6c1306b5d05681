#pragma once
// CImageMenuStyle: one drawing style of the owner-drawn menus: its number, whether it paints
// its own menu-window border, the three drawing functions (measure, draw, title) and the
// border widths of its menu windows.

#include <windows.h>

class CImageMenu;

using MeasureItemFn = void (*)(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar);
using DrawItemFn = void (*)(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);
using DrawTitleFn = BOOL (*)(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);

// Bit 0 of a style's flag word: the style paints its menu windows' border itself.
constexpr DWORD kStyleOwnBorder = 0x1;

class CImageMenuStyle
{
public:
    // Reads the system's drop-shadow setting once, for the border widths.
    CImageMenuStyle(int nStyle, DWORD dwFlags, MeasureItemFn pfnMeasure, DrawItemFn pfnDraw, DrawTitleFn pfnTitle);
    virtual ~CImageMenuStyle();

    int m_nStyle;
    DWORD m_dwFlags;
    MeasureItemFn m_pfnMeasureItem;
    DrawItemFn m_pfnDrawItem;
    DrawTitleFn m_pfnDrawTitle;
    int m_nBorderLeft;
    int m_nBorderTop;
    int m_nBorderRight;  // 2 with the system's drop shadow, else 5 (room for the style's own)
    int m_nBorderBottom; // 2 with the system's drop shadow, else 6

    BOOL IsOwnBorder() const { return (m_dwFlags & kStyleOwnBorder) != 0; }

private:
    CImageMenuStyle(const CImageMenuStyle&) = delete;
    CImageMenuStyle& operator=(const CImageMenuStyle&) = delete;
};
