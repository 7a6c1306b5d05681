#pragma once
// CSiteDialogFactory: runs the site dialog and the site-detail dialog for the pages that
// open them. The pages and the site dialog never call DoModal themselves, so a test can
// derive from this class and script what the user enters instead of showing the dialog.

#include "FrameworkBase.h"

class COpenLiveNew;
class COpenLiveDetail;

class CSiteDialogFactory
{
public:
    virtual ~CSiteDialogFactory() = default;

    // The dialog's DoModal result (IDOK, IDCANCEL, or -1).
    virtual INT_PTR RunSiteDialog(COpenLiveNew& dialog);
    virtual INT_PTR RunDetailDialog(COpenLiveDetail& dialog);

    // The factory that shows the real dialogs.
    static CSiteDialogFactory& Modal();
};
