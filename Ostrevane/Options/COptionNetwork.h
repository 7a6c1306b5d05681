#pragma once
// COptionNetwork: the Option sheet's network page: receive time-out, reconnect interval,
// the hidden "reconnect for ever" switch, buffering and the dial-up modem. The modem list
// comes from the dial-up library, loaded by name and freed again while the page loads.

#include "CComboBox.h"
#include "CPropertyPage.h"

class IOptionSheetHost;
class COptionDialogs;

class COptionNetwork : public CPropertyPage
{
public:
    // More modems than this is taken for a broken library: the list stays empty.
    static const int kMaxModems = 1000;
    // Bytes of each name buffer handed to GetModemName.
    static const int kModemNameBytes = 260;

    COptionNetwork(IOptionSheetHost* pHost, COptionDialogs* pDialogs);

    CComboBox m_comboModem;    // 1245
    UINT m_nReceiveTimeOut;    // "Receive TimeOut", edit 1435, minutes
    UINT m_nReconnectInterval; // "Reconnect Interval", edit 1224, seconds
    int m_bEternity;           // "Eternity", check 1229
    UINT m_nBufferTime;        // "BufTime", edit 1296, seconds
    BOOL m_bEternityShown;     // check 1229 is visible
    CString m_strModem;        // "Modem"

    // The library's file name for the host's platform.
    CString ModemLibraryName() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnShowEternity();
    afx_msg void OnReset();
    afx_msg void OnModemSetup();

    DECLARE_MESSAGE_MAP()

private:
    // Fills the combo from the dial-up library and selects the stored modem.
    void LoadModems();

    IOptionSheetHost* m_pHost;
    COptionDialogs* m_pDialogs;
};
