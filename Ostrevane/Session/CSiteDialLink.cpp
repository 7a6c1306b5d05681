#include "CSiteDialLink.h"

#include "CLibraryPaths.h"

#include <windows.h>

HMODULE g_hDialUpLibrary = NULL;
PFN_OpenPPP g_pfnOpenPPP = NULL;
PFN_ClosePPP g_pfnClosePPP = NULL;
PFN_GetLastErrorString g_pfnGetLastErrorString = NULL;
int g_nDialUpUsers = 0;

const TCHAR CSiteDialLink::kLibraryFile[] = "Fennowrithe.dll";
const TCHAR CSiteDialLink::kLibraryFile2000[] = "Fennowrithe2000.dll";
const TCHAR CSiteDialLink::kRecorderAddress[] = "192.168.250.1";
const char CSiteDialLink::kEntryName[] = "dovozo";
const char CSiteDialLink::kDeviceType[] = "modem";
const char CSiteDialLink::kUserName[] = "dovoZo";
const char CSiteDialLink::kPassword[] = "dovozo";
const TCHAR CSiteDialLink::kLoadFailedText[] = "Fail to load RAS client DLL";
const TCHAR CSiteDialLink::kFunctionMissingText[] = "Fail to get RAS client DLL function";

namespace
{
template <typename FUNCTION>
FUNCTION TakeFunction(HMODULE hModule, const char* pszName)
{
    return reinterpret_cast<FUNCTION>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
}
} // namespace

LPCTSTR CSiteDialLink::LibraryFileName(BOOL bWin2000)
{
    return bWin2000 ? kLibraryFile2000 : kLibraryFile;
}

CSiteDialLink::CSiteDialLink(ISiteDialHost& host) : m_host(host), m_bHoldsLink(FALSE), m_bDialled(FALSE)
{
}

CSiteDialLink::~CSiteDialLink()
{
    Release();
}

BOOL CSiteDialLink::DialUp(LPCTSTR pszPhoneNumber)
{
    m_host.OnDialStart();

    if (g_hDialUpLibrary != NULL)
    {
        // The link is up: join it (a site that holds its reference already, as after a
        // reconnect that kept the link, is not counted twice).
        if (!m_bHoldsLink)
        {
            m_bHoldsLink = TRUE;
            ++g_nDialUpUsers;
            m_bDialled = FALSE;
        }
        return TRUE;
    }
    // A reference to a link that went away is stale (the last reference frees the library,
    // so this does not happen): drop it with its count.
    if (m_bHoldsLink)
    {
        m_bHoldsLink = FALSE;
        if (g_nDialUpUsers > 0)
            --g_nDialUpUsers;
    }
    m_bDialled = FALSE;

    if (!LoadLibraryFunctions())
        return FALSE;

    m_bHoldsLink = TRUE;
    m_bDialled = TRUE;
    ++g_nDialUpUsers;
    const CString strModem = m_host.GetModemName();
    const int nResult = g_pfnOpenPPP(kEntryName, kDeviceType, strModem, pszPhoneNumber != NULL ? pszPhoneNumber : "",
                                     kUserName, kPassword, &CSiteDialLink::OnDialStatus, this);
    if (nResult != 0)
        return TRUE;

    if (!m_host.IsClosing())
    {
        char szError[kErrorTextSize] = {};
        if (g_pfnGetLastErrorString != NULL && g_pfnGetLastErrorString(szError, sizeof(szError)) != 0)
            szError[sizeof(szError) - 1] = '\0';
        else
            szError[0] = '\0';
        m_host.ShowStatus(szError, FanOut::AllPanesKind7);
    }
    // Given back also while closing: the library must not stay loaded for nobody.
    HangUp(FALSE);
    return FALSE;
}

BOOL CSiteDialLink::LoadLibraryFunctions()
{
    const CString strFile = m_host.GetDialUpLibraryFile();
    // From the program's folder by full path, never from the current folder.
    HMODULE hLibrary = CLibraryPaths::LoadFromProgramFolder(strFile);
    if (hLibrary == NULL)
    {
        m_host.ShowStatus(kLoadFailedText, FanOut::AllPanesKind7);
        return FALSE;
    }
    PFN_OpenPPP pfnOpen = TakeFunction<PFN_OpenPPP>(hLibrary, "OpenPPP");
    PFN_ClosePPP pfnClose = TakeFunction<PFN_ClosePPP>(hLibrary, "ClosePPP");
    PFN_GetLastErrorString pfnError = TakeFunction<PFN_GetLastErrorString>(hLibrary, "GetLastErrorString");
    if (pfnOpen == NULL || pfnClose == NULL || pfnError == NULL)
    {
        m_host.ShowStatus(kFunctionMissingText, FanOut::AllPanesKind7);
        ::FreeLibrary(hLibrary);
        return FALSE;
    }
    g_hDialUpLibrary = hLibrary;
    g_pfnOpenPPP = pfnOpen;
    g_pfnClosePPP = pfnClose;
    g_pfnGetLastErrorString = pfnError;
    return TRUE;
}

void CSiteDialLink::HangUp(BOOL bFinal)
{
    (void)bFinal;   // final or not, the link goes with its last reference
    Release();
}

void CSiteDialLink::BeforeReconnect()
{
    if (m_bHoldsLink && g_nDialUpUsers <= 1)
        Release();
}

void CSiteDialLink::Release()
{
    if (!m_bHoldsLink)
        return;
    m_bHoldsLink = FALSE;
    m_bDialled = FALSE;
    if (--g_nDialUpUsers > 0)
        return;
    g_nDialUpUsers = 0;
    UnloadLibrary();
}

void CSiteDialLink::UnloadLibrary()
{
    if (g_hDialUpLibrary == NULL)
        return;
    if (g_pfnClosePPP != NULL)
        g_pfnClosePPP();
    ::FreeLibrary(g_hDialUpLibrary);
    g_hDialUpLibrary = NULL;
    g_pfnOpenPPP = NULL;
    g_pfnClosePPP = NULL;
    g_pfnGetLastErrorString = NULL;
}

void __cdecl CSiteDialLink::OnDialStatus(const char* pszText, int nIsError, void* pUserData)
{
    (void)nIsError;   // progress and failure texts alike
    CSiteDialLink* pLink = static_cast<CSiteDialLink*>(pUserData);
    if (pLink == NULL)
        return;
    pLink->m_host.ShowStatus(pszText != NULL ? pszText : "", FanOut::AllPanesKind7);
}
