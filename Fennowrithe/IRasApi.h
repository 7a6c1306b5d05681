#pragma once
// The dial-up library's one door to the outside world: every RAS call, the Windows version,
// starting a program, sleeping and the tick count go through this table. The library uses
// the system's table (CRasSystemApi); tests hand in a scripted one, so no test dials and
// every wait runs on a clock of the test's own.

#include <windows.h>
#include <ras.h>
#include <raserror.h>

class IRasApi
{
public:
    virtual ~IRasApi() = default;

    virtual DWORD ValidateEntryName(LPCSTR pszPhonebook, LPCSTR pszEntry) = 0;
    virtual DWORD GetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry,
                                     DWORD* pcbEntry, BYTE* pDeviceInfo, DWORD* pcbDeviceInfo) = 0;
    virtual DWORD SetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry,
                                     DWORD cbEntry, BYTE* pDeviceInfo, DWORD cbDeviceInfo) = 0;
    virtual DWORD RenameEntry(LPCSTR pszPhonebook, LPCSTR pszOldEntry, LPCSTR pszNewEntry) = 0;
    virtual DWORD Dial(RASDIALEXTENSIONS* pExtensions, LPCSTR pszPhonebook, RASDIALPARAMSA* pParams,
                       DWORD dwNotifierType, LPVOID pNotifier, HRASCONN* phRasConn) = 0;
    virtual DWORD GetConnectStatus(HRASCONN hRasConn, RASCONNSTATUSA* pStatus) = 0;
    virtual DWORD GetErrorString(UINT uError, LPSTR pszBuffer, DWORD cchBuffer) = 0;
    virtual DWORD HangUp(HRASCONN hRasConn) = 0;
    virtual DWORD EnumConnections(RASCONNA* pConnections, DWORD* pcb, DWORD* pcConnections) = 0;
    virtual DWORD EnumDevices(RASDEVINFOA* pDevices, DWORD* pcb, DWORD* pcDevices) = 0;
    virtual BOOL GetVersionEx(OSVERSIONINFOA* pVersion) = 0;
    virtual UINT WinExec(LPCSTR pszCommandLine, UINT uShow) = 0;
    virtual void Sleep(DWORD dwMilliseconds) = 0;
    virtual ULONGLONG GetTickCount() = 0;
};
