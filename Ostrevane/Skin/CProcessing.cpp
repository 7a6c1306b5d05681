/*
 * Binds the template's progress bar to m_progress in the data exchange that CDialog::OnInitDialog
 * runs, and takes the window down with the object.
 */
#include "CProcessing.h"

#include "DDX.h"

CProcessing::CProcessing(CWnd* pParent)
    : CDialog(IDD_PROCESSING, pParent)
{}

CProcessing::~CProcessing()
{
    if (GetSafeHwnd() != NULL && ::IsWindow(GetSafeHwnd()))
        DestroyWindow();
}

BOOL CProcessing::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CProcessing::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROCESSING_PROGRESS, m_progress);
}
