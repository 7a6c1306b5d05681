#pragma once
// CSkellandrioAboutDlg: "Skellandrio Information", the program icon, "Skellandrio Version
// 1.0" and OK. Opened from the system menu's About item and from the help button.

#include "CDialog.h"

class CSkellandrioAboutDlg : public CDialog
{
public:
    explicit CSkellandrioAboutDlg(CWnd* pParent = NULL);
};
