#pragma once
// CImageMenuMDIFrameWnd: an MDI frame whose menu bar, the menus its children lend it, its
// system menu and popups are owner-drawn CImageMenu objects, with menu-bar hot tracking
// (CImageMenuWnd, CImageMenuFrame). Mnemonics of menus that are not CImageMenu objects go to
// the MDI frame's own handling. Not creatable at run time.

#include "CImageMenuFrame.h"
#include "CMDIFrameWnd.h"

class CImageMenuMDIFrameWnd : public CImageMenuFrame<CMDIFrameWnd>
{
    DECLARE_DYNAMIC(CImageMenuMDIFrameWnd)

public:
    CImageMenuMDIFrameWnd() = default;
};
