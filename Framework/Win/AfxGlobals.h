#pragma once
// Process-wide state of the class library: the module handles, the application name, and
// the one road every message box takes.

#include "FrameworkBase.h"

// The module of the program (the .exe unless set otherwise).
HINSTANCE AfxGetInstanceHandle();
// NULL returns to the default.
void AfxSetInstanceHandle(HINSTANCE hInstance);

// Where resources are loaded from: the instance handle unless the application switched it
// (to a language resource library, for instance). NULL returns to the default.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

// The module that holds resource lpszName of type lpszType: the resource handle if it has
// it, otherwise the instance handle.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// The application's name, used as the caption of message boxes. By default the program's
// file name without its extension. The pointer stays valid until the next AfxSetAppName.
LPCTSTR AfxGetAppName();
// NULL returns to the default.
void AfxSetAppName(LPCTSTR lpszAppName);

// Every message box of the program goes through one sink, which shows it (or, in tests,
// records it and answers in its place) and returns the button chosen (IDOK, IDYES, ...).
// Sinks are called on the thread that raises the box, which may be a worker thread, or, for
// a box queued to the main thread (see AfxOpenMessageBoxQueue), on the main thread.
using AfxMessageBoxSink = int (*)(void* pContext, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);

struct AfxMessageBoxSinkEntry
{
    AfxMessageBoxSink pfnSink;
    void* pContext;
};

// Installs pfnSink (NULL: the default sink) and returns the sink it replaces, which the
// caller can install again to restore it. A sink and its context must stay usable until
// every box raised through it has returned.
AfxMessageBoxSinkEntry AfxSetMessageBoxSink(AfxMessageBoxSink pfnSink, void* pContext);

// The default sink: a system message box without an owner window. It never sends a
// message to another thread, so worker threads may raise boxes too.
int AfxDefaultMessageBoxSink(void* pContext, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);

// Boxes raised on worker threads. While the queue is open (AfxOpenMessageBoxQueue, called
// on the main thread, whose message loop then shows the boxes), a box that only informs
// (MB_OK: one button, nothing to decide) raised on any other thread is queued to the main
// thread and shown there through the sink, in the order raised; the raising thread gets
// IDOK at once and goes on, so no box holds up a worker that its owner waits for. Boxes
// that ask something still run on the raising thread, as do all boxes while the queue is
// closed. AfxCloseMessageBoxQueue, on the same thread, shows what is still queued and
// closes the queue. Open returns FALSE when the queue is already open or its window could
// not be made.
BOOL AfxOpenMessageBoxQueue();
void AfxCloseMessageBoxQueue();

// Shows lpszText with the application name as caption; nType is a combination of MB_
// flags. Returns the button chosen, or 0 when the box could not be shown.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of string resource nIDPrompt (from the resource handle, else the
// instance handle); an unknown id shows an empty text.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// A box owned by hWndOwner (CWnd::MessageBox), through the same sink; lpszCaption NULL
// means the application name. Only call it on the thread that owns hWndOwner.
int AfxMessageBoxOwned(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
