/*
 * Wraps the ANSI RAS calls behind an IRasApi reference: it lists devices, creates and edits
 * phonebook entries, dials, turns connection states into text and hangs up. Entry edits go through
 * ReadEntry and WriteEntry, which carry the whole variable-length record so that changing one
 * field keeps the rest. Dialing stores the handle and the phone number; GetStatusText queries that
 * handle, while HangUp and GetConnectedPhoneNumber use it when set and otherwise search the live
 * connections by entry name. RAS structures need their dwSize set before a call, because RAS tells
 * the structure's version by it.
 */
#include "CRasClient.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// Copies text into a fixed RAS field, cut to fit, always terminated.
template <size_t N>
void CopyField(CHAR (&field)[N], LPCSTR psz)
{
    if (psz == nullptr)
        psz = "";
    const size_t n = std::min(std::strlen(psz), N - 1);
    std::memcpy(field, psz, n);
    field[n] = '\0';
}

// A fixed RAS text field read safely even when RAS left it unterminated (then cut to the
// field's declared length, so the text with its NUL always fits a field of the same size).
template <size_t N>
CString FieldText(const CHAR (&field)[N])
{
    // The search covers N - 1 bytes, so a 17-byte field without a NUL in its first 16 bytes yields
    // 16 characters.
    const void* end = std::memchr(field, '\0', N - 1);
    const int n = end ? static_cast<int>(static_cast<const CHAR*>(end) - field) : static_cast<int>(N - 1);
    return CString(field, n);
}

struct StatusText
{
    RASCONNSTATE state;
    LPCSTR text;
};

// For a state missing here StatusTextOf returns null, and GetStatusText then leaves the caller's
// string as it was.
constexpr StatusText kStatusTexts[] = {
    {RASCS_OpenPort, "Opening the port..."},
    {RASCS_PortOpened, "Port has been opened successfully"},
    {RASCS_ConnectDevice, "Connecting to the device..."},
    {RASCS_DeviceConnected, "The device has connected successfully."},
    {RASCS_AllDevicesConnected, "All devices in the device chain have successfully connected."},
    {RASCS_Authenticate, "Verifying the user name and password..."},
    {RASCS_AuthNotify, "An authentication event has occurred."},
    {RASCS_AuthRetry, "Requested another validation attempt with a new user."},
    {RASCS_AuthCallback, "Server has requested a callback number."},
    {RASCS_AuthChangePassword, "The client has requested to change the password"},
    {RASCS_AuthProject, "Registering your computer on the network..."},
    {RASCS_AuthLinkSpeed, "The link-speed calculation phase is starting..."},
    {RASCS_AuthAck, "An authentication request is being acknowledged."},
    {RASCS_ReAuthenticate, "Reauthentication (after callback) is starting. "},
    {RASCS_Authenticated, "The client has successfully completed authentication."},
    {RASCS_PrepareForCallback, "The line is about to disconnect for callback."},
    {RASCS_WaitForModemReset, "Delaying to give the modem time to reset for callback."},
    {RASCS_WaitForCallback, "Waiting for an incoming call from server."},
    {RASCS_Projected, "Projection result information is available."},
    {RASCS_StartAuthentication, "User authentication is being initiated or retried."},
    {RASCS_CallbackComplete, "Client has been called back and is about to resume authentication."},
    {RASCS_LogonNetwork, "Logging on to the network..."},
    {RASCS_SubEntryConnected, "Subentry has been connected"},
    {RASCS_SubEntryDisconnected, "Subentry has been disconnected"},
    {RASCS_Interactive, "Terminal state supported by RASPHONE.EXE."},
    {RASCS_RetryAuthentication, "Retry authentication state supported by RASPHONE.EXE."},
    {RASCS_CallbackSetByCaller, "Callback state supported by RASPHONE.EXE."},
    {RASCS_PasswordExpired, "Change password state supported by RASPHONE.EXE."},
    {RASCS_Connected, "Connect to remote server successfully!\nPlease wait..."},
    {RASCS_Disconnected, "Disconnected"},
};
} // namespace

CRasClient::CRasClient(IRasApi& api) : m_api(api)
{
    // Zero is also the value of RASCS_OpenPort, so that is the state GetStatusText reports until a
    // first query succeeds.
    std::memset(&m_RasConnStatus, 0, sizeof(m_RasConnStatus));
    m_RasConnStatus.dwSize = sizeof(m_RasConnStatus);
}

CRasClient::~CRasClient() = default;

// Asks for the size first, then reads the array. Having no devices is a success that adds nothing;
// FALSE means that the second call failed. Names are appended, so whatever the array already holds
// stays.
BOOL CRasClient::EnumDevices(IRasApi& api, CStringArray& names, bool bModemsOnly)
{
    DWORD cb = 0;
    DWORD count = 0;
    api.EnumDevices(nullptr, &cb, &count);
    // Takes the larger of the count and the bytes rounded up to whole records, so the buffer
    // covers both answers. If a record took 100 bytes, 250 bytes would give (250 + 99) / 100 = 3
    // records.
    const DWORD records = std::max<DWORD>(count, static_cast<DWORD>((cb + sizeof(RASDEVINFOA) - 1) / sizeof(RASDEVINFOA)));
    if (records == 0)
        return TRUE;
    std::vector<RASDEVINFOA> devices(records);
    std::memset(devices.data(), 0, records * sizeof(RASDEVINFOA));
    // RAS reads the size from the first record for the whole array.
    devices[0].dwSize = sizeof(RASDEVINFOA);
    cb = static_cast<DWORD>(records * sizeof(RASDEVINFOA));
    count = 0;
    if (api.EnumDevices(devices.data(), &cb, &count) != 0)
        return FALSE;
    // The device list can change between the two calls, so the new count is not trusted beyond the
    // records allocated.
    for (DWORD i = 0; i < std::min(count, records); ++i)
    {
        const CString type = FieldText(devices[i].szDeviceType);
        if (type.CompareNoCase(RASDT_Modem) == 0 || (!bModemsOnly && type.CompareNoCase(RASDT_Isdn) == 0))
            names.Add(FieldText(devices[i].szDeviceName));
    }
    return TRUE;
}

// Counts modems without ISDN devices. Any answer to the size query but ERROR_BUFFER_TOO_SMALL
// gives 0, and -1 means that devices were announced but could not be read.
int CRasClient::CountModems(IRasApi& api)
{
    DWORD cb = 0;
    DWORD count = 0;
    if (api.EnumDevices(nullptr, &cb, &count) != ERROR_BUFFER_TOO_SMALL)
        return 0;
    CStringArray modems;
    if (!EnumDevices(api, modems, true))
        return -1;
    return static_cast<int>(modems.GetSize());
}

bool CRasClient::IsWindows2000OrLater(IRasApi& api)
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // Windows NT 4.0 reports major version 4 and Windows 2000 reports 5. A failed version query
    // counts as an earlier system.
    return api.GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4;
}

// Leaves an existing entry untouched and returns 0 for it, as for a new one; m_bEntryExisted tells
// the two apart. A name that RAS rejects gives kEntryNameInvalid, and otherwise the result of the
// write is returned.
DWORD CRasClient::CreateEntry(LPCSTR pszEntry, LPCSTR pszDeviceType, LPCSTR pszDeviceName, DWORD dwNetProtocols,
                              DWORD dwFramingProtocol, LPCSTR pszPhoneNumber)
{
    // 0 means that the name is well formed and still free. The null phonebook stands for the
    // default one.
    const DWORD valid = m_api.ValidateEntryName(nullptr, pszEntry);
    if (valid == ERROR_ALREADY_EXISTS)
    {
        m_bEntryExisted = TRUE;
        return 0;
    }
    if (valid != 0)
        return kEntryNameInvalid;
    m_bEntryExisted = FALSE;
    RASENTRYA entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.dwSize = sizeof(entry);
    CopyField(entry.szLocalPhoneNumber, pszPhoneNumber);
    entry.dwfNetProtocols = dwNetProtocols;
    entry.dwFramingProtocol = dwFramingProtocol;
    CopyField(entry.szDeviceType, pszDeviceType);
    CopyField(entry.szDeviceName, pszDeviceName);
    return m_api.SetEntryProperties(nullptr, pszEntry, &entry, sizeof(entry), nullptr, 0);
}

// Views the bytes as the RASENTRYA at their front. The record must already hold at least
// sizeof(RASENTRYA) bytes, and resizing it can leave the returned reference dangling.
RASENTRYA& CRasClient::EntryOf(std::vector<BYTE>& record)
{
    return *reinterpret_cast<RASENTRYA*>(record.data());
}

// Returns kEntryNotFound with record untouched when the entry is absent, otherwise the result of
// the second query. The bytes behind the structure can hold alternate phone numbers, which the
// structure finds by an offset from its start, so they have to stay with it.
DWORD CRasClient::ReadEntry(LPCSTR pszEntry, std::vector<BYTE>& record, LPCSTR pszPhonebook)
{
    if (m_api.ValidateEntryName(pszPhonebook, pszEntry) != ERROR_ALREADY_EXISTS)
        return kEntryNotFound;
    DWORD cb = 0;
    DWORD cbDevice = 0;
    // This call only asks for the size, so its result is ignored: if cb stays 0, the record still
    // gets sizeof(RASENTRYA) bytes and the second call decides.
    m_api.GetEntryProperties(pszPhonebook, pszEntry, nullptr, &cb, nullptr, &cbDevice);
    // Never smaller than our record, whatever the size query answered.
    record.assign(std::max<size_t>(cb, sizeof(RASENTRYA)), 0);
    EntryOf(record).dwSize = sizeof(RASENTRYA);
    cb = static_cast<DWORD>(record.size());
    cbDevice = 0;
    const DWORD result = m_api.GetEntryProperties(pszPhonebook, pszEntry, &EntryOf(record), &cb, nullptr, &cbDevice);
    // Drops the tail that RAS did not fill, because WriteEntry passes record.size() as the entry's
    // length.
    if (result == 0 && cb < record.size())
        record.resize(std::max<size_t>(cb, sizeof(RASENTRYA)));
    return result;
}

// Expects a record from a ReadEntry that returned 0. The full length is passed so that the data
// behind the structure is written back too.
DWORD CRasClient::WriteEntry(LPCSTR pszEntry, std::vector<BYTE>& record, LPCSTR pszPhonebook)
{
    EntryOf(record).dwSize = sizeof(RASENTRYA);
    return m_api.SetEntryProperties(pszPhonebook, pszEntry, &EntryOf(record), static_cast<DWORD>(record.size()), nullptr, 0);
}

// Copies out the fixed structure alone, so an offset in the copy has no data behind it. pEntry is
// written even when the query of an existing entry failed, so the result must be checked before
// the fields are used. A null pEntry asks for the result only.
DWORD CRasClient::GetEntryProperties(LPCSTR pszEntry, RASENTRYA* pEntry)
{
    std::vector<BYTE> record;
    const DWORD result = ReadEntry(pszEntry, record);
    if (result == kEntryNotFound)
        return result;
    if (pEntry != nullptr)
        std::memcpy(pEntry, record.data(), sizeof(RASENTRYA));
    return result;
}

DWORD CRasClient::SetEntryOptions(LPCSTR pszEntry, DWORD dwOptions, BOOL bSet)
{
    std::vector<BYTE> record;
    if (const DWORD result = ReadEntry(pszEntry, record))
        return result;
    RASENTRYA& entry = EntryOf(record);
    // Bits outside dwOptions keep their value: clearing 0x4 in 0x5 leaves 0x1, and setting 0x2 in
    // 0x5 gives 0x7.
    entry.dwfOptions = bSet ? (entry.dwfOptions | dwOptions) : (entry.dwfOptions & ~dwOptions);
    return WriteEntry(pszEntry, record);
}

DWORD CRasClient::SetEntryNetProtocols(LPCSTR pszEntry, DWORD dwNetProtocols)
{
    std::vector<BYTE> record;
    if (const DWORD result = ReadEntry(pszEntry, record))
        return result;
    // Replaces the whole mask, unlike SetEntryOptions: a protocol absent from dwNetProtocols is
    // switched off.
    EntryOf(record).dwfNetProtocols = dwNetProtocols;
    return WriteEntry(pszEntry, record);
}

DWORD CRasClient::SetEntryIpAddress(LPCSTR pszEntry, int nKind, BYTE a, BYTE b, BYTE c, BYTE d)
{
    std::vector<BYTE> record;
    if (const DWORD result = ReadEntry(pszEntry, record))
        return result;
    RASENTRYA& entry = EntryOf(record);
    // Kind 1 the entry's own address, kinds 2-5 its name servers.
    using Entry = RASENTRYA; // a macro naming a struct: no member pointer through it
    // Pairs each address field with the option bit that makes RAS use it; without the bit RAS
    // ignores the address.
    static constexpr struct
    {
        RASIPADDR Entry::*field;
        DWORD option;
    } kKinds[] = {{&Entry::ipaddr, RASEO_SpecificIpAddr},
                  {&Entry::ipaddrDns, RASEO_SpecificNameServers},
                  {&Entry::ipaddrDnsAlt, RASEO_SpecificNameServers},
                  {&Entry::ipaddrWins, RASEO_SpecificNameServers},
                  {&Entry::ipaddrWinsAlt, RASEO_SpecificNameServers}};
    // Kind 3 takes index 2, the alternate DNS server. A kind outside 1 to 5 changes no field, but
    // the record is still written back and that result returned.
    if (nKind >= 1 && nKind <= static_cast<int>(std::size(kKinds)))
    {
        const RASIPADDR address = {a, b, c, d};
        entry.*kKinds[nKind - 1].field = address;
        entry.dwfOptions |= kKinds[nKind - 1].option;
    }
    return WriteEntry(pszEntry, record);
}

DWORD CRasClient::SetEntryTypeAndEncryption(LPCSTR pszEntry, DWORD dwType, DWORD dwEncryptionType, LPCSTR pszPhonebook)
{
    // An empty path becomes null, so both mean the default phonebook, and the read and the write
    // use the same one.
    LPCSTR phonebook = (pszPhonebook != nullptr && *pszPhonebook != '\0') ? pszPhonebook : nullptr;
    std::vector<BYTE> record;
    if (const DWORD result = ReadEntry(pszEntry, record, phonebook))
        return result;
    EntryOf(record).dwType = dwType;
    EntryOf(record).dwEncryptionType = dwEncryptionType;
    return WriteEntry(pszEntry, record, phonebook);
}

// Only the old name is checked here; whether the new one is acceptable is left to the rename call,
// whose result is returned.
DWORD CRasClient::RenameEntry(LPCSTR pszOldEntry, LPCSTR pszNewEntry)
{
    if (m_api.ValidateEntryName(nullptr, pszOldEntry) != ERROR_ALREADY_EXISTS)
        return kEntryNotFound;
    return m_api.RenameEntry(nullptr, pszOldEntry, pszNewEntry);
}

// The common path of the three dial methods. dwNotifierType tells RAS what pNotifier points to.
// With a null notifier RasDial returns when the attempt has ended; with one it returns early and
// reports progress through the notifier, so a result of 0 does not yet mean connected.
DWORD CRasClient::DialWith(LPCSTR pszEntry, DWORD dwNotifierType, LPVOID pNotifier, LPCSTR pszPhoneNumber,
                           LPCSTR pszUser, LPCSTR pszPassword, LPCSTR pszDomain)
{
    m_strPhoneNumber = pszPhoneNumber != nullptr ? pszPhoneNumber : "";
    RASDIALPARAMSA params;
    std::memset(&params, 0, sizeof(params));
    params.dwSize = sizeof(params);
    CopyField(params.szEntryName, pszEntry);
    CopyField(params.szPhoneNumber, pszPhoneNumber);
    CopyField(params.szUserName, pszUser);
    CopyField(params.szPassword, pszPassword);
    CopyField(params.szDomain, pszDomain);
    HRASCONN hRasConn = nullptr;
    // While the dial call runs the member is null, so a HangUp in that time searches by entry name
    // instead of closing an earlier handle.
    m_hRasConn = nullptr;
    const DWORD result = m_api.Dial(nullptr, nullptr, &params, dwNotifierType, pNotifier, &hRasConn);
    // Stored whatever the result, since RasDial can fail and still leave a handle that has to be
    // hung up.
    m_hRasConn = hRasConn;
    // A plain memset of a local about to go out of scope may be optimised away; this call is not.
    SecureZeroMemory(params.szPassword, sizeof(params.szPassword));
    return result;
}

DWORD CRasClient::Dial(LPCSTR pszEntry, LPCSTR pszPhoneNumber, LPCSTR pszUser, LPCSTR pszPassword, LPCSTR pszDomain)
{
    return DialWith(pszEntry, 0, nullptr, pszPhoneNumber, pszUser, pszPassword, pszDomain);
}

DWORD CRasClient::DialNotifyWindow(LPCSTR pszEntry, HWND hWnd, LPCSTR pszPhoneNumber, LPCSTR pszUser,
                                   LPCSTR pszPassword, LPCSTR pszDomain)
{
    // This type value tells RAS that the notifier is a window handle, which then receives progress
    // as messages.
    return DialWith(pszEntry, 0xFFFFFFFF, hWnd, pszPhoneNumber, pszUser, pszPassword, pszDomain);
}

DWORD CRasClient::DialNotifyCallback(LPCSTR pszEntry, RASDIALFUNC1 pfnNotifier, LPCSTR pszPhoneNumber,
                                     LPCSTR pszUser, LPCSTR pszPassword, LPCSTR pszDomain)
{
    // Type 1 stands for the RasDialFunc1 signature and must agree with the parameter's type, or
    // RAS would call the function with the wrong arguments.
    return DialWith(pszEntry, 1, reinterpret_cast<LPVOID>(pfnNotifier), pszPhoneNumber, pszUser, pszPassword,
                    pszDomain);
}

LPCSTR CRasClient::StatusTextOf(RASCONNSTATE state)
{
    for (const StatusText& entry : kStatusTexts)
    {
        if (entry.state == state)
            return entry.text;
    }
    return nullptr;
}

// Returns TRUE once the state is final, connected or disconnected, so a polling caller can stop;
// bConnected tells which of the two it is.
BOOL CRasClient::GetStatusText(CString& strText, BOOL& bConnected)
{
    bConnected = FALSE;
    RASCONNSTATUSA status;
    std::memset(&status, 0, sizeof(status));
    status.dwSize = sizeof(status);
    // A failed query leaves the previous state.
    if (m_api.GetConnectStatus(m_hRasConn.load(), &status) == 0)
        m_RasConnStatus = status;
    const RASCONNSTATE state = m_RasConnStatus.rasconnstate;
    if (LPCSTR text = StatusTextOf(state))
        strText = text;
    if (state == RASCS_Connected)
    {
        bConnected = TRUE;
        return TRUE;
    }
    return state == RASCS_Disconnected;
}

DWORD CRasClient::GetErrorText(DWORD dwError, DWORD dwExtendedError, CString& strText)
{
    // Set first so that the caller has a text on every path. A failed lookup keeps it, and an
    // extended code of 5 then gives "Fail to get error string Extended Error Code: 5". Error 0
    // returns before the extended code is looked at.
    strText = "Fail to get error string";
    if (dwError == 0)
        return kNoErrorCode;
    char buffer[256] = {};
    const DWORD result = m_api.GetErrorString(dwError, buffer, sizeof(buffer));
    if (result == 0)
    {
        buffer[sizeof(buffer) - 1] = '\0';
        strText = buffer;
    }
    if (dwExtendedError != 0)
        strText.AppendFormat(" Extended Error Code: %d", static_cast<int>(dwExtendedError));
    return result;
}

// Returns TRUE even when there was nothing to hang up. A stored handle is used whatever pszEntry
// says; the name matters only without one. The caller is blocked while the line drops.
BOOL CRasClient::HangUp(LPCSTR pszEntry)
{
    HRASCONN hRasConn = m_hRasConn.load();
    if (hRasConn == nullptr && !FindConnection(pszEntry, hRasConn))
        hRasConn = nullptr;
    if (hRasConn != nullptr)
    {
        m_api.HangUp(hRasConn);
        // The line drops some time after RasHangUp returns: wait, bounded, until the status
        // query no longer knows the handle (some RAS implementations answer success for any
        // handle, so the bound is what ends the wait there).
        const ULONGLONG start = m_api.GetTickCount();
        for (;;)
        {
            RASCONNSTATUSA status;
            std::memset(&status, 0, sizeof(status));
            status.dwSize = sizeof(status);
            if (m_api.GetConnectStatus(hRasConn, &status) != 0)
                break;
            // The limit is tested before each sleep, so the wait can run over it by about one poll
            // interval.
            if (m_api.GetTickCount() - start >= kHangUpWaitMs)
                break;
            m_api.Sleep(kHangUpPollMs);
        }
    }
    // Cleared together, because GetConnectedPhoneNumber returns the stored number as long as a
    // handle is set.
    m_hRasConn = nullptr;
    m_strPhoneNumber.Empty();
    return TRUE;
}

// Looks for a live connection by entry name, ignoring case. The loop does not stop at a match, so
// the last of several wins. Without a match hRasConn keeps its value, and a null pszEntry is
// compared as an empty name.
BOOL CRasClient::FindConnection(LPCSTR pszEntry, HRASCONN& hRasConn)
{
    RASCONNA probe;
    std::memset(&probe, 0, sizeof(probe));
    probe.dwSize = sizeof(probe);
    DWORD cb = sizeof(probe);
    DWORD count = 0;
    // One record is enough to learn the count. The result is ignored because RAS reports a too
    // small buffer when there are more connections, and still fills in count.
    m_api.EnumConnections(&probe, &cb, &count);
    if (count == 0)
        return FALSE;
    std::vector<RASCONNA> connections(count);
    std::memset(connections.data(), 0, count * sizeof(RASCONNA));
    connections[0].dwSize = sizeof(RASCONNA);
    cb = static_cast<DWORD>(count * sizeof(RASCONNA));
    DWORD found = 0;
    if (m_api.EnumConnections(connections.data(), &cb, &found) != 0)
        return FALSE;
    BOOL bFound = FALSE;
    for (DWORD i = 0; i < std::min<DWORD>(found, count); ++i)
    {
        if (FieldText(connections[i].szEntryName).CompareNoCase(pszEntry != nullptr ? pszEntry : "") == 0)
        {
            hRasConn = connections[i].hrasconn;
            bFound = TRUE;
        }
    }
    return bFound;
}

// With a stored handle this is the number given to the last dial, which is empty if none was
// passed. Otherwise the entry must have a live connection, and the number comes from the
// phonebook, so it is the configured one and not necessarily the one dialed.
CString CRasClient::GetConnectedPhoneNumber(LPCSTR pszEntry)
{
    if (m_hRasConn.load() != nullptr)
        return m_strPhoneNumber;
    HRASCONN hRasConn = nullptr;
    if (!FindConnection(pszEntry, hRasConn))
        return CString();
    RASENTRYA entry;
    std::memset(&entry, 0, sizeof(entry));
    if (GetEntryProperties(pszEntry, &entry) != 0)
        return CString();
    return FieldText(entry.szLocalPhoneNumber);
}
