/*
 * Carries the group's name between the edit and m_strGroupName, in both directions, and limits its
 * length.
 */
#include "CGroupNameDlg.h"

#include "DDX.h"
#include "ResourceIds.h"

CGroupNameDlg::CGroupNameDlg(CWnd* pParent)
    : CDialog(IDD_GROUP_NAME, pParent)
{}

void CGroupNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GROUP_NAME, m_strGroupName);
    DDV_MaxChars(pDX, m_strGroupName, kMaxNameLength);
}
