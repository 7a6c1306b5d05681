#pragma once
// CImageMenuMDIChildWnd: an MDI child whose system menu and popups are owner-drawn CImageMenu
// objects (CImageMenuWnd). While it is active its MDI frame shows the child's shared menu,
// drawn by that menu's own CImageMenu (a CImageMenuMultiDocTemplate's, for one). Creatable at
// run time; it deletes itself when its window is destroyed.

#include "CMDIChildWnd.h"
#include "CImageMenuWnd.h"

class CImageMenuMDIChildWnd : public CImageMenuWnd<CMDIChildWnd>
{
    DECLARE_DYNCREATE(CImageMenuMDIChildWnd)

public:
    CImageMenuMDIChildWnd() = default;
};
