#pragma once
// CSitePrompts: the program's way of asking the operator for a site. The stream password
// runs the file password prompt (CFilePwdDlg), the snapshot path the save-file dialog and a
// yes/no box; the remote-copy file choice has no dialog yet, so a copy ends at its list.
// One object serves all sites (prompts are modal on the main thread).

#include "ISiteOperatorPrompts.h"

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
    void EndPrompts() override;
    void ShowMessage(CWnd* pOwner, LPCTSTR pszText, UINT nType) override;

private:
    CFilePwdDlg* m_pPasswordPrompt = nullptr;  // while shown
};

// The program's prompts.
ISiteOperatorPrompts& DefaultSitePrompts();
