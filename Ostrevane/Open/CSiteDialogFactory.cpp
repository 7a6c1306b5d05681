#include "CSiteDialogFactory.h"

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

CSiteDialogFactory& CSiteDialogFactory::Modal()
{
    static CSiteDialogFactory s_modal;
    return s_modal;
}
