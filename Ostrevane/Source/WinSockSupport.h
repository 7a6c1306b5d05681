#pragma once
// Process-wide start and end of WinSock, and a wait that keeps the thread's window
// messages flowing.

#include "FrameworkBase.h"

// Starts WinSock 2.2 once at program start. When WSAStartup fails: the box "Can't find
// WinSock DLL"; when the version granted is not exactly 2.2: "Can't find WinSock DLL
// (version 2.2)" and WSACleanup. Both boxes carry the stop icon and the application's
// title, and both cases return FALSE. TRUE once started (a second call finds it started).
BOOL InitWinSock();
// Ends WinSock at program exit, when InitWinSock started it.
void CleanupWinSock();
// TRUE between a successful InitWinSock and CleanupWinSock.
BOOL IsWinSockReady();

// Waits without a time limit for hObject while dispatching every window message that
// arrives for the thread. TRUE when the object is signalled, FALSE for any other wait
// result (a bad handle, an abandoned mutex). A WM_QUIT met during the wait is posted again
// when the wait ends, for the thread's own message loop to see.
BOOL WaitWithMessageLoop(HANDLE hObject);
