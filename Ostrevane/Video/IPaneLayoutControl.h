#pragma once
// IPaneLayoutControl: where a video pane sits and how it shows its picture: placement,
// visibility, the selection border, digital zoom and full screen. Main thread.

#include <windows.h>

class IPaneLayoutControl
{
public:
    virtual ~IPaneLayoutControl() = default;

    virtual void MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint) = 0;
    virtual BOOL ShowVideo(BOOL bShow) = 0;
    virtual void DrawSelectFrame(BOOL bSelected) = 0;
    virtual void Zoom(BOOL bZoomIn, int x, int y) = 0;
    virtual void ResetZoom() = 0;
    virtual BOOL IsZoomed() = 0;
    virtual BOOL EnterFullScreen(int nScreenWidth, int nScreenHeight) = 0;
    virtual void InvalidatePane() = 0;
};
