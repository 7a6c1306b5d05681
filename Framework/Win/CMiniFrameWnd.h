#pragma once
// CMiniFrameWnd: a floating frame with a half-height caption (a tool window), owned by the
// window it floats over. The MFS_ styles stay in its style bits for the frames that read them
// (the class library's own mini frame does not draw its caption or frame itself).

#include "CFrameWnd.h"

// Mini-frame styles (in the window's style bits), with their meaning in the class library
// they come from.
#define MFS_SYNCACTIVE 0x00000100L   // caption active while the owner's is
#define MFS_4THICKFRAME 0x00000200L  // sized from its corners only
#define MFS_THICKFRAME 0x00000400L   // sized from any edge
#define MFS_MOVEFRAME 0x00000800L    // moved by its edges
#define MFS_BLOCKSYSMENU 0x00001000L // no system menu in the caption
// Floating frames of control bars snap to the bars' sizes.
#define FWS_SNAPTOBARS 0x00002000L

class CMiniFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniFrameWnd)

public:
    CMiniFrameWnd();

    // Makes the mini frame with WS_EX_TOOLWINDOW, owned by pParentWnd (a child of it with
    // WS_CHILD, then with id nID). On failure the object is deleted (PostNcDestroy) and FALSE
    // returned.
    virtual BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd = NULL, UINT nID = 0);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd = NULL, UINT nID = 0);
    using CWnd::CreateEx;
};
