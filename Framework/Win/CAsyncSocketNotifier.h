#pragma once
// How CAsyncSocket's network events reach the objects (used by CAsyncSocket only).
//
// A thread that has sockets selected has one hidden message-only window, and a map from
// socket handle to the object and to the message number its events are posted with; both
// go when the thread's last socket is closed or detached. Every socket selected on the
// thread gets a message number of its own (cycling through a range of WM_APP numbers), so a
// notification queued for a socket that has since been closed is recognised and dropped,
// even when a new socket got the same handle value.

#include "CAsyncSocket.h"

class CAsyncSocketNotifier
{
public:
    // Selects lEvent for hSocket, notifications to reach pSocket on the calling thread.
    // FALSE (with a WinSock error set) when the window or the selection failed.
    static BOOL Select(CAsyncSocket* pSocket, SOCKET hSocket, long lEvent);
    // Stops delivering notifications of hSocket to pSocket on the calling thread. With
    // bCancelSelection the events are unselected too (for a handle that lives on).
    static void Forget(CAsyncSocket* pSocket, SOCKET hSocket, BOOL bCancelSelection);
    // The object hSocket belongs to on the calling thread, or NULL.
    static CAsyncSocket* Lookup(SOCKET hSocket);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void Deliver(SOCKET hSocket, UINT message, LPARAM lParam);
};
