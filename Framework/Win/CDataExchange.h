#pragma once
// CDataExchange: the context of one DoDataExchange pass between a window's controls and its
// members. In the saving direction (m_bSaveAndValidate) the DDX_/DDV_ routines read and check
// the controls; a check that fails tells the user, puts the focus back on the control and
// calls Fail, which ends the pass (UpdateData returns FALSE).

#include "FrameworkBase.h"

#include <functional>

class CWnd;

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;   // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;           // the window whose controls are exchanged

    // The control nIDC, remembered as the one to return to if a check fails.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus back on the last prepared control (selecting an edit's text) and ends
    // the pass by throwing CUserException.
    [[noreturn]] void Fail();

    int m_idLastControl;
    BOOL m_bEditLastControl;

    // Set by a DDX_ routine that saved into a member: puts that member back as it was, and
    // the control it came from. A DDV_ check that then fails on the same control uses it,
    // so a value the check refuses never stays in the member.
    std::function<void()> m_undoLastSave;
    int m_idUndoControl = 0;
};
