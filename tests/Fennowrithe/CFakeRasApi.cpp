/*
 * Answers the RAS calls from fields a test fills in and records what was asked, so the test can
 * check it afterwards. Phone book keys are lower-cased names, so adding, reading, writing and
 * renaming entries ignore case. A successful Dial makes kDialledHandle live; GetConnectStatus then
 * steps through the scripted states until HangUp ends it. Dial and GetConnectStatus release the
 * lock before they run notifiers or onStatusQuery, because a notifier runs on another thread and
 * may call back into this object.
 */
#include "CFakeRasApi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

namespace
{
// Makes the phone book key; a null name becomes the empty key. The cast to unsigned char keeps
// characters above 0x7F inside the range std::tolower accepts.
std::string Lower(LPCSTR psz)
{
    std::string text = psz != nullptr ? psz : "";
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Copies text into a fixed field, cut to N - 1 characters so that the terminator fits: a 4-byte
// field given "modem" holds "mod".
template <size_t N>
void Put(CHAR (&field)[N], const std::string& text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}
} // namespace

CFakeRasApi::CFakeRasApi() = default;

// The pointer leads into the map: it stays valid until that entry is erased, for example by
// RenameEntry.
const RASENTRYA* CFakeRasApi::Entry(const std::string& name) const
{
    const auto it = phonebook.find(Lower(name.c_str()));
    return it == phonebook.end() ? nullptr : &it->second;
}

// Puts the entry straight into the phone book, replacing one of the same name; it adds nothing to
// writes and uses up none of setEntryAnswers.
void CFakeRasApi::AddEntry(const std::string& name, const std::string& phoneNumber, DWORD options)
{
    RASENTRYA entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.dwSize = sizeof(entry);
    Put(entry.szLocalPhoneNumber, phoneNumber);
    entry.dwfOptions = options;
    phonebook[Lower(name.c_str())] = entry;
}

DWORD CFakeRasApi::ValidateEntryName(LPCSTR pszPhonebook, LPCSTR pszEntry)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    validatedPhonebooks.push_back(pszPhonebook != nullptr ? pszPhonebook : "<default>");
    // A scripted answer is matched on the exact spelling and wins over the phone book, which
    // ignores case.
    const auto answer = validateAnswers.find(pszEntry != nullptr ? pszEntry : "");
    if (answer != validateAnswers.end())
        return answer->second;
    return phonebook.count(Lower(pszEntry)) ? ERROR_ALREADY_EXISTS : 0;
}

DWORD CFakeRasApi::GetEntryProperties(LPCSTR, LPCSTR pszEntry, RASENTRYA* pEntry, DWORD* pcbEntry, BYTE*,
                                      DWORD* pcbDeviceInfo)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto it = phonebook.find(Lower(pszEntry));
    if (it == phonebook.end())
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    if (pcbDeviceInfo != nullptr)
        *pcbDeviceInfo = 0;
    // A missing or short buffer is the size query: the caller learns the size needed and calls
    // again.
    if (pEntry == nullptr || pcbEntry == nullptr || *pcbEntry < sizeof(RASENTRYA))
    {
        if (pcbEntry != nullptr)
            *pcbEntry = sizeof(RASENTRYA);
        return ERROR_BUFFER_TOO_SMALL;
    }
    // The caller must have set dwSize in its own record before the call, as RAS demands.
    if (pEntry->dwSize != sizeof(RASENTRYA))
        return ERROR_INVALID_SIZE;
    *pEntry = it->second;
    *pcbEntry = sizeof(RASENTRYA);
    return 0;
}

DWORD CFakeRasApi::SetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry, DWORD cbEntry,
                                      BYTE* pDeviceInfo, DWORD cbDeviceInfo)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Only a whole record without device information is accepted; a refused call is neither
    // recorded nor counted, so it uses up no scripted answer.
    if (pEntry == nullptr || pEntry->dwSize != sizeof(RASENTRYA) || cbEntry < sizeof(RASENTRYA) ||
        pDeviceInfo != nullptr || cbDeviceInfo != 0)
        return ERROR_INVALID_PARAMETER;
    writes.push_back({pszPhonebook != nullptr ? pszPhonebook : "<default>", pszEntry, *pEntry, cbEntry});
    // The nth accepted write takes the nth answer: with one answer in the list, call 0 gets it and
    // call 1 gets 0. A failing write stays in writes but leaves the phone book as it was.
    const size_t call = static_cast<size_t>(m_setEntryCalls++);
    const DWORD answer = call < setEntryAnswers.size() ? setEntryAnswers[call] : 0;
    if (answer == 0)
        phonebook[Lower(pszEntry)] = *pEntry;
    return answer;
}

DWORD CFakeRasApi::RenameEntry(LPCSTR, LPCSTR pszOldEntry, LPCSTR pszNewEntry)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Recorded before the lookup, so a rename of a missing entry shows up here too.
    renames.emplace_back(pszOldEntry, pszNewEntry);
    const auto it = phonebook.find(Lower(pszOldEntry));
    if (it == phonebook.end())
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    // Copied before the erase, which destroys the record the iterator points to.
    const RASENTRYA entry = it->second;
    phonebook.erase(it);
    phonebook[Lower(pszNewEntry)] = entry;
    return 0;
}

// Does nothing when the last dial gave no callback of type 1.
void CFakeRasApi::Notify(const Notification& notification)
{
    RASDIALFUNC1 notifier = m_notifier;
    if (notifier == nullptr)
        return;
    // The lambda captures by reference; the join below keeps those references alive until the
    // thread has ended.
    std::thread ras([&] {
        notifier(kDialledHandle, 0xCCCD /* WM_RASDIALEVENT */, RASCS_OpenPort, notification.error,
                 notification.extendedError);
    });
    ras.join();
}

DWORD CFakeRasApi::Dial(RASDIALEXTENSIONS* pExtensions, LPCSTR pszPhonebook, RASDIALPARAMSA* pParams,
                        DWORD dwNotifierType, LPVOID pNotifier, HRASCONN* phRasConn)
{
    std::vector<Notification> during;
    DWORD answer = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        ++dialCalls;
        // The handle must come in as null, and the default phone book and no extensions are
        // expected. A refused call still counts in dialCalls.
        if (pExtensions != nullptr || pszPhonebook != nullptr || pParams == nullptr ||
            pParams->dwSize != sizeof(RASDIALPARAMSA) || phRasConn == nullptr || *phRasConn != nullptr)
            return ERROR_INVALID_PARAMETER;
        lastDialParams = *pParams;
        lastNotifierType = dwNotifierType;
        lastNotifier = pNotifier;
        m_notifier = dwNotifierType == 1 ? reinterpret_cast<RASDIALFUNC1>(pNotifier) : nullptr;
        // Each dial starts its script of states and notifications from the beginning.
        statusQueries = 0;
        answer = dialAnswer;
        if (answer == 0)
        {
            *phRasConn = kDialledHandle;
            m_dialled = true;
            connections.push_back({pParams->szEntryName, kDialledHandle});
        }
        for (const Notification& n : notifications)
        {
            if (n.atStatusQuery == 0)
                during.push_back(n);
        }
    }
    // Runs after the lock is released: the notifier's thread could not take a lock held here, and
    // the join would then wait for ever.
    for (const Notification& n : during)
        Notify(n);
    return answer;
}

DWORD CFakeRasApi::GetConnectStatus(HRASCONN hRasConn, RASCONNSTATUSA* pStatus)
{
    int query = 0;
    std::vector<Notification> due;
    DWORD answer = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (pStatus == nullptr || pStatus->dwSize != sizeof(RASCONNSTATUSA))
            return ERROR_INVALID_SIZE;
        // After HangUp the dialled handle falls to the other branch and is treated like any handle
        // that may no longer be listed.
        if (hRasConn == kDialledHandle && m_dialled)
        {
            query = ++statusQueries;
            for (const Notification& n : notifications)
            {
                if (n.atStatusQuery == query)
                    due.push_back(n);
            }
            // Query 1 takes states[0] and the last state repeats: with two states, queries 2, 3
            // and 4 all give states[1]. With no states the caller's value stays.
            if (!states.empty())
                pStatus->rasconnstate = states[std::min<size_t>(static_cast<size_t>(query - 1), states.size() - 1)];
        }
        else
        {
            // A listed handle is connected; an unlisted one is invalid, unless
            // statusAnswersSuccessForEver gives success with the state left unwritten.
            ++otherStatusQueries;
            const bool connected = hRasConn != nullptr &&
                                   std::any_of(connections.begin(), connections.end(),
                                               [&](const Connection& c) { return c.handle == hRasConn; });
            if (connected)
                pStatus->rasconnstate = RASCS_Connected;
            else if (!statusAnswersSuccessForEver)
                answer = ERROR_INVALID_HANDLE;
        }
    }
    for (const Notification& n : due)
        Notify(n);
    if (query != 0 && onStatusQuery)
        onStatusQuery(query);
    return answer;
}

DWORD CFakeRasApi::GetErrorString(UINT uError, LPSTR pszBuffer, DWORD cchBuffer)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto it = errorTexts.find(uError);
    if (it == errorTexts.end() || pszBuffer == nullptr)
        return ERROR_INVALID_PARAMETER;
    // The terminator counts: a text of 3 characters needs a buffer of 4.
    if (it->second.size() + 1 > cchBuffer)
        return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(pszBuffer, it->second.c_str(), it->second.size() + 1);
    return 0;
}

DWORD CFakeRasApi::HangUp(HRASCONN hRasConn)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Every attempt is recorded, including one for a handle that is not listed and so answers
    // ERROR_INVALID_HANDLE.
    hangUps.push_back(hRasConn);
    if (hRasConn == kDialledHandle)
        m_dialled = false;
    const auto gone = std::remove_if(connections.begin(), connections.end(),
                                     [&](const Connection& c) { return c.handle == hRasConn; });
    if (gone == connections.end())
        return ERROR_INVALID_HANDLE;
    connections.erase(gone, connections.end());
    return 0;
}

DWORD CFakeRasApi::EnumConnections(RASCONNA* pConnections, DWORD* pcb, DWORD* pcConnections)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (pConnections == nullptr || pcb == nullptr || pcConnections == nullptr ||
        pConnections->dwSize != sizeof(RASCONNA))
        return ERROR_INVALID_SIZE;
    const DWORD needed = static_cast<DWORD>(connections.size() * sizeof(RASCONNA));
    *pcConnections = static_cast<DWORD>(connections.size());
    // The count is already set here, so a caller with a short buffer learns both the count and the
    // bytes needed.
    if (*pcb < needed)
    {
        *pcb = needed;
        return ERROR_BUFFER_TOO_SMALL;
    }
    *pcb = needed;
    for (size_t i = 0; i < connections.size(); ++i)
    {
        RASCONNA& out = pConnections[i];
        std::memset(&out, 0, sizeof(out));
        out.dwSize = sizeof(out);
        out.hrasconn = connections[i].handle;
        Put(out.szEntryName, connections[i].entry);
    }
    return 0;
}

DWORD CFakeRasApi::EnumDevices(RASDEVINFOA* pDevices, DWORD* pcb, DWORD* pcDevices)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    ++deviceEnumerations;
    if (pcb == nullptr || pcDevices == nullptr)
        return ERROR_INVALID_PARAMETER;
    const DWORD needed = static_cast<DWORD>(devices.size() * sizeof(RASDEVINFOA));
    *pcDevices = static_cast<DWORD>(devices.size());
    // The size query. With no devices it succeeds at once, as there is nothing to fetch.
    if (pDevices == nullptr || *pcb < needed)
    {
        *pcb = needed;
        if (deviceSizeQueryAnswer != ~0u)
            return deviceSizeQueryAnswer;
        return devices.empty() ? 0 : ERROR_BUFFER_TOO_SMALL;
    }
    // Reached only with a large enough buffer, so the size query still works when the enumeration
    // is set to fail.
    if (deviceEnumerationFails)
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    if (pDevices->dwSize != sizeof(RASDEVINFOA))
        return ERROR_INVALID_SIZE;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        std::memset(&pDevices[i], 0, sizeof(RASDEVINFOA));
        pDevices[i].dwSize = sizeof(RASDEVINFOA);
        Put(pDevices[i].szDeviceType, devices[i].type);
        Put(pDevices[i].szDeviceName, devices[i].name);
    }
    *pcb = needed;
    return 0;
}

BOOL CFakeRasApi::GetVersionEx(OSVERSIONINFOA* pVersion)
{
    if (!versionQuerySucceeds || pVersion == nullptr || pVersion->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    pVersion->dwPlatformId = platformId;
    pVersion->dwMajorVersion = majorVersion;
    return TRUE;
}

UINT CFakeRasApi::WinExec(LPCSTR pszCommandLine, UINT uShow)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    winExecCommand = pszCommandLine;
    winExecShow = uShow;
    return winExecAnswer;
}

void CFakeRasApi::Sleep(DWORD dwMilliseconds)
{
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        now += dwMilliseconds;
        slept += dwMilliseconds;
    }
    // Sleeps outside the lock, so other threads can use the object meanwhile.
    if (sleepsForReal)
        ::Sleep(dwMilliseconds);
}

ULONGLONG CFakeRasApi::GetTickCount()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return now;
}
