#pragma once
// CViewGroupsLink: the view's monitoring groups as its group buttons reach them
// (IViewGroups), over the groups the session link holds. Without a session link (a view
// without stored sites) there are no groups.

#include "IViewGroups.h"

class CPellisarView;

class CViewGroupsLink : public IViewGroups
{
public:
    explicit CViewGroupsLink(CPellisarView& view)
        : m_view(view)
    {}

    int GetGroupCount() const override;
    BOOL GetGroupName(int nNumber, CString& rName) const override;
    // Connects the group; touring, when it runs, goes on after it.
    BOOL ConnectGroup(int nNumber) override;

private:
    CPellisarView& m_view;
};
