/*
 * Shows a picture from a resource or a file in a topmost popup until its time runs out or a key or
 * mouse button is pressed. Create loads the image first, because its size sets the size of the
 * window, and builds a palette for palette displays. The splash belongs to a second window that is
 * not shown, and destroying that owner takes the splash along. Close ends with deleting the
 * object, so a splash that was created must live on the heap and must not be used after it closes.
 */
#include "CSplashWnd.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "DibLayout.h"

#include <vector>

IMPLEMENT_DYNAMIC(CSplashWnd, CWnd)

namespace {
const UINT_PTR kDisplayTimer = 1;
const UINT kMaxPaletteEntries = 256;
// A splash picture is small; a larger file is not read for its header.
const LONGLONG kMaxSplashFileBytes = 64LL * 1024 * 1024;

// The whole of a file of at most kMaxSplashFileBytes; empty when it cannot be read.
std::vector<BYTE> ReadSmallFile(LPCTSTR lpszPath)
{
    std::vector<BYTE> bytes;
    const HANDLE hFile =
        ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    // An empty file is turned down too. The upper limit also keeps the size within the DWORD count
    // that ReadFile takes.
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxSplashFileBytes)
    {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD dwRead = 0;
        if (!::ReadFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &dwRead, NULL) || dwRead != bytes.size())
            bytes.clear();
    }
    ::CloseHandle(hFile);
    return bytes;
}

// The colour-table entries a header declares: for images of at most 8 bits per pixel the
// colours used (at most 256), or 2^bitCount when that is 0; none for deeper images.
UINT DeclaredTableEntries(int bitCount, DWORD dwColoursUsed)
{
    if (bitCount <= 0 || bitCount > 8)
        return 0;
    // A 4-bit image that declares 0 colours gets 1 << 4 = 16 entries, one that declares 10 gets
    // 10, and a declared 300 is cut to 256.
    if (dwColoursUsed != 0)
        return dwColoursUsed < kMaxPaletteEntries ? static_cast<UINT>(dwColoursUsed) : kMaxPaletteEntries;
    return 1u << bitCount;
}
} // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd(UINT nIdResource, UINT nDisplayTimeMs)
    : m_nIdResource(nIdResource)
    , m_nDisplayTimeMs(nDisplayTimeMs)
    , m_nTimerId(0)
{}

// Resource id 0 is the mark by which Create chooses the file over the resource.
CSplashWnd::CSplashWnd(LPCTSTR lpszFilePath, UINT nDisplayTimeMs)
    : m_nIdResource(0)
    , m_nDisplayTimeMs(nDisplayTimeMs)
    , m_nTimerId(0)
    , m_strFilePath(lpszFilePath)
{}

CSplashWnd::~CSplashWnd()
{
    // The splash first, then the owner it belongs to (left by a failed Create, or still up
    // when a caller deletes a live splash).
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_wndOwner.m_hWnd != NULL)
        m_wndOwner.DestroyWindow();
}

BOOL CSplashWnd::AdoptImage(HANDLE hImage, const DibLayout* pLayout)
{
    if (hImage == NULL)
        return FALSE;
    // Attach does not free an earlier bitmap, so that goes first. From here m_bitmap owns the
    // handle, and a palette that cannot be made fails the whole load.
    m_bitmap.DeleteObject();
    m_bitmap.Attach(hImage);
    return MakePalette(pLayout);
}

BOOL CSplashWnd::LoadFileBitmap()
{
    // The header as the file declares it, for the size of the palette.
    const std::vector<BYTE> file = ReadSmallFile(m_strFilePath);
    const DibLayout layout = ParseDibFile(file.data(), file.size());
    // LR_CREATEDIBSECTION keeps the image's own bit depth and colour table, which MakePalette
    // reads. When the header could not be parsed, NULL makes MakePalette go by the loaded image's
    // header instead.
    return AdoptImage(::LoadImageA(NULL, m_strFilePath, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE),
                      layout.result == DibParseResult::Ok ? &layout : NULL);
}

BOOL CSplashWnd::LoadResourceBitmap()
{
    const HINSTANCE hModule = AfxGetResourceHandle();
    // Declared outside the block below because pLayout may point to it until AdoptImage returns.
    DibLayout layout{};
    const DibLayout* pLayout = NULL;
    if (const HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(m_nIdResource), RT_BITMAP))
    {
        const HGLOBAL hData = ::LoadResource(hModule, hResource);
        const void* pData = hData != NULL ? ::LockResource(hData) : NULL;
        if (pData != NULL)
        {
            layout = ParseDibResource(static_cast<const BYTE*>(pData), ::SizeofResource(hModule, hResource));
            if (layout.result == DibParseResult::Ok)
                pLayout = &layout;
        }
    }
    return AdoptImage(::LoadImageA(hModule, MAKEINTRESOURCEA(m_nIdResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
                      pLayout);
}

BOOL CSplashWnd::MakePalette(const DibLayout* pLayout)
{
    m_palette.DeleteObject();
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION just for a DIB section; for another bitmap it returns a
    // smaller size, and the halftone palette is used.
    const BOOL bDib = ::GetObjectA(m_bitmap.m_hObject, sizeof(section), &section) == sizeof(section);
    if (bDib && section.dsBmih.biBitCount <= 8)
    {
        // The colours the image's header declares (the loaded image keeps no trace of a
        // short table), and of those only as many as the table really gives back.
        const UINT nWanted = pLayout != NULL
                                 ? DeclaredTableEntries(pLayout->bitCount, static_cast<DWORD>(pLayout->colourCount))
                                 : DeclaredTableEntries(section.dsBmih.biBitCount, section.dsBmih.biClrUsed);
        RGBQUAD table[kMaxPaletteEntries] = {};
        CDC memDC;
        UINT nEntries = 0;
        if (nWanted != 0 && memDC.CreateCompatibleDC(NULL))
        {
            // GetDIBColorTable reads the table of the DIB section selected into the DC, hence the
            // memory DC.
            const HGDIOBJ hOld = memDC.SelectObject(static_cast<HGDIOBJ>(m_bitmap.m_hObject));
            nEntries = ::GetDIBColorTable(memDC.GetSafeHdc(), 0, nWanted, table);
            memDC.SelectObject(hOld);
        }
        if (nEntries > 0 && nEntries <= kMaxPaletteEntries)
        {
            // LOGPALETTE already holds one entry, so 16 colours need 8 + 15 * 4 = 68 bytes.
            const size_t nBytes = sizeof(LOGPALETTE) + (nEntries - 1) * sizeof(PALETTEENTRY);
            LOGPALETTE* pPalette = static_cast<LOGPALETTE*>(::operator new(nBytes));
            pPalette->palVersion = 0x300;
            pPalette->palNumEntries = static_cast<WORD>(nEntries);
            for (UINT i = 0; i < nEntries; ++i)
            {
                pPalette->palPalEntry[i].peRed = table[i].rgbRed;
                pPalette->palPalEntry[i].peGreen = table[i].rgbGreen;
                pPalette->palPalEntry[i].peBlue = table[i].rgbBlue;
                pPalette->palPalEntry[i].peFlags = 0;
            }
            const BOOL bMade = m_palette.CreatePalette(pPalette);
            ::operator delete(pPalette);
            return bMade;
        }
    }
    // Reached by images deeper than 8 bits and by those whose colour table gave no entries.
    return m_palette.CreateHalftonePalette(NULL);
}

// After TRUE the splash deletes itself through Close. After FALSE it still belongs to the caller,
// and the destructor clears up what was made.
BOOL CSplashWnd::Create()
{
    const BOOL bLoaded = m_nIdResource == 0 ? LoadFileBitmap() : LoadResourceBitmap();
    if (!bLoaded)
        return FALSE;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);

    LPCTSTR lpszClass = AfxRegisterWndClass(CS_CLASSDC);
    if (!m_wndOwner.CreateEx(WS_EX_TOPMOST, lpszClass, "", WS_POPUP, 0, 0, bm.bmWidth, bm.bmHeight, NULL, NULL))
        return FALSE;
    lpszClass = AfxRegisterWndClass(CS_CLASSDC);
    if (!CreateEx(WS_EX_TOPMOST, lpszClass, "", WS_POPUP, 0, 0, bm.bmWidth, bm.bmHeight, m_wndOwner.m_hWnd, NULL))
    {
        m_wndOwner.DestroyWindow();
        return FALSE;
    }
    CenterWindow();
    ShowWindow(SW_SHOW);
    // Paints at once, without waiting for the message loop to deliver WM_PAINT.
    UpdateWindow();
    m_nTimerId = SetTimer(kDisplayTimer, m_nDisplayTimeMs);
    return TRUE;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(&dc))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&m_bitmap);
    CPalette* pOldPalette = NULL;
    if ((dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && m_palette.m_hObject != NULL)
    {
        pOldPalette = dc.SelectPalette(&m_palette, FALSE);
        dc.RealizePalette();
    }
    CRect window;
    GetWindowRect(&window);
    dc.BitBlt(0, 0, window.Width(), window.Height(), &memDC, 0, 0, SRCCOPY);
    // m_bitmap outlives this paint and can be selected into just one DC at a time, so it has to be
    // released here.
    memDC.SelectObject(pOldBitmap);
    if (pOldPalette != NULL)
        dc.SelectPalette(pOldPalette, FALSE);
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimerId)
    {
        // The object is gone after Close, so the base class must not be called.
        Close();
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

// Windows destroys owned windows together with their owner, so one DestroyWindow ends both. The
// delete comes last, and the destructor then finds no window left to destroy.
void CSplashWnd::Close()
{
    if (m_nTimerId != 0)
        KillTimer(m_nTimerId);
    m_nTimerId = 0;
    // The splash goes with its owner.
    m_wndOwner.DestroyWindow();
    delete this;
}

BOOL CSplashWnd::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message)
    {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Returning TRUE swallows the key or click, so it does not also act on the window
            // beneath. No member may be touched after Close.
            Close();
            return TRUE;
        default:
            return CWnd::PreTranslateMessage(pMsg);
    }
}

// The message's own target window is not checked, so input meant for another window ends the
// splash as well. A handle that is NULL, already destroyed or not a CSplashWnd gives FALSE, and
// the message takes its normal way.
BOOL CSplashWnd::PreTranslateAppMessage(HWND hWndSplash, MSG* pMsg)
{
    if (hWndSplash == NULL || !::IsWindow(hWndSplash))
        return FALSE;
    // Finds just an object that is already attached to the handle and creates no temporary
    // wrapper, which would fail the class test.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWndSplash);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CSplashWnd)))
        return FALSE;
    return pWnd->PreTranslateMessage(pMsg);
}
