#pragma once
// IViewGroups: the view's monitoring groups as the group buttons reach them: how many there
// are, the name of the group with a given group number, and connecting that group into the
// panes. CNoViewGroups stands in until the groups come.

#include "CString.h"

#include <windows.h>

class IViewGroups
{
public:
    virtual ~IViewGroups() = default;

    virtual int GetGroupCount() const = 0;
    // FALSE when no group has the number.
    virtual BOOL GetGroupName(int nNumber, CString& rName) const = 0;
    // Connects the group with the number into the panes; FALSE when there is none.
    virtual BOOL ConnectGroup(int nNumber) = 0;
};

// No groups at all.
class CNoViewGroups : public IViewGroups
{
public:
    int GetGroupCount() const override { return 0; }
    BOOL GetGroupName(int, CString&) const override { return FALSE; }
    BOOL ConnectGroup(int) override { return FALSE; }
};
