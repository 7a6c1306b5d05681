#pragma once
// IPanePrinting: a paused video pane's picture saved or printed (main thread, paused pane
// only).

#include "CString.h"

#include <windows.h>

class IPanePrinting
{
public:
    virtual ~IPanePrinting() = default;

    // TRUE when the file was written.
    virtual BOOL SaveSnapshot(LPCTSTR lpszPath) = 0;
    // The picture's time, the channel number (1-based) and the site name; PrintFrameHQ when
    // high-quality printing is on.
    virtual void PrintFrame(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName) = 0;
    virtual void PrintFrameHQ(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName) = 0;
};
