/*
 * Runs each dialog modally behind a virtual method, so a derived class can supply the answers
 * without showing a window.
 */
#include "CSiteDialogFactory.h"

#include "AfxGlobals.h"
#include "CGroupNameDlg.h"
#include "COpenLiveDetail.h"
#include "COpenLiveNew.h"

INT_PTR CSiteDialogFactory::RunSiteDialog(COpenLiveNew& dialog)
{
    return dialog.DoModal();
}

INT_PTR CSiteDialogFactory::RunDetailDialog(COpenLiveDetail& dialog)
{
    return dialog.DoModal();
}

INT_PTR CSiteDialogFactory::RunGroupNameDialog(CGroupNameDlg& dialog)
{
    return dialog.DoModal();
}

int CSiteDialogFactory::AskQuestion(LPCTSTR pszText, UINT nType)
{
    return AfxMessageBox(pszText, nType);
}

CSiteDialogFactory& CSiteDialogFactory::Modal()
{
    // The shared instance is built on first use and lives until the program ends.
    static CSiteDialogFactory s_modal;
    return s_modal;
}
