/*
 * Accepts TCP peers and fans each encoded frame out to those that have sent their hello. The
 * accept thread screens a connection and registers it; from then on a reader thread waits for the
 * hello and a sender thread drains the peer's queue. QueueFrame only pushes onto those queues and
 * leaves the network to the senders. A peer is ended by closing its queue and socket, after which
 * its reader moves the entry from m_mapPeers to m_endedPeers, where it waits to be reaped.
 */
#include "CAudioListener.h"

#include "AudioSendQueue.h"
#include "AudioThreadWait.h"
#include "AudioWire.h"
#include "CWinThread.h"
#include "SkellandrioMessages.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

struct CAudioListener::Peer
{
    explicit Peer(CAudioListener& owner) : rOwner(owner) {}
    // Only ever released after its threads ended (or never started).
    ~Peer()
    {
        socket.Cleanup();
        queue.Close();
        delete pThread;
        delete pSendThread;
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    CAudioListener& rOwner;
    CSyncSocket socket;
    DWORD dwAddress = 0; // IPv4, host order
    CWinThread* pThread = nullptr;     // reads the hello and the blocks after it
    CWinThread* pSendThread = nullptr; // sends what the queue holds
    std::atomic<bool> bGreeted{false};
    AudioSendQueue queue;
};

namespace
{
std::string DottedText(DWORD dwAddress)
{
    // Four three-digit numbers and three dots make 15 characters, and the terminator fills the
    // 16th.
    char text[16];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>((dwAddress >> 24) & 0xFF),
                  static_cast<unsigned long>((dwAddress >> 16) & 0xFF), static_cast<unsigned long>((dwAddress >> 8) & 0xFF),
                  static_cast<unsigned long>(dwAddress & 0xFF));
    return text;
}

BOOL ThreadEnded(const CWinThread* pThread)
{
    return pThread == nullptr || ::WaitForSingleObject(pThread->m_hThread, 0) == WAIT_OBJECT_0;
}
} // namespace

// The stop event is manual-reset: once set it stays set and cuts short every later pause until
// Start resets it.
CAudioListener::CAudioListener(HWND hOwner, int nPort)
    : m_hOwner(hOwner), m_nPort(nPort), m_hStopEvent(::CreateEvent(NULL, TRUE, FALSE, NULL))
{
}

CAudioListener::~CAudioListener()
{
    Stop();
    // Whatever did not end within the bounded waits is waited for now: nothing is freed
    // while its thread runs.
    if (m_pAcceptThread != nullptr && JoinThread(m_pAcceptThread, INFINITE))
        m_pAcceptThread = nullptr;
    std::vector<PeerPtr> ended;
    {
        // Swapped out so the waits below run without the mutex, which a reader still needs in
        // RetirePeer; holding it would deadlock.
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        ended.swap(m_endedPeers);
    }
    for (const PeerPtr& pPeer : ended)
    {
        if (pPeer->pThread != nullptr)
            ::WaitForSingleObject(pPeer->pThread->m_hThread, INFINITE);
    }
    ended.clear();
    ::CloseHandle(m_hStopEvent);
}

BOOL CAudioListener::OpenListenSocket()
{
    SOCKADDR_IN address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(m_nPort));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // inet_pton takes only a dotted address and returns 1 on success, so a host name fails here
    // before a socket is made.
    if (!m_strBindAddress.IsEmpty() && ::inet_pton(AF_INET, m_strBindAddress, &address.sin_addr) != 1)
        return FALSE;
    try
    {
        m_listenSocket.Create(SOCK_STREAM);
        m_listenSocket.Bind(address);
        m_listenSocket.Listen();
        return TRUE;
    }
    catch (CSyncSocketException* pException)
    {
        pException->Delete();
        m_listenSocket.Cleanup();
        return FALSE;
    }
}

BOOL CAudioListener::Start()
{
    if (m_bListening)
        return TRUE;
    if (m_pAcceptThread != nullptr) // an earlier accept thread that did not end in time
        return FALSE;
    // Both stop signals are cleared before the thread exists, or AcceptOne would return FALSE on
    // its first check.
    m_bStopping = false;
    ::ResetEvent(m_hStopEvent);
    if (!OpenListenSocket())
        return FALSE;
    m_bListening = TRUE;
    m_pAcceptThread = BeginJoinableThread(&CAudioListener::AcceptThreadProc, this, THREAD_PRIORITY_LOWEST);
    if (m_pAcceptThread == nullptr)
    {
        m_bListening = FALSE;
        m_listenSocket.Cleanup();
        return FALSE;
    }
    return TRUE;
}

UINT CAudioListener::AcceptThreadProc(LPVOID pParam)
{
    static_cast<CAudioListener*>(pParam)->AcceptLoop();
    return 999;
}

BOOL CAudioListener::AcceptOne(Peer& peer, SOCKADDR_IN& address)
{
    for (;;)
    {
        if (m_bStopping)
            return FALSE;
        BOOL bAccepted = FALSE;
        try
        {
            bAccepted = m_listenSocket.Accept(peer.socket, &address);
        }
        catch (CSyncSocketException* pException)
        {
            pException->Delete();
        }
        if (bAccepted)
            return TRUE;
        if (m_bStopping)
            return FALSE;
        // Any failure other than our own close: pause, make the listening socket again
        // when it was lost, and go on accepting.
        if (::WaitForSingleObject(m_hStopEvent, kAcceptRetryMs) == WAIT_OBJECT_0)
            return FALSE;
        // Stop sets the flag before it closes the socket, and here the socket is opened before the
        // flag is read, so at least one of the two closes the new one.
        if (!m_listenSocket.IsOpen() && OpenListenSocket() && m_bStopping)
            m_listenSocket.Cleanup(); // Stop closed the old one meanwhile
    }
}

void CAudioListener::WriteLog(const std::string& strLine) const
{
    if (m_log)
        m_log(strLine);
    else
        ::OutputDebugStringA((strLine + "\n").c_str());
}

void CAudioListener::ResolveAllowedPeer()
{
    m_allowedAddresses.clear();
    m_refusedLogged.clear();
    if (m_strAllowedPeer.IsEmpty())
        return;
    ADDRINFOA hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOA* pResult = nullptr;
    if (::getaddrinfo(m_strAllowedPeer, NULL, &hints, &pResult) == 0)
    {
        for (const ADDRINFOA* pEntry = pResult; pEntry != nullptr; pEntry = pEntry->ai_next)
        {
            // The AF_INET hint makes the cast valid. Every address of the name is kept, in host
            // order like Peer::dwAddress, so lookups compare like with like.
            const auto* pAddress = reinterpret_cast<const SOCKADDR_IN*>(pEntry->ai_addr);
            m_allowedAddresses.insert(ntohl(pAddress->sin_addr.s_addr));
        }
        ::freeaddrinfo(pResult);
    }
    if (m_allowedAddresses.empty())
        WriteLog(std::string("Two-way audio: the peer address ") + static_cast<LPCTSTR>(m_strAllowedPeer) +
                 " gives no IPv4 address; every connection is refused");
}

BOOL CAudioListener::IsAllowed(DWORD dwAddress)
{
    if (m_strAllowedPeer.IsEmpty() || m_allowedAddresses.count(dwAddress) != 0)
        return TRUE;
    // insert reports true only for a new element, which gives the one log line per address.
    if (m_refusedLogged.insert(dwAddress).second)
        WriteLog("Two-way audio: refused a connection from " + DottedText(dwAddress) + " (not the recorder's address)");
    return FALSE;
}

void CAudioListener::AcceptLoop()
{
    ResolveAllowedPeer();
    for (;;)
    {
        ReapEndedPeers();
        PeerPtr pPeer = std::make_shared<Peer>(*this);
        SOCKADDR_IN address = {};
        if (!AcceptOne(*pPeer, address))
            return;
        pPeer->dwAddress = ntohl(address.sin_addr.s_addr);
        if (m_bStopping)
            return; // the peer's socket is closed as the entry goes
        if (!IsAllowed(pPeer->dwAddress))
            continue; // closed as the entry goes
        // Only this thread adds peers, so the count can fall but not rise before RegisterPeer;
        // with four registered the fifth is refused.
        if (GetPeerCount() >= kMaxPeers)
        {
            WriteLog("Two-way audio: refused a connection from " + DottedText(pPeer->dwAddress) + " (" +
                     std::to_string(kMaxPeers) + " peers served already)");
            continue;
        }
        RegisterPeer(pPeer);
    }
}

void CAudioListener::RegisterPeer(const PeerPtr& pPeer)
{
    try
    {
        // The hello must come in time; the blocks after it may take as long as they like.
        pPeer->socket.SetReceiveTimeOut(m_dwHelloTimeOutMs.load());
        pPeer->socket.SetSendTimeOut(kPeerSendTimeOutMs);
        const int nSendBuffer = kPeerSendBufferBytes;
        ::setsockopt(pPeer->socket.GetHandle(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&nSendBuffer),
                     sizeof nSendBuffer);
    }
    catch (CSyncSocketException* pException)
    {
        pException->Delete();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        // Both threads get a raw pointer, so they are created suspended and the map takes its
        // reference before either can run.
        pPeer->pThread = AfxBeginThread(&CAudioListener::PeerThreadProc, pPeer.get(), THREAD_PRIORITY_NORMAL, 0,
                                        CREATE_SUSPENDED);
        if (pPeer->pThread == nullptr)
            return;
        pPeer->pThread->m_bAutoDelete = FALSE;
        pPeer->pSendThread = AfxBeginThread(&CAudioListener::SendThreadProc, pPeer.get(), THREAD_PRIORITY_NORMAL, 0,
                                            CREATE_SUSPENDED);
        if (pPeer->pSendThread == nullptr)
        {
            // The reader never ran: let it start and end at once, then it is joined as usual.
            pPeer->socket.Cleanup();
        }
        else
            pPeer->pSendThread->m_bAutoDelete = FALSE;
        m_mapPeers[pPeer.get()] = pPeer;
    }
    m_peersChanged.notify_all();
    // Posted while both threads are still suspended, so the message is queued before the reader
    // can retire the peer.
    if (m_hOwner != NULL && pPeer->pSendThread != nullptr)
        ::PostMessage(m_hOwner, WM_AUDIO_PEER_ACCEPTED, static_cast<WPARAM>(pPeer->dwAddress), 0);
    if (pPeer->pSendThread != nullptr)
        pPeer->pSendThread->ResumeThread();
    pPeer->pThread->ResumeThread();
}

UINT CAudioListener::PeerThreadProc(LPVOID pParam)
{
    Peer& peer = *static_cast<Peer*>(pParam);
    peer.rOwner.ServePeer(peer);
    // The entry outlives this call: Ended stays false until this thread has exited, so the reaping
    // cannot free the peer under it.
    peer.rOwner.RetirePeer(peer);
    return 101;
}

UINT CAudioListener::SendThreadProc(LPVOID pParam)
{
    Peer& peer = *static_cast<Peer*>(pParam);
    peer.rOwner.SendToPeer(peer);
    return 102;
}

void CAudioListener::ServePeer(Peer& peer)
{
    BYTE block[AUDIO_HELLO_SIZE];
    try
    {
        if (peer.socket.ReceiveAll(block, sizeof block) != static_cast<int>(sizeof block))
            return;
        peer.socket.SetReceiveTimeOut(0);
        {
            // The flag changes under the mutex although it is atomic: otherwise a waiter could
            // test it, miss both this change and the notification, and sleep on.
            std::lock_guard<std::mutex> lock(m_mutexPeers);
            peer.bGreeted = true;
        }
        m_peersChanged.notify_all();
        // The peer's further blocks mean nothing to us; they end when its socket does.
        while (peer.socket.ReceiveAll(block, sizeof block) == static_cast<int>(sizeof block))
        {
        }
    }
    catch (CSyncSocketException* pException)
    {
        pException->Delete();
    }
}

void CAudioListener::SendToPeer(Peer& peer)
{
    BYTE header[AUDIO_FRAME_HEADER_SIZE];
    // An empty pointer from Pop ends the loop. Header and data go out from this thread alone, so
    // frames cannot interleave on the socket.
    while (AudioSendQueue::Frame pFrame = peer.queue.Pop())
    {
        WriteFrameLength(static_cast<std::uint32_t>(pFrame->size()), header);
        try
        {
            if (peer.socket.SendAll(header, sizeof header) != static_cast<int>(sizeof header) ||
                peer.socket.SendAll(pFrame->data(), static_cast<int>(pFrame->size())) != static_cast<int>(pFrame->size()))
                break; // closed meanwhile
        }
        catch (CSyncSocketException* pException)
        {
            pException->Delete();
            break;
        }
    }
    // This peer only: its reading thread sees the closed socket and retires it.
    EndPeer(peer);
}

void CAudioListener::EndPeer(Peer& peer)
{
    // Called from the reader, the sender and the queueing thread, so it may run more than once for
    // a peer. Closing the queue stops the sender, and closing the socket ends the reader's
    // ReceiveAll.
    peer.queue.Close();
    peer.socket.Cleanup();
}

BOOL CAudioListener::Ended(const Peer& peer)
{
    return ThreadEnded(peer.pThread) && ThreadEnded(peer.pSendThread);
}

void CAudioListener::RetirePeer(Peer& peer)
{
    EndPeer(peer);
    {
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        // Not found when EndAllPeers took the entry out first; that call then holds it and does
        // the waiting.
        auto it = m_mapPeers.find(&peer);
        if (it != m_mapPeers.end())
        {
            // Moved, not released: this runs on the peer's own reader thread, whose CWinThread the
            // last release would delete.
            m_endedPeers.push_back(it->second);
            m_mapPeers.erase(it);
        }
    }
    m_peersChanged.notify_all();
}

void CAudioListener::ReapEndedPeers()
{
    std::vector<PeerPtr> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        for (auto it = m_endedPeers.begin(); it != m_endedPeers.end();)
        {
            if (Ended(**it))
            {
                finished.push_back(*it);
                it = m_endedPeers.erase(it);
            }
            else
                ++it;
        }
    }
    // Released outside the lock (a queueing pass may still hold one for a moment).
}

void CAudioListener::EndAllPeers()
{
    std::vector<PeerPtr> peers;
    {
        // Peers that retired earlier are taken along with the registered ones, and the copies keep
        // the entries alive during the waits.
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        for (auto& entry : m_mapPeers)
            peers.push_back(entry.second);
        m_mapPeers.clear();
        peers.insert(peers.end(), m_endedPeers.begin(), m_endedPeers.end());
        m_endedPeers.clear();
    }
    m_peersChanged.notify_all();
    // All are closed before any is waited for, so they wind down together instead of one after
    // another.
    for (const PeerPtr& pPeer : peers)
        EndPeer(*pPeer);
    std::vector<PeerPtr> stillRunning;
    for (const PeerPtr& pPeer : peers)
    {
        // Both waits run even if the first fails. Each may take 10 s, so four stuck peers could
        // hold the caller for 4 x 2 x 10 = 80 s. Messages are dispatched meanwhile and a handler
        // may call back into this object, so the mutex must not be held here.
        const bool bReaderEnded = pPeer->pThread == nullptr || WaitWithMessageLoopFor(pPeer->pThread->m_hThread, kJoinTimeOutMs);
        const bool bSenderEnded =
            pPeer->pSendThread == nullptr || WaitWithMessageLoopFor(pPeer->pSendThread->m_hThread, kJoinTimeOutMs);
        if (!bReaderEnded || !bSenderEnded)
            stillRunning.push_back(pPeer);
    }
    std::lock_guard<std::mutex> lock(m_mutexPeers);
    m_endedPeers.insert(m_endedPeers.end(), stillRunning.begin(), stillRunning.end());
}

void CAudioListener::DisconnectAll()
{
    if (!m_bListening)
        return;
    EndAllPeers();
}

void CAudioListener::Stop()
{
    // The flag goes up before the socket closes, so AcceptOne takes the failure for a stop, not an
    // error to retry.
    m_bStopping = true;
    ::SetEvent(m_hStopEvent);
    m_bListening = FALSE;
    m_listenSocket.Cleanup();
    // Joined first: once this thread has ended, no peer can be registered behind the back of
    // EndAllPeers. On a time-out the pointer stays, and Start refuses until a later Stop joins it.
    if (m_pAcceptThread != nullptr && JoinThread(m_pAcceptThread, kJoinTimeOutMs))
        m_pAcceptThread = nullptr;
    EndAllPeers();
}

int CAudioListener::GetPeerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutexPeers);
    return static_cast<int>(m_mapPeers.size());
}

BOOL CAudioListener::WaitForPeerCount(int nCount, DWORD dwTimeoutMs) const
{
    // wait_for tests the condition first and releases the mutex while asleep. The match is exact,
    // so a count that passes through nCount before the waiter wakes is missed.
    std::unique_lock<std::mutex> lock(m_mutexPeers);
    return m_peersChanged.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                                   [&] { return static_cast<int>(m_mapPeers.size()) == nCount; });
}

// The caller must hold m_mutexPeers, which is not recursive, so this cannot lock it itself.
int CAudioListener::CountGreetedLocked() const
{
    int nGreeted = 0;
    for (const auto& entry : m_mapPeers)
        nGreeted += entry.second->bGreeted ? 1 : 0;
    return nGreeted;
}

int CAudioListener::GetGreetedPeerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutexPeers);
    return CountGreetedLocked();
}

BOOL CAudioListener::WaitForGreetedPeerCount(int nCount, DWORD dwTimeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutexPeers);
    return m_peersChanged.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                                   [&] { return CountGreetedLocked() == nCount; });
}

std::size_t CAudioListener::GetQueuedFrameCount() const
{
    std::size_t nLongest = 0;
    for (const PeerPtr& pPeer : SnapshotPeers())
        nLongest = std::max(nLongest, pPeer->queue.Size());
    return nLongest;
}

std::vector<CAudioListener::PeerPtr> CAudioListener::SnapshotPeers() const
{
    // The copied pointers keep the peers alive after the mutex is released, even if they retire
    // meanwhile.
    std::vector<PeerPtr> peers;
    std::lock_guard<std::mutex> lock(m_mutexPeers);
    peers.reserve(m_mapPeers.size());
    for (const auto& entry : m_mapPeers)
        peers.push_back(entry.second);
    return peers;
}

int CAudioListener::QueueFrame(const BYTE* pData, int nLength)
{
    if (!m_bListening || pData == nullptr || nLength <= 0)
        return 0;
    std::vector<PeerPtr> greeted;
    for (const PeerPtr& pPeer : SnapshotPeers())
    {
        if (pPeer->bGreeted && !pPeer->queue.IsClosed())
            greeted.push_back(pPeer);
    }
    if (greeted.empty())
        return 0;
    // One copy serves all the queues, and it is needed because the capture reuses its output area
    // for the next buffer.
    const AudioSendQueue::Frame pFrame = std::make_shared<const std::vector<BYTE>>(pData, pData + nLength);
    for (const PeerPtr& pPeer : greeted)
    {
        // Two seconds of sound behind: the peer is not waited for.
        if (!pPeer->queue.Push(pFrame))
            EndPeer(*pPeer);
    }
    // 1 means at least one peer was eligible, even if its queue then refused the frame.
    return 1;
}
