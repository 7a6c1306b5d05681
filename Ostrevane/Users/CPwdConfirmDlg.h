#pragma once
// CPwdConfirmDlg: the first run's second typing of the new administrator password
// (template IDD_PASSWORD_CONFIRM). The caller reads m_strPassword after IDOK.

#include "CDialog.h"
#include "ResourceIds.h"

class CPwdConfirmDlg : public CDialog
{
public:
    explicit CPwdConfirmDlg(CWnd* pParent = NULL);

    CString m_strPassword; // edit IDC_PASSWORD_CONFIRM

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
