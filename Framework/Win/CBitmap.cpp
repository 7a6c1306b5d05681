/*
 * Creates GDI bitmaps from resources or to match a device context, and hands each handle to the
 * CBitmap through Attach. LoadMappedBitmap can also recolour a bitmap; without a colour map of its
 * own it uses AfxLoadSysColorBitmap, which replaces the standard button colours in a copy of the
 * resource's colour table. That function checks the header, table and row sizes against the
 * resource size before it builds the bitmap.
 */
#include "CBitmap.h"

#include <cstdlib>
#include <vector>

#include "AfxGlobals.h"
#include "CDC.h"

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmapA(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName));
}

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP pColorMap, int nMapSize)
{
    LPCTSTR name = MAKEINTRESOURCEA(nIDBitmap);
    HINSTANCE hInst = AfxFindResourceHandle(name, RT_BITMAP);
    // Without a map the default button colours apply; nFlags and nMapSize are then not used.
    if (pColorMap == NULL) {
        HRSRC hRsrc = ::FindResourceA(hInst, name, RT_BITMAP);
        return hRsrc != NULL && Attach(AfxLoadSysColorBitmap(hInst, hRsrc));
    }
    return Attach(::CreateMappedBitmap(hInst, static_cast<INT_PTR>(nIDBitmap), nFlags, pColorMap, nMapSize));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // A NULL pDC gives FALSE without calling GDI.
    return pDC != NULL && Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return pDC != NULL && Attach(::CreateDiscardableBitmap(pDC->m_hDC, nWidth, nHeight));
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    // Stays 0 by 0, and is returned so, when the call fails. These dimensions are a note kept with
    // the bitmap, not its size in pixels.
    SIZE previous = {0, 0};
    ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), nWidth, nHeight, &previous);
    return CSize(previous);
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size = {0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &size);
    return CSize(size);
}

namespace {

// The standard button colours of a toolbar or button bitmap and the system colours that
// replace them (in colour and in monochrome).
struct SysColorMapping
{
    COLORREF crStandard;
    int nSysColor;
    COLORREF crMono;
};

// In monochrome, text and shadow become black, face and highlight white.
constexpr SysColorMapping kSysColorMappings[] = {
    {RGB(0x00, 0x00, 0x00), COLOR_BTNTEXT, RGB(0x00, 0x00, 0x00)},
    {RGB(0x80, 0x80, 0x80), COLOR_BTNSHADOW, RGB(0x00, 0x00, 0x00)},
    {RGB(0xC0, 0xC0, 0xC0), COLOR_BTNFACE, RGB(0xFF, 0xFF, 0xFF)},
    {RGB(0xFF, 0xFF, 0xFF), COLOR_BTNHIGHLIGHT, RGB(0xFF, 0xFF, 0xFF)},
};

// Palette entries are stored blue, green, red.
COLORREF ColorOf(const RGBQUAD& entry)
{
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

// COLORREF keeps red in its lowest byte, so the order is reversed: RGB(0xC0, 0x80, 0x00) becomes
// the bytes 00 80 C0 00.
RGBQUAD EntryOf(COLORREF color)
{
    return RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

} // namespace

HBITMAP AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc, BOOL bMono)
{
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const auto* pSource = static_cast<const BYTE*>(hGlobal ? ::LockResource(hGlobal) : NULL);
    const DWORD resourceSize = ::SizeofResource(hInst, hRsrc);
    if (pSource == NULL || resourceSize < sizeof(BITMAPINFOHEADER))
        return NULL;

    const auto* pSourceHeader = reinterpret_cast<const BITMAPINFOHEADER*>(pSource);
    if (pSourceHeader->biSize < sizeof(BITMAPINFOHEADER) || pSourceHeader->biSize > resourceSize)
        return NULL;

    // The header and colour table are copied so that the colours can be changed; the rows
    // are used where they are.
    DWORD nColors = pSourceHeader->biClrUsed;
    // A count of 0 means the full table for the depth: 4 bits give 16 entries.
    if (nColors == 0 && pSourceHeader->biBitCount <= 8)
        nColors = 1u << pSourceHeader->biBitCount;
    const DWORD nMasks = pSourceHeader->biCompression == BI_BITFIELDS ? 3 : 0;
    // Computed in 64 bits so that a huge biClrUsed cannot wrap round and pass the size check.
    const ULONGLONG tableSize = (static_cast<ULONGLONG>(nColors) + nMasks) * sizeof(RGBQUAD);
    if (pSourceHeader->biSize + tableSize > resourceSize)
        return NULL;
    // Also the offset of the rows: a 40-byte header with 16 colours gives 40 + 64 = 104.
    const DWORD infoSize = pSourceHeader->biSize + static_cast<DWORD>(tableSize);
    // Compressed rows have no size that follows from width and height, so this check is for
    // uncompressed formats.
    if (pSourceHeader->biCompression == BI_RGB || pSourceHeader->biCompression == BI_BITFIELDS) {
        const DWORD width = static_cast<DWORD>(std::abs(pSourceHeader->biWidth));
        // A negative height marks a bitmap stored top row first.
        const DWORD height = static_cast<DWORD>(std::abs(pSourceHeader->biHeight));
        // For example, 17 pixels of 4 bits are 68 bits: (68 + 31) / 32 = 3, times 4 is 12 bytes.
        const DWORD rowBytes = ((width * pSourceHeader->biBitCount + 31) / 32) * 4; // rows padded to 4 bytes
        if (static_cast<ULONGLONG>(rowBytes) * height > resourceSize - infoSize)
            return NULL;
    }
    std::vector<BYTE> info(pSource, pSource + infoSize);
    auto* pInfo = reinterpret_cast<BITMAPINFO*>(info.data());

    // Deeper bitmaps hold colours in the pixels themselves, so there is no table to remap.
    if (pSourceHeader->biBitCount <= 8) {
        auto* pTable = reinterpret_cast<RGBQUAD*>(info.data() + pSourceHeader->biSize);
        for (DWORD i = 0; i < nColors; ++i) {
            for (const SysColorMapping& mapping : kSysColorMappings) {
                if (ColorOf(pTable[i]) == mapping.crStandard) {
                    pTable[i] = EntryOf(bMono ? mapping.crMono : ::GetSysColor(mapping.nSysColor));
                    // Stops at the first match, so a replaced colour is not mapped again, as when
                    // the button text colour happens to be RGB(0x80, 0x80, 0x80).
                    break;
                }
            }
        }
    }

    HDC hScreen = ::GetDC(NULL);
    // The screen's context makes the bitmap match the display. The rows are copied into it, and
    // the caller owns the returned handle.
    HBITMAP hBitmap = ::CreateDIBitmap(hScreen, &pInfo->bmiHeader, CBM_INIT, pSource + infoSize, pInfo, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hScreen);
    return hBitmap;
}
