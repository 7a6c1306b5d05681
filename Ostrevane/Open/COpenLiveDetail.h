#pragma once
// COpenLiveDetail: the small dialog that shows a site's description, read-only from the
// Open live page's list or editable from the site dialog (template IDD_SITE_DETAIL of the
// resource library).

#include "CDialog.h"

class COpenLiveDetail : public CDialog
{
public:
    COpenLiveDetail();

    CString m_strName;        // edit 1216, at most 64 characters
    CString m_strDescription; // edit 1217, at most 1024 characters
    BOOL m_bReadOnly;         // the description cannot be edited
    BOOL m_bModified;         // out: OK found the description edited

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
