#pragma once
// GroupStoreFormat: the group list in the group store (IGroupValueStore).
//
//   the store's key      "cnt"              DWORD   number of stored groups
//   subkey "1", "2", ... "Group Name"       string  the group's name
//   (list order)         "Group No"         DWORD   its group number (-1 as 0xFFFFFFFF)
//                        "Schedule Order"   DWORD   its schedule order (likewise)
//                        "1" .. "16"        string  slot 0..15 (GroupSlotValue)
//
// The store's key is HKEY_CURRENT_USER "Software\Brellvik\<program>\MUserGroup"
// (StoreKeyForProgram).

#include "CMonitorGroupList.h"
#include "IGroupValueStore.h"

namespace GroupStoreFormat {
// The group count assumed when "cnt" is missing: the reader and the writer's clean-up then
// go on until the first subkey that is not there.
const DWORD kMissingCount = 3000;

// "Software\Brellvik\<base>\MUserGroup", the base being the program file's name after its
// last backslash without its last four characters (".exe").
CString StoreKeyForProgram(LPCTSTR pszProgramPath);

// Deletes the stored groups (as many subkeys as the old count says, up to the first that
// is missing), then writes the list in its order. The groups are not changed: the escaping
// is done on copies. Always TRUE: write failures are not reported.
BOOL SaveGroupList(const CMonitorGroupList& groups, IGroupValueStore& store);

// Appends the stored groups to the list, each as a new group (two of one name stay two),
// and makes the last one read current (touring then starts at the head). Stops at the
// first subkey without its name, number or order. A slot without a value keeps its
// constructed state, and so do the remaining ones of that group; a slot whose text is
// malformed is left empty and loading goes on, but the result is then FALSE (a warning).
BOOL LoadGroupList(CMonitorGroupList& groups, const IGroupValueStore& store);
} // namespace GroupStoreFormat
