#pragma once
// What the statistics window needs of the site that owns it: the window its close message
// goes to, and where the site's video pane stands on the screen (the window opens beside
// it).

#include "CRect.h"
#include "FrameworkBase.h"

// Posted by the statistics window to its owner's window when the operator closes it;
// wParam 0, lParam 1. The owner decides what to destroy.
inline constexpr UINT WM_STATDLG_CLOSED = 0xFB8;

class IStatDlgOwner
{
public:
    virtual ~IStatDlgOwner() = default;
    virtual HWND GetStatNotifyWindow() = 0;
    // The video pane's window rectangle in screen coordinates.
    virtual CRect GetPaneScreenRect() = 0;
};
