#pragma once
// CDDraw: the DirectDraw back end of a video pane's presentation switch (CVideoDraw). It
// talks to DirectDraw through IDirectDraw2 / IDirectDrawSurface2 and shows a picture in one
// of three ways:
//   - in a window through GDI: StretchDIBits into a system-memory work surface, blitted to
//     the pane's place on the primary surface (a clipper keeps it inside the window);
//   - in a window through a YUV surface: the 2-byte-per-pixel picture is copied into a YUY2
//     (or UYVY) surface that is blitted to the primary, or shown as an overlay over a
//     magenta colour-key area;
//   - full screen in exclusive mode: an overlay stretched over the screen, or a flip chain
//     drawn with GDI.
// It also draws caption text, keeps the screen saver off while its surfaces exist and
// restores lost surfaces.
//
// The pane's DirectDraw-unsuitable flag (flag pointer) decides between an ordinary pane
// (null, or pointing to 0) and a marked pane (pointing to a non-zero value); it is read at
// every decision.
//
// Copies into YUV surfaces never leave the surface: rows are clamped to the surface height
// and bytes per row to min(source width x 2, surface width x 2, pitch). Pictures are always
// YUY2 (Y0 U Y1 V); a UYVY surface receives each byte pair swapped (U Y0 V Y1).
//
// A full-screen set-up that fails once it holds exclusive mode goes back to the normal
// cooperative level, restores the display mode it changed and switches the screen saver
// back on if it switched it off, before it returns FALSE.
//
// No lock of its own: the owning pane serialises use.

#include "FrameworkBase.h"

#include <ddraw.h>

#include <atomic>

class CDDraw
{
public:
    // Format codes (`PresentationFormat`).
    enum
    {
        FormatRgbGdi = 10, // RGB through GDI (the reset value)
        FormatUyvy = 11,   // UYVY surface
        FormatYuy2 = 12    // YUY2 surface
    };

    // Where DDrawCreate gets its first DirectDraw interface from: DirectDrawCreate(NULL, ...)
    // unless a test installs a factory (a wrapper around the real object, say).
    typedef HRESULT (*DirectDrawFactory)(void* pContext, LPDIRECTDRAW* ppDirectDraw);

    CDDraw();
    virtual ~CDDraw();

    CDDraw(const CDDraw&) = delete;
    CDDraw& operator=(const CDDraw&) = delete;

    // NULL: DirectDrawCreate again.
    void SetDirectDrawFactory(DirectDrawFactory pfnFactory, void* pContext);

    // The pane's DirectDraw-unsuitable flag (written by the pane; may be NULL).
    void SetUnsuitableFlag(int* pnUnsuitable) { m_pnUnsuitable = pnUnsuitable; }
    int* GetUnsuitableFlag() const { return m_pnUnsuitable; }

    // The window that exclusive full-screen mode is taken on: the application's main
    // window (0 when there is none, which DirectDraw then refuses).
    void SetExclusiveWindow(HWND hWnd) { m_hExclusiveWnd = hWnd; }
    HWND GetExclusiveWindow() const { return m_hExclusiveWnd; }

    // The program-wide flag that the overlay test once passed (never cleared by the
    // program; tests set and clear it).
    static void SetOverlayCapsPassed(BOOL bPassed) { s_bOverlayCapsPassed.store(bPassed != FALSE); }
    static BOOL GetOverlayCapsPassed() { return s_bOverlayCapsPassed.load() ? TRUE : FALSE; }

    // ---- set-up and release ---------------------------------------------------------------
    BOOL DDrawCreate();
    BOOL DDrawInit(HWND hWnd, int nPictureWidth, int nPictureHeight, BOOL bFullScreen, int nScreenWidth,
                   int nScreenHeight, int nBitsPerPixel, BOOL bUseOverlay);
    BOOL DDrawWindowed(BOOL bUseOverlay);
    BOOL DDrawFullScreen(int nBitsPerPixel, BOOL bUseOverlay);
    BOOL DDrawCheckOverlayCaps();
    BOOL DDrawCreateFlipChain();
    BOOL DDrawCreateOverlay();
    BOOL DDrawCreateWindowedYuv();
    BOOL DDrawSetOverlayFx();
    void DDrawReleaseSurfaces();
    void DDrawRelease();

    // ---- drawing --------------------------------------------------------------------------
    // Destination rectangle within the window, source rectangle within the picture, the
    // picture's bits and header (24-bit DIB, or 2 bytes per pixel with a YUV surface).
    BOOL DDrawDraw(const RECT* pDestination, const RECT* pSource, const BYTE* pBits,
                   const BITMAPINFOHEADER* pHeader);
    BOOL DDrawDrawYuv(const RECT* pDestination, const RECT* pSource, const BYTE* pBits,
                      const BITMAPINFOHEADER* pHeader);
    BOOL DDrawText(HDC hDC, COLORREF crText, int x, int y, LPCTSTR pszText);
    // The DC that texts over the picture go on: hDC in a window; in full screen the primary
    // surface's (NULL when there is none or it cannot be had), given back with
    // DDrawReleaseTextDC.
    HDC DDrawGetTextDC(HDC hDC);
    void DDrawReleaseTextDC(HDC hTextDC, HDC hDC);
    // The surface's pixel value for a GDI colour; 0xFFFFFFFF when the lock fails.
    DWORD DDrawColorMatch(IDirectDrawSurface2* pSurface, COLORREF crColor);

    // ---- state the pane and tests read ------------------------------------------------------
    BOOL HasDirectDraw() const { return m_pDirectDraw != nullptr; }
    BOOL HasPrimarySurface() const { return m_pPrimary != nullptr; }
    // A YUY2 or UYVY surface is in use (windowed YUV, or the full-screen overlay).
    BOOL UsesYuvSurface() const;
    BOOL IsFullScreen() const { return m_bFullScreen; }
    BOOL IsFullScreenOverlay() const { return m_bFullScreenOverlay; }
    BOOL IsWindowedYuv() const { return m_bWindowedYuv; }
    int GetPresentationFormat() const { return m_nPresentationFormat; }
    int GetSourceStride() const { return m_nSourceStride; }
    HWND GetWindow() const { return m_hWnd; }
    HRESULT GetLastResult() const { return m_hResult; }
    RECT GetDestinationRect() const { return m_rcDestination; }
    RECT GetLastSourceRect() const { return m_rcLastSource; }
    DWORD GetMaxOverlayStretch() const { return m_dwMaxOverlayStretch; }
    BOOL SwitchedScreenSaverOff() const { return m_bScreenSaverOff; }
    IDirectDrawSurface2* GetPrimarySurface() const { return m_pPrimary; }
    IDirectDrawSurface2* GetWorkSurface() const { return m_pWork; }
    IDirectDrawSurface2* GetYuvSurface() const { return m_pYuv; }

private:
    BOOL IsMarkedPane() const { return m_pnUnsuitable != nullptr && *m_pnUnsuitable != 0; }

    HRESULT CreateDirectDraw(LPDIRECTDRAW* ppDirectDraw);
    HRESULT CreateSurface2(DDSURFACEDESC* pDesc, IDirectDrawSurface2** ppSurface);
    BOOL CreatePrimary();
    BOOL AttachClipper();
    BOOL CreateYuvSurface(DWORD dwCaps, int nWidth, int nHeight);
    void SetOverlayEffects();
    void ClearOverlay();
    void ReleaseAll();
    void LeaveExclusiveMode();
    void SwitchScreenSaverOn();
    void FillColourKey(const RECT* pArea);
    BOOL CopyToYuvSurface(const RECT* pSource, const BYTE* pBits, const BITMAPINFOHEADER* pHeader);
    BOOL DrawWithGdi(IDirectDrawSurface2* pSurface, const RECT* pSource, const BYTE* pBits,
                     const BITMAPINFOHEADER* pHeader, int nWidth, int nHeight);
    BOOL DrawPicture(const RECT* pDestination, const RECT* pSource, const BYTE* pBits,
                     const BITMAPINFOHEADER* pHeader, BOOL bOverlayYuv);
    static void RestoreIfLost(IDirectDrawSurface2* pSurface);

    int* m_pnUnsuitable;
    HWND m_hWnd;
    IDirectDraw2* m_pDirectDraw;
    IDirectDrawSurface2* m_pPrimary;
    IDirectDrawSurface2* m_pWork;
    IDirectDrawSurface2* m_pYuv;
    IDirectDrawClipper* m_pClipper;
    BOOL m_bFullScreen;
    int m_nPictureWidth;
    int m_nPictureHeight;
    int m_nSourceStride;
    int m_nScreenWidth;
    int m_nScreenHeight;
    RECT m_rcDestination;
    BOOL m_bFullScreenOverlay;
    BOOL m_bWindowedYuv;
    int m_nPresentationFormat;
    DWORD m_dwOverlayFlags;
    DDOVERLAYFX m_OverlayFx;
    DDBLTFX m_FillFx;
    DDSURFACEDESC m_SurfaceDesc;
    DDCAPS_DX5 m_Caps;
    HDC m_hDC;
    HRESULT m_hResult;
    DWORD m_dwMaxOverlayStretch;
    int m_nCurrentDisplayWidth;
    int m_nCurrentDisplayHeight;
    BOOL m_bScreenSaverOff;
    int m_nEntryDisplayWidth;
    int m_nEntryDisplayHeight;
    RECT m_rcLastSource;

    // Beyond the recorded fields: where the creation goes, the exclusive-mode window, the
    // YUV surface's size and whether this object changed the display mode.
    DirectDrawFactory m_pfnFactory;
    void* m_pFactoryContext;
    HWND m_hExclusiveWnd;
    int m_nYuvWidth;
    int m_nYuvHeight;
    BOOL m_bDisplayModeChanged;
    BOOL m_bExclusive;

    static std::atomic<bool> s_bOverlayCapsPassed;
};
