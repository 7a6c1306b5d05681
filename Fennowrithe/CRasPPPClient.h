#pragma once
// The PPP client behind the dial-up library's exports: sets up the phone-book entry, dials
// it with a RAS notifier and waits on the caller's thread, reporting each new state text to
// the caller's status callback, until the link is up, has failed or is closed.

#include "CRasClient.h"
#include "Fennowrithe.h"

#include <atomic>

// The first non-zero error (and its extended error) the dial notifier saw since the dial
// began. The notifier runs on a RAS thread: the extended error is stored first, so a reader
// that sees the error also sees its extended code.
extern std::atomic<DWORD> g_dwRasDialError;
extern std::atomic<DWORD> g_dwRasDialExtError;

class CRasPPPClient : public CRasClient
{
public:
    // The dial-up link's own address in the entry (the recorder is 192.168.250.1).
    static constexpr BYTE kLocalAddress[4] = {192, 168, 250, 2};
    static constexpr DWORD kWaitPollMs = 20;

    // 1 on Windows 2000 or later, 0 before, -1 until the first client is made.
    static int s_nWin2000;

    explicit CRasPPPClient(IRasApi& api);
    ~CRasPPPClient() override;

    // Reads the modem count and the device lists (outside the loader's lock: RAS must not be
    // called from a library's attach).
    void LoadDevices();

    int Open(LPCSTR pszEntry, LPCSTR pszDeviceType, LPCSTR pszDeviceName, LPCSTR pszPhoneNumber,
             LPCSTR pszUser, LPCSTR pszPassword, PppStatusCallback pfnStatus, void* pUserData);
    int Close();
    UINT RunModemConfigDlg();
    void GetModemCount(int* pCount) const;
    int GetModemName(char** ppNames) const;
    int GetLastErrorString(char* pBuffer, int nSize) const;

    static void WINAPI OnRasDialEvent(HRASCONN hRasConn, UINT uMessage, RASCONNSTATE state, DWORD dwError,
                                      DWORD dwExtendedError);

private:
    int WaitForConnection();
    int Fail(LPCSTR pszText);
    int Cancelled();
    void Report(LPCSTR pszText, int isError);
    // The set-up of an entry this client has just created; 0, or the text of the failing step.
    LPCSTR SetUpNewEntry(LPCSTR pszEntry);

    int m_nModemCount = 0;
    CStringArray m_DeviceNames; // "MODEM" and "ISDN" devices: the default device
    CStringArray m_ModemNames;  // "MODEM" devices only: what m_nModemCount counts
    PppStatusCallback m_pfnStatusCallback = nullptr;
    void* m_pStatusUserData = nullptr;
    CString m_strLastError;
    std::atomic<int> m_bClosing{0};
    CString m_strEntryName;
};
