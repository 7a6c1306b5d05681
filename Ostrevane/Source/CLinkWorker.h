#pragma once
// CLinkWorker: one link of a network source: its socket, the framing over it and the
// worker thread that runs the link (Run, in the derived class). The owner starts the
// thread, closes the socket to break a blocked call, and waits for the thread to end.

#include "CLinkFraming.h"
#include "CSyncSocket.h"
#include "CLinkState.h"
#include "CWinThread.h"

class CLinkWorker
{
public:
    explicit CLinkWorker(CLinkState& state) : m_state(state), m_framing(m_socket) {}
    virtual ~CLinkWorker() = default;

    CLinkWorker(const CLinkWorker&) = delete;
    CLinkWorker& operator=(const CLinkWorker&) = delete;

    // Starts the thread; FALSE when it cannot be created.
    BOOL Begin();
    BOOL IsStarted() const { return m_pThread != NULL; }
    // Forgets the thread of an earlier connection (a new one begins).
    void Forget() { m_pThread = NULL; }
    // Closes the socket (when open, without raising): a blocked call fails and Run ends.
    void CloseSocket() { m_socket.Cleanup(); }
    // Raises the running thread to the highest priority, so that it ends soon.
    void Hurry();
    // Waits without limit for the thread to end and deletes it.
    void WaitAndDelete();

protected:
    // The link, on its thread; the thread's exit code.
    virtual UINT Run() = 0;

    CLinkState& m_state;
    CSyncSocket m_socket;
    CLinkFraming m_framing;

private:
    static UINT ThreadProc(LPVOID pParam);

    CWinThread* m_pThread = NULL;
};
