/*
 * Passes reads and writes of one profile section straight to the application object, with no
 * cache, so a written value is there for the next read.
 */
#include "OptionProfile.h"

#include "CWinApp.h"

namespace OptionProfile {

const char kSection[] = "Options";

int ReadInt(LPCTSTR pszEntry, int nDefault)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(kSection, pszEntry, nDefault));
}

CString ReadText(LPCTSTR pszEntry)
{
    return AfxGetApp()->GetProfileString(kSection, pszEntry, "");
}

void WriteInt(LPCTSTR pszEntry, int nValue)
{
    AfxGetApp()->WriteProfileInt(kSection, pszEntry, nValue);
}

void WriteText(LPCTSTR pszEntry, const CString& strValue)
{
    AfxGetApp()->WriteProfileString(kSection, pszEntry, strValue);
}

void RemoveValue(LPCTSTR pszEntry)
{
    // A NULL text deletes the entry, whereas WriteText with an empty string keeps it.
    AfxGetApp()->WriteProfileString(kSection, pszEntry, NULL);
}

} // namespace OptionProfile
