#pragma once
// IOpenSheetHost: what the Open sheet and its pages need of the running program: the
// stored site and file lists with the site table, the logged-on user's rights, and the
// page to reopen on. The
// application provides it; tests give the pages a fake over a test profile.

#include "FrameworkBase.h"

class CSiteStore;

class IOpenSheetHost
{
public:
    virtual ~IOpenSheetHost() = default;

    virtual CSiteStore& GetSiteStore() = 0;
    // The logged-on user's right n (0 "Live Monitoring" ... 6 "Group Monitoring").
    virtual BOOL HasRight(int n) const = 0;
    virtual BOOL IsAdministrator() const = 0;

    // The page the Open sheet shows first: the one of the last successful OK (the view
    // keeps it).
    virtual int GetLastOpenPage() const = 0;
    virtual void SetLastOpenPage(int nPage) = 0;
};
