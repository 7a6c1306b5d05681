#pragma once
// The RAS wrapper of the dial-up library: phone-book entries in the default phone book,
// dialling, the connection's state as an English text, error texts, hang-up and the list of
// dial devices. Every call runs on its caller's thread through the library's RAS table.

#include "IRasApi.h"

#include <CNamedArrays.h>
#include <CString.h>

#include <atomic>
#include <vector>

class CRasClient
{
public:
    // Results of our own beside the RAS error codes.
    static constexpr DWORD kEntryNameInvalid = 123;
    static constexpr DWORD kEntryNotFound = 803;
    static constexpr DWORD kNoErrorCode = 804;

    // How long HangUp waits for the line to drop, and how often it asks.
    static constexpr ULONGLONG kHangUpWaitMs = 5000;
    static constexpr DWORD kHangUpPollMs = 30;

    explicit CRasClient(IRasApi& api);
    virtual ~CRasClient();

    CRasClient(const CRasClient&) = delete;
    CRasClient& operator=(const CRasClient&) = delete;

    // Devices of type "MODEM" or "ISDN" (or only "MODEM") appended to names in enumeration
    // order; 1, or 0 when the enumeration fails.
    static BOOL EnumDevices(IRasApi& api, CStringArray& names, bool bModemsOnly = false);
    // Devices of type "MODEM"; 0 when the size query does not answer ERROR_BUFFER_TOO_SMALL,
    // -1 when the enumeration fails.
    static int CountModems(IRasApi& api);
    static bool IsWindows2000OrLater(IRasApi& api);

    DWORD CreateEntry(LPCSTR pszEntry, LPCSTR pszDeviceType, LPCSTR pszDeviceName, DWORD dwNetProtocols,
                      DWORD dwFramingProtocol, LPCSTR pszPhoneNumber);
    DWORD GetEntryProperties(LPCSTR pszEntry, RASENTRYA* pEntry);
    DWORD SetEntryOptions(LPCSTR pszEntry, DWORD dwOptions, BOOL bSet);
    DWORD SetEntryNetProtocols(LPCSTR pszEntry, DWORD dwNetProtocols);
    // nKind 1: the entry's own address (RASEO_SpecificIpAddr); 2-5: DNS, alternate DNS, WINS,
    // alternate WINS (RASEO_SpecificNameServers); any other kind writes the entry unchanged.
    DWORD SetEntryIpAddress(LPCSTR pszEntry, int nKind, BYTE a, BYTE b, BYTE c, BYTE d);
    DWORD SetEntryTypeAndEncryption(LPCSTR pszEntry, DWORD dwType, DWORD dwEncryptionType, LPCSTR pszPhonebook);
    DWORD RenameEntry(LPCSTR pszOldEntry, LPCSTR pszNewEntry);

    DWORD Dial(LPCSTR pszEntry, LPCSTR pszPhoneNumber, LPCSTR pszUser, LPCSTR pszPassword, LPCSTR pszDomain);
    DWORD DialNotifyWindow(LPCSTR pszEntry, HWND hWnd, LPCSTR pszPhoneNumber, LPCSTR pszUser,
                           LPCSTR pszPassword, LPCSTR pszDomain);
    DWORD DialNotifyCallback(LPCSTR pszEntry, RASDIALFUNC1 pfnNotifier, LPCSTR pszPhoneNumber, LPCSTR pszUser,
                             LPCSTR pszPassword, LPCSTR pszDomain);

    // The text of the dialled connection's state; 1 in a final state (connected or
    // disconnected), else 0. An unlisted state leaves the text as it was.
    BOOL GetStatusText(CString& strText, BOOL& bConnected);
    static LPCSTR StatusTextOf(RASCONNSTATE state);
    DWORD GetErrorText(DWORD dwError, DWORD dwExtendedError, CString& strText);

    // Hangs up this object's connection, else the entry's active one, and waits (bounded)
    // until the status query no longer answers for that handle; always 1.
    BOOL HangUp(LPCSTR pszEntry);
    // The last active connection of the entry (names compared without regard to case).
    BOOL FindConnection(LPCSTR pszEntry, HRASCONN& hRasConn);
    CString GetConnectedPhoneNumber(LPCSTR pszEntry);

    HRASCONN GetConnectionHandle() const { return m_hRasConn.load(); }
    BOOL EntryExisted() const { return m_bEntryExisted; }

protected:
    IRasApi& m_api;

private:
    DWORD DialWith(LPCSTR pszEntry, DWORD dwNotifierType, LPVOID pNotifier, LPCSTR pszPhoneNumber,
                   LPCSTR pszUser, LPCSTR pszPassword, LPCSTR pszDomain);
    // The entry's whole record as RAS keeps it (the fixed part first, then whatever RAS adds
    // after it), so that a write gives back everything that was read.
    DWORD ReadEntry(LPCSTR pszEntry, std::vector<BYTE>& record, LPCSTR pszPhonebook = nullptr);
    DWORD WriteEntry(LPCSTR pszEntry, std::vector<BYTE>& record, LPCSTR pszPhonebook = nullptr);
    static RASENTRYA& EntryOf(std::vector<BYTE>& record);

    // Written by the dialling thread, cleared by a hang-up that may come from another thread.
    std::atomic<HRASCONN> m_hRasConn{nullptr};
    RASCONNSTATUSA m_RasConnStatus;
    CString m_strPhoneNumber;
    BOOL m_bEntryExisted = FALSE;
};
