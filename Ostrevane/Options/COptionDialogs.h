#pragma once
// COptionDialogs: the windows and programs the Option sheet's pages start: the file
// choosers, the folder browser, the modem control panel's command line and the user
// dialog. The pages never show them themselves, so a test derives from this class,
// records what was asked and answers from a script.

#include "CString.h"
#include "FrameworkBase.h"

class CAddUserDlg;
class CWnd;

class COptionDialogs
{
public:
    virtual ~COptionDialogs() = default;

    // The system's open (bOpen) or save file dialog with these flags, default extension,
    // file name and filter ('|'-separated, ending "||"). TRUE with the chosen full path.
    virtual BOOL ChooseFile(BOOL bOpen, LPCTSTR pszDefExt, LPCTSTR pszFileName, DWORD dwFlags, LPCTSTR pszFilter,
                            CWnd* pParent, CString& strPath);
    // The folder browser (CFolderDialog) started at strFolder; TRUE with the chosen folder.
    virtual BOOL ChooseFolder(const CString& strInitialFolder, CWnd* pParent, CString& strFolder);
    // Starts a program from a command line, shown normally, without waiting; TRUE when it
    // started.
    virtual BOOL StartProgram(const CString& strCommandLine);
    // The user dialog's DoModal result.
    virtual INT_PTR RunUserDialog(CAddUserDlg& dialog);

    // The object that shows the real windows.
    static COptionDialogs& Modal();
};
