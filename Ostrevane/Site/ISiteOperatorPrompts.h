#pragma once
// ISiteOperatorPrompts: everything a site asks the operator. Each question runs modally on
// the main thread and may outlive the session it was asked for: the site passes the
// session's generation and acts on the answer only while that session is still its own.
// EndPrompts ends the questions open for one owner (its session closes); their answers are
// then a cancel.
//
// The program's form shows the stream password prompt (CFilePwdDlg), the save-file dialog
// of a snapshot and the remote-copy file list (CFileListDlg); tests script the answers.

#include "CNamedArrays.h"
#include "CString.h"
#include "FrameworkBase.h"

class CWnd;

struct PasswordPromptRequest
{
    CString strCaption;           // "%s, Ch%d" (site name, channel), or the file path
    int nReceiveTimeOutMinutes = 1;
};

struct PasswordPromptAnswer
{
    CString strPassword;
    BOOL bRemember = FALSE;
};

struct FileChoiceRequest
{
    CString strDescription;       // the description line of the list
    const CStringArray* pNames = nullptr;  // entry texts ("HH : MM : SS", "(D)" when flagged)
    const CStringArray* pSizes = nullptr;  // size texts
};

struct FileChoiceAnswer
{
    CString strFolder;            // the target folder
    CWordArray selection;         // indexes into the list, ascending
};

struct SnapshotSaveRequest
{
    CString strProposedName;      // the site's snapshot name ("Zoom" appended for a zoomed picture)
    CString strFilter;            // "JPEG <word>(*.jpg)|*.jpg|..."
};

class ISiteOperatorPrompts
{
public:
    virtual ~ISiteOperatorPrompts() = default;

    // The stream password; FALSE when cancelled or ended.
    virtual BOOL AskStreamPassword(CWnd* pOwner, const PasswordPromptRequest& request, PasswordPromptAnswer& answer) = 0;
    // The files to copy and where to; FALSE when cancelled, ended, or no choice exists.
    virtual BOOL ChooseRemoteCopyFiles(CWnd* pOwner, const FileChoiceRequest& request, FileChoiceAnswer& answer) = 0;
    // Whether a zoomed picture is saved as zoomed (yes/no); FALSE cancels the snapshot.
    virtual BOOL ConfirmZoomedSnapshot(CWnd* pOwner) = 0;
    // The path of a snapshot; FALSE when cancelled.
    virtual BOOL ChooseSnapshotPath(CWnd* pOwner, const SnapshotSaveRequest& request, CString& strPath) = 0;
    // Ends the open questions asked for pOwner (its session closed): they answer as cancelled.
    virtual void EndPrompts(CWnd* pOwner) = 0;
    // A message box (text and MB_ type as the site's events carry them), on the site's
    // thread: the one place a session raises a box.
    virtual void ShowMessage(CWnd* pOwner, LPCTSTR pszText, UINT nType) = 0;
};
