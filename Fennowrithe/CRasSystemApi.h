/*
 * Declares the IRasApi implementation that reaches the real phone book, devices and clock of the
 * machine. Client classes take an IRasApi reference, so passing Instance() to them is what
 * connects them to the system. It has no data members, so one object can serve several clients.
 */
#pragma once
// The real table: the system's RAS (rasapi32) and kernel functions.

#include "IRasApi.h"

class CRasSystemApi final : public IRasApi
{
public:
    // The one instance the library uses.
    static CRasSystemApi& Instance();

    DWORD ValidateEntryName(LPCSTR pszPhonebook, LPCSTR pszEntry) override;
    DWORD GetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry,
                             DWORD* pcbEntry, BYTE* pDeviceInfo, DWORD* pcbDeviceInfo) override;
    DWORD SetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry,
                             DWORD cbEntry, BYTE* pDeviceInfo, DWORD cbDeviceInfo) override;
    DWORD RenameEntry(LPCSTR pszPhonebook, LPCSTR pszOldEntry, LPCSTR pszNewEntry) override;
    DWORD Dial(RASDIALEXTENSIONS* pExtensions, LPCSTR pszPhonebook, RASDIALPARAMSA* pParams,
               DWORD dwNotifierType, LPVOID pNotifier, HRASCONN* phRasConn) override;
    DWORD GetConnectStatus(HRASCONN hRasConn, RASCONNSTATUSA* pStatus) override;
    DWORD GetErrorString(UINT uError, LPSTR pszBuffer, DWORD cchBuffer) override;
    DWORD HangUp(HRASCONN hRasConn) override;
    DWORD EnumConnections(RASCONNA* pConnections, DWORD* pcb, DWORD* pcConnections) override;
    DWORD EnumDevices(RASDEVINFOA* pDevices, DWORD* pcb, DWORD* pcDevices) override;
    BOOL GetVersionEx(OSVERSIONINFOA* pVersion) override;
    UINT WinExec(LPCSTR pszCommandLine, UINT uShow) override;
    // Waiting goes through the table as well, so the polling loop in CRasPPPClient takes its pace
    // from whichever implementation it was given.
    void Sleep(DWORD dwMilliseconds) override;
    // Returns milliseconds in 64 bits, unlike the Windows function of the same name; keep
    // differences in ULONGLONG.
    ULONGLONG GetTickCount() override;
};
