/*
 * Carries out the requests of the option pages with real windows and processes. The choosers write
 * their output string only after IDOK, so a cancel leaves the caller's text as it was. The class
 * holds no data, which lets callers share the one object from Modal.
 */
#include "COptionDialogs.h"

#include "CAddUserDlg.h"
#include "CFileDialog.h"
#include "CFolderDialog.h"

#include <vector>

BOOL COptionDialogs::ChooseFile(BOOL bOpen, LPCTSTR pszDefExt, LPCTSTR pszFileName, DWORD dwFlags, LPCTSTR pszFilter,
                                CWnd* pParent, CString& strPath)
{
    CFileDialog dialog(bOpen, pszDefExt, pszFileName, dwFlags, pszFilter, pParent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

BOOL COptionDialogs::ChooseFolder(const CString& strInitialFolder, CWnd* pParent, CString& strFolder)
{
    CFolderDialog dialog(strInitialFolder, 0, pParent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strFolder = dialog.GetFolderPath();
    return TRUE;
}

BOOL COptionDialogs::StartProgram(const CString& strCommandLine)
{
    // CreateProcess may write into the command line: it gets a copy of its own.
    std::vector<char> commandLine(strCommandLine.GetString(),
                                  strCommandLine.GetString() + strCommandLine.GetLength() + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    // With no application name, Windows takes the program from the start of the command line, so a
    // path with spaces needs quotes. Closing the two handles below does not end the program.
    if (!::CreateProcessA(NULL, commandLine.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return FALSE;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return TRUE;
}

INT_PTR COptionDialogs::RunUserDialog(CAddUserDlg& dialog)
{
    return dialog.DoModal();
}

COptionDialogs& COptionDialogs::Modal()
{
    static COptionDialogs s_dialogs;
    return s_dialogs;
}
