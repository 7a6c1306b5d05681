#pragma once
// Keeping an in-process COM server's library loaded for the rest of the process.
//
// COM unloads a server's library when the apartment that loaded it ends (Wine does so as the
// last thread of the apartment calls CoUninitialize). A library built with this toolchain
// keeps a record for each thread that runs its code (MinGW's thread runtime: a duplicate of
// the thread's handle and an event) and frees it as the thread ends; a library unloaded
// before then leaves both open, a thread handle and an event for every such thread. A
// program that makes objects of a server on short-lived threads, each in an apartment of
// its own, pins the server's library once it made an object of it.

#include <windows.h>

// Pins the library whose code implements pObject (a COM interface pointer: its first word
// is the interface's function table, which lies in the implementing library), so it stays
// loaded until the process ends. FALSE when no loaded library holds that table.
BOOL AfxPinInprocServer(const void* pObject);
