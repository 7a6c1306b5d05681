#pragma once
// CGroupNameDlg: asks for the name of a new monitoring group, or a group's new name, on the
// Open sheet's group page (template IDD_GROUP_NAME of the resource library). The edit takes
// at most kMaxNameLength characters, so that a name always fits the rows the group lists
// drag between them. It checks nothing else: the page refuses names it already holds.

#include "CDialog.h"

class CGroupNameDlg : public CDialog
{
public:
    explicit CGroupNameDlg(CWnd* pParent = NULL);

    static const int kMaxNameLength = 254;

    // Edit 1320: the name shown when the dialog opens, and the one typed once it closes
    // with OK.
    CString m_strGroupName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
