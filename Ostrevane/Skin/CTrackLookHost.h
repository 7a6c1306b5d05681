#pragma once
// CTrackLookHost: what a skinned button asks of the application when it is right-clicked.
// The application object derives from it as well as from CWinApp; a button finds it through
// AfxGetApp, so right clicks do nothing in a program whose application does not offer it.
//
// The defaults are the program's own: ChooseProgram runs the open-file dialog for
// executables, RunOutputTimer the output-timer dialog (CTimerSettingDlg) over the main window. Tests
// derive their application from it and script the answers.

#include "CString.h"

class CWnd;

class CTrackLookHost
{
public:
    virtual ~CTrackLookHost() = default;

    // Asks the operator for a program to run; TRUE with its full path in strPath, FALSE
    // when the operator cancelled.
    virtual BOOL ChooseProgram(CWnd* pOwner, CString& strPath);

    // Runs the output-timer dialog of control nControlId modally.
    virtual void RunOutputTimer(int nControlId);

protected:
    CTrackLookHost() = default;
};
