#pragma once
// CImageMenuMiniDockFrameWnd: a mini dock frame (the floating frame of torn-off bars) whose
// system menu and popups are owner-drawn CImageMenu objects (CImageMenuWnd). Creatable at run
// time; it deletes itself when its window is destroyed.

#include "CMiniDockFrameWnd.h"
#include "CImageMenuWnd.h"

class CImageMenuMiniDockFrameWnd : public CImageMenuWnd<CMiniDockFrameWnd>
{
    DECLARE_DYNCREATE(CImageMenuMiniDockFrameWnd)

public:
    CImageMenuMiniDockFrameWnd() = default;
};
