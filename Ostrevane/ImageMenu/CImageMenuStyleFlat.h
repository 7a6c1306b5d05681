#pragma once
// CImageMenuStyleFlat: the flat look (styles 2 and 3), whose menu windows are framed and
// filled in the menu colours of the flat items: a frame in ScaleColor(128, M), a ring in the
// item background B, bands in the icon-column colour K, the shadow, and the join with the
// pressed bar item.

#include "CImageMenuStyle.h"

class CImageMenuStyleFlat : public CImageMenuStyle
{
public:
    CImageMenuStyleFlat(int nStyle, DWORD dwFlags, MeasureItemFn pfnMeasure, DrawItemFn pfnDraw, DrawTitleFn pfnTitle);
    ~CImageMenuStyleFlat() override;

    BOOL DrawBorder(HWND hWnd, HDC hDC, BOOL bBorderOnly) override;
    // The menu colour, once the window's menu is known; before, as the base class.
    BOOL EraseBkgnd(HWND hWnd, HDC hDC) override;
};
