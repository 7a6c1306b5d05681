#pragma once
// CImageMenuStyle: one drawing style of the owner-drawn menus: its number, whether it paints
// its own menu-window border, the three drawing functions (measure, draw, title), the border
// widths of its menu windows and what it does to those windows (MenuWindowProc hands their
// frame, background and size to the current style). This class is the 3D look's window: a
// single COLOR_HIGHLIGHT frame filled with the menu colour, and the shadow.

#include <windows.h>

class CImageMenu;
class MenuWindowRecord;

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

    BOOL m_bSystemDropShadow; // the system draws menu shadows (read with the widths)

    // ---- the menu windows (called by MenuWindowProc with the window's record in the map) ----
    // A style with its own border takes WS_BORDER, WS_EX_DLGMODALFRAME and WS_EX_WINDOWEDGE
    // away (noted in the record); TRUE then.
    virtual BOOL OnInitWnd(HWND hWnd);
    // Tells the window's menu that its popup closed and gives the window its styles back.
    virtual BOOL OnUnInitWnd(HWND hWnd);
    virtual BOOL IsOwnBorder() const;
    // Paints the border (the whole frame unless bBorderOnly) on the window's DC; FALSE when
    // the window has no record or the style no border of its own.
    virtual BOOL DrawBorder(HWND hWnd, HDC hDC, BOOL bBorderOnly);
    // Fills the client area (1 pixel short on the right with an own border); TRUE.
    virtual BOOL EraseBkgnd(HWND hWnd, HDC hDC);
    // Takes the border widths off the client rectangle of WM_NCCALCSIZE; 0.
    virtual LRESULT CalcFrameRect(HWND hWnd, RECT* pRect);
    // Sizes the window for the style's border and moves it up by 1; TRUE when it did.
    virtual BOOL OnWindowPosChanging(HWND hWnd, WINDOWPOS* pPos);
    // The window rectangle inside the style's border and shadow; FALSE when the window
    // rectangle cannot be read.
    virtual BOOL GetInnerScreenRect(HWND hWnd, RECT* pRect);

protected:
    // Without a system shadow the frame leaves 4 pixels for the style's own: the frame's
    // outer rectangle for a window of cx x cy.
    RECT FrameRect(int cx, int cy) const;
    // What every DrawBorder starts with: the window's record with its background captured,
    // and the frame rectangle in window coordinates; null when there is no record or the
    // style leaves the border to the system.
    MenuWindowRecord* BeginBorder(HWND hWnd, HDC hDC, RECT& rcFrame) const;

private:
    CImageMenuStyle(const CImageMenuStyle&) = delete;
    CImageMenuStyle& operator=(const CImageMenuStyle&) = delete;
};
