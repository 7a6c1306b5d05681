#pragma once
// OptionProfile: the profile section "Options" as the Option sheet's pages read and write
// it, through the application object's profile functions: integers as REG_DWORD, texts as
// REG_SZ (an empty text too); only RemoveValue takes a value out of the section.

#include "CString.h"
#include "FrameworkBase.h"

namespace OptionProfile {

extern const char kSection[]; // "Options"

int ReadInt(LPCTSTR pszEntry, int nDefault);
CString ReadText(LPCTSTR pszEntry);
void WriteInt(LPCTSTR pszEntry, int nValue);
void WriteText(LPCTSTR pszEntry, const CString& strValue);
void RemoveValue(LPCTSTR pszEntry);
// A check box's member as it is stored by the pages that keep 0 or 1: any non-zero is 1.
inline int AsFlag(int nValue)
{
    return nValue != 0 ? 1 : 0;
}

} // namespace OptionProfile
