#pragma once
// What a printed snapshot takes from the application's image set: the header, footer and
// third print image (each null when the set has none), the text font, the title and the
// labels of the four caption lines (date, time, channel, site).

#include "CString.h"

#include <windows.h>

class CDib;

struct SnapshotPrintArt
{
    CDib* pHeader = nullptr;
    CDib* pFooter = nullptr;
    CDib* pStamp = nullptr;
    HFONT hFont = NULL;
    CString strTitle;
    CString strLabels[4];
};
