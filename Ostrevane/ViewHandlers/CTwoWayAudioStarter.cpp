/*
 * Decides which program the two-way audio button runs, and starts it. Choose weighs the file
 * system, the selected pane's connection and the stored options, and returns a Choice together
 * with the program's path. OnTwoWayAudio acts on that choice, obtains the address through
 * AddressArgument where one is needed, and reports a failure in a message box. WouldStart asks
 * Choose alone, so it starts nothing and shows nothing. The choice is not cached: each call looks
 * at the state of the moment.
 */
#include "CTwoWayAudioStarter.h"

#include "AfxGlobals.h"
#include "CProgramStarter.h"
#include "DottedAddress.h"
#include "IViewApplication.h"
#include "IViewCommandHost.h"
#include "IViewSiteControl.h"
#include "OptionSettings.h"

#include <winsock2.h>
#include <ws2tcpip.h>

const char CTwoWayAudioStarter::kProgramFile[] = "Skellandrio.exe";
const char CTwoWayAudioStarter::kNotFoundText[] = "Two-way Audio not found";
const char CTwoWayAudioStarter::kUserProgramNotFoundText[] = "User Defined Program file not found";
const char CTwoWayAudioStarter::kBadAddressText[] =
    "The site's address is not a host name or an IP address; Two-way Audio was not started.";

namespace
{
const char kUserProgramEntry[] = "UserDefinedProgram";
const char kAddressSwitch[] = "/a";

BOOL FileExists(const CString& strPath)
{
    const DWORD dwAttributes = ::GetFileAttributesA(strPath);
    // A folder that happens to bear the program's name does not count.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
}

CTwoWayAudioStarter::CTwoWayAudioStarter(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app,
                                         IProgramStarter& starter)
    : m_view(view), m_sites(sites), m_app(app), m_starter(starter), m_strFolder(CProgramStarter::ProgramFolder()),
      m_resolver(&CTwoWayAudioStarter::ResolveToDotted)
{
}

CString CTwoWayAudioStarter::ResolveToDotted(const CString& strHost)
{
    DottedAddress dotted;
    // A dotted address returns before the lookup, which matters because getaddrinfo can block the
    // calling thread while it waits for a name server.
    if (DottedAddress::Parse(strHost, dotted))
        return strHost;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pResult = nullptr;
    if (::getaddrinfo(strHost, nullptr, &hints, &pResult) != 0 || pResult == nullptr)
        return strHost;
    // The host name stays the result if the conversion to text fails; the address list is freed
    // either way.
    CString strAddress = strHost;
    const sockaddr_in* pAddress = reinterpret_cast<const sockaddr_in*>(pResult->ai_addr);
    char szText[INET_ADDRSTRLEN] = {};
    if (pResult->ai_family == AF_INET && ::inet_ntop(AF_INET, &pAddress->sin_addr, szText, sizeof szText) != nullptr)
        strAddress = szText;
    ::freeaddrinfo(pResult);
    return strAddress;
}

BOOL CTwoWayAudioStarter::IsPassableAddress(const CString& strAddress)
{
    DottedAddress dotted;
    if (DottedAddress::Parse(strAddress, dotted))
        return TRUE;
    const int nLength = strAddress.GetLength();
    if (nLength == 0 || nLength > 253)
        return FALSE;
    int nLabel = 0;
    char chPrevious = '.';
    for (int i = 0; i < nLength; ++i)
    {
        const char ch = strAddress[i];
        if (ch == '.')
        {
            // A dot closes a label, so an empty one (a leading dot, or "a..b") or one ending in a
            // hyphen refuses the whole name.
            if (nLabel == 0 || chPrevious == '-')
                return FALSE;
            nLabel = 0;
        }
        else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                 (ch == '-' && nLabel > 0))
        {
            if (++nLabel > 63)
                return FALSE;
        }
        else
            return FALSE;
        chPrevious = ch;
    }
    // The last label has no dot to close it, so it is tested here. A trailing dot leaves nLabel at
    // 0 and is refused too.
    return nLabel > 0 && chPrevious != '-';
}

BOOL CTwoWayAudioStarter::AddressArgument(int nPane, CString& strArgument) const
{
    // The test runs on the resolver's output, because the default resolver returns an unresolved
    // name as it was. Such a name can still pass: "recorder1" becomes /a"recorder1".
    const CString strAddress = m_resolver(m_sites.GetServerAddress(nPane));
    if (!IsPassableAddress(strAddress))
        return FALSE;
    // Quoted: the program reads the address as one argument whatever it holds.
    strArgument = CString(kAddressSwitch) + "\"" + strAddress + "\"";
    return TRUE;
}

void CTwoWayAudioStarter::Report(const char* pszText) const
{
    AfxMessageBoxOwned(m_hOwner, pszText, m_app.GetTitle(), MB_OK | MB_ICONSTOP);
}

// strProgram may be filled even when the result is None, so callers must go by the Choice and not
// by whether the path is empty.
CTwoWayAudioStarter::Choice CTwoWayAudioStarter::Choose(CString& strProgram) const
{
    const BOOL bActive = m_sites.IsConnected(m_view.GetSelectedPane());
    strProgram = m_strFolder + "\\" + kProgramFile;
    // A file found here settles the matter even when the pane is idle: the user's program is then
    // not looked up.
    if (FileExists(strProgram))
        return bActive ? Choice::Beside : Choice::None;

    strProgram = m_app.GetProfileString(OptionSettings::kSection, kUserProgramEntry, "");
    if (strProgram.IsEmpty())
        return Choice::None;
    CString strLower = strProgram;
    strLower.MakeLower();
    CString strName = kProgramFile;
    strName.MakeLower();
    // Both texts are in lower case, so "D:\Audio\SKELLANDRIO.EXE" counts as the two-way program
    // and needs a connected pane. A path without that name is chosen whether or not the pane is
    // connected.
    if (strLower.Find(strName) < 0)
        return Choice::UserProgram;
    return bActive ? Choice::UserTwoWay : Choice::None;
}

BOOL CTwoWayAudioStarter::WouldStart() const
{
    CString strProgram;
    return Choose(strProgram) != Choice::None;
}

BOOL CTwoWayAudioStarter::OnTwoWayAudio()
{
    const int nPane = m_view.GetSelectedPane();
    CString strProgram;
    CString strArgument;
    switch (Choose(strProgram))
    {
    case Choice::Beside:
        // An address that cannot be passed ends the attempt before any process is created, with a
        // message of its own.
        if (!AddressArgument(nPane, strArgument))
        {
            Report(kBadAddressText);
            return FALSE;
        }
        if (m_starter.Start(strProgram, strArgument, CString()))
            return TRUE;
        Report(kNotFoundText);
        return FALSE;
    case Choice::UserProgram:
        // This program gets no arguments, so the pane's address is neither resolved nor tested.
        if (m_starter.Start(strProgram, CString(), CProgramStarter::FolderOf(strProgram)))
            return TRUE;
        Report(kUserProgramNotFoundText);
        return FALSE;
    case Choice::UserTwoWay:
        if (!AddressArgument(nPane, strArgument))
        {
            Report(kBadAddressText);
            return FALSE;
        }
        // Differs from the Beside case only in the path and the working folder:
        // "D:\Audio\Skellandrio.exe" runs in "D:\Audio", where Beside passes an empty folder.
        if (m_starter.Start(strProgram, strArgument, CProgramStarter::FolderOf(strProgram)))
            return TRUE;
        Report(kNotFoundText);
        return FALSE;
    case Choice::None:
    default:
        return FALSE;
    }
}
