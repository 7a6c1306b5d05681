/*
 * Makes a 32-bit DIB section through GDI and returns its handle and pixel pointer; the caller owns
 * the bitmap.
 */
#include "TopDownBitmap.h"

HBITMAP CreateTopDownBitmap(int nWidth, int nHeight, BYTE** ppBits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    // A negative height is what puts the top row first.
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    *ppBits = hBitmap != NULL ? static_cast<BYTE*>(pBits) : nullptr;
    return hBitmap;
}
