#pragma once
// CBitmap: a device-dependent bitmap, loaded from the resource module or made in memory.

#include "CGdiObject.h"
#include "CSize.h"

#include <commctrl.h> // COLORMAP (after windows.h)

class CDC;

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)

public:
    static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    // A BITMAP resource of the resource module (AfxFindResourceHandle).
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }
    // One of the system's bitmaps (OBM_CLOSE, OBM_CHECK, ...).
    BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmapA(NULL, MAKEINTRESOURCEA(nIDBitmap))); }
    // A BITMAP resource with the standard button colours (black, greys, white) changed to the
    // current system colours, or with the nMapSize colour pairs of pColorMap when given.
    BOOL LoadMappedBitmap(UINT nIDBitmap, UINT nFlags = 0, LPCOLORMAP pColorMap = NULL, int nMapSize = 0);

    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
    // A bitmap with the colour format of pDC (for a memory DC: of the bitmap selected in it).
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);

    // Size, colour depth and row width of the bitmap.
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }

    // Raw rows of the bitmap (each padded to an even number of bytes, as in BITMAP.bmWidthBytes).
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits)
    {
        return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits));
    }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
    {
        return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits));
    }

    // A size in 0.1 mm the program attaches to the bitmap; GDI itself never uses it.
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
};

// Loads the bitmap resource hRsrc of hInst as a bitmap compatible with the screen, with
// the palette entries of the standard button colours changed to the current system colours:
// black to COLOR_BTNTEXT, dark grey (128,128,128) to COLOR_BTNSHADOW, light grey
// (192,192,192) to COLOR_BTNFACE and white to COLOR_BTNHIGHLIGHT. With bMono the same four
// become black, black, white and white. Bitmaps of more than 256 colours (no palette) are
// loaded as they are. NULL when the resource is not a bitmap or cannot be loaded.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc, BOOL bMono = FALSE);
