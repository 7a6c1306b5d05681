#pragma once
// CSitePrompts: the program's way of asking the operator for a site. The stream password
// runs the file password prompt (CFilePwdDlg), the remote-copy file choice the file list
// (CFileListDlg), the snapshot path the save-file dialog and a yes/no box. One object serves
// all sites (prompts are modal on the main thread, and may nest when several sites ask at
// once); EndPrompts ends those running for the one owner.

#include "ISiteOperatorPrompts.h"

#include <vector>

class CFileListDlg;
class CFilePwdDlg;

class CSitePrompts : public ISiteOperatorPrompts
{
public:
    CSitePrompts() = default;
    CSitePrompts(const CSitePrompts&) = delete;
    CSitePrompts& operator=(const CSitePrompts&) = delete;

    BOOL AskStreamPassword(CWnd* pOwner, const PasswordPromptRequest& request, PasswordPromptAnswer& answer) override;
    BOOL ChooseRemoteCopyFiles(CWnd* pOwner, const FileChoiceRequest& request, FileChoiceAnswer& answer) override;
    BOOL ConfirmZoomedSnapshot(CWnd* pOwner) override;
    BOOL ChooseSnapshotPath(CWnd* pOwner, const SnapshotSaveRequest& request, CString& strPath) override;
    void EndPrompts(CWnd* pOwner) override;
    void ShowMessage(CWnd* pOwner, LPCTSTR pszText, UINT nType) override;

private:
    // A dialog while it runs, with the owner it was asked for; the innermost last.
    struct RunningPrompt
    {
        CWnd* pOwner;
        CFilePwdDlg* pPassword;
        CFileListDlg* pFileList;
    };
    class Running;

    std::vector<RunningPrompt> m_running;
};

// The program's prompts.
ISiteOperatorPrompts& DefaultSitePrompts();
