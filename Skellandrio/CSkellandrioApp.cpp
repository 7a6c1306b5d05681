#include "CSkellandrioApp.h"

#include "AfxGlobals.h"
#include "CSkellandrioCommandLineInfo.h"
#include "CSkellandrioDlg.h"
#include "SkellandrioGlobals.h"
#include "WinSockSupport.h"

CSkellandrioApp::CSkellandrioApp()
    : CWinApp("Skellandrio")
{
}

void CSkellandrioApp::CheckSingleInstance()
{
    m_hMapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READONLY, 0, 32, "SkellandrioMap");
    if (m_hMapping == NULL)
    {
        AfxMessageBox("Error creating File Mapping.", MB_OK | MB_ICONSTOP);
        ::ExitProcess(1);
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
        ::ExitProcess(1);
    }
}

BOOL CSkellandrioApp::InitInstance()
{
    CheckSingleInstance();
    // The program goes on without networking when WinSock cannot start (the user was told).
    m_bWinSock = InitWinSock();
    Enable3dControls();

    CSkellandrioCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    g_strPeerAddress = cmdInfo.m_strAddress;
    g_strHostFlag = cmdInfo.m_strHostFlag;
    g_nAudioPort = cmdInfo.m_nPort;

    CSkellandrioDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    dlg.DestroyWindow();
    m_pMainWnd = NULL;
    return FALSE;
}

int CSkellandrioApp::ExitInstance()
{
    if (m_bWinSock)
        CleanupWinSock();
    if (m_hMapping != NULL)
    {
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
    }
    return CWinApp::ExitInstance();
}
