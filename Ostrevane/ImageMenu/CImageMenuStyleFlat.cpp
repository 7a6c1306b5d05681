#include "CImageMenuStyleFlat.h"

CImageMenuStyleFlat::CImageMenuStyleFlat(int nStyle, DWORD dwFlags, MeasureItemFn pfnMeasure, DrawItemFn pfnDraw,
                                         DrawTitleFn pfnTitle)
    : CImageMenuStyle(nStyle, dwFlags, pfnMeasure, pfnDraw, pfnTitle)
{}

CImageMenuStyleFlat::~CImageMenuStyleFlat() = default;
