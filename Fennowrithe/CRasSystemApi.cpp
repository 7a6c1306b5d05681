/*
 * Forwards the calls of the RAS table to the system functions in their ANSI form. Arguments and
 * result codes pass through unchanged, so filling in structure sizes, providing buffers and
 * reacting to errors stay with the caller. The object keeps no state between calls.
 */
#include "CRasSystemApi.h"

CRasSystemApi& CRasSystemApi::Instance()
{
    // Built on the first call; the language guarantees a single initialisation even when threads
    // race here.
    static CRasSystemApi api;
    return api;
}

DWORD CRasSystemApi::ValidateEntryName(LPCSTR pszPhonebook, LPCSTR pszEntry)
{
    return ::RasValidateEntryNameA(pszPhonebook, pszEntry);
}

DWORD CRasSystemApi::GetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry,
                                        DWORD* pcbEntry, BYTE* pDeviceInfo, DWORD* pcbDeviceInfo)
{
    return ::RasGetEntryPropertiesA(pszPhonebook, pszEntry, pEntry, pcbEntry, pDeviceInfo, pcbDeviceInfo);
}

DWORD CRasSystemApi::SetEntryProperties(LPCSTR pszPhonebook, LPCSTR pszEntry, RASENTRYA* pEntry,
                                        DWORD cbEntry, BYTE* pDeviceInfo, DWORD cbDeviceInfo)
{
    return ::RasSetEntryPropertiesA(pszPhonebook, pszEntry, pEntry, cbEntry, pDeviceInfo, cbDeviceInfo);
}

DWORD CRasSystemApi::RenameEntry(LPCSTR pszPhonebook, LPCSTR pszOldEntry, LPCSTR pszNewEntry)
{
    return ::RasRenameEntryA(pszPhonebook, pszOldEntry, pszNewEntry);
}

DWORD CRasSystemApi::Dial(RASDIALEXTENSIONS* pExtensions, LPCSTR pszPhonebook, RASDIALPARAMSA* pParams,
                          DWORD dwNotifierType, LPVOID pNotifier, HRASCONN* phRasConn)
{
    return ::RasDialA(pExtensions, pszPhonebook, pParams, dwNotifierType, pNotifier, phRasConn);
}

DWORD CRasSystemApi::GetConnectStatus(HRASCONN hRasConn, RASCONNSTATUSA* pStatus)
{
    return ::RasGetConnectStatusA(hRasConn, pStatus);
}

DWORD CRasSystemApi::GetErrorString(UINT uError, LPSTR pszBuffer, DWORD cchBuffer)
{
    return ::RasGetErrorStringA(uError, pszBuffer, cchBuffer);
}

DWORD CRasSystemApi::HangUp(HRASCONN hRasConn)
{
    // RAS may still be dropping the line when this returns, so a caller that needs it gone must go
    // on asking for the status.
    return ::RasHangUpA(hRasConn);
}

DWORD CRasSystemApi::EnumConnections(RASCONNA* pConnections, DWORD* pcb, DWORD* pcConnections)
{
    return ::RasEnumConnectionsA(pConnections, pcb, pcConnections);
}

DWORD CRasSystemApi::EnumDevices(RASDEVINFOA* pDevices, DWORD* pcb, DWORD* pcDevices)
{
    return ::RasEnumDevicesA(pDevices, pcb, pcDevices);
}

BOOL CRasSystemApi::GetVersionEx(OSVERSIONINFOA* pVersion)
{
    // Newer Windows versions may report an older number to programs without a matching manifest,
    // but still one above Windows 2000.
    return ::GetVersionExA(pVersion);
}

UINT CRasSystemApi::WinExec(LPCSTR pszCommandLine, UINT uShow)
{
    // The leading :: is essential: without it the name would find this method and call itself
    // forever.
    return ::WinExec(pszCommandLine, uShow);
}

void CRasSystemApi::Sleep(DWORD dwMilliseconds)
{
    ::Sleep(dwMilliseconds);
}

ULONGLONG CRasSystemApi::GetTickCount()
{
    // The 64-bit counter does not wrap after about 49.7 days as the 32-bit one does, so
    // differences between two readings stay valid.
    return ::GetTickCount64();
}
