#pragma once
// DemoProfile: what a demonstration or an end-to-end test stores in the registry before the
// main program starts, in the program's own stores and their own formats: a local account
// (machine-wide "Users" key), a stored recorder site (the connection list "MUser_Live") and
// a number of the "Options" section. program is the base name the program runs under
// ("Ostrevane", or the name of a renamed copy), so the keys are that copy's own.
//
//     DemoProfile::SeedAccount("Ostrevane", "Administrator", "demo");
//     DemoProfile::SeedSite("Ostrevane", 0, "Demo recorder", "127.0.0.2", "1,2,3,4", "operator", "demo");
//     DemoProfile::SetOption("Ostrevane", "ScreenMode", 16);

#include "CString.h"

namespace DemoProfile
{
// Stores the account id with every right and this password; the built-in administrator's ID
// gets its built-in description. FALSE when the key cannot be written.
BOOL SeedAccount(const CString& strProgram, const CString& strId, const CString& strPassword);
// Stores a LAN site as entry nEntry (0-based) of the connection list, with its channel list
// ("1,2,5"; File>Open opens one session per channel) and no hot key. FALSE when the key
// cannot be written.
BOOL SeedSite(const CString& strProgram, int nEntry, const CString& strName, const CString& strAddress,
              const CString& strChannels, const CString& strUser, const CString& strPassword);
// Sets a number of the profile section "Options". FALSE when the key cannot be written.
BOOL SetOption(const CString& strProgram, const CString& strName, DWORD dwValue);
// Removes both trees of the program (machine-wide and the user's).
void Remove(const CString& strProgram);
} // namespace DemoProfile
