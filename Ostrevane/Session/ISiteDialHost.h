#pragma once
// ISiteDialHost: what the site's dial-up link needs of the rest of the site. The site
// implements it; tests give a recording fake. Called on the main thread (also from inside
// OpenPPP, which pumps the thread's paint messages while it dials).
//
// ShowStatus has the same form as in ISiteCommandHost, so one override serves both.

#include "CString.h"
#include "FrameworkBase.h"
#include "SiteFlags.h"

class ISiteDialHost
{
public:
    virtual ~ISiteDialHost() = default;

    // The pane's status text (repainting), and the other panes' as fanOut says.
    virtual void ShowStatus(LPCTSTR pszText, FanOut fanOut) = 0;
    // The dial-up library's file: CSiteDialLink::LibraryFileName of the application's
    // Windows-2000-or-later flag (tests name a file of their own).
    virtual CString GetDialUpLibraryFile() = 0;
    // The "Modem" option (the device to dial on).
    virtual CString GetModemName() = 0;
    // The site is closing (CClientSite::CloseSession ran).
    virtual BOOL IsClosing() const = 0;
    // A dial begins: the site clears its two clocks and sets its start-up read and
    // camera-control flags.
    virtual void OnDialStart() = 0;
};
