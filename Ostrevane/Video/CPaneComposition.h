#pragma once
// CPaneComposition: where a video pane's picture and its captions are put together and reach
// the window. On DrawDib both go into a frame buffer first and reach the window in one copy;
// on DirectDraw the presenter takes the picture to the screen itself and the captions follow
// it there (in full screen onto the primary surface). The caption overlay is made again only
// for what changed. No lock of its own: the pane uses it under its picture lock.

#include "AppImageSet.h"
#include "CCaptionOverlay.h"
#include "CPaneFrameBuffer.h"
#include "CaptionLayout.h"

#include <windows.h>

class CPanePresenter;

class CPaneComposition
{
public:
    CPaneComposition() = default;
    CPaneComposition(const CPaneComposition&) = delete;
    CPaneComposition& operator=(const CPaneComposition&) = delete;

    // The DC to draw the picture into for a picture area of nWidth x nHeight: the frame
    // buffer on DrawDib, else (or without one) the window's DC.
    HDC Begin(const CPanePresenter& presenter, HDC hWindowDC, int nWidth, int nHeight);
    // The captions over what was composed, the composition to the window, and the alarm
    // frames. pImages: the fonts (may be null).
    void Finish(const CPanePresenter& presenter, HDC hComposed, HDC hWindowDC, const CaptionState& state,
                const AppImageSet* pImages, HBRUSH hAlarmBrush);
    void Free();

private:
    CCaptionOverlay m_overlay;
    CPaneFrameBuffer m_frameBuffer;
};
