/*
 * Loads one bitmap, from a file or a module resource, into a global memory block, makes a palette
 * from its colour table and stretches it onto a device context. Both constructors load at once:
 * the raw bytes go through the DIB parser, and the layout it returns tells TakeDib what to copy
 * and MakePalette where the colours are. A failure on the way ends in Fail, which empties the
 * object before reporting. A NULL m_pDib therefore means that nothing is loaded, and Draw relies
 * on that.
 */
#include "CDib.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "CPalette.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

const char kNotFound[] = "%s file not found.";
const char kNoFileHeader[] = "%s cannot read BMPHEADER!";
const char kNotBmp[] = "%s is not a BMP file.";
const char kOutOfMemory[] = "%s out of memory.";
const char kUnreadable[] = "%s cannot read the file.";
const char kOutOfPaletteMemory[] = "%s out of palette memory.";

// Reads up to nCount bytes from the current position; how many were read.
DWORD ReadUpTo(HANDLE hFile, BYTE* pBuffer, DWORD nCount)
{
    // ReadFile may deliver less than asked, so the loop continues until the count is reached. End
    // of file and a read error both end it early, and the caller sees only a smaller count.
    DWORD total = 0;
    while (total < nCount)
    {
        DWORD got = 0;
        if (!::ReadFile(hFile, pBuffer + total, nCount - total, &got, NULL) || got == 0)
            break;
        total += got;
    }
    return total;
}

// A LOGPALETTE of nEntries in a global block, locked; NULL when it cannot be had.
LOGPALETTE* AllocLogPalette(int nEntries, HGLOBAL* phMemory)
{
    // LOGPALETTE already contains one PALETTEENTRY, so the block has room for one more than
    // nEntries: 256 entries take 8 + 1024 = 1032 bytes.
    const SIZE_T size = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<SIZE_T>(nEntries);
    *phMemory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (*phMemory == NULL)
        return NULL;
    LOGPALETTE* pPalette = static_cast<LOGPALETTE*>(::GlobalLock(*phMemory));
    // A block that cannot be locked is given back here, so the caller receives either both pointer
    // and handle or neither.
    if (pPalette == NULL)
    {
        ::GlobalFree(*phMemory);
        *phMemory = NULL;
        return NULL;
    }
    pPalette->palVersion = 0x300;
    pPalette->palNumEntries = static_cast<WORD>(nEntries);
    return pPalette;
}

// Takes NULL too, so Free can call it for a bitmap that has no palette.
void FreeLogPalette(HGLOBAL hMemory)
{
    if (hMemory != NULL)
    {
        ::GlobalUnlock(hMemory);
        ::GlobalFree(hMemory);
    }
}

} // namespace

// A constructor has no result to return, so callers ask IsLoaded or GetErrorText afterwards. The
// handles and pointers must be cleared before LoadFile runs, because a failure calls Free, which
// reads them.
CDib::CDib(LPCTSTR lpszFileName)
    : m_strFileName(lpszFileName), m_FileHeader(), m_pInfoHeader(NULL), m_pCoreHeader(NULL), m_nWidth(0),
      m_nHeight(0), m_nBitCount(0), m_hPaletteMemory(NULL), m_pLogPalette(NULL), m_hDibMemory(NULL), m_pDib(NULL),
      m_nDibSize(0), m_nBitsOffset(0), m_nColourTableOffset(0), m_nColours(0), m_bWinHeader(FALSE), m_pPalette(NULL)
{
    LoadFile();
}

CDib::CDib(UINT nResourceId)
    : m_FileHeader(), m_pInfoHeader(NULL), m_pCoreHeader(NULL), m_nWidth(0), m_nHeight(0), m_nBitCount(0),
      m_hPaletteMemory(NULL), m_pLogPalette(NULL), m_hDibMemory(NULL), m_pDib(NULL), m_nDibSize(0),
      m_nBitsOffset(0), m_nColourTableOffset(0), m_nColours(0), m_bWinHeader(FALSE), m_pPalette(NULL)
{
    LoadResource(nResourceId);
}

CDib::~CDib()
{
    Free();
}

const BYTE* CDib::GetBits() const
{
    return m_pDib != NULL ? m_pDib + m_nBitsOffset : NULL;
}

// The object is emptied before the message box opens, so anything that draws it while the box is
// up finds no bitmap. Free leaves the file name and the error text alone, which is why the name
// can still be formatted afterwards.
void CDib::Fail(LPCTSTR lpszFormat)
{
    Free();
    m_strError.Format(lpszFormat, m_strFileName.GetString());
    AfxMessageBox(m_strError, MB_OK | MB_ICONSTOP);
}

// Both header pointers point into the DIB block, so they are cleared along with it. Every handle
// and pointer ends up NULL, which lets the destructor run this again after a failed load.
void CDib::Free()
{
    if (m_hDibMemory != NULL)
    {
        ::GlobalUnlock(m_hDibMemory);
        ::GlobalFree(m_hDibMemory);
    }
    m_hDibMemory = NULL;
    m_pDib = NULL;
    m_pInfoHeader = NULL;
    m_pCoreHeader = NULL;
    m_nDibSize = 0;
    m_nBitsOffset = 0;
    m_nColourTableOffset = 0;
    m_nWidth = m_nHeight = m_nBitCount = m_nColours = 0;
    m_bWinHeader = FALSE;
    delete m_pPalette;
    m_pPalette = NULL;
    FreeLogPalette(m_hPaletteMemory);
    m_hPaletteMemory = NULL;
    m_pLogPalette = NULL;
}

void CDib::LoadFile()
{
    HANDLE hFile = ::CreateFileA(m_strFileName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    // Any failure to open gets this message, a refused access as well as a missing file.
    if (hFile == INVALID_HANDLE_VALUE)
    {
        Fail(kNotFound);
        return;
    }
    LARGE_INTEGER length;
    if (!::GetFileSizeEx(hFile, &length))
        length.QuadPart = 0;

    // The file header first; then as much of the file as it says it holds, never more
    // than the file has.
    std::vector<BYTE> bytes(kBitmapFileHeaderSize);
    // Shrinking to the count actually read makes bytes.size() the number of valid bytes, which the
    // test below and the parser depend on.
    bytes.resize(ReadUpTo(hFile, bytes.data(), static_cast<DWORD>(bytes.size())));
    if (bytes.size() == kBitmapFileHeaderSize)
    {
        std::memcpy(&m_FileHeader, bytes.data(), sizeof(m_FileHeader));
        // The smaller of the header's size and the real length wins: with bfSize 1000 and a file
        // of 600 bytes, wanted is 600 and rest is 600 - 14 = 586. A length that could not be read
        // counts as 0, so nothing after the file header is loaded.
        ULONGLONG wanted = m_FileHeader.bfSize;
        if (wanted > static_cast<ULONGLONG>(length.QuadPart))
            wanted = static_cast<ULONGLONG>(length.QuadPart);
        // The type is checked before the large allocation, so other kinds of file are not read in
        // whole. The strict comparison keeps the subtraction below from wrapping, and since bfSize
        // has 32 bits the cast to DWORD loses nothing.
        if (m_FileHeader.bfType == kBitmapFileType && wanted > kBitmapFileHeaderSize)
        {
            const DWORD rest = static_cast<DWORD>(wanted - kBitmapFileHeaderSize);
            try
            {
                bytes.resize(kBitmapFileHeaderSize + rest);
            }
            catch (const std::bad_alloc&)
            {
                ::CloseHandle(hFile);
                Fail(kOutOfMemory);
                return;
            }
            bytes.resize(kBitmapFileHeaderSize + ReadUpTo(hFile, bytes.data() + kBitmapFileHeaderSize, rest));
        }
    }
    ::CloseHandle(hFile);

    // The file header's size must lie within what was read.
    const DibLayout layout = ParseDibFile(bytes.data(), bytes.size());
    switch (layout.result)
    {
    // TakeDib's result can be dropped, because it has already reported its own failure. It copies
    // what it needs, so bytes may go when this function returns.
    case DibParseResult::Ok: TakeDib(bytes.data(), layout); return;
    case DibParseResult::ShortFileHeader: Fail(kNoFileHeader); return;
    case DibParseResult::NotBmp: Fail(kNotBmp); return;
    case DibParseResult::Unreadable: Fail(kUnreadable); return;
    }
}

void CDib::LoadResource(UINT nResourceId)
{
    HINSTANCE hModule = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(nResourceId), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    HGLOBAL hData = hResource != NULL ? ::LoadResource(hModule, hResource) : NULL;
    const BYTE* pData = hData != NULL ? static_cast<const BYTE*>(::LockResource(hData)) : NULL;
    // One test covers a resource that was not found, not loaded or not locked, since each step
    // passes NULL on to the next.
    if (pData == NULL)
    {
        // A bitmap the module does not have is reported as a missing file is.
        Fail(kNotFound);
        return;
    }
    // A bitmap resource starts directly with the DIB header, without a BITMAPFILEHEADER, hence the
    // separate parser. The data belongs to the module and is not freed here.
    const DibLayout layout = ParseDibResource(pData, ::SizeofResource(hModule, hResource));
    if (layout.result != DibParseResult::Ok)
    {
        Fail(kUnreadable);
        return;
    }
    TakeDib(pData, layout);
}

// Does no range checks of its own, so layout must come from parsing these same bytes.
BOOL CDib::TakeDib(const BYTE* pBytes, const DibLayout& layout)
{
    m_hDibMemory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, layout.dibSize);
    m_pDib = m_hDibMemory != NULL ? static_cast<BYTE*>(::GlobalLock(m_hDibMemory)) : NULL;
    if (m_pDib == NULL)
    {
        Fail(kOutOfMemory);
        return FALSE;
    }
    // Copying starts at the DIB header, so the offsets to the bits and the colour table count from
    // the start of the block, not of the file.
    std::memcpy(m_pDib, pBytes + layout.dibOffset, layout.dibSize);
    m_nDibSize = layout.dibSize;
    m_nBitsOffset = layout.bitsOffset;
    // Both pointers are set whichever header is present; m_bWinHeader tells which of the two views
    // applies.
    m_pInfoHeader = reinterpret_cast<const BITMAPINFO*>(m_pDib);
    m_pCoreHeader = reinterpret_cast<const BITMAPCOREHEADER*>(m_pDib);
    m_bWinHeader = layout.kind == DibHeaderKind::Info ? TRUE : FALSE;
    m_nWidth = layout.width;
    m_nHeight = layout.height;
    m_nBitCount = layout.bitCount;
    m_nColours = layout.colourCount;
    // Cleared before the palette is made, so that a failure in MakePalette leaves its own text
    // behind.
    m_strError.Empty();
    m_nColourTableOffset = layout.colourTableOffset;
    // Must come last: MakePalette reads the block, the header kind, the colour count and the table
    // offset set above.
    return MakePalette();
}

// Having no colour table counts as success. If the palette cannot be made, Fail drops the whole
// bitmap, not just the palette.
BOOL CDib::MakePalette()
{
    if (m_nColours == 0)
        return TRUE;
    m_pLogPalette = AllocLogPalette(m_nColours, &m_hPaletteMemory);
    if (m_pLogPalette == NULL)
    {
        Fail(kOutOfPaletteMemory);
        return FALSE;
    }
    // An RGBQUAD takes 4 bytes and an RGBTRIPLE 3, so entry 2 starts at byte 8 or byte 6 of the
    // table.
    const std::size_t entrySize = m_bWinHeader ? 4 : 3;
    const BYTE* pTable = m_pDib + m_nColourTableOffset;
    for (int i = 0; i < m_nColours; ++i)
    {
        const BYTE* pEntry = pTable + static_cast<std::size_t>(i) * entrySize;
        // RGBQUAD and RGBTRIPLE both hold blue, green, red.
        m_pLogPalette->palPalEntry[i].peBlue = pEntry[0];
        m_pLogPalette->palPalEntry[i].peGreen = pEntry[1];
        m_pLogPalette->palPalEntry[i].peRed = pEntry[2];
        m_pLogPalette->palPalEntry[i].peFlags = 0;
    }
    m_pPalette = new CPalette;
    if (!m_pPalette->CreatePalette(m_pLogPalette))
    {
        Fail(kOutOfPaletteMemory);
        return FALSE;
    }
    return TRUE;
}

void CDib::Draw(int x, int y, int nWidth, int nHeight, CDC* pDC)
{
    if (m_pDib == NULL || pDC == NULL)
        return;
    CPalette* pPrevious = NULL;
    BOOL bSelected = FALSE;
    // Declared at function level so that it outlives the drawing and is destroyed only after the
    // previous palette has been selected back.
    CPalette systemPalette;
    if (m_pPalette != NULL)
    {
        // TRUE selects it as a background palette, so realizing it maps to colours already present
        // where possible.
        pPrevious = pDC->SelectPalette(m_pPalette, TRUE);
        pDC->RealizePalette();
        bSelected = TRUE;
    }
    else if (m_nColours == 0 && (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0)
    {
        // True colour on a palette device: the system palette as it stands.
        const int nEntries = pDC->GetDeviceCaps(SIZEPALETTE);
        HGLOBAL hMemory = NULL;
        LOGPALETTE* pLog = nEntries > 0 ? AllocLogPalette(nEntries, &hMemory) : NULL;
        if (pLog != NULL)
        {
            ::GetSystemPaletteEntries(pDC->GetSafeHdc(), 0, static_cast<UINT>(nEntries), pLog->palPalEntry);
            if (systemPalette.CreatePalette(pLog))
            {
                pPrevious = pDC->SelectPalette(&systemPalette, TRUE);
                pDC->RealizePalette();
                bSelected = TRUE;
            }
            // CreatePalette has made its own copy of the entries, so the block can go before
            // drawing.
            FreeLogPalette(hMemory);
        }
    }
    // Negative sizes are replaced too, so they cannot be used to mirror the picture.
    if (nWidth < 1)
        nWidth = m_nWidth;
    if (nHeight < 1)
        nHeight = m_nHeight;
    // When shrinking, COLORONCOLOR drops the surplus rows and columns instead of combining their
    // pixels, which would spoil the colours.
    pDC->SetStretchBltMode(COLORONCOLOR);
    ::StretchDIBits(pDC->GetSafeHdc(), x, y, nWidth, nHeight, 0, 0, m_nWidth, m_nHeight, GetBits(), m_pInfoHeader,
                    DIB_RGB_COLORS, SRCCOPY);
    // Takes the bitmap's or the local palette out of the device context, which may outlive both.
    if (bSelected)
        pDC->SelectPalette(pPrevious, TRUE);
}
