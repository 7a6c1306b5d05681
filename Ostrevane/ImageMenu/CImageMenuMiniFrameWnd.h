#pragma once
// CImageMenuMiniFrameWnd: a mini frame (a floating tool window) whose system menu and popups
// are owner-drawn CImageMenu objects (CImageMenuWnd). Creatable at run time; it deletes itself
// when its window is destroyed.

#include "CMiniFrameWnd.h"
#include "CImageMenuWnd.h"

class CImageMenuMiniFrameWnd : public CImageMenuWnd<CMiniFrameWnd>
{
    DECLARE_DYNCREATE(CImageMenuMiniFrameWnd)

public:
    CImageMenuMiniFrameWnd() = default;
};
