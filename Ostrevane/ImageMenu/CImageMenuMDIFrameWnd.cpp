/*
 * Gives the frame its run-time class information, naming CMDIFrameWnd as base.
 */
#include "CImageMenuMDIFrameWnd.h"

IMPLEMENT_DYNAMIC(CImageMenuMDIFrameWnd, CMDIFrameWnd)
