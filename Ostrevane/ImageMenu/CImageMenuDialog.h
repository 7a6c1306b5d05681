#pragma once
// CImageMenuDialog: a CDialog whose system menu and menu are owner-drawn CImageMenu objects
// (CImageMenuWnd). OnInitDialog gives the dialog's own system menu to m_SystemImageMenu and
// turns the menu of the template into m_DefaultImageMenu. The object may run several times;
// each run's menus are let go when its window is destroyed.

#include "CDialog.h"
#include "CImageMenuWnd.h"

class CImageMenuDialog : public CImageMenuWnd<CDialog>
{
    DECLARE_DYNAMIC(CImageMenuDialog)

public:
    // The template's name or id (an id, 65535 or less, is also the help id).
    explicit CImageMenuDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    // The template's id, which is also the help id.
    explicit CImageMenuDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);

    BOOL OnInitDialog() override;
};
