#pragma once
// CSkellandrioApp: the two-way audio program. One copy per Wine prefix or Windows session
// (the file mapping "SkellandrioMap"); WinSock up; the command line into the program's
// globals; then the main dialog, modal, until it closes.

#include "CWinApp.h"

class CSkellandrioApp : public CWinApp
{
public:
    CSkellandrioApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Makes the single-instance mapping. No mapping: "Error creating File Mapping." and exit
    // code 1; another copy holds it already: exit code 1 without a word.
    void CheckSingleInstance();

private:
    HANDLE m_hMapping = NULL;
    BOOL m_bWinSock = FALSE;
};
