#pragma once
// Ending the two-way audio workers from the dialog thread: a bounded wait that keeps the
// thread's window messages flowing, and the start and join of a joinable worker thread.

#include "FrameworkBase.h"

class CWinThread;

// Waits up to dwTimeoutMs for hObject while dispatching the thread's window messages.
// TRUE when the object was signalled.
BOOL WaitWithMessageLoopFor(HANDLE hObject, DWORD dwTimeoutMs);

// Starts pfn(pParam) on a thread that does not delete itself, at nPriority; NULL when it
// cannot be started.
CWinThread* BeginJoinableThread(UINT (*pfn)(LPVOID), LPVOID pParam, int nPriority);

// Waits (dispatching messages) up to dwTimeoutMs for the thread to end and deletes it;
// FALSE, leaving it alone, when it is still running.
BOOL JoinThread(CWinThread* pThread, DWORD dwTimeoutMs);
