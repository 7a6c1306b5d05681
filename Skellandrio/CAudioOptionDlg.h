#pragma once
// CAudioOptionDlg: asks for the peer's address ("IP Address:" in the group "Connection",
// at most 64 characters). The main dialog runs it from its Option button and from Connect
// when no address is known.

#include "CDialog.h"
#include "CString.h"

class CAudioOptionDlg : public CDialog
{
public:
    enum
    {
        IDD = 129
    };
    static const int kMaxAddressChars = 64;

    explicit CAudioOptionDlg(CWnd* pParent = NULL);

    CString m_strAddress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
