#pragma once
// CBrush: a brush that fills the insides of shapes.

#include "CGdiObject.h"

class CBitmap;

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)

public:
    CBrush() = default;
    // Create the brush at once; a brush the system cannot make throws CResourceException.
    explicit CBrush(COLORREF crColor);              // solid
    CBrush(int nIndex, COLORREF crColor);           // hatched (HS_...)
    explicit CBrush(CBitmap* pBitmap);              // pattern

    static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    // The bitmap's pixels repeated; a monochrome bitmap paints in the text and background
    // colours of the DC. The brush keeps its own copy: the bitmap may be deleted afterwards.
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // From a packed DIB (a BITMAPINFO followed by its bits); nUsage is DIB_RGB_COLORS or
    // DIB_PAL_COLORS.
    BOOL CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage)
    {
        return Attach(::CreateDIBPatternBrushPt(lpPackedDIB, nUsage));
    }
    // The system's brush of colour nIndex (COLOR_BTNFACE ...). It belongs to the system:
    // deleting it does nothing.
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

    int GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};
