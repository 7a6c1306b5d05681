#include "CImageMenuStyle.h"

#include "ImageMenuSystem.h"

CImageMenuStyle::CImageMenuStyle(int nStyle, DWORD dwFlags, MeasureItemFn pfnMeasure, DrawItemFn pfnDraw,
                                 DrawTitleFn pfnTitle)
    : m_nStyle(nStyle)
    , m_dwFlags(dwFlags)
    , m_pfnMeasureItem(pfnMeasure)
    , m_pfnDrawItem(pfnDraw)
    , m_pfnDrawTitle(pfnTitle)
    , m_nBorderLeft(2)
    , m_nBorderTop(2)
    , m_nBorderRight(5)
    , m_nBorderBottom(6)
{
    BOOL bDropShadow = FALSE;
    if (MenuSystem().systemParametersInfo(SPI_GETDROPSHADOW, 0, &bDropShadow, 0) && bDropShadow)
    {
        m_nBorderRight = 2;
        m_nBorderBottom = 2;
    }
}

CImageMenuStyle::~CImageMenuStyle() = default;
