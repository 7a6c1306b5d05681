#pragma once
// A scripted RAS table for the dial-up library's tests: a phone book in memory, answers set
// per call, a sequence of connection states for the dialled handle, dial notifications made
// from a thread of their own (as RAS makes them), and a clock of its own that Sleep moves
// forward, so every wait of the library runs at once. Nothing here dials.

#include "IRasApi.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CFakeRasApi : public IRasApi
{
public:
    struct Device
    {
        std::string type;
        std::string name;
    };
    struct Connection
    {
        std::string entry;
        HRASCONN handle;
    };
    // A dial notification with an error: fired while RasDial runs (atStatusQuery 0) or just
    // before the given status query of the dialled handle answers (1 = the first).
    struct Notification
    {
        int atStatusQuery;
        DWORD error;
        DWORD extendedError;
    };
    struct EntryWrite
    {
        std::string phonebook;
        std::string entry;
        RASENTRYA record;
        DWORD cb;
    };

    static inline const HRASCONN kDialledHandle = reinterpret_cast<HRASCONN>(static_cast<INT_PTR>(0x5D1A1));

    CFakeRasApi();

    // What the system has: devices, phone book, connections, versions, error texts.
    std::vector<Device> devices;
    bool deviceEnumerationFails = false;       // the second RasEnumDevices call fails
    DWORD deviceSizeQueryAnswer = ~0u;         // the size query's answer when set (~0: as RAS)
    std::map<std::string, RASENTRYA> phonebook; // keyed by the entry's name in lower case
    std::map<std::string, DWORD> validateAnswers; // an entry name's RasValidateEntryName answer
    std::vector<Connection> connections;
    std::map<DWORD, std::string> errorTexts;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    DWORD majorVersion = 6;
    BOOL versionQuerySucceeds = TRUE;

    // Answers of the nth RasSetEntryProperties call (0 beyond the list).
    std::vector<DWORD> setEntryAnswers;
    // RasDial: its answer, and whether the connection then shows in the enumeration.
    DWORD dialAnswer = 0;
    // The states the dialled handle's status query answers in turn (the last one repeats).
    std::vector<RASCONNSTATE> states;
    std::vector<Notification> notifications;
    // Status queries answer success for every handle, hung up or unknown (as Wine's do).
    bool statusAnswersSuccessForEver = false;
    UINT winExecAnswer = 33;
    // Called (outside the fake's lock) after each status query of the dialled handle, with its
    // number (1 = the first).
    std::function<void(int)> onStatusQuery;
    // When set, Sleep also sleeps for real (the scripted library used by other programs).
    bool sleepsForReal = false;

    // What the library did.
    std::vector<EntryWrite> writes;
    std::vector<std::string> validatedPhonebooks;
    std::vector<std::pair<std::string, std::string>> renames;
    int deviceEnumerations = 0;      // RasEnumDevices calls
    int dialCalls = 0;
    RASDIALPARAMSA lastDialParams{};
    DWORD lastNotifierType = 0;
    LPVOID lastNotifier = nullptr;
    std::vector<HRASCONN> hangUps;
    int statusQueries = 0;           // of the dialled handle
    int otherStatusQueries = 0;      // of any other handle
    std::string winExecCommand;
    UINT winExecShow = 0;
    ULONGLONG now = 1000000;
    ULONGLONG slept = 0;

    // An entry as the phone book holds it, or null.
    const RASENTRYA* Entry(const std::string& name) const;
    void AddEntry(const std::string& name, const std::string& phoneNumber, DWORD options = 0);

    DWORD ValidateEntryName(LPCSTR pszPhonebook, LPCSTR pszEntry) override;
    DWORD GetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry, DWORD* pcbEntry,
                             BYTE* pDeviceInfo, DWORD* pcbDeviceInfo) override;
    DWORD SetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry, DWORD cbEntry,
                             BYTE* pDeviceInfo, DWORD cbDeviceInfo) override;
    DWORD RenameEntry(LPCSTR pszPhonebook, LPCSTR pszOldEntry, LPCSTR pszNewEntry) override;
    DWORD Dial(RASDIALEXTENSIONS* pExtensions, LPCSTR pszPhonebook, RASDIALPARAMSA* pParams, DWORD dwNotifierType,
               LPVOID pNotifier, HRASCONN* phRasConn) override;
    DWORD GetConnectStatus(HRASCONN hRasConn, RASCONNSTATUSA* pStatus) override;
    DWORD GetErrorString(UINT uError, LPSTR pszBuffer, DWORD cchBuffer) override;
    DWORD HangUp(HRASCONN hRasConn) override;
    DWORD EnumConnections(RASCONNA* pConnections, DWORD* pcb, DWORD* pcConnections) override;
    DWORD EnumDevices(RASDEVINFOA* pDevices, DWORD* pcb, DWORD* pcDevices) override;
    BOOL GetVersionEx(OSVERSIONINFOA* pVersion) override;
    UINT WinExec(LPCSTR pszCommandLine, UINT uShow) override;
    void Sleep(DWORD dwMilliseconds) override;
    ULONGLONG GetTickCount() override;

private:
    // Calls the dial's notifier from a new thread, as RAS does, and waits for it.
    void Notify(const Notification& notification);

    std::recursive_mutex m_lock;
    bool m_dialled = false; // the dialled handle is live (not hung up)
    int m_setEntryCalls = 0;
    RASDIALFUNC1 m_notifier = nullptr;
};
