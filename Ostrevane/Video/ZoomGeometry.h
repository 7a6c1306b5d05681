#pragma once
// Digital zoom of a video pane: the zoom state and how a click zooms it in or out.
//
// Each step in raises the level by 1 and takes 12 pixels off the zoom width, each step out
// lowers it by 1 and adds 12; the width is rounded up to a multiple of 4 and the height
// follows the picture's aspect (truncated, rounded up to even). The rectangle is centred on
// the clicked picture point, kept inside the picture, its left edge on a multiple of 4 and
// its top on an even line. Zooming in stops at the maximum level, and also where the next
// width would fall below kMinZoomWidth pixels; zooming out stops at level 0.

#include "CRect.h"
#include "FrameworkBase.h"

struct ZoomState
{
    int level;      // 0: the whole picture
    int maxLevel;   // 24, 36 or 48 (MaxZoomLevel)
    int width;      // zoom width and height in picture pixels
    int height;
    CRect rect;     // the zoom rectangle in picture pixels
};

struct ZoomView
{
    int pictureWidth;
    int pictureHeight;
    int areaWidth;      // the pane's picture area, window pixels
    int areaHeight;
    BOOL onDirectDraw;  // the pane presents through DirectDraw (its pictures top-down)
};

const int kMinZoomWidth = 32;
const int kZoomStep = 12;

// 24 for a picture 320 wide, else 36 for one 240 high, else 48.
int MaxZoomLevel(int pictureWidth, int pictureHeight);

// Level 0: the whole picture, with the maximum level for its size.
ZoomState ResetZoom(int pictureWidth, int pictureHeight);

// One step in or out around the click (window pixels of the picture area). FALSE when
// nothing changes: at either end, when the next width would be below kMinZoomWidth, or on
// an empty picture area (a hidden pane). TRUE when the state changed (repaint).
BOOL ZoomStep(ZoomState& state, const ZoomView& view, BOOL zoomIn, int clickX, int clickY);
