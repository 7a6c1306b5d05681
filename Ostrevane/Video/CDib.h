#pragma once
// CDib: one device-independent bitmap, loaded from a ".bmp" file or from a bitmap resource
// of the current resource module, with a palette made from its colour table, drawn
// stretched into a device context. A bitmap that cannot be loaded is reported at once in a
// message box (no owner, the application's name as caption, stop icon) and the object
// stays empty: drawing it does nothing. What the bytes hold is checked by DibLayout before
// anything is copied.

#include "CString.h"
#include "DibLayout.h"
#include "FrameworkBase.h"

class CDC;
class CPalette;

class CDib
{
public:
    // Loads the file lpszFileName.
    explicit CDib(LPCTSTR lpszFileName);
    // Loads bitmap resource nResourceId (RT_BITMAP) of the current resource module.
    explicit CDib(UINT nResourceId);
    ~CDib();

    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Draws the whole bitmap stretched to (x, y, nWidth, nHeight); a width or height below
    // 1 means the bitmap's own. Nothing without a bitmap.
    void Draw(int x, int y, int nWidth, int nHeight, CDC* pDC);

    BOOL IsLoaded() const { return m_pDib != NULL; }
    // Size in pixels (the height positive for top-down bitmaps too) and bits per pixel;
    // 0 when nothing is loaded.
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitCount() const { return m_nBitCount; }
    // Entries of the colour table (0 for true colour without one).
    int GetColourCount() const { return m_nColours; }
    // 1 for an information header (40 bytes or more), 0 for a core header.
    BOOL IsWindowsHeader() const { return m_bWinHeader; }
    // The palette made from the colour table, or NULL.
    CPalette* GetPalette() const { return m_pPalette; }
    // The header as a BITMAPINFO (a core header starts at the same address), or NULL.
    const BITMAPINFO* GetBitmapInfo() const { return m_pInfoHeader; }
    // The first byte of the bits, or NULL.
    const BYTE* GetBits() const;
    // Bytes of the DIB held (header, colour table, bits).
    std::size_t GetDibSize() const { return m_nDibSize; }
    // The text of the last load failure; empty after a good load.
    const CString& GetErrorText() const { return m_strError; }
    const CString& GetFileName() const { return m_strFileName; }

private:
    void LoadFile();
    void LoadResource(UINT nResourceId);
    // Copies the DIB described by layout out of pBytes into a global block and builds the
    // palette; FALSE (with the error text set) when that fails.
    BOOL TakeDib(const BYTE* pBytes, const DibLayout& layout);
    BOOL MakePalette();
    void Fail(LPCTSTR lpszFormat);
    void Free();

    CString m_strFileName;
    CString m_strError;
    BITMAPFILEHEADER m_FileHeader;
    const BITMAPINFO* m_pInfoHeader;
    const BITMAPCOREHEADER* m_pCoreHeader;
    int m_nWidth;
    int m_nHeight;
    int m_nBitCount;
    HGLOBAL m_hPaletteMemory;
    LOGPALETTE* m_pLogPalette;
    HGLOBAL m_hDibMemory;
    BYTE* m_pDib;
    std::size_t m_nDibSize;
    std::size_t m_nBitsOffset;
    std::size_t m_nColourTableOffset;
    int m_nColours;
    BOOL m_bWinHeader;
    CPalette* m_pPalette;
};
