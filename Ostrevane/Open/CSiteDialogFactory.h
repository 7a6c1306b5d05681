#pragma once
// CSiteDialogFactory: runs the site dialog, the site-detail dialog and the group-name dialog
// for the pages that open them, and asks the pages' Yes/No questions. The pages and the site
// dialog never call DoModal themselves, so a test can derive from this class and script
// what the user enters instead of showing the dialog.

#include "FrameworkBase.h"

class COpenLiveNew;
class COpenLiveDetail;
class CGroupNameDlg;

class CSiteDialogFactory
{
public:
    virtual ~CSiteDialogFactory() = default;

    // The dialog's DoModal result (IDOK, IDCANCEL, or -1).
    virtual INT_PTR RunSiteDialog(COpenLiveNew& dialog);
    virtual INT_PTR RunDetailDialog(COpenLiveDetail& dialog);
    virtual INT_PTR RunGroupNameDialog(CGroupNameDlg& dialog);

    // A question in a message box of type nType (MB_YESNO and an icon) with the
    // application's name as caption; the button chosen (IDYES, IDNO).
    virtual int AskQuestion(LPCTSTR pszText, UINT nType);

    // The factory that shows the real dialogs.
    static CSiteDialogFactory& Modal();
};
