#pragma once
// CImageMenuStyleFlat: the flat look (styles 2 and 3), whose menu windows are framed and
// filled in the menu colours of the flat items.

#include "CImageMenuStyle.h"

class CImageMenuStyleFlat : public CImageMenuStyle
{
public:
    CImageMenuStyleFlat(int nStyle, DWORD dwFlags, MeasureItemFn pfnMeasure, DrawItemFn pfnDraw, DrawTitleFn pfnTitle);
    ~CImageMenuStyleFlat() override;
};
