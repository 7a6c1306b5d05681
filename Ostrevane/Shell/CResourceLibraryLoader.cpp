/*
 * Picks the language library for a locale, loads it and makes it the source of the program's
 * resources. LoadResourceLibrary hands the system locale to Load, which maps it through a table,
 * builds the file name from the registry prefix and tries two folders, then repeats this for
 * English. g_LanguageId is set before each attempt, so it stays at English when nothing loads.
 */
#include "CResourceLibraryLoader.h"

#include "AfxGlobals.h"
#include "CRegistry.h"

int g_LanguageId = 3;

namespace
{
constexpr LPCTSTR kDefaultPrefix = "TarqPellisar";
constexpr int kEnglish = 3;

struct LocaleLibrary
{
    LCID lcid;
    int nLanguageId;
    LPCTSTR pszFileName;
};

constexpr LocaleLibrary kLocaleLibraries[] = {
    {1028, 1, "Chn5.dll"}, {1033, kEnglish, "Eng.dll"}, {2052, 2, "ChnS.dll"},
    {1041, 4, "jpn.dll"},  {1042, 5, "Kor.dll"},
};
} // namespace

CResourceLibraryLoader::CResourceLibraryLoader(const CString& strStartDir, const CString& strProgramName)
    : m_strStartDir(strStartDir), m_strProgramName(strProgramName)
{
}

BOOL CResourceLibraryLoader::LookUpLocale(LCID lcid, int& nLanguageId, CString& strFileName)
{
    for (const LocaleLibrary& entry : kLocaleLibraries)
    {
        if (entry.lcid == lcid)
        {
            nLanguageId = entry.nLanguageId;
            strFileName = entry.pszFileName;
            return TRUE;
        }
    }
    return FALSE;
}

CString CResourceLibraryLoader::GetResourcePrefix() const
{
    CString strKey;
    strKey.Format("SoftWare\\Brellvik\\%s\\Resdll", static_cast<LPCTSTR>(m_strProgramName));
    CString strPrefix;
    if (!CRegistry(HKEY_LOCAL_MACHINE).GetString(strKey, "ResPreName", strPrefix))
        strPrefix = kDefaultPrefix;
    return strPrefix;
}

HINSTANCE CResourceLibraryLoader::LoadFromStartDir(const CString& strPrefix, const CString& strFileName) const
{
    // Prefix and file name are joined without a separator: the default prefix and "Eng.dll" give
    // "TarqPellisarEng.dll".
    const CString strInSubfolder = m_strStartDir + "\\ResDll\\" + strPrefix + strFileName;
    HINSTANCE hLibrary = ::LoadLibraryA(strInSubfolder);
    if (hLibrary == NULL)
    {
        const CString strInStartDir = m_strStartDir + "\\" + strPrefix + strFileName;
        hLibrary = ::LoadLibraryA(strInStartDir);
    }
    return hLibrary;
}

HINSTANCE CResourceLibraryLoader::Load(LCID lcid) const
{
    HINSTANCE hLibrary = NULL;
    int nLanguageId = kEnglish;
    CString strFileName;
    if (LookUpLocale(lcid, nLanguageId, strFileName))
    {
        // Set ahead of the load; if the load fails, the fallback below puts it back to English.
        g_LanguageId = nLanguageId;
        hLibrary = LoadFromStartDir(GetResourcePrefix(), strFileName);
    }
    if (hLibrary == NULL)
    {
        // The English library stands in for every other locale and for a missing one.
        g_LanguageId = kEnglish;
        // For locale 1033 this tries the same two paths a second time.
        hLibrary = LoadFromStartDir(GetResourcePrefix(), "Eng.dll");
    }
    if (hLibrary == NULL)
        AfxMessageBox("Can't find Resource DLL file.", MB_ICONHAND);
    return hLibrary;
}

CString GetExeBaseName()
{
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    // A failed call returns length 0, which gives an empty name here and an empty result below.
    CString strName(path, static_cast<int>(length <= MAX_PATH ? length : 0));
    const int nSlash = strName.ReverseFind('\\');
    if (nSlash >= 0)
        strName = strName.Mid(nSlash + 1);
    // "Viewer.exe" has 10 characters, so the first 6 remain. A name shorter than 4 characters
    // gives an empty string, not a negative length.
    return strName.GetLength() >= 4 ? strName.Left(strName.GetLength() - 4) : CString();
}

BOOL LoadResourceLibrary(const CString& strStartDir, HINSTANCE& hResDll)
{
    hResDll = CResourceLibraryLoader(strStartDir, GetExeBaseName()).Load(::GetSystemDefaultLCID());
    if (hResDll == NULL)
        return FALSE;
    // Reached only with a loaded module, so a failure leaves the previous resource handle in
    // place.
    AfxSetResourceHandle(hResDll);
    return TRUE;
}
