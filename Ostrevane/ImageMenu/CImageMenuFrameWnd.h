#pragma once
// CImageMenuFrameWnd: a CFrameWnd whose menu bar, system menu and popups are owner-drawn
// CImageMenu objects, with menu-bar hot tracking (CImageMenuWnd, CImageMenuFrame). Creatable at
// run time; like every frame it deletes itself when its window is destroyed.

#include "CFrameWnd.h"
#include "CImageMenuFrame.h"

class CImageMenuFrameWnd : public CImageMenuFrame<CFrameWnd>
{
    DECLARE_DYNCREATE(CImageMenuFrameWnd)

public:
    CImageMenuFrameWnd() = default;
};
