/*
 * Runs the operator's dialogs for the sites, each as a modal call that fills the answer or path on
 * OK and leaves it untouched otherwise. The password prompt and the file list are entered in
 * m_running while they are up, which is how EndPrompts finds them from inside their own message
 * loops. One object serves the sites, so the list can hold dialogs of several owners at once.
 */
#include "CSitePrompts.h"

#include "AfxGlobals.h"
#include "CFileDialog.h"
#include "CFileListDlg.h"
#include "CFilePwdDlg.h"
#include "ResourceIds.h"

// Keeps a dialog in the running list for the time it runs.
class CSitePrompts::Running
{
public:
    Running(std::vector<RunningPrompt>& running, const RunningPrompt& prompt)
        : m_running(running)
    {
        m_running.push_back(prompt);
    }
    // Popping the last entry removes the right one because modal dialogs nest: the inner DoModal
    // returns before the outer one.
    ~Running() { m_running.pop_back(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::vector<RunningPrompt>& m_running;
};

BOOL CSitePrompts::AskStreamPassword(CWnd* pOwner, const PasswordPromptRequest& request, PasswordPromptAnswer& answer)
{
    CFilePwdDlg prompt(pOwner);
    prompt.SetSiteText(request.strCaption);
    prompt.SetReceiveTimeOut(request.nReceiveTimeOutMinutes);
    INT_PTR nResult = IDCANCEL;
    {
        // The inner block takes the entry out before the answer is read and before the dialog
        // object goes, so the list holds no dangling pointer.
        const Running running(m_running, RunningPrompt{pOwner, &prompt, nullptr});
        nResult = prompt.DoModal();
    }
    if (nResult != IDOK)
        return FALSE;
    answer.strPassword = prompt.m_strPassword;
    answer.bRemember = prompt.m_bRemember;
    return TRUE;
}

BOOL CSitePrompts::ChooseRemoteCopyFiles(CWnd* pOwner, const FileChoiceRequest& request, FileChoiceAnswer& answer)
{
    // The list dialog takes references to both arrays, so null pointers must be turned away before
    // they are dereferenced.
    if (!request.pNames || !request.pSizes)
        return FALSE;
    // No parent: the list stands on its own while the view goes on.
    CFileListDlg list(NULL, request.strDescription, *request.pNames, *request.pSizes, CFilePwdDlg::PromptTimeFormat());
    INT_PTR nResult = IDCANCEL;
    {
        const Running running(m_running, RunningPrompt{pOwner, nullptr, &list});
        nResult = list.DoModal();
    }
    if (nResult != IDOK)
        return FALSE;
    answer.strFolder = list.GetFolder();
    answer.selection.Copy(list.GetSelection());
    return TRUE;
}

BOOL CSitePrompts::ConfirmZoomedSnapshot(CWnd* pOwner)
{
    CString strQuestion;
    strQuestion.LoadString(IDS_SNAPSHOT_ZOOM_QUESTION);
    return AfxMessageBoxOwned(pOwner ? pOwner->m_hWnd : NULL, strQuestion, NULL, MB_YESNO) == IDYES;
}

BOOL CSitePrompts::ChooseSnapshotPath(CWnd* pOwner, const SnapshotSaveRequest& request, CString& strPath)
{
    CFileDialog dialog(FALSE, "jpg", request.strProposedName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, request.strFilter,
                       pOwner);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

void CSitePrompts::EndPrompts(CWnd* pOwner)
{
    // Entries are left in the list here; each goes when its own DoModal returns and Running is
    // destroyed.
    for (const RunningPrompt& prompt : m_running)
    {
        if (prompt.pOwner != pOwner)
            continue;
        if (prompt.pPassword)
            prompt.pPassword->EndPrompt();
        if (prompt.pFileList)
            prompt.pFileList->EndList();
    }
}

void CSitePrompts::ShowMessage(CWnd* /*pOwner*/, LPCTSTR pszText, UINT nType)
{
    // As the program's other boxes: the application's caption, no owner window.
    AfxMessageBox(pszText, nType);
}

ISiteOperatorPrompts& DefaultSitePrompts()
{
    // Built at the first call and shared by the callers, together with its list of running
    // dialogs.
    static CSitePrompts prompts;
    return prompts;
}
