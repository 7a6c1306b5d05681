#include "CImageMenuFrameWnd.h"

#include <new>

// A failed allocation gives NULL; an exception thrown while the object is built frees it again.
CObject* CImageMenuFrameWnd::CreateObject()
{
    return new (std::nothrow) CImageMenuFrameWnd;
}

FRAMEWORK_IMPLEMENT_RUNTIMECLASS(CImageMenuFrameWnd, CFrameWnd, CImageMenuFrameWnd::CreateObject)
