#include "CSkellandrioAboutDlg.h"

#include "SkellandrioProgramIds.h"

CSkellandrioAboutDlg::CSkellandrioAboutDlg(CWnd* pParent)
    : CDialog(IDD_SKELLANDRIO_ABOUT, pParent)
{
}
