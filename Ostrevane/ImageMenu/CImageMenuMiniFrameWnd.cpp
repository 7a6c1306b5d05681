#include "CImageMenuMiniFrameWnd.h"

#include <new>

// A failed allocation gives NULL; an exception thrown while the object is built frees it again.
CObject* CImageMenuMiniFrameWnd::CreateObject()
{
    return new (std::nothrow) CImageMenuMiniFrameWnd;
}

FRAMEWORK_IMPLEMENT_RUNTIMECLASS(CImageMenuMiniFrameWnd, CMiniFrameWnd, CImageMenuMiniFrameWnd::CreateObject)
