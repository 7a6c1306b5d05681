#pragma once
// AppImageSet: the images, cursors, fonts and texts the application loads once from the
// language library at start-up and the video panes, the view and printing read. A heap
// record owned by the application object; every slot may be null (a failed load).

#include "CString.h"
#include "FrameworkBase.h"

class CDib;
class CFont;

struct AppImageSet
{
    CDib* pChannelLogo;     // 1: what an idle pane shows (320 x 240, 24 bits)
    CDib* pSecondImage;     // 2: null after start-up
    CDib* pPrintHeader;     // 3
    CDib* pPrintFooter;     // 4
    CDib* pPrintStamp;      // 5: bitmap resource 355
    HCURSOR hZoomCursor;    // 6: cursor resource 1445
    HCURSOR hNormalCursor;  // 7: cursor resource 104
    ULONG_PTR nZoomMode;    // 8: non-zero while clicks on a pane zoom (null after start-up)
    CFont* pCaptionFont;    // 9: font A, height "FontSize" + 1, face string 0xE803
    CFont* pIndicatorFont;  // 10: font B, height 15, face string 0xE80B
    CString strTexts[5];    // 11-15: strings 0xE805, 0xE807, 0xE808, 0xE809, 0xE80A
};
