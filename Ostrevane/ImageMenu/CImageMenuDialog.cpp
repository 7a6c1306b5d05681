#include "CImageMenuDialog.h"

#include "CImageMenuLibrary.h"

IMPLEMENT_DYNAMIC(CImageMenuDialog, CDialog)

CImageMenuDialog::CImageMenuDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CImageMenuWnd<CDialog>(lpszTemplateName, pParentWnd)
{}

CImageMenuDialog::CImageMenuDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CImageMenuWnd<CDialog>(nIDTemplate, pParentWnd)
{}

BOOL CImageMenuDialog::OnInitDialog()
{
    const BOOL bResult = CDialog::OnInitDialog();

    // WM_CREATE attached the system menu; a handle from elsewhere that is still a menu and no
    // longer the window's goes.
    const HMENU hOld = m_SystemImageMenu.Detach();
    const HMENU hSystem = ::GetSystemMenu(m_hWnd, FALSE);
    if (hOld != NULL && hOld != hSystem && ::IsMenu(hOld))
    {
        if (!::DestroyMenu(hOld))
            ShowLastErrorBox();
    }
    m_SystemImageMenu.Attach(hSystem);
    m_DefaultImageMenu.AttachMenu(::GetMenu(m_hWnd));
    return bResult;
}
