/*
 * Shows a bitmap, from a file or from the resources, as a topmost popup that goes away after a set
 * time, a key press or a mouse click. Create loads the picture, makes its palette, then an owner
 * window that is not shown, then the splash owned by it, and at last starts the timer. OnTimer and
 * PreTranslateMessage both end in Close, which deletes the object, so it must be made with new and
 * not used afterwards.
 */
#include "CSplashWnd.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "DibHeader.h"

IMPLEMENT_DYNAMIC(CSplashWnd, CWnd)

namespace
{
const UINT_PTR kDisplayTimer = 1;
const UINT kMaxPaletteEntries = 256;
} // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd(UINT nIdResource, UINT nDisplayTimeMs)
    : m_nIdResource(nIdResource)
    , m_nDisplayTimeMs(nDisplayTimeMs)
    , m_nTimerId(0)
{
}

CSplashWnd::CSplashWnd(LPCTSTR lpszFilePath, UINT nDisplayTimeMs)
    : m_nIdResource(0)
    , m_nDisplayTimeMs(nDisplayTimeMs)
    , m_nTimerId(0)
    , m_strFilePath(lpszFilePath)
{
}

CSplashWnd::~CSplashWnd()
{
    // The splash first, then the owner it belongs to (left by a failed Create, or still up
    // when a caller deletes a live splash).
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_wndOwner.m_hWnd != NULL)
        m_wndOwner.DestroyWindow();
}

BOOL CSplashWnd::AdoptImage(HANDLE hImage, const DibHeader* pHeader)
{
    if (hImage == NULL)
        return FALSE;
    // The old bitmap is released first, so a second load does not leave it behind; from Attach on,
    // m_bitmap owns the new one. The result is that of the palette, so a picture without a palette
    // counts as not loaded.
    m_bitmap.DeleteObject();
    m_bitmap.Attach(hImage);
    return MakePalette(pHeader);
}

BOOL CSplashWnd::LoadFileBitmap()
{
    // The header as the file declares it, for the size of the palette.
    DibHeader header;
    const DibHeader* pHeader = NULL;
    const HANDLE hFile = ::CreateFileA(m_strFilePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE) {
        // Room for the file header and the first 40 bytes of the bitmap header. If the file cannot
        // be read or understood here, pHeader stays NULL and MakePalette uses the loaded image
        // instead.
        unsigned char start[DibHeader::kFileHeaderSize + 40] = {};
        DWORD dwRead = 0;
        if (::ReadFile(hFile, start, sizeof(start), &dwRead, NULL) && DibHeader::FromFile(start, dwRead, header))
            pHeader = &header;
        ::CloseHandle(hFile);
    }
    return AdoptImage(::LoadImageA(NULL, m_strFilePath, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE),
                      pHeader);
}

BOOL CSplashWnd::LoadResourceBitmap()
{
    const HINSTANCE hModule = AfxGetResourceHandle();
    DibHeader header;
    const DibHeader* pHeader = NULL;
    // A bitmap resource begins straight at the info header, without the file header of a .bmp
    // file, hence FromInfo here and FromFile above.
    if (const HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(m_nIdResource), RT_BITMAP)) {
        const HGLOBAL hData = ::LoadResource(hModule, hResource);
        const void* pData = hData != NULL ? ::LockResource(hData) : NULL;
        if (pData != NULL &&
            DibHeader::FromInfo(static_cast<const unsigned char*>(pData), ::SizeofResource(hModule, hResource), header))
            pHeader = &header;
    }
    return AdoptImage(
        ::LoadImageA(hModule, MAKEINTRESOURCEA(m_nIdResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), pHeader);
}

BOOL CSplashWnd::MakePalette(const DibHeader* pHeader)
{
    m_palette.DeleteObject();
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section; for another kind of bitmap the
    // size differs and the halftone palette is used.
    const BOOL bDib = ::GetObjectA(m_bitmap.m_hObject, sizeof(section), &section) == sizeof(section);
    if (bDib && section.dsBmih.biBitCount <= 8) {
        // The colours the image's header declares (the loaded image keeps no trace of a
        // short table), and of those only as many as the table really gives back.
        DibHeader loaded;
        loaded.bitCount = section.dsBmih.biBitCount;
        loaded.colorsUsed = section.dsBmih.biClrUsed;
        const UINT nWanted = (pHeader != NULL ? *pHeader : loaded).TableColours();
        RGBQUAD table[kMaxPaletteEntries] = {};
        CDC memDC;
        UINT nEntries = 0;
        if (nWanted != 0 && memDC.CreateCompatibleDC(NULL)) {
            // GetDIBColorTable reads the table of the bitmap selected into the device context, so
            // the bitmap is selected for this call and taken out again. OnPaint later selects it
            // into another context, which works only if it is free.
            const HGDIOBJ hOld = memDC.SelectObject(static_cast<HGDIOBJ>(m_bitmap.m_hObject));
            nEntries = ::GetDIBColorTable(memDC.GetSafeHdc(), 0, nWanted, table);
            memDC.SelectObject(hOld);
        }
        if (nEntries > 0 && nEntries <= kMaxPaletteEntries) {
            // LOGPALETTE already contains one entry, so only the others are added: 16 colours need
            // 8 + 15 x 4 = 68 bytes.
            const size_t nBytes = sizeof(LOGPALETTE) + (nEntries - 1) * sizeof(PALETTEENTRY);
            LOGPALETTE* pPalette = static_cast<LOGPALETTE*>(::operator new(nBytes));
            pPalette->palVersion = 0x300;
            pPalette->palNumEntries = static_cast<WORD>(nEntries);
            for (UINT i = 0; i < nEntries; ++i) {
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
    // Reached for images above 8 bits per pixel, and for those whose colour table is empty or
    // could not be read.
    return m_palette.CreateHalftonePalette(NULL);
}

BOOL CSplashWnd::Create()
{
    // A resource id of 0 marks an object made from a file path.
    const BOOL bLoaded = m_nIdResource == 0 ? LoadFileBitmap() : LoadResourceBitmap();
    if (!bLoaded)
        return FALSE;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);

    LPCTSTR lpszClass = AfxRegisterWndClass(CS_CLASSDC);
    // The owner takes the size of the picture but is never shown by this method. An owned window
    // gets no button on the taskbar.
    if (!m_wndOwner.CreateEx(WS_EX_TOPMOST, lpszClass, "", WS_POPUP, 0, 0, bm.bmWidth, bm.bmHeight, NULL, NULL))
        return FALSE;
    lpszClass = AfxRegisterWndClass(CS_CLASSDC);
    // The splash is created with the owner's handle, so Windows destroys it together with the
    // owner; Close relies on that.
    if (!CreateEx(WS_EX_TOPMOST, lpszClass, "", WS_POPUP, 0, 0, bm.bmWidth, bm.bmHeight, m_wndOwner.m_hWnd, NULL)) {
        m_wndOwner.DestroyWindow();
        return FALSE;
    }
    CenterWindow();
    ShowWindow(SW_SHOW);
    // Paints at once, so the picture is visible even if the caller goes on working before its
    // message loop runs.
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
    // Only a display with a palette needs this. The palette must be realized before BitBlt, or the
    // colours would be matched to the wrong entries.
    if ((dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && m_palette.m_hObject != NULL) {
        pOldPalette = dc.SelectPalette(&m_palette, FALSE);
        dc.RealizePalette();
    }
    CRect window;
    GetWindowRect(&window);
    dc.BitBlt(0, 0, window.Width(), window.Height(), &memDC, 0, 0, SRCCOPY);
    // The old objects go back in before the contexts are destroyed, so that m_bitmap and m_palette
    // are free for the next paint.
    memDC.SelectObject(pOldBitmap);
    if (pOldPalette != NULL)
        dc.SelectPalette(pOldPalette, FALSE);
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimerId) {
        // The object no longer exists after Close, so the method must leave at once and not pass
        // the message on.
        Close();
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CSplashWnd::Close()
{
    if (m_nTimerId != 0)
        KillTimer(m_nTimerId);
    m_nTimerId = 0;
    // The splash goes with its owner.
    m_wndOwner.DestroyWindow();
    // Must be the last statement, since no member may be used after it.
    delete this;
}

BOOL CSplashWnd::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // TRUE swallows the key or click that closed the splash, so it does not act on another
        // window as well. It also avoids any use of the deleted object.
        Close();
        return TRUE;
    default:
        return CWnd::PreTranslateMessage(pMsg);
    }
}

BOOL CSplashWnd::PreTranslateAppMessage(HWND hWndSplash, MSG* pMsg)
{
    // A caller may still hold the handle after the splash has closed itself, so the handle is
    // checked before it is turned into an object.
    if (hWndSplash == NULL || !::IsWindow(hWndSplash))
        return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWndSplash);
    // Windows can give an old handle to a new window; the class check keeps such a window from
    // being treated as the splash.
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CSplashWnd)))
        return FALSE;
    return pWnd->PreTranslateMessage(pMsg);
}
