#pragma once
// CSiteDialLink: one site's use of the dial-up (PPP) link.
//
// All sites share one link and one loaded dial-up library (g_hDialUpLibrary with its three
// functions). A site holds at most one reference to the link: it takes it by dialling
// successfully or by joining a link that is up, and gives it back exactly once: when its
// session stops with hang-up, when its dial fails, before a reconnect when it is the link's
// only user (so that the reconnect dials again), and when it is destroyed. g_nDialUpUsers
// counts the references; the last one given back hangs the link up (ClosePPP) and frees
// the library.
//
//     CSiteDialLink link(host);
//     if (!link.DialUp("5550100")) return FALSE;   // the pane shows why
//     ... connect to CSiteDialLink::kRecorderAddress ...
//     link.HangUp(FALSE);                          // the session stops with hang-up

#include "CString.h"
#include "Fennowrithe.h"
#include "FrameworkBase.h"
#include "ISiteDialHost.h"

// The loaded dial-up library (0 when none) and its functions; the number of link users.
extern HMODULE g_hDialUpLibrary;
extern PFN_OpenPPP g_pfnOpenPPP;
extern PFN_ClosePPP g_pfnClosePPP;
extern PFN_GetLastErrorString g_pfnGetLastErrorString;
extern int g_nDialUpUsers;

class CSiteDialLink
{
public:
    static const TCHAR kLibraryFile[];          // "Fennowrithe.dll"
    static const TCHAR kLibraryFile2000[];      // "Fennowrithe2000.dll"
    static const TCHAR kRecorderAddress[];      // "192.168.250.1", the recorder over the link
    static const char kEntryName[];             // "dovozo"
    static const char kDeviceType[];            // "modem"
    static const char kUserName[];              // "dovoZo"
    static const char kPassword[];              // "dovozo"
    static const TCHAR kLoadFailedText[];       // "Fail to load RAS client DLL"
    static const TCHAR kFunctionMissingText[];  // "Fail to get RAS client DLL function"
    static constexpr int kErrorTextSize = 260;

    // The library's file name on a system with (bWin2000) or without the Windows 2000 flag.
    static LPCTSTR LibraryFileName(BOOL bWin2000);

    explicit CSiteDialLink(ISiteDialHost& host);
    // Gives back a reference the site still holds (the last one frees the library).
    ~CSiteDialLink();

    CSiteDialLink(const CSiteDialLink&) = delete;
    CSiteDialLink& operator=(const CSiteDialLink&) = delete;

    // CClientSite::DialUp: 1 when the link is up (dialled now, or joined), 0 when it failed
    // (the pane shows why, the reference is given back). Blocks while dialling.
    BOOL DialUp(LPCTSTR pszPhoneNumber);
    // CClientSite::HangUp: gives back the site's reference (nothing when it holds none).
    // The link goes with the last reference, final or not.
    void HangUp(BOOL bFinal);
    // Before a reconnect of a dial-up session: when this site is the link's only user the
    // link is hung up, so that the reconnect dials again; otherwise it stays.
    void BeforeReconnect();

    // The site holds a reference to the link.
    BOOL HoldsLink() const { return m_bHoldsLink; }
    // This site dialled the link it holds (the dial-up user flag).
    BOOL DialledLink() const { return m_bDialled; }
    // The library is loaded (the link is up or being dialled).
    static BOOL IsLibraryLoaded() { return g_hDialUpLibrary != NULL; }

    // The status callback handed to OpenPPP (pUserData: the CSiteDialLink): every text goes
    // to the pane as its status, whatever the error flag.
    static void __cdecl OnDialStatus(const char* pszText, int nIsError, void* pUserData);

private:
    BOOL LoadLibraryFunctions();
    void Release();
    static void UnloadLibrary();

    ISiteDialHost& m_host;
    BOOL m_bHoldsLink;
    BOOL m_bDialled;
};
