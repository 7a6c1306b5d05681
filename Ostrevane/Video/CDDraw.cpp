/*
 * Sets up DirectDraw for one pane, picks a way of showing pictures and then puts each picture on
 * the primary surface. DDrawCreate must succeed first, since DDrawInit needs its interface;
 * DDrawInit then chooses window or full screen, and within each tries a YUV surface before falling
 * back to GDI drawing. Both draw entry points run through DrawPicture, which follows the flags and
 * surfaces the set-up left behind. Failed set-up steps let go of what they made, so a fallback
 * starts with no surfaces held. The last DirectDraw result stays in m_hResult, which later steps
 * overwrite.
 */
#include "CDDraw.h"

#include "DibLayout.h"

#include <algorithm>
#include <cstring>

namespace {

// Red and blue are both 0xFF, so the value reads the same in COLORREF order (0x00BBGGRR) and in
// 0x00RRGGBB order.
const COLORREF kColourKey = 0xFF00FF; // magenta: fill colour and overlay destination key
const int kWindowedSurfaceWidth = 640;
const int kWindowedSurfaceHeight = 480;

// Takes the pointer by reference and nulls it, so releasing twice does nothing and the null tests
// elsewhere tell truthfully whether an interface is held.
template <class T> void ReleaseInterface(T*& p)
{
    if (p != nullptr)
    {
        p->Release();
        p = nullptr;
    }
}

RECT MakeRect(int nLeft, int nTop, int nRight, int nBottom)
{
    RECT rc;
    rc.left = nLeft;
    rc.top = nTop;
    rc.right = nRight;
    rc.bottom = nBottom;
    return rc;
}

// Leaves both arguments as they were when the query fails, so callers keep their earlier size.
void ReadCurrentDisplaySize(int& nWidth, int& nHeight)
{
    DEVMODE mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dmSize = sizeof(mode);
    if (::EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode))
    {
        nWidth = static_cast<int>(mode.dmPelsWidth);
        nHeight = static_cast<int>(mode.dmPelsHeight);
    }
}

} // namespace

// Shared by every CDDraw object and therefore outside the lock of any one pane, which is why it is
// atomic.
std::atomic<bool> CDDraw::s_bOverlayCapsPassed{false};

// Creates nothing, it only puts the fields in a known state. The null pointers matter: the release
// paths, which the destructor and DDrawCreate both run, test them before use.
CDDraw::CDDraw()
    : m_pnUnsuitable(nullptr), m_hWnd(nullptr), m_pDirectDraw(nullptr), m_pPrimary(nullptr), m_pWork(nullptr),
      m_pYuv(nullptr), m_pClipper(nullptr), m_bFullScreen(FALSE), m_nPictureWidth(0), m_nPictureHeight(0),
      m_nSourceStride(0), m_nScreenWidth(0), m_nScreenHeight(0), m_rcDestination(), m_bFullScreenOverlay(FALSE),
      m_bWindowedYuv(FALSE), m_nPresentationFormat(FormatRgbGdi), m_dwOverlayFlags(0), m_OverlayFx(), m_FillFx(),
      m_SurfaceDesc(), m_Caps(), m_hDC(nullptr), m_hResult(S_OK), m_dwMaxOverlayStretch(0),
      m_nCurrentDisplayWidth(0), m_nCurrentDisplayHeight(0), m_bScreenSaverOff(FALSE), m_nEntryDisplayWidth(0),
      m_nEntryDisplayHeight(0), m_rcLastSource(), m_pfnFactory(nullptr), m_pFactoryContext(nullptr),
      m_hExclusiveWnd(nullptr), m_nYuvWidth(0), m_nYuvHeight(0), m_bDisplayModeChanged(FALSE), m_bExclusive(FALSE)
{
}

CDDraw::~CDDraw()
{
    DDrawRelease();
}

// Takes effect at the next DDrawCreate; an interface already held stays in use.
void CDDraw::SetDirectDrawFactory(DirectDrawFactory pfnFactory, void* pContext)
{
    m_pfnFactory = pfnFactory;
    m_pFactoryContext = pContext;
}

HRESULT CDDraw::CreateDirectDraw(LPDIRECTDRAW* ppDirectDraw)
{
    *ppDirectDraw = nullptr;
    if (m_pfnFactory != nullptr)
        return m_pfnFactory(m_pFactoryContext, ppDirectDraw);
    return ::DirectDrawCreate(nullptr, ppDirectDraw, nullptr);
}

// A surface alone is not enough: the flag of the current mode must be set too, the full-screen one
// or the windowed one.
BOOL CDDraw::UsesYuvSurface() const
{
    if (m_pYuv == nullptr || m_pPrimary == nullptr)
        return FALSE;
    if (m_nPresentationFormat != FormatUyvy && m_nPresentationFormat != FormatYuy2)
        return FALSE;
    return m_bFullScreen ? m_bFullScreenOverlay : m_bWindowedYuv;
}

// ---- set-up and release --------------------------------------------------------------------

BOOL CDDraw::DDrawCreate()
{
    // Makes a repeated call start afresh, so an interface or surface from an earlier one is not
    // overwritten while held.
    DDrawRelease();

    LPDIRECTDRAW pFirst = nullptr;
    m_hResult = CreateDirectDraw(&pFirst);
    if (FAILED(m_hResult) || pFirst == nullptr)
        return FALSE;
    // DirectDrawCreate hands out the first interface version. The query adds a reference of its
    // own, so the first pointer can be released whatever the outcome.
    m_hResult = pFirst->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&m_pDirectDraw));
    pFirst->Release();
    if (FAILED(m_hResult) || m_pDirectDraw == nullptr)
    {
        m_pDirectDraw = nullptr;
        return FALSE;
    }

    // DirectDraw refuses to create surfaces before a cooperative level is set. The normal level
    // needs no window, and none is known yet.
    m_hResult = m_pDirectDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    if (FAILED(m_hResult))
    {
        ReleaseInterface(m_pDirectDraw);
        return FALSE;
    }

    // A trial run: a primary surface is created and dropped at once, to learn here and not in
    // DDrawInit whether one can be had.
    DDSURFACEDESC probe;
    std::memset(&probe, 0, sizeof(probe));
    probe.dwSize = sizeof(probe);
    probe.dwFlags = DDSD_CAPS;
    probe.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    LPDIRECTDRAWSURFACE pProbe = nullptr;
    m_hResult = m_pDirectDraw->CreateSurface(&probe, &pProbe, nullptr);
    if (FAILED(m_hResult) || pProbe == nullptr)
    {
        ReleaseInterface(m_pDirectDraw);
        return FALSE;
    }
    pProbe->Release();

    // Only a pane whose flag exists and is 0 has to pass the overlay test here. With a null flag
    // pointer, or a marked pane, the test is skipped and creation succeeds without it.
    if (m_pnUnsuitable != nullptr && *m_pnUnsuitable == 0 && !DDrawCheckOverlayCaps())
    {
        ReleaseInterface(m_pDirectDraw);
        return FALSE;
    }

    ReadCurrentDisplaySize(m_nCurrentDisplayWidth, m_nCurrentDisplayHeight);
    return TRUE;
}

// Can be called again on the same object with another size or mode. The order counts: the old
// surfaces go, then exclusive mode, and only then are the new window and sizes stored.
BOOL CDDraw::DDrawInit(HWND hWnd, int nPictureWidth, int nPictureHeight, BOOL bFullScreen, int nScreenWidth,
                       int nScreenHeight, int nBitsPerPixel, BOOL bUseOverlay)
{
    BOOL bActive = FALSE;
    // The saver is touched only if it is active now. On a second call it is already off, so
    // m_bScreenSaverOff keeps its earlier TRUE and the saver is still switched back on at the end.
    if (::SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0) && bActive)
    {
        if (::SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE))
            m_bScreenSaverOff = TRUE;
    }

    // Surfaces of an earlier set-up go first (and exclusive mode with them), so that none
    // is overwritten while still held.
    ReleaseAll();
    // Has to come before m_hWnd is replaced, because it sets the normal level on the window of the
    // earlier set-up.
    LeaveExclusiveMode();

    m_nPictureWidth = nPictureWidth;
    m_nPictureHeight = nPictureHeight;
    // Three bytes per pixel for 24-bit pictures; the YUV set-ups replace it with two. For a width
    // of 352 that is 1056 against 704.
    m_nSourceStride = nPictureWidth * 3;
    m_nScreenWidth = nScreenWidth;
    m_nScreenHeight = nScreenHeight;
    m_hWnd = hWnd;

    std::memset(&m_FillFx, 0, sizeof(m_FillFx));
    m_FillFx.dwSize = sizeof(m_FillFx);
    m_FillFx.dwFillColor = kColourKey;

    BOOL bResult = bFullScreen ? DDrawFullScreen(nBitsPerPixel, bUseOverlay) : DDrawWindowed(bUseOverlay);
    if (!bResult && m_pPrimary == nullptr)
        SwitchScreenSaverOn(); // nothing is shown: the screen saver comes back at once
    return bResult;
}

// Tries the YUV surface first when an overlay is wanted and the caps allow it. Otherwise, or if
// that fails, it builds the GDI set: primary, clipper and a system-memory work surface.
BOOL CDDraw::DDrawWindowed(BOOL bUseOverlay)
{
    if (m_pDirectDraw == nullptr)
        return FALSE;

    m_bFullScreen = FALSE;
    m_bFullScreenOverlay = IsMarkedPane() ? FALSE : bUseOverlay;
    m_hResult = m_pDirectDraw->SetCooperativeLevel(m_hWnd, DDSCL_NORMAL);

    m_bWindowedYuv = bUseOverlay ? DDrawCheckOverlayCaps() : FALSE;
    // DDrawCreateWindowedYuv leaves no surface behind when it fails, so the GDI branch below can
    // create its own primary.
    if (m_bWindowedYuv && !DDrawCreateWindowedYuv())
        m_bWindowedYuv = FALSE;

    if (!m_bWindowedYuv)
    {
        if (!CreatePrimary())
            return FALSE;
        if (!AttachClipper())
        {
            ReleaseAll();
            return FALSE;
        }
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE;
        if (IsMarkedPane())
        {
            desc.dwWidth = static_cast<DWORD>(m_nPictureWidth);
            desc.dwHeight = static_cast<DWORD>(m_nPictureHeight);
        }
        else
        {
            desc.dwWidth = kWindowedSurfaceWidth;
            desc.dwHeight = kWindowedSurfaceHeight;
        }
        m_SurfaceDesc = desc;
        m_hResult = CreateSurface2(&desc, &m_pWork);
        if (FAILED(m_hResult))
        {
            ReleaseAll();
            return FALSE;
        }
        return TRUE;
    }

    m_nSourceStride = m_nPictureWidth * 2;
    return TRUE;
}

// Order matters: exclusive level first, then the display mode, then the surfaces, which are made
// for the mode in force. Each failure undoes the steps taken so far.
BOOL CDDraw::DDrawFullScreen(int nBitsPerPixel, BOOL bUseOverlay)
{
    if (m_pDirectDraw == nullptr)
        return FALSE;

    m_bFullScreen = TRUE;
    m_bWindowedYuv = FALSE;
    // Read before the mode changes, so these fields hold the desktop size found on entry.
    ReadCurrentDisplaySize(m_nEntryDisplayWidth, m_nEntryDisplayHeight);
    m_bFullScreenOverlay = bUseOverlay ? DDrawCheckOverlayCaps() : FALSE;

    m_hResult = m_pDirectDraw->SetCooperativeLevel(m_hExclusiveWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (FAILED(m_hResult))
    {
        // Exclusive mode was not obtained, so only the screen saver needs putting back.
        SwitchScreenSaverOn();
        return FALSE;
    }
    // Set as soon as the level is held, since LeaveExclusiveMode does nothing without it.
    m_bExclusive = TRUE;

    m_hResult = m_pDirectDraw->SetDisplayMode(static_cast<DWORD>(m_nScreenWidth), static_cast<DWORD>(m_nScreenHeight),
                                              static_cast<DWORD>(nBitsPerPixel), 0, 0);
    // Many display drivers offer 32-bit modes but no packed 24-bit ones, so a request for 24 gets
    // a second try at 32. Other depths are tried once.
    if (FAILED(m_hResult) && nBitsPerPixel == 24)
        m_hResult = m_pDirectDraw->SetDisplayMode(static_cast<DWORD>(m_nScreenWidth),
                                                  static_cast<DWORD>(m_nScreenHeight), 32, 0, 0);
    if (FAILED(m_hResult))
    {
        LeaveExclusiveMode();
        SwitchScreenSaverOn();
        return FALSE;
    }
    m_bDisplayModeChanged = TRUE;

    // The flip chain is used when no overlay is wanted or possible, and also when creating the
    // overlay fails. DDrawCreateOverlay has released its primary by then, so the chain can create
    // another.
    BOOL bChain = !m_bFullScreenOverlay;
    if (m_bFullScreenOverlay && !DDrawCreateOverlay())
    {
        m_bFullScreenOverlay = FALSE;
        m_nPresentationFormat = FormatRgbGdi;
        bChain = TRUE;
    }
    if (bChain && !DDrawCreateFlipChain())
    {
        HRESULT hrFailure = m_hResult;
        LeaveExclusiveMode();
        SwitchScreenSaverOn();
        m_hResult = hrFailure;
        return FALSE;
    }

    if (m_bFullScreenOverlay)
        m_nSourceStride = m_nPictureWidth * 2;
    return TRUE;
}

// Needs four things of the driver: overlays at all, one still free, stretching, and a non-zero
// minimum stretch. A pass is remembered for the whole program; a failure is not, so the next call
// asks again.
BOOL CDDraw::DDrawCheckOverlayCaps()
{
    if (s_bOverlayCapsPassed.load())
        return TRUE;
    if (m_pDirectDraw == nullptr)
        return FALSE;

    std::memset(&m_Caps, 0, sizeof(m_Caps));
    m_Caps.dwSize = sizeof(m_Caps);
    m_hResult = m_pDirectDraw->GetCaps(reinterpret_cast<LPDDCAPS>(&m_Caps), nullptr);
    if (FAILED(m_hResult))
        return FALSE;
    if ((m_Caps.dwCaps & DDCAPS_OVERLAY) == 0)
        return FALSE;
    // Equal counts mean that every overlay the hardware can show is already in use.
    if (m_Caps.dwMaxVisibleOverlays == m_Caps.dwCurrVisibleOverlays)
        return FALSE;
    if ((m_Caps.dwCaps & DDCAPS_OVERLAYSTRETCH) == 0)
        return FALSE;
    if (m_Caps.dwMinOverlayStretch < 1)
        return FALSE;

    m_dwMaxOverlayStretch = m_Caps.dwMaxOverlayStretch;
    s_bOverlayCapsPassed.store(true);
    return TRUE;
}

// Makes a primary with one back buffer. GDI draws into the back buffer, held as m_pWork, and
// DrawPicture flips it to the screen.
BOOL CDDraw::DDrawCreateFlipChain()
{
    if (m_pDirectDraw == nullptr)
        return FALSE;

    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    m_SurfaceDesc = desc;
    m_hResult = CreateSurface2(&desc, &m_pPrimary);
    if (FAILED(m_hResult))
        return FALSE;

    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The back buffer came into being with the primary; this call fetches it and adds a reference,
    // which ReleaseAll gives back through m_pWork.
    m_hResult = m_pPrimary->GetAttachedSurface(&caps, &m_pWork);
    if (FAILED(m_hResult) || m_pWork == nullptr)
    {
        m_pWork = nullptr;
        ReleaseAll();
        return FALSE;
    }
    return TRUE;
}

// The steps depend on each other: the colour key is read from the primary, and the overlay is
// blackened before UpdateOverlay shows it, so no leftover video memory appears.
BOOL CDDraw::DDrawCreateOverlay()
{
    if (!CreatePrimary())
        return FALSE;
    if (!AttachClipper())
    {
        ReleaseAll();
        return FALSE;
    }
    if (!CreateYuvSurface(DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY, kWindowedSurfaceWidth, kWindowedSurfaceHeight))
    {
        ReleaseAll();
        return FALSE;
    }

    SetOverlayEffects();

    ClearOverlay();
    // ClearOverlay returns nothing; a failed lock or unlock shows only in m_hResult.
    if (FAILED(m_hResult))
    {
        ReleaseAll();
        return FALSE;
    }

    RECT rcScreen = MakeRect(0, 0, m_nScreenWidth, m_nScreenHeight);
    m_hResult = m_pYuv->UpdateOverlay(nullptr, m_pPrimary, &rcScreen, m_dwOverlayFlags, &m_OverlayFx);
    if (FAILED(m_hResult))
    {
        ReleaseAll();
        return FALSE;
    }
    return TRUE;
}

// A marked pane gets a true overlay of exactly the picture's size. An ordinary pane gets a plain
// 640 x 480 surface in local video memory, meant for blitting to the primary.
BOOL CDDraw::DDrawCreateWindowedYuv()
{
    if (!CreatePrimary())
        return FALSE;
    BOOL bCreated = IsMarkedPane()
                        ? CreateYuvSurface(DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY, m_nPictureWidth, m_nPictureHeight)
                        : CreateYuvSurface(DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM, kWindowedSurfaceWidth,
                                           kWindowedSurfaceHeight);
    if (!bCreated)
    {
        ReleaseAll();
        return FALSE;
    }
    return DDrawSetOverlayFx();
}

BOOL CDDraw::DDrawSetOverlayFx()
{
    if (m_pPrimary == nullptr)
        return FALSE;

    SetOverlayEffects();

    // An ordinary pane blits, so it needs the clipper to stay inside its window. A marked pane
    // gets one only when the driver reports that its overlays cannot be clipped.
    if (!IsMarkedPane() || (m_Caps.dwCaps & DDCAPS_OVERLAYCANTCLIP) != 0)
    {
        if (!AttachClipper())
        {
            ReleaseAll();
            return FALSE;
        }
    }
    return TRUE;
}

// Keeps the DirectDraw interface, so DDrawInit can follow without another DDrawCreate.
void CDDraw::DDrawReleaseSurfaces()
{
    ReleaseAll();
    if (m_bFullScreen || m_bExclusive)
        LeaveExclusiveMode();
    SwitchScreenSaverOn();
}

// The surfaces go first, because leaving exclusive mode still needs the interface that is released
// after them. Harmless on an object that holds nothing.
void CDDraw::DDrawRelease()
{
    DDrawReleaseSurfaces();
    ReleaseInterface(m_pDirectDraw);
    m_hWnd = nullptr;
    m_bFullScreen = FALSE;
    m_bFullScreenOverlay = IsMarkedPane() ? FALSE : TRUE;
    m_bWindowedYuv = FALSE;
    m_nPresentationFormat = FormatRgbGdi;
    m_bExclusive = FALSE;
    m_bDisplayModeChanged = FALSE;
}

// ---- helpers of the set-up -------------------------------------------------------------------

HRESULT CDDraw::CreateSurface2(DDSURFACEDESC* pDesc, IDirectDrawSurface2** ppSurface)
{
    *ppSurface = nullptr;
    // CreateSurface yields the first interface version, which is swapped for version 2 as in
    // DDrawCreate. On failure *ppSurface is null, and a success code without a surface is turned
    // into E_FAIL.
    LPDIRECTDRAWSURFACE pFirst = nullptr;
    HRESULT hr = m_pDirectDraw->CreateSurface(pDesc, &pFirst, nullptr);
    if (FAILED(hr) || pFirst == nullptr)
        return FAILED(hr) ? hr : E_FAIL;
    hr = pFirst->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(ppSurface));
    pFirst->Release();
    if (FAILED(hr))
        *ppSurface = nullptr;
    return hr;
}

BOOL CDDraw::CreatePrimary()
{
    if (m_pDirectDraw == nullptr)
        return FALSE;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    m_SurfaceDesc = desc;
    m_hResult = CreateSurface2(&desc, &m_pPrimary);
    return SUCCEEDED(m_hResult);
}

// Needs the primary and m_hWnd. The clipper follows the window by itself, so moving or covering
// the window needs no new set-up.
BOOL CDDraw::AttachClipper()
{
    m_hResult = m_pDirectDraw->CreateClipper(0, &m_pClipper, nullptr);
    if (FAILED(m_hResult) || m_pClipper == nullptr)
    {
        m_pClipper = nullptr;
        return FALSE;
    }
    m_hResult = m_pClipper->SetHWnd(0, m_hWnd);
    if (SUCCEEDED(m_hResult))
        m_hResult = m_pPrimary->SetClipper(m_pClipper);
    if (FAILED(m_hResult))
    {
        ReleaseInterface(m_pClipper);
        return FALSE;
    }
    return TRUE;
}

// Tries YUY2 first, as the pictures already have that byte order and can be copied row by row;
// UYVY costs a swap of every pair. On success the format and size are stored for the copy to use.
// On failure m_pYuv is null and m_hResult holds the second attempt's error.
BOOL CDDraw::CreateYuvSurface(DWORD dwCaps, int nWidth, int nHeight)
{
    static const struct
    {
        DWORD dwFourCC;
        int nFormat;
    } kFormats[] = {{MAKEFOURCC('Y', 'U', 'Y', '2'), FormatYuy2}, {MAKEFOURCC('U', 'Y', 'V', 'Y'), FormatUyvy}};

    for (const auto& format : kFormats)
    {
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        desc.ddsCaps.dwCaps = dwCaps;
        desc.dwWidth = static_cast<DWORD>(nWidth);
        desc.dwHeight = static_cast<DWORD>(nHeight);
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwFlags = DDPF_FOURCC;
        desc.ddpfPixelFormat.dwFourCC = format.dwFourCC;
        m_SurfaceDesc = desc;
        m_hResult = CreateSurface2(&desc, &m_pYuv);
        if (SUCCEEDED(m_hResult))
        {
            m_nPresentationFormat = format.nFormat;
            m_nYuvWidth = nWidth;
            m_nYuvHeight = nHeight;
            return TRUE;
        }
    }
    return FALSE;
}

// The overlay is shown; with a driver that keys overlays on the destination, only where the
// primary holds the magenta key.
void CDDraw::SetOverlayEffects()
{
    std::memset(&m_OverlayFx, 0, sizeof(m_OverlayFx));
    m_OverlayFx.dwSize = sizeof(m_OverlayFx);
    m_dwOverlayFlags = DDOVER_SHOW;
    if (m_Caps.dwCKeyCaps & DDCKEYCAPS_DESTOVERLAY)
    {
        // The key must be a pixel value in the primary's own format, so the colour is converted
        // through the surface. Low and high are equal, which makes the range a single colour.
        const DWORD dwKey = DDrawColorMatch(m_pPrimary, kColourKey);
        m_OverlayFx.dckDestColorkey.dwColorSpaceLowValue = dwKey;
        m_OverlayFx.dckDestColorkey.dwColorSpaceHighValue = dwKey;
        m_dwOverlayFlags |= DDOVER_DDFX | DDOVER_KEYDESTOVERRIDE;
    }
}

// A new overlay shows black: the byte pairs 0x00, 0x80 in YUY2 order (0x80, 0x00 on UYVY)
// over the rows that the picture will cover, never past the surface.
void CDDraw::ClearOverlay()
{
    std::memset(&m_SurfaceDesc, 0, sizeof(m_SurfaceDesc));
    m_SurfaceDesc.dwSize = sizeof(m_SurfaceDesc);
    m_hResult = m_pYuv->Lock(nullptr, &m_SurfaceDesc, DDLOCK_WAIT, nullptr);
    if (FAILED(m_hResult))
        return;
    BYTE* pRow = static_cast<BYTE*>(m_SurfaceDesc.lpSurface);
    // For a picture 288 rows high on a 480-row surface, 288 rows are cleared.
    const int nRows = std::min(m_nPictureHeight, m_nYuvHeight);
    const BYTE first = m_nPresentationFormat == FormatUyvy ? 0x80 : 0x00;
    const BYTE second = m_nPresentationFormat == FormatUyvy ? 0x00 : 0x80;
    // Counts pairs over the whole pitch, so any padding at the end of a row is filled too. A pitch
    // of 1280 gives 640 pairs.
    const LONG nPairs = m_SurfaceDesc.lPitch / 2;
    for (int row = 0; row < nRows && pRow != nullptr; ++row)
    {
        for (LONG pair = 0; pair < nPairs; ++pair)
        {
            pRow[pair * 2] = first;
            pRow[pair * 2 + 1] = second;
        }
        pRow += m_SurfaceDesc.lPitch;
    }
    m_hResult = m_pYuv->Unlock(nullptr);
}

// Releases every surface and the clipper (a marked pane's overlay is hidden first).
void CDDraw::ReleaseAll()
{
    // The primary goes last because hiding the overlay below names it as the destination. Each
    // pointer is nulled, so calling this with some or none of the surfaces present is fine.
    ReleaseInterface(m_pClipper);
    ReleaseInterface(m_pWork);
    if (m_pYuv != nullptr)
    {
        if (IsMarkedPane() && m_pPrimary != nullptr)
            m_pYuv->UpdateOverlay(nullptr, m_pPrimary, nullptr, DDOVER_HIDE, nullptr);
        ReleaseInterface(m_pYuv);
        m_nYuvWidth = 0;
        m_nYuvHeight = 0;
        // Without a YUV surface the format falls back to the GDI code, so UsesYuvSurface and the
        // byte order never rest on a surface that is gone.
        m_nPresentationFormat = FormatRgbGdi;
    }
    ReleaseInterface(m_pPrimary);
}

// Back to the normal cooperative level, with the display mode restored when this object
// changed it.
void CDDraw::LeaveExclusiveMode()
{
    // The flag makes repeated calls harmless: the second finds m_bExclusive cleared and returns.
    if (m_pDirectDraw == nullptr || !m_bExclusive)
        return;
    if (m_bDisplayModeChanged)
    {
        // Done while the exclusive level is still held, before the normal level replaces it.
        m_pDirectDraw->RestoreDisplayMode();
        m_bDisplayModeChanged = FALSE;
    }
    m_pDirectDraw->SetCooperativeLevel(m_hWnd, DDSCL_NORMAL);
    m_bExclusive = FALSE;
}

void CDDraw::SwitchScreenSaverOn()
{
    // Acts only if this object switched the saver off, so a user who had it disabled keeps it
    // disabled.
    if (!m_bScreenSaverOff)
        return;
    ::SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE);
    m_bScreenSaverOff = FALSE;
}

// Restore brings back the memory, not the pixels; the next picture fills them in.
void CDDraw::RestoreIfLost(IDirectDrawSurface2* pSurface)
{
    if (pSurface != nullptr && pSurface->IsLost() == DDERR_SURFACELOST)
        pSurface->Restore();
}

// ---- drawing ---------------------------------------------------------------------------------

BOOL CDDraw::DDrawDraw(const RECT* pDestination, const RECT* pSource, const BYTE* pBits,
                       const BITMAPINFOHEADER* pHeader)
{
    return DrawPicture(pDestination, pSource, pBits, pHeader, FALSE);
}

BOOL CDDraw::DDrawDrawYuv(const RECT* pDestination, const RECT* pSource, const BYTE* pBits,
                          const BITMAPINFOHEADER* pHeader)
{
    return DrawPicture(pDestination, pSource, pBits, pHeader, TRUE);
}

// A null pArea fills the whole primary, as full screen needs. The colour comes from m_FillFx,
// which DDrawInit prepares.
void CDDraw::FillColourKey(const RECT* pArea)
{
    RECT rc;
    LPRECT pRect = nullptr;
    if (pArea != nullptr)
    {
        rc = *pArea;
        pRect = &rc;
    }
    m_hResult = m_pPrimary->Blt(pRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &m_FillFx);
}

// The picture's rows into the YUV surface: rows up to the surface height (and the picture),
// bytes per row up to min(source width x 2, surface width x 2, pitch). UYVY gets each byte
// pair swapped. FALSE only when the lock fails.
BOOL CDDraw::CopyToYuvSurface(const RECT* pSource, const BYTE* pBits, const BITMAPINFOHEADER* pHeader)
{
    std::memset(&m_SurfaceDesc, 0, sizeof(m_SurfaceDesc));
    m_SurfaceDesc.dwSize = sizeof(m_SurfaceDesc);
    m_hResult = m_pYuv->Lock(nullptr, &m_SurfaceDesc, DDLOCK_WAIT, nullptr);
    if (FAILED(m_hResult))
        return FALSE;

    // The sign of biHeight only tells the row order, so the row count is its magnitude.
    const int nPictureRows = pHeader->biHeight < 0 ? -pHeader->biHeight : pHeader->biHeight;
    const long long nSourceWidth = std::max<long long>(0, pSource->right - pSource->left);
    const long long nSourceRows = std::max<long long>(0, pSource->bottom - pSource->top);
    // A 352 x 288 picture on a 640 x 480 surface with a pitch of 1280 gives 288 rows and min(704,
    // 1280, 1280, 704) = 704 bytes per row. The source stride is among the limits so that a row is
    // never read into the next one.
    const long long nRows = std::min<long long>({nSourceRows, nPictureRows, m_nYuvHeight});
    long long nBytes = std::min<long long>({nSourceWidth * 2, static_cast<long long>(m_nYuvWidth) * 2,
                                            static_cast<long long>(m_SurfaceDesc.lPitch), m_nSourceStride});
    // Rounded down to an even count, since the swap below handles two bytes at a time and would
    // otherwise touch one byte past the limit.
    nBytes &= ~1LL;

    BYTE* pTarget = static_cast<BYTE*>(m_SurfaceDesc.lpSurface);
    const BYTE* pFrom = pBits;
    const bool bSwap = m_nPresentationFormat == FormatUyvy;
    for (long long row = 0; row < nRows && pTarget != nullptr && pFrom != nullptr && nBytes > 0; ++row)
    {
        if (bSwap)
        {
            for (long long i = 0; i < nBytes; i += 2)
            {
                pTarget[i] = pFrom[i + 1];
                pTarget[i + 1] = pFrom[i];
            }
        }
        else
        {
            std::memcpy(pTarget, pFrom, static_cast<std::size_t>(nBytes));
        }
        // The two rows advance by different steps: the source is packed at its stride, while the
        // surface's pitch is set by the driver and may be larger.
        pFrom += m_nSourceStride;
        pTarget += m_SurfaceDesc.lPitch;
    }
    m_hResult = m_pYuv->Unlock(nullptr);
    return TRUE;
}

// Stretches the source rectangle over (0, 0)-(nWidth, nHeight) of the surface. Full screen passes
// the screen size, so scaling happens here; a window passes the picture size and leaves scaling to
// the later blit.
BOOL CDDraw::DrawWithGdi(IDirectDrawSurface2* pSurface, const RECT* pSource, const BYTE* pBits,
                         const BITMAPINFOHEADER* pHeader, int nWidth, int nHeight)
{
    m_hResult = pSurface->GetDC(&m_hDC);
    if (FAILED(m_hResult))
    {
        m_hDC = nullptr;
        return FALSE;
    }
    ::SetStretchBltMode(m_hDC, COLORONCOLOR);
    // The source rectangle counts rows from the picture's top, as the pane sees it.
    ::StretchDIBits(m_hDC, 0, 0, nWidth, nHeight, pSource->left,
                    DibSourceRow(pHeader->biHeight, pSource->top, pSource->bottom), pSource->right - pSource->left,
                    pSource->bottom - pSource->top, pBits, reinterpret_cast<const BITMAPINFO*>(pHeader), DIB_RGB_COLORS, SRCCOPY);
    // The DC must go back before the caller flips or blits, as DirectDraw keeps the surface busy
    // while its DC is out.
    pSurface->ReleaseDC(m_hDC);
    m_hDC = nullptr;
    return TRUE;
}

// Returns FALSE only when a surface cannot be locked or gives no DC. Missing input or surfaces
// count as nothing to do and return TRUE, and a failed blit, flip or overlay update shows only in
// m_hResult.
BOOL CDDraw::DrawPicture(const RECT* pDestination, const RECT* pSource, const BYTE* pBits,
                         const BITMAPINFOHEADER* pHeader, BOOL bOverlayYuv)
{
    if (pDestination == nullptr || pSource == nullptr)
        return TRUE;
    m_rcLastSource = *pSource;
    if (m_pPrimary == nullptr || pBits == nullptr || pHeader == nullptr)
        return TRUE;
    RECT rcSource = *pSource;

    if (m_bFullScreen)
    {
        RECT rcScreen = MakeRect(0, 0, m_nScreenWidth, m_nScreenHeight);
        if (m_bFullScreenOverlay && m_pYuv != nullptr)
        {
            // Taken from each picture's header, so a new picture width counts at once without
            // another set-up.
            m_nSourceStride = pHeader->biWidth * 2;
            FillColourKey(nullptr);
            if (!CopyToYuvSurface(pSource, pBits, pHeader))
                return FALSE;
            m_hResult = m_pYuv->UpdateOverlay(&rcSource, m_pPrimary, &rcScreen, m_dwOverlayFlags, &m_OverlayFx);
            RestoreIfLost(m_pYuv);
            return TRUE;
        }
        if (m_pWork == nullptr)
            return TRUE;
        if (!DrawWithGdi(m_pWork, pSource, pBits, pHeader, m_nScreenWidth, m_nScreenHeight))
            return FALSE;
        // Flip exchanges the memory behind the two surfaces, so m_pPrimary stays the visible one
        // and m_pWork the one to draw on next.
        m_hResult = m_pPrimary->Flip(nullptr, DDFLIP_WAIT);
        if (m_hResult == DDERR_SURFACELOST)
            m_pPrimary->Restore();
        return TRUE;
    }

    RECT rcWindow = MakeRect(0, 0, 0, 0);
    ::GetWindowRect(m_hWnd, &rcWindow);
    // The destination is relative to the window's outer corner, frame included, while the primary
    // works in screen coordinates.
    const LONG nLeft = rcWindow.left + pDestination->left;
    const LONG nTop = rcWindow.top + pDestination->top;
    // The pane's right and bottom are inclusive, but DirectDraw's are not, hence the 1. With the
    // window at 100, a destination from 1 to 352 becomes 101 to 453, which is 352 pixels wide.
    m_rcDestination = MakeRect(nLeft, nTop, nLeft + (pDestination->right - pDestination->left + 1),
                               nTop + (pDestination->bottom - pDestination->top + 1));
    RECT rcDestination = m_rcDestination;

    if (m_bWindowedYuv && m_pYuv != nullptr)
    {
        m_nSourceStride = pHeader->biWidth * 2;
        // The same surface is shown in two ways: as an overlay, which needs the key colour painted
        // beneath it, or by a blit that leaves the conversion to RGB to the driver.
        if (bOverlayYuv)
        {
            FillColourKey(&rcDestination);
            if (!CopyToYuvSurface(pSource, pBits, pHeader))
                return FALSE;
            m_hResult = m_pYuv->UpdateOverlay(&rcSource, m_pPrimary, &rcDestination, m_dwOverlayFlags, &m_OverlayFx);
        }
        else
        {
            RestoreIfLost(m_pYuv);
            if (!CopyToYuvSurface(pSource, pBits, pHeader))
                return FALSE;
            m_hResult = m_pPrimary->Blt(&rcDestination, m_pYuv, &rcSource, DDBLT_WAIT, nullptr);
        }
        if (m_hResult == DDERR_SURFACELOST)
        {
            RestoreIfLost(m_pPrimary);
            RestoreIfLost(m_pYuv);
        }
        return TRUE;
    }

    if (m_pWork == nullptr)
        return TRUE;
    if (!DrawWithGdi(m_pWork, pSource, pBits, pHeader, m_nPictureWidth, m_nPictureHeight))
        return FALSE;
    // Only the part of the work surface that holds the picture goes to the screen (an
    // ordinary pane's surface is 640 x 480 whatever the picture size).
    DDSURFACEDESC work;
    std::memset(&work, 0, sizeof(work));
    work.dwSize = sizeof(work);
    // A 320 x 240 picture on a 640 x 480 surface gives (0, 0)-(320, 240); the blit then stretches
    // that part to the destination.
    LONG nWorkWidth = m_nPictureWidth;
    LONG nWorkHeight = m_nPictureHeight;
    if (SUCCEEDED(m_pWork->GetSurfaceDesc(&work)))
    {
        nWorkWidth = std::min<LONG>(nWorkWidth, static_cast<LONG>(work.dwWidth));
        nWorkHeight = std::min<LONG>(nWorkHeight, static_cast<LONG>(work.dwHeight));
    }
    RECT rcWork = MakeRect(0, 0, nWorkWidth, nWorkHeight);
    m_hResult = m_pPrimary->Blt(&rcDestination, m_pWork, &rcWork, DDBLT_WAIT, nullptr);
    if (m_hResult == DDERR_SURFACELOST)
    {
        m_pPrimary->Restore();
        RestoreIfLost(m_pWork);
    }
    return TRUE;
}

// In a window the text goes on the caller's DC with its own background mode. In full screen it
// goes straight on the visible primary, so it must follow the picture and be drawn again after
// each flip.
BOOL CDDraw::DDrawText(HDC hDC, COLORREF crText, int x, int y, LPCTSTR pszText)
{
    if (m_pPrimary == nullptr || pszText == nullptr)
        return FALSE;
    const int nLength = static_cast<int>(::lstrlen(pszText));
    if (!m_bFullScreen)
    {
        ::SetTextColor(hDC, crText);
        ::TextOut(hDC, x, y, pszText, nLength);
        return TRUE;
    }
    HDC hSurfaceDC = nullptr;
    m_hResult = m_pPrimary->GetDC(&hSurfaceDC);
    if (FAILED(m_hResult))
        return FALSE;
    ::SetBkMode(hSurfaceDC, TRANSPARENT);
    ::SetTextColor(hSurfaceDC, crText);
    ::TextOut(hSurfaceDC, x, y, pszText, nLength);
    m_pPrimary->ReleaseDC(hSurfaceDC);
    return TRUE;
}

// In full screen the surface stays busy until the DC is returned, so DDrawReleaseTextDC has to
// come before the next picture is drawn.
HDC CDDraw::DDrawGetTextDC(HDC hDC)
{
    if (m_pPrimary == nullptr)
        return NULL;
    if (!m_bFullScreen)
        return hDC;
    HDC hSurfaceDC = nullptr;
    m_hResult = m_pPrimary->GetDC(&hSurfaceDC);
    return SUCCEEDED(m_hResult) ? hSurfaceDC : NULL;
}

void CDDraw::DDrawReleaseTextDC(HDC hTextDC, HDC hDC)
{
    // In a window both handles are the same and the DC belongs to the caller, so nothing is
    // released.
    if (hTextDC != NULL && hTextDC != hDC && m_pPrimary != nullptr)
        m_pPrimary->ReleaseDC(hTextDC);
}

// Lets GDI do the conversion: it sets the top left pixel to the colour, reads the raw value back
// from locked memory, then restores the pixel. CLR_INVALID skips the painting and gives the value
// of the pixel already there.
DWORD CDDraw::DDrawColorMatch(IDirectDrawSurface2* pSurface, COLORREF crColor)
{
    if (pSurface == nullptr)
        return 0xFFFFFFFF;

    // Also marks that there is nothing to put back, when the DC could not be had or the pixel
    // could not be read.
    COLORREF crSaved = CLR_INVALID;
    HDC hDC = nullptr;
    if (crColor != CLR_INVALID && SUCCEEDED(pSurface->GetDC(&hDC)))
    {
        crSaved = ::GetPixel(hDC, 0, 0);
        ::SetPixel(hDC, 0, 0, crColor);
        pSurface->ReleaseDC(hDC);
    }

    DWORD dwValue = 0xFFFFFFFF;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    HRESULT hr;
    // Without DDLOCK_WAIT the lock returns at once while a blit is running, so it is repeated
    // until it succeeds or fails for another reason.
    while ((hr = pSurface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING)
        ;
    m_hResult = hr;
    if (hr == DD_OK && desc.lpSurface != nullptr)
    {
        std::memcpy(&dwValue, desc.lpSurface, sizeof(dwValue));
        const DWORD dwBits = desc.ddpfPixelFormat.dwRGBBitCount;
        // Four bytes were read whatever the depth, so the neighbouring pixels' bits are masked
        // off: at 16 bits the mask is 0xFFFF, and magenta in 5-6-5 gives 0xF81F. At 32 bits the
        // whole value counts, and a shift by 32 would be undefined.
        if (dwBits < 32)
            dwValue &= (1UL << dwBits) - 1;
        pSurface->Unlock(nullptr);
    }

    if (crSaved != CLR_INVALID && SUCCEEDED(pSurface->GetDC(&hDC)))
    {
        ::SetPixel(hDC, 0, 0, crSaved);
        pSurface->ReleaseDC(hDC);
    }
    return dwValue;
}
