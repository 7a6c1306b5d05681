#include "CAudioListener.h"

#include "AudioThreadWait.h"
#include "AudioWire.h"
#include "CSingleLock.h"
#include "CWinThread.h"
#include "SkellandrioMessages.h"

#include <ws2tcpip.h>

#include <chrono>

struct CAudioListener::Peer
{
    explicit Peer(CAudioListener& owner) : rOwner(owner) {}
    // Only ever released after its thread ended (or never started).
    ~Peer()
    {
        socket.Cleanup();
        delete pThread;
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    CAudioListener& rOwner;
    CSyncSocket socket;
    DWORD dwAddress = 0; // IPv4, host order
    CWinThread* pThread = nullptr;
};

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
        if (!m_listenSocket.IsOpen() && OpenListenSocket() && m_bStopping)
            m_listenSocket.Cleanup(); // Stop closed the old one meanwhile
    }
}

void CAudioListener::AcceptLoop()
{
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
        RegisterPeer(pPeer);
    }
}

void CAudioListener::RegisterPeer(const PeerPtr& pPeer)
{
    try
    {
        pPeer->socket.SetReceiveTimeOut(0);
        pPeer->socket.SetSendTimeOut(kPeerSendTimeOutMs);
    }
    catch (CSyncSocketException* pException)
    {
        pException->Delete();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        pPeer->pThread = AfxBeginThread(&CAudioListener::PeerThreadProc, pPeer.get(), THREAD_PRIORITY_NORMAL, 0,
                                        CREATE_SUSPENDED);
        if (pPeer->pThread == nullptr)
            return;
        pPeer->pThread->m_bAutoDelete = FALSE;
        m_mapPeers[pPeer.get()] = pPeer;
    }
    m_peersChanged.notify_all();
    if (m_hOwner != NULL)
        ::PostMessage(m_hOwner, WM_AUDIO_PEER_ACCEPTED, static_cast<WPARAM>(pPeer->dwAddress), 0);
    pPeer->pThread->ResumeThread();
}

UINT CAudioListener::PeerThreadProc(LPVOID pParam)
{
    Peer& peer = *static_cast<Peer*>(pParam);
    peer.rOwner.ServePeer(peer);
    peer.rOwner.RetirePeer(peer);
    return 101;
}

void CAudioListener::ServePeer(Peer& peer)
{
    BYTE block[AUDIO_HELLO_SIZE];
    try
    {
        if (peer.socket.ReceiveAll(block, sizeof block) != static_cast<int>(sizeof block))
            return;
        {
            // A newly greeted peer starts with the freshest audio.
            CSingleLock lock(&m_csQueue, TRUE);
            if (!m_lstFrames.empty())
                m_lstFrames.pop_front();
        }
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

void CAudioListener::RetirePeer(Peer& peer)
{
    peer.socket.Cleanup();
    {
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        auto it = m_mapPeers.find(&peer);
        if (it != m_mapPeers.end())
        {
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
            if ((*it)->pThread == nullptr || ::WaitForSingleObject((*it)->pThread->m_hThread, 0) == WAIT_OBJECT_0)
            {
                finished.push_back(*it);
                it = m_endedPeers.erase(it);
            }
            else
                ++it;
        }
    }
    // Released outside the lock (a send pass may still hold one for a moment).
}

void CAudioListener::EndAllPeers()
{
    std::vector<PeerPtr> peers;
    {
        std::lock_guard<std::mutex> lock(m_mutexPeers);
        for (auto& entry : m_mapPeers)
            peers.push_back(entry.second);
        m_mapPeers.clear();
        peers.insert(peers.end(), m_endedPeers.begin(), m_endedPeers.end());
        m_endedPeers.clear();
    }
    m_peersChanged.notify_all();
    for (const PeerPtr& pPeer : peers)
        pPeer->socket.Cleanup();
    std::vector<PeerPtr> stillRunning;
    for (const PeerPtr& pPeer : peers)
    {
        if (pPeer->pThread != nullptr && !WaitWithMessageLoopFor(pPeer->pThread->m_hThread, kJoinTimeOutMs))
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
    m_bStopping = true;
    ::SetEvent(m_hStopEvent);
    m_bListening = FALSE;
    m_listenSocket.Cleanup();
    if (m_pAcceptThread != nullptr && JoinThread(m_pAcceptThread, kJoinTimeOutMs))
        m_pAcceptThread = nullptr;
    EndAllPeers();
    CSingleLock lock(&m_csQueue, TRUE);
    m_lstFrames.clear();
}

int CAudioListener::GetPeerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutexPeers);
    return static_cast<int>(m_mapPeers.size());
}

BOOL CAudioListener::WaitForPeerCount(int nCount, DWORD dwTimeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutexPeers);
    return m_peersChanged.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                                   [&] { return static_cast<int>(m_mapPeers.size()) == nCount; });
}

std::size_t CAudioListener::GetQueuedFrameCount() const
{
    CSingleLock lock(&m_csQueue, TRUE);
    return m_lstFrames.size();
}

std::vector<CAudioListener::PeerPtr> CAudioListener::SnapshotPeers() const
{
    std::vector<PeerPtr> peers;
    std::lock_guard<std::mutex> lock(m_mutexPeers);
    peers.reserve(m_mapPeers.size());
    for (const auto& entry : m_mapPeers)
        peers.push_back(entry.second);
    return peers;
}

int CAudioListener::QueueFrame(const BYTE* pData, int nLength)
{
    if (!m_bListening || GetPeerCount() == 0 || pData == nullptr || nLength <= 0)
        return 0;
    CSingleLock lock(&m_csQueue, TRUE);
    if (m_lstFrames.size() < kMaxQueuedFrames)
        m_lstFrames.emplace_back(pData, pData + nLength);
    SendQueuedFrame();
    return 1;
}

void CAudioListener::SendQueuedFrame()
{
    if (m_lstFrames.empty())
        return;
    const std::vector<BYTE>& frame = m_lstFrames.front();
    BYTE header[AUDIO_FRAME_HEADER_SIZE];
    WriteFrameLength(static_cast<std::uint32_t>(frame.size()), header);
    for (const PeerPtr& pPeer : SnapshotPeers())
    {
        if (!pPeer->socket.IsOpen())
            continue;
        try
        {
            pPeer->socket.SendAll(header, sizeof header);
            pPeer->socket.SendAll(frame.data(), static_cast<int>(frame.size()));
        }
        catch (CSyncSocketException* pException)
        {
            // This peer only: its thread sees the closed socket and drops it.
            pException->Delete();
            pPeer->socket.Cleanup();
        }
    }
    m_lstFrames.pop_front();
}
