#pragma once
// CFolderDialog: the shell's folder browser with a preset start folder and a status line
// that shows the current choice (cut to 35 characters and "..." when longer).
//
//     CFolderDialog dialog(strFolder, 0, this);
//     if (dialog.DoModal() == IDOK)
//         strFolder = dialog.GetFolderPath();
//
// After a cancel GetFolderPath holds the last selection the browser showed (the start
// folder when there was none); callers use it only after IDOK.

#include "CString.h"
#include "FrameworkBase.h"

#include <shlobj.h>

class CWnd;

class CFolderDialog
{
public:
    // Status texts longer than this are cut and end in "...".
    static const int kStatusChars = 35;

    // pszInitialFolder may be NULL (no start folder); BIF_STATUSTEXT is always added to
    // uFlags; pOwner may be NULL.
    CFolderDialog(LPCTSTR pszInitialFolder, UINT uFlags, CWnd* pOwner);
    virtual ~CFolderDialog() = default;

    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    // IDOK with the chosen folder in GetFolderPath, or IDCANCEL (also for a choice without
    // a file-system path).
    virtual INT_PTR DoModal();
    CString GetFolderPath() const { return m_strFolderPath; }

    // The text the status line shows for a path.
    static CString StatusText(const CString& strPath);

    // The shell's callback: hands every message to the object in lpData's OnBrowseMessage.
    static int CALLBACK BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    const BROWSEINFOA& GetBrowseInfo() const { return m_bi; }
    HWND GetBrowserWindow() const { return m_hWndBrowser; }

protected:
    // The browser is up: select the start folder and show it in the status line.
    virtual void OnInitialized();
    // The selection moved to pidl: it becomes the folder path and the status text.
    virtual void OnSelChanged(LPCITEMIDLIST pidl);

public:
    // Remembers the browser window and dispatches BFFM_INITIALIZED and BFFM_SELCHANGED.
    virtual void OnBrowseMessage(HWND hWnd, UINT uMsg, LPARAM lParam);

protected:
    BROWSEINFOA m_bi;
    CString m_strInitialFolder;
    CString m_strFolderPath;
    HWND m_hWndBrowser;
    char m_szPath[MAX_PATH];
};
