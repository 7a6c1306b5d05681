/*
 * Serves TCP connections that each carry one event message, on a chain of threads in which the one
 * that accepts starts its successor. Control runs from Start through StartConnectionThread into
 * ServeConnection, then ServeMessage, DecodeEvent and FinishConnection. The connection list,
 * thread handles and running flag are shared under m_csConnections; decoding has its own lock,
 * held through the callback and the pause. Stop sets m_hStopping, closes the sockets and waits
 * without the lock, and only then frees what the threads were using. Start calls Stop first, so a
 * restart does not overlap the threads of the last run.
 */
#include "CEventServer.h"

#include "CEventMessageReader.h"
#include "CLogFileHandler.h"
#include "CSingleLock.h"
#include "DottedAddress.h"
#include "IEventRowSink.h"
#include "IEventServerHost.h"
#include "WinSockSupport.h"

#include <process.h>

#include <algorithm>

// m_settings is const once built, so connection threads read it without a lock. The stop event is
// manual-reset because one SetEvent must release every waiting thread and those that wait later.
CEventServer::CEventServer(IEventServerHost& host, EventServerSettings settings)
    : m_host(host)
    , m_settings(std::move(settings))
    , m_hStopping(::CreateEventA(NULL, TRUE, FALSE, NULL))
{}

CEventServer::~CEventServer()
{
    // Must come before the handle is closed: connection threads wait on m_hStopping both for a
    // slot and in the pause after a message.
    Stop();
    ::CloseHandle(m_hStopping);
}

BOOL CEventServer::IsRunning() const
{
    CSingleLock lock(&m_csConnections, TRUE);
    return m_bRunning;
}

BOOL CEventServer::Start(IEventRowSink* pRows, RemoteEventCallback pfnCallback, void* pContext)
{
    Stop();
    // Stop has ended every earlier connection thread and none is started yet, so these three can
    // change here although DecodeEvent reads them without m_csConnections.
    m_pRows = pRows;
    m_pfnCallback = pfnCallback;
    m_pContext = pContext;

    SOCKADDR_IN address = {};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(static_cast<u_short>(m_settings.nPort));
    address.sin_addr.s_addr = INADDR_ANY;
    if (!m_settings.strAddress.IsEmpty())
    {
        DottedAddress dotted;
        if (!DottedAddress::Parse(m_settings.strAddress, dotted))
            return FALSE;
        address.sin_addr.s_addr = dotted.NetworkOrder();
    }
    try
    {
        m_Listener.Create(SOCK_STREAM);
        m_Listener.Bind(address);
        m_Listener.Listen();
    }
    catch (CSyncSocketException* pError)
    {
        // Create, Bind and Listen closed the socket already; the port may be in use.
        m_Listener.Cleanup();
        pError->Delete();
        return FALSE;
    }

    ::ResetEvent(m_hStopping);
    m_bBoxShown = false;
    // A connection thread takes its place before it accepts and keeps it while it serves.
    m_hSlots = ::CreateSemaphoreA(NULL, MAX_CONNECTIONS, MAX_CONNECTIONS, NULL);
    CSingleLock lock(&m_csConnections, TRUE);
    m_bRunning = m_hSlots != NULL;
    if (m_bRunning && !StartConnectionThread())
        m_bRunning = FALSE;
    if (!m_bRunning)
    {
        m_Listener.Cleanup();
        if (m_hSlots != NULL)
            ::CloseHandle(m_hSlots);
        m_hSlots = NULL;
    }
    return m_bRunning;
}

void CEventServer::Stop()
{
    struct Held
    {
        Connection* pConnection;
        HANDLE hFinished;
    };
    std::vector<Held> held;
    std::vector<HANDLE> threads;
    {
        CSingleLock lock(&m_csConnections, TRUE);
        if (!m_bRunning && m_Threads.empty() && m_Connections.empty())
            return;
        // Cleared under the lock: from here StartConnectionThread refuses, ServeConnection adds no
        // entry and FinishConnection no longer deletes, so the pointers copied below stay valid
        // until this method frees them.
        m_bRunning = FALSE;
        ::SetEvent(m_hStopping);
        m_Listener.Cleanup();
        for (Connection* pConnection : m_Connections)
        {
            pConnection->socket.Cleanup();
            held.push_back({pConnection, pConnection->hFinished});
        }
        // No thread starts once m_bRunning is clear, so this is every one there will be.
        threads.swap(m_Threads);
    }

    // Outside the lock: the threads take it in their clean-up.
    for (const Held& entry : held)
        WaitWithMessageLoop(entry.hFinished);
    // Needed besides the finish events: a thread still waiting for a slot has no entry, and one
    // that has signalled may still be inside FinishConnection, using the list and the lock.
    for (HANDLE hThread : threads)
    {
        WaitWithMessageLoop(hThread);
        ::CloseHandle(hThread);
    }

    CSingleLock lock(&m_csConnections, TRUE);
    for (const Held& entry : held)
    {
        auto it = std::find(m_Connections.begin(), m_Connections.end(), entry.pConnection);
        if (it != m_Connections.end())
            m_Connections.erase(it);
        // A finished thread parked its event in m_FinishedEvents; a thread's own event is
        // closed once, from there or here.
        if (std::find(m_FinishedEvents.begin(), m_FinishedEvents.end(), entry.hFinished) == m_FinishedEvents.end())
            ::CloseHandle(entry.hFinished);
        delete entry.pConnection;
    }
    for (HANDLE hFinished : m_FinishedEvents)
        ::CloseHandle(hFinished);
    // Nothing of a stopped server stays allocated.
    std::vector<HANDLE>().swap(m_FinishedEvents);
    if (m_Connections.empty())
        std::vector<Connection*>().swap(m_Connections);
    // Closed only now, since connection threads wait on the semaphore and release it until they
    // end.
    if (m_hSlots != NULL)
        ::CloseHandle(m_hSlots);
    m_hSlots = NULL;
}

BOOL CEventServer::StartConnectionThread()
{
    if (!m_bRunning)
        return FALSE;
    // Done each time a thread is added, which keeps the list from growing with every connection
    // served. The calling thread's own handle is not signalled yet, so it stays.
    ReapEndedThreads();
    const uintptr_t hThread = ::_beginthreadex(NULL, 0, &CEventServer::ConnectionThread, this, 0, NULL);
    if (hThread == 0)
        return FALSE;
    m_Threads.push_back(reinterpret_cast<HANDLE>(hThread));
    return TRUE;
}

void CEventServer::ReapEndedThreads()
{
    auto ended = std::remove_if(m_Threads.begin(), m_Threads.end(), [](HANDLE hThread) {
        if (::WaitForSingleObject(hThread, 0) != WAIT_OBJECT_0)
            return false;
        ::CloseHandle(hThread);
        return true;
    });
    m_Threads.erase(ended, m_Threads.end());
}

unsigned __stdcall CEventServer::ConnectionThread(void* pServer)
{
    static_cast<CEventServer*>(pServer)->ServeConnection();
    return THREAD_EXIT_CODE;
}

void CEventServer::ServeConnection()
{
    // A place among the connections served, unless the server stops first.
    const HANDLE waits[] = {m_hStopping, m_hSlots};
    // With both signalled the lower index wins, so a stopping server takes no new slot. With 64
    // connections held, the 65th thread waits here until FinishConnection releases a slot. Leaving
    // here needs no clean-up, as no slot or entry was taken.
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
        return;

    Connection* pConnection = new Connection;
    pConnection->hFinished = ::CreateEventA(NULL, FALSE, FALSE, NULL);
    {
        CSingleLock lock(&m_csConnections, TRUE);
        // Checked again under the lock because Stop may have run since the wait. An entry added
        // after Stop copied the list would not have its socket closed.
        if (!m_bRunning || pConnection->hFinished == NULL)
        {
            ::ReleaseSemaphore(m_hSlots, 1, NULL);
            if (pConnection->hFinished != NULL)
                ::CloseHandle(pConnection->hFinished);
            delete pConnection;
            return;
        }
        m_Connections.push_back(pConnection);
    }

    try
    {
        SOCKADDR_IN peer = {};
        // Accept blocks without the lock, so that Stop can get in and close the listener.
        if (m_Listener.Accept(pConnection->socket, &peer))
        {
            {
                CSingleLock lock(&m_csConnections, TRUE);
                // A connection taken while Stop began is broken as Stop breaks the others.
                if (!StartConnectionThread() && !m_bRunning)
                    pConnection->socket.Cleanup();
            }
            ServeMessage(*pConnection, CString(::inet_ntoa(peer.sin_addr)));
        }
    }
    catch (CSyncSocketException* pError)
    {
        // A time-out, an early close or a broken connection: no event.
        CString strIgnored;
        pError->GetErrorText(strIgnored);
        pError->Delete();
    }
    FinishConnection(pConnection);
}

void CEventServer::ServeMessage(Connection& connection, const CString& strPeer)
{
    connection.socket.SetReceiveTimeOut(m_settings.dwReceiveTimeOutMs);
    std::vector<BYTE> message;
    const CEventMessageReader::Result result = CEventMessageReader::Read(connection.socket, message);
    // Closed before decoding, which may queue behind other messages and their pauses; the slot
    // stays taken until FinishConnection.
    connection.socket.Cleanup();
    if (result == CEventMessageReader::MESSAGE)
        DecodeEvent(message.data(), static_cast<int>(message.size()), strPeer);
}

void CEventServer::FinishConnection(Connection* pConnection)
{
    if (m_settings.cleanupHook)
        m_settings.cleanupHook();
    CSingleLock lock(&m_csConnections, TRUE);
    ::ReleaseSemaphore(m_hSlots, 1, NULL);
    auto it = std::find(m_Connections.begin(), m_Connections.end(), pConnection);
    if (it == m_Connections.end())
        return; // Stop holds it
    m_Connections.erase(it);
    if (m_bRunning)
    {
        pConnection->socket.Cleanup();
        ::CloseHandle(pConnection->hFinished);
        delete pConnection;
        return;
    }
    // Stop copied this entry and frees it once it has waited: signal and park the event.
    ::SetEvent(pConnection->hFinished);
    m_FinishedEvents.push_back(pConnection->hFinished);
}

EventDate CEventServer::Today() const
{
    if (m_settings.today)
        return m_settings.today();
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    EventDate today;
    today.nYear = now.wYear;
    today.nMonth = now.wMonth;
    today.nDay = now.wDay;
    return today;
}

void CEventServer::DecodeEvent(const BYTE* pMessage, int nLength, const CString& strPeer)
{
    if (pMessage == nullptr || nLength <= 0)
        return;
    CSingleLock decode(&m_csDecode, TRUE);
    DecodedEvent event;
    // Options and date are fetched for each message, so a changed switch or a new day counts from
    // the next one.
    if (!EventMessageDecoder::Decode(pMessage, static_cast<std::size_t>(nLength), strPeer, m_host.ReadEventOptions(),
                                     Today(), event))
        return;
    // An event with every outcome switched off ends here and costs neither a site lookup nor the
    // pause.
    if (!event.dispatch.Any())
        return;
    event.record.strSiteNames =
        m_host.GetSiteNamesForChannels(event.strPeer, event.bLookUpWithFlags ? event.channelFlags : nullptr);

    CString strLogError;
    {
        CSingleLock log(&m_host.GetLogLock(), TRUE);
        if (event.dispatch.bRecord)
            m_host.GetLogFile().WriteLogRecord(&event.record, &strLogError);
        if (event.dispatch.bRow && m_pRows != nullptr)
            m_pRows->AddEvent(event.record.dwKind, event.record.strSiteNames, event.record.strAddress,
                              event.record.strEventText, event.record.strTimeText, event.record.strChannels);
    }
    // Reported after the log lock is released, so an open box does not keep others out of the log.
    if (!strLogError.IsEmpty())
        ReportLogFailure(strLogError);
    if (event.dispatch.bCallback && m_pfnCallback != nullptr)
        m_pfnCallback(event.nSensor, event.strPeer, event.channelFlags, event.dwValue, m_pContext);
    // At most two events a second; Stop ends the pause at once.
    ::WaitForSingleObject(m_hStopping, DECODE_PAUSE_MS);
}

void CEventServer::ReportLogFailure(const CString& strText)
{
    if (m_bBoxShown.exchange(true))
        return;
    m_host.ShowLogWriteFailure(strText);
    m_bBoxShown = false;
}
