/*
 * Launches a program from its path, arguments and working folder without waiting for it to end.
 * Start builds its line through CommandLine, while FolderOf and ProgramFolder supply folders to
 * callers and play no part in the launch itself.
 */
#include "CProgramStarter.h"

#include "CLibraryPaths.h"

#include <vector>

CString CProgramStarter::CommandLine(const CString& strPath, const CString& strArguments)
{
    CString strLine = "\"" + strPath + "\"";
    if (!strArguments.IsEmpty())
        strLine += " " + strArguments;
    return strLine;
}

CString CProgramStarter::FolderOf(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind('\\');
    return nSlash < 0 ? CString() : strPath.Left(nSlash);
}

CString CProgramStarter::ProgramFolder()
{
    return CLibraryPaths::ProgramFolder();
}

BOOL CProgramStarter::Start(const CString& strPath, const CString& strArguments, const CString& strFolder)
{
    if (strPath.IsEmpty())
        return FALSE;
    const CString strLine = CommandLine(strPath, strArguments);
    // CreateProcess may write into the command line.
    std::vector<char> line(static_cast<const char*>(strLine), static_cast<const char*>(strLine) + strLine.GetLength() + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // An empty folder is passed as null, which makes the new process begin in this one's current
    // directory. Success means only that the process was created, not that it goes on to run
    // properly.
    if (!::CreateProcessA(strPath, line.data(), NULL, NULL, FALSE, 0, NULL,
                          strFolder.IsEmpty() ? NULL : static_cast<LPCSTR>(strFolder), &startup, &process))
        return FALSE;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return TRUE;
}
