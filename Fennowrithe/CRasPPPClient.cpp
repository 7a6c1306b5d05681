/*
 * Brings up a dial-up link and keeps the calling thread waiting until it is connected, has failed
 * or is closed. Open looks for a running connection, picks a device, creates the entry, configures
 * it if it is new, starts the dial and then polls in WaitForConnection. The dial's errors reach
 * that loop through two global atomics written by the static notifier, and Close reaches it
 * through m_bClosing. LoadDevices must have run before Open can pick a default device.
 */
#include "CRasPPPClient.h"

#include <cstring>
#include <string>

// Global because the RAS callback signature carries no user pointer, so OnRasDialEvent cannot tell
// which client it serves.
std::atomic<DWORD> g_dwRasDialError{0};
std::atomic<DWORD> g_dwRasDialExtError{0};

int CRasPPPClient::s_nWin2000 = -1;

namespace
{
LPCSTR OrEmpty(LPCSTR psz)
{
    return psz != nullptr ? psz : "";
}
} // namespace

CRasPPPClient::CRasPPPClient(IRasApi& api) : CRasClient(api)
{
    if (s_nWin2000 == -1)
        s_nWin2000 = IsWindows2000OrLater(api) ? 1 : 0;
}

CRasPPPClient::~CRasPPPClient() = default;

void CRasPPPClient::LoadDevices()
{
    // The count may be -1 after a failed enumeration; GetModemName treats that like zero.
    m_nModemCount = CountModems(m_api);
    // EnumDevices appends, so without the clearing a second load would list each device twice.
    m_DeviceNames.RemoveAll();
    m_ModemNames.RemoveAll();
    EnumDevices(m_api, m_DeviceNames);
    EnumDevices(m_api, m_ModemNames, true);
}

int CRasPPPClient::Fail(LPCSTR pszText)
{
    m_strLastError = pszText;
    return 0;
}

int CRasPPPClient::Cancelled()
{
    // The caller asked for the end: no older failure should be read as its reason.
    m_strLastError = "Dial-up cancelled";
    return 0;
}

void CRasPPPClient::Report(LPCSTR pszText, int isError)
{
    if (m_pfnStatusCallback != nullptr)
        m_pfnStatusCallback(pszText, isError, m_pStatusUserData);
}

LPCSTR CRasPPPClient::SetUpNewEntry(LPCSTR pszEntry)
{
    if (SetEntryOptions(pszEntry, RASEO_IpHeaderCompression | RASEO_SwCompression, TRUE) != 0)
        return "Fail to Set Tarq Phone Entry 1!";
    if (s_nWin2000 == 1)
    {
        if (SetEntryOptions(pszEntry, RASEO_ModemLights | RASEO_RequirePAP | RASEO_Custom, TRUE) != 0)
            return "Fail to Set Tarq Phone Entry Win2K 1!";
        if (SetEntryTypeAndEncryption(pszEntry, RASET_Phone, ET_Optional, "") != 0)
            return "Fail to Set Tarq Phone Entry Win2K 2!";
        // PAP was switched on above; clearing the other methods leaves it as the one the entry
        // asks for.
        const DWORD challenges = RASEO_RequireEAP | RASEO_RequireSPAP | RASEO_RequireCHAP | RASEO_RequireMsCHAP |
                                 RASEO_RequireMsCHAP2 | RASEO_RequireW95MSCHAP;
        if (SetEntryOptions(pszEntry, challenges, FALSE) != 0)
            return "Fail to Set Tarq Phone Entry Win2K 3!";
    }
    // PAP sends the password in clear, so demands for an encrypted password or encrypted data
    // would contradict it.
    if (SetEntryOptions(pszEntry, RASEO_RequireEncryptedPw | RASEO_RequireMsEncryptedPw | RASEO_RequireDataEncryption,
                        FALSE) != 0)
        return "Fail to Set Tarq Phone Entry 2!";
    if (SetEntryIpAddress(pszEntry, 1, kLocalAddress[0], kLocalAddress[1], kLocalAddress[2], kLocalAddress[3]) != 0)
        return "Fail to Set Tarq Phone Entry (IP address)!";
    return nullptr;
}

int CRasPPPClient::Open(LPCSTR pszEntry, LPCSTR pszDeviceType, LPCSTR pszDeviceName, LPCSTR pszPhoneNumber,
                        LPCSTR pszUser, LPCSTR pszPassword, PppStatusCallback pfnStatus, void* pUserData)
{
    pszEntry = OrEmpty(pszEntry);
    pszPhoneNumber = OrEmpty(pszPhoneNumber);
    // An earlier Close leaves the flag at 1; unless it is reset, the wait would end as cancelled
    // at once and the next Close would not hang up.
    m_bClosing = 0;
    m_pfnStatusCallback = pfnStatus;
    m_pStatusUserData = pUserData;
    m_strEntryName = pszEntry;

    HRASCONN hRasConn = nullptr;
    if (FindConnection(pszEntry, hRasConn))
    {
        // The comparison is exact: "555-0100" and "5550100" count as different sites. On a match
        // Open succeeds without dialling or calling the status callback.
        if (std::strcmp(GetConnectedPhoneNumber(pszEntry).GetString(), pszPhoneNumber) == 0)
            return 1;
        return Fail("Modem is being currently connected to other site. Disconnect and retry !");
    }

    CString strDevice = OrEmpty(pszDeviceName);
    if (strDevice.IsEmpty())
    {
        if (m_DeviceNames.GetSize() == 0)
            return Fail("Modem is not found in this system");
        strDevice = m_DeviceNames[0];
    }

    if (CreateEntry(pszEntry, OrEmpty(pszDeviceType), strDevice, RASNP_Ip, RASFP_Ppp, pszPhoneNumber) ==
        kEntryNameInvalid)
        return Fail("Fail to Create Tarq Phone Entry!");
    // An entry that was there already is dialled as it stands.
    if (!EntryExisted())
    {
        if (LPCSTR failure = SetUpNewEntry(pszEntry))
            return Fail(failure);
    }

    // Cleared before the dial: the notifier may report a failure while RasDial still runs.
    g_dwRasDialError = 0;
    g_dwRasDialExtError = 0;
    // With a notifier RasDial returns while the dial is still running, so 0 here only means that
    // it has started; the outcome comes from the wait.
    if (DialNotifyCallback(pszEntry, &CRasPPPClient::OnRasDialEvent, pszPhoneNumber, OrEmpty(pszUser),
                           OrEmpty(pszPassword), "") != 0)
        return Fail("Fail to Dial-up remote Tarq !");
    return WaitForConnection();
}

// Each pass handles a paint message, reads the state, reports a changed text and then looks for a
// notifier error. The closing flag is tested again after the steps that run the caller's code,
// since a paint handler or the status callback may itself call Close.
int CRasPPPClient::WaitForConnection()
{
    BOOL bConnected = FALSE;
    BOOL bFinal = FALSE;
    CString strCurrent;
    CString strReported;
    do
    {
        if (m_bClosing)
            return Cancelled();
        // Only painting is done meanwhile; every other message stays queued for the caller.
        // PeekMessage hands out WM_QUIT whatever the filter unless told to look at paint
        // messages only; should it come anyway, it goes back for the caller.
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT))
        {
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            }
            else
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        if (m_bClosing)
            return Cancelled();
        bFinal = GetStatusText(strCurrent, bConnected);
        // States are polled far faster than they change, so repeats are dropped: texts A, A, B
        // give two reports. An empty text at the start is not reported either.
        if (strCurrent.Compare(strReported) != 0)
        {
            strReported = strCurrent;
            Report(strReported, 0);
        }
        if (m_bClosing)
            return Cancelled();
        // Tested before the loop condition, so a dial that failed and also reached a final state
        // gives the notifier's error text instead of the plain state text below.
        if (const DWORD dwError = g_dwRasDialError.load())
        {
            GetErrorText(dwError, g_dwRasDialExtError.load(), strCurrent);
            m_strLastError = "Error: " + strCurrent;
            // The callback gets a copy, because it may call back into this client and replace
            // m_strLastError while still reading the text.
            const CString strReport = m_strLastError;
            Report(strReport, 1);
            return 0;
        }
        // At 20 ms a pass, the loop runs at most 50 times a second.
        m_api.Sleep(kWaitPollMs);
    } while (!bFinal);
    if (bConnected)
        return 1;
    // Final but not connected means disconnected without an error from the notifier; strCurrent
    // still holds the last state text.
    m_strLastError = "Error 2: " + strCurrent;
    return 0;
}

// Keeps the first error only: codes 0, 680, 0, 629 leave 680 stored. The state argument is
// ignored, as WaitForConnection asks for the state itself.
void WINAPI CRasPPPClient::OnRasDialEvent(HRASCONN, UINT, RASCONNSTATE, DWORD dwError, DWORD dwExtendedError)
{
    if (dwError != 0 && g_dwRasDialError.load() == 0)
    {
        g_dwRasDialExtError.store(dwExtendedError);
        g_dwRasDialError.store(dwError);
    }
}

int CRasPPPClient::Close()
{
    // The exchange lets one caller through to hang up; a second one returns 1 without waiting for
    // the line to drop. Setting the flag first makes a running wait end as cancelled.
    if (m_bClosing.exchange(1) != 0)
        return 1;
    HangUp(m_strEntryName);
    return 1;
}

UINT CRasPPPClient::RunModemConfigDlg()
{
    // rundll32.exe of the system folder (quoted: the folder may hold spaces), never one
    // found on the search path.
    char szSystem[MAX_PATH] = "";
    const UINT nLength = ::GetSystemDirectoryA(szSystem, MAX_PATH);
    std::string strCommand = "\"";
    if (nLength > 0 && nLength < MAX_PATH)
        strCommand += std::string(szSystem) + "\\";
    strCommand += "rundll32.exe\" shell32.dll,Control_RunDLL Modem.cpl,@0";
    // The result is WinExec's own: a value above 31 means the program was started.
    return m_api.WinExec(strCommand.c_str(), SW_SHOW);
}

void CRasPPPClient::GetModemCount(int* pCount) const
{
    if (pCount != nullptr)
        *pCount = m_nModemCount;
}

// The caller must pass at least m_nModemCount pointers; null ones are skipped. Count and names
// come from separate enumerations and may differ: with a count of 3 and two names, the third
// buffer gets an empty string.
int CRasPPPClient::GetModemName(char** ppNames) const
{
    if (m_nModemCount <= 0 || ppNames == nullptr)
        return 0;
    for (int i = 0; i < m_nModemCount; ++i)
    {
        if (ppNames[i] == nullptr)
            continue;
        // Names are at most RAS_MaxDeviceName characters: they fit the caller's buffers.
        if (i < m_ModemNames.GetSize())
            std::memcpy(ppNames[i], m_ModemNames[i].GetString(), m_ModemNames[i].GetLength() + 1);
        else
            ppNames[i][0] = '\0';
    }
    return 1;
}

int CRasPPPClient::GetLastErrorString(char* pBuffer, int nSize) const
{
    // The terminator needs room too: "Dial-up cancelled" has 17 characters and needs nSize 18. A
    // smaller buffer is left untouched.
    if (pBuffer == nullptr || nSize <= m_strLastError.GetLength())
        return 0;
    std::memcpy(pBuffer, m_strLastError.GetString(), m_strLastError.GetLength() + 1);
    return 1;
}
