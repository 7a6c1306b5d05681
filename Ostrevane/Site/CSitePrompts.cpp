#include "CSitePrompts.h"

#include "AfxGlobals.h"
#include "CFileDialog.h"
#include "CFilePwdDlg.h"
#include "ResourceIds.h"

BOOL CSitePrompts::AskStreamPassword(CWnd* pOwner, const PasswordPromptRequest& request, PasswordPromptAnswer& answer)
{
    CFilePwdDlg prompt(pOwner);
    prompt.SetSiteText(request.strCaption);
    prompt.SetReceiveTimeOut(request.nReceiveTimeOutMinutes);
    CFilePwdDlg* pOuter = m_pPasswordPrompt;
    m_pPasswordPrompt = &prompt;
    const INT_PTR nResult = prompt.DoModal();
    m_pPasswordPrompt = pOuter;
    if (nResult != IDOK)
        return FALSE;
    answer.strPassword = prompt.m_strPassword;
    answer.bRemember = prompt.m_bRemember;
    return TRUE;
}

BOOL CSitePrompts::ChooseRemoteCopyFiles(CWnd* /*pOwner*/, const FileChoiceRequest& /*request*/,
                                         FileChoiceAnswer& /*answer*/)
{
    // No file-list dialog in this program yet: the copy ends at the list.
    return FALSE;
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

void CSitePrompts::EndPrompts()
{
    if (m_pPasswordPrompt)
        m_pPasswordPrompt->EndPrompt();
}

void CSitePrompts::ShowMessage(CWnd* /*pOwner*/, LPCTSTR pszText, UINT nType)
{
    // As the program's other boxes: the application's caption, no owner window.
    AfxMessageBox(pszText, nType);
}

ISiteOperatorPrompts& DefaultSitePrompts()
{
    static CSitePrompts prompts;
    return prompts;
}
