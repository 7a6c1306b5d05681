#pragma once
// CVideoDraw: the presentation switch of a video pane. It always holds a DrawDib handle and,
// when asked and when the machine allows it, a DirectDraw presenter (CDDraw). DrawMode tells
// the pane which of the two to draw with: 0 DrawDib, 1 DirectDraw in a window, 2 DirectDraw
// full screen. It keeps no picture of its own.
//
// Calling order: construct; Open; Init (again when the picture size or the full-screen
// state changes); draw per picture (DrawPicture, or the pane's own calls on the fields);
// ReleaseSurfaces when a full-screen pane is hidden; Close when the pane goes.
//
// All fields are public: the pane reads DrawMode, the DrawDib handle and the flag pointer
// and calls the presenter's drawing operations directly. No lock of its own.

#include "CDDraw.h"
#include "FrameworkBase.h"

#include <vfw.h>

class CVideoDraw
{
public:
    enum
    {
        DrawModeDrawDib = 0,
        DrawModeWindowed = 1,
        DrawModeFullScreen = 2
    };

    CVideoDraw();
    virtual ~CVideoDraw();

    CVideoDraw(const CVideoDraw&) = delete;
    CVideoDraw& operator=(const CVideoDraw&) = delete;

    // wantDirectDraw 0: DrawDib; 1: DirectDraw is created (DrawMode 1 on success, 0 on
    // failure); any other value keeps DrawMode. A new DrawDib handle is opened either way
    // (the old one closed first). TRUE exactly when DrawMode is 1 afterwards.
    BOOL Open(HWND hWnd, int nWantDirectDraw);
    // DrawMode 0: stores the window, TRUE. Otherwise CDDraw::DDrawInit; on success DrawMode
    // becomes 2 (full screen) or 1; on failure FALSE with DrawMode unchanged.
    BOOL Init(HWND hWnd, int nPictureWidth, int nPictureHeight, BOOL bFullScreen, int nScreenWidth,
              int nScreenHeight, int nBitsPerPixel, BOOL bUseOverlay);
    // Releases the presenter (DrawMode not 0, or a DirectDraw object still held) and the
    // DrawDib handle; window and DrawMode 0. Returns 0.
    int Close();
    // DrawMode not 0: the presenter's surfaces go (exclusive mode left, screen saver back);
    // the DirectDraw object stays. TRUE.
    BOOL ReleaseSurfaces();

    // DrawMode 1 or 2 and the presenter has a primary surface.
    BOOL IsReady() const;
    // Ready, with a YUY2 or UYVY surface in use: the only case a 2-byte picture may be drawn.
    BOOL TakesYuy2() const;

    // Writes the pane's DirectDraw-unsuitable flag pointer here and into the presenter.
    void SetUnsuitableFlag(int* pnUnsuitable);

    // Draws one converted picture by the presenter draw rule: DrawDibDraw in DrawMode 0; an
    // RGB picture through DDrawDraw (the GDI work surface or flip chain) when the presenter
    // is ready without a YUV surface, else DrawDibDraw; a YUY2 picture (bYuy2) through
    // DDrawDrawYuv on a marked pane and DDrawDraw otherwise. A YUY2 picture is never handed to DrawDib: without a presenter
    // that takes it, nothing is drawn and FALSE returned.
    BOOL DrawPicture(HDC hDC, const RECT& rcDestination, const RECT& rcSource, const BYTE* pBits,
                     const BITMAPINFOHEADER* pHeader, BOOL bYuy2);

    HWND m_hWnd;                // window drawn into (0 when closed)
    int m_nDrawMode;            // DrawMode
    HDRAWDIB m_hDrawDib;        // DrawDibOpen's handle, or NULL
    BOOL m_bDrawDibFailed;      // the handle failed once: GDI draws until the next Open
    CDDraw m_DDraw;             // the DirectDraw presenter
    int* m_pnUnsuitable;        // the pane's DirectDraw-unsuitable flag, NULL until set
};
