#pragma once
// What saving and printing a snapshot need of a video pane: whether it is paused, its last
// converted picture (24-bit RGB bottom-up rows on a DrawDib pane, top-down YUY2 on a
// DirectDraw pane, which has applied its zoom already), the stream's picture size, the
// zoom rectangle and the width of the pane's picture area.

#include "CRect.h"
#include "FrameworkBase.h"

class ISnapshotSource
{
public:
    virtual ~ISnapshotSource() = default;

    virtual BOOL IsPaused() = 0;
    // NULL when the pane has no picture (paused before its first one, or after a size
    // change). *pbYuy2: the picture is YUY2 (width x 2 bytes a row).
    virtual const BYTE* GetConvertedPicture(BOOL* pbYuy2) = 0;
    // The stream's picture size (PICTUREINFO).
    virtual int GetPictureWidth() = 0;
    virtual int GetPictureHeight() = 0;
    // In picture pixels, rows in stored order; the whole picture when not zoomed.
    virtual CRect GetZoomRect() = 0;
    virtual int GetPictureAreaWidth() = 0;
};
