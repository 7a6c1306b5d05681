#include "CImageMenuMDIChildWnd.h"

#include <new>

// A failed allocation gives NULL; an exception thrown while the object is built frees it again.
CObject* CImageMenuMDIChildWnd::CreateObject()
{
    return new (std::nothrow) CImageMenuMDIChildWnd;
}

FRAMEWORK_IMPLEMENT_RUNTIMECLASS(CImageMenuMDIChildWnd, CMDIChildWnd, CImageMenuMDIChildWnd::CreateObject)
