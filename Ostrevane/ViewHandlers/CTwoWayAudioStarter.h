#pragma once
// CTwoWayAudioStarter: the two-way audio button (1297).
//
// When "Skellandrio.exe" lies in the program's folder it is started for the selected site
// when that site is active, as "<folder>\Skellandrio.exe" /a<address>, with no working
// folder; the address is the recorder's dotted address (a host name is resolved first: the
// two-way program reads nothing else). Without it, "Options" / "UserDefinedProgram" names
// the program: a program file that is not the two-way program is started as it stands, in
// its own folder; the two-way program named there is started like the one beside us, also
// in its own folder. A failed start shows "Two-way Audio not found" or "User Defined
// Program file not found" (stop icon, the application's title). An idle pane starts no
// two-way program and shows nothing.
//
// Main thread only.

#include "CString.h"

#include <windows.h>

#include <functional>

class IProgramStarter;
class IViewApplication;
class IViewCommandHost;
class IViewSiteControl;

class CTwoWayAudioStarter
{
public:
    // A host name or dotted address to its dotted address; the text itself when it cannot be
    // resolved.
    using Resolver = std::function<CString(const CString&)>;

    static const char kProgramFile[];          // "Skellandrio.exe"
    static const char kNotFoundText[];         // "Two-way Audio not found"
    static const char kUserProgramNotFoundText[];   // "User Defined Program file not found"
    // Shown when the site's address is neither a host name nor a dotted address.
    static const char kBadAddressText[];

    CTwoWayAudioStarter(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app,
                        IProgramStarter& starter);

    // The folder the two-way program is looked for in (the program's own by default).
    void SetProgramFolder(const CString& strFolder) { m_strFolder = strFolder; }
    void SetResolver(Resolver resolver) { m_resolver = std::move(resolver); }
    // The window the boxes belong to.
    void SetOwner(HWND hOwner) { m_hOwner = hOwner; }

    // The button. TRUE when a program was started.
    BOOL OnTwoWayAudio();
    // Whether the button would start a program (or report its failure) now: the button is
    // enabled only then.
    BOOL WouldStart() const;

    // The default resolver: a dotted address as it is, else the first IPv4 address of the
    // name.
    static CString ResolveToDotted(const CString& strHost);
    // TRUE for a dotted IPv4 address or a host name (letters, digits, hyphens and dots,
    // labels of 1..63 characters not beginning or ending with a hyphen, at most 253 in all).
    static BOOL IsPassableAddress(const CString& strAddress);

private:
    // What the button runs for the selected pane: nothing, the two-way program beside us, or
    // the user's program (with the address when it is the two-way program).
    enum class Choice
    {
        None,
        Beside,
        UserProgram,
        UserTwoWay
    };
    Choice Choose(CString& strProgram) const;
    // "/a" and the pane's address, quoted; FALSE (nothing to pass) for an address that is
    // not a host name or dotted address.
    BOOL AddressArgument(int nPane, CString& strArgument) const;
    void Report(const char* pszText) const;

    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    IViewApplication& m_app;
    IProgramStarter& m_starter;
    CString m_strFolder;
    Resolver m_resolver;
    HWND m_hOwner = NULL;
};
