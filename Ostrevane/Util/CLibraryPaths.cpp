/*
 * Turns bare file names into full paths in the program's or the system folder;
 * LoadFromProgramFolder loads from the path that InProgramFolder builds on ProgramFolder.
 */
#include "CLibraryPaths.h"

#include <vector>

BOOL CLibraryPaths::HoldsFolder(const CString& strName)
{
    return strName.Find('\\') >= 0 || strName.Find('/') >= 0 || strName.Find(':') >= 0;
}

CString CLibraryPaths::ProgramFolder()
{
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD nLength = ::GetModuleFileNameA(NULL, path.data(), static_cast<DWORD>(path.size()));
        if (nLength == 0)
            return CString();
        // A path that does not fit is cut and the buffer size returned, so only a smaller result
        // is complete: a 300-character path returns 260 at first, and the buffer grows to 520.
        if (nLength < path.size())
            break;
        path.resize(path.size() * 2);
    }
    CString strPath(path.data());
    const int nSlash = strPath.ReverseFind('\\');
    return nSlash >= 0 ? strPath.Left(nSlash) : CString();
}

CString CLibraryPaths::InProgramFolder(const CString& strName)
{
    if (HoldsFolder(strName))
        return strName;
    return ProgramFolder() + "\\" + strName;
}

CString CLibraryPaths::InSystemFolder(const CString& strName)
{
    char szSystem[MAX_PATH] = "";
    const UINT nLength = ::GetSystemDirectoryA(szSystem, MAX_PATH);
    if (nLength == 0 || nLength >= MAX_PATH)
        return strName;
    return CString(szSystem) + "\\" + strName;
}

HMODULE CLibraryPaths::LoadFromProgramFolder(const CString& strName)
{
    return ::LoadLibraryExA(InProgramFolder(strName), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}
