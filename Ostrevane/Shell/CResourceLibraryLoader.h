#pragma once
// CResourceLibraryLoader: finds and loads the language resource library at start-up.
//
// The system locale picks the file: prefix (HKLM "SoftWare\Brellvik\<program>\Resdll",
// value "ResPreName", else "TarqPellisar") followed by the locale's name ("Eng.dll",
// "Chn5.dll", ...), looked for in the start folder's "ResDll" subfolder first and then in
// the start folder itself. Any other locale, or a locale whose library is missing, falls
// back to English; no English library either is "Can't find Resource DLL file.".

#include "CString.h"

// The language of the loaded resource library: 1 Traditional Chinese, 2 Simplified
// Chinese, 3 English, 4 Japanese, 5 Korean.
extern int g_LanguageId;

class CResourceLibraryLoader
{
public:
    // strStartDir: the folder the libraries are looked up under (the process's current
    // folder at start, not the program's folder). strProgramName: the program's base name,
    // which names its registry key.
    CResourceLibraryLoader(const CString& strStartDir, const CString& strProgramName);

    // Loads the library for lcid and sets g_LanguageId. On failure shows "Can't find
    // Resource DLL file." (stop icon, the application's name as caption) and returns NULL.
    // The caller owns the module (FreeLibrary).
    HINSTANCE Load(LCID lcid) const;

    // The file name prefix: "ResPreName" of the program's "Resdll" key, or "TarqPellisar"
    // when the key or the value cannot be read.
    CString GetResourcePrefix() const;

    // The language and library file name of a listed locale; FALSE for any other locale.
    static BOOL LookUpLocale(LCID lcid, int& nLanguageId, CString& strFileName);

private:
    // The "ResDll" subfolder first, then the start folder; NULL when neither loads.
    HINSTANCE LoadFromStartDir(const CString& strPrefix, const CString& strFileName) const;

    CString m_strStartDir;
    CString m_strProgramName;
};

// The program's file name without folder and without its last four characters (".exe").
CString GetExeBaseName();

// The start-up step: loads the library for the system's locale under strStartDir and makes
// it the resource handle, so every dialog, menu, string, bitmap, icon and cursor comes from
// it from then on. FALSE (after the message) when no library was found.
BOOL LoadResourceLibrary(const CString& strStartDir, HINSTANCE& hResDll);
