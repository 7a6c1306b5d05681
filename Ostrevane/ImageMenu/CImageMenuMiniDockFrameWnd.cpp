#include "CImageMenuMiniDockFrameWnd.h"

#include <new>

// A failed allocation gives NULL; an exception thrown while the object is built frees it again.
CObject* CImageMenuMiniDockFrameWnd::CreateObject()
{
    return new (std::nothrow) CImageMenuMiniDockFrameWnd;
}

FRAMEWORK_IMPLEMENT_RUNTIMECLASS(CImageMenuMiniDockFrameWnd, CMiniDockFrameWnd,
                                 CImageMenuMiniDockFrameWnd::CreateObject)
