#pragma once
// CMiniDockFrameWnd: the floating frame that holds control bars torn off a frame: a mini frame
// with a caption, a system menu, MFS_MOVEFRAME (unless the bars size themselves),
// MFS_4THICKFRAME, MFS_SYNCACTIVE, MFS_BLOCKSYSMENU and FWS_SNAPTOBARS. The class library has
// no docking control bars, so it holds none; it is the window alone.

#include "CMiniFrameWnd.h"

// Bar styles Create looks at.
#define CBRS_SIZE_DYNAMIC 0x0400L

class CMiniDockFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)

public:
    CMiniDockFrameWnd();

    // Makes the floating frame over pParent (its owner), at the default place. On failure the
    // object is deleted and FALSE returned.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    using CMiniFrameWnd::Create;
};
