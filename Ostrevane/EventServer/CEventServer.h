#pragma once
// CEventServer: recorders push their events here, one message per TCP connection (port
// 8003 on every local interface in the program). Exactly one connection thread waits in
// accept; the thread that accepts starts the next acceptor and keeps its connection until
// its one message is read (CEventMessageReader), decoded (EventMessageDecoder) and handed
// on: the record to the log file and the row to the event list under the host's log lock,
// then the callback to the view. Decoding is one message at a time across threads, each
// followed by a 500 ms pause, so at most two events a second go on.
//
// At most 64 connections are served at once; the next accept waits until one ends.
//
// Ownership between Stop and the connection threads: each thread's entry (its socket and
// its finish event) lives in m_Connections. Stop, under m_csConnections, clears m_bRunning,
// copies the entries and breaks their sockets (Cleanup, nothing deleted); it waits for them
// outside the lock and only then frees everything. A thread that ends meanwhile signals its
// finish event, parks it in m_FinishedEvents and deletes nothing Stop holds. A thread that
// ends while the server runs frees its own entry.
//
//     CEventServer server(host);
//     server.Start(&rows, &OnRemoteEvent, pView);
//     ...
//     server.Stop();   // on the view's thread; every connection thread has ended

#include "CCriticalSection.h"
#include "CString.h"
#include "CSyncSocket.h"
#include "EventMessageDecoder.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

class IEventRowSink;
class IEventServerHost;

// The view's callback: the sensor flag (1: a sensor event naming at least one channel),
// the peer's dotted address, 16 channel flags, the sensor's value and the context given
// to Start. Called on a connection thread.
typedef int (*RemoteEventCallback)(int nSensor, const char* pszAddress, const BYTE* pChannelFlags, DWORD dwValue,
                                   void* pContext);

struct EventServerSettings
{
    // The listening address in dotted form; empty: every local interface.
    CString strAddress;
    UINT nPort = 8003;
    // How long a connection may stay silent before it is dropped.
    DWORD dwReceiveTimeOutMs = 300000;
    // Today's local date for time words without one; null: the system's.
    std::function<EventDate()> today;
    // Called first in each connection thread's clean-up, no lock held (tests park a thread
    // there while Stop runs); null: nothing.
    std::function<void()> cleanupHook;
};

class CEventServer
{
public:
    static const UINT EVENT_SERVER_PORT = 8003;
    enum
    {
        MAX_CONNECTIONS = 64,
        DECODE_PAUSE_MS = 500,
        THREAD_EXIT_CODE = 44,
    };

    explicit CEventServer(IEventServerHost& host, EventServerSettings settings = EventServerSettings());
    // Stops a server still running.
    ~CEventServer();

    CEventServer(const CEventServer&) = delete;
    CEventServer& operator=(const CEventServer&) = delete;

    // Listens and starts the first connection thread. FALSE, with the server stopped and
    // nothing shown, when the socket cannot be made, bound (the port is taken) or listened
    // on, or no thread starts. pRows may be null (no rows), and so may the callback.
    BOOL Start(IEventRowSink* pRows, RemoteEventCallback pfnCallback, void* pContext);
    // Closes the listener, breaks every connection and returns once every connection thread
    // has ended; a pause between messages ends at once, and a message already read is still
    // decoded and logged. Nothing when stopped.
    void Stop();
    BOOL IsRunning() const;

    // One message (header included, nLength bytes as read) from strPeer: decoded, filtered,
    // logged, listed and handed to the callback, one at a time across threads.
    void DecodeEvent(const BYTE* pMessage, int nLength, const CString& strPeer);

private:
    // A connection thread's entry: its socket, and the event it signals when it ends.
    struct Connection
    {
        CSyncSocket socket;
        HANDLE hFinished = NULL;
    };

    static unsigned __stdcall ConnectionThread(void* pServer);
    void ServeConnection();
    // Starts one more connection thread; under m_csConnections, only while running.
    BOOL StartConnectionThread();
    // Closes the handles of connection threads that have ended; under m_csConnections.
    void ReapEndedThreads();
    // Reads and decodes the message of an accepted connection.
    void ServeMessage(Connection& connection, const CString& strPeer);
    // The thread's clean-up (see the class comment).
    void FinishConnection(Connection* pConnection);
    EventDate Today() const;
    // Shows a failed log write unless a box of this server is still up.
    void ReportLogFailure(const CString& strText);

    CSyncSocket m_Listener;
    IEventServerHost& m_host;
    const EventServerSettings m_settings;

    mutable CCriticalSection m_csConnections; // guards the five below
    std::vector<Connection*> m_Connections;
    std::vector<HANDLE> m_FinishedEvents;
    std::vector<HANDLE> m_Threads; // connection threads started and not yet reaped
    BOOL m_bRunning = FALSE;
    HANDLE m_hSlots = NULL; // semaphore: the places of connections being served

    CCriticalSection m_csDecode; // one message at a time; taken before the log lock
    IEventRowSink* m_pRows = nullptr;
    RemoteEventCallback m_pfnCallback = nullptr;
    void* m_pContext = nullptr;
    HANDLE m_hStopping; // manual reset: set while Stop runs and after
    std::atomic<bool> m_bBoxShown{false};
};
