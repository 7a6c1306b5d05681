#pragma once
// IViewWorker: what the main view asks of each worker it runs (event thread, event server,
// watchdog, joystick thread): start, stop, a posted message, and the thread to wait for.
// The view holds null for a worker that does not run.

#include <windows.h>

class IViewWorker
{
public:
    virtual ~IViewWorker() = default;

    virtual BOOL Start() = 0;
    virtual void Stop() = 0;
    // Posts a thread message; FALSE when the worker has no thread to take it.
    virtual BOOL Post(UINT nMessage, WPARAM wParam, LPARAM lParam) = 0;
    // The worker's thread, or null when it runs none; the worker keeps it open.
    virtual HANDLE GetThreadHandle() const = 0;
};
