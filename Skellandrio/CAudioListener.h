#pragma once
// CAudioListener: the accepting side of the two-way audio stream. It listens for peers
// (port 1, or the /p port in host mode), reads each peer's hello and the 12-byte blocks
// that follow, and sends every frame the capture queues to every registered peer.
//
// Threads: one accept thread; one thread per peer, reading; QueueFrame and the sends run on
// the caller's thread (the dialog's). The peer map is touched only under m_mutexPeers. A peer
// entry is shared: the map holds it while the peer is registered, a send pass holds it
// while it sends, and the entry is released only after its thread has ended (by the
// reaping of ended peers, DisconnectAll, Stop or the destructor), so no socket or event is
// freed under a running call.
//
//     CAudioListener listener(dialog.GetSafeHwnd(), AudioPortsFor(bHost, nPort).nListenPort);
//     listener.Start();
//     listener.QueueFrame(pEncoded, nEncoded);   // per captured buffer
//     listener.DisconnectAll();                   // the Connect toggle
//     listener.Stop();                            // program end

#include "FrameworkBase.h"

#include "CCriticalSection.h"
#include "CString.h"
#include "CSyncSocket.h"
#include "IAudioFrameSink.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CWinThread;

class CAudioListener : public IAudioFrameSink
{
public:
    // Peers that take longer than this to accept a frame are dropped.
    static const DWORD kPeerSendTimeOutMs = 3000;
    // Frames waiting beyond this are discarded.
    static const std::size_t kMaxQueuedFrames = 2;
    // How long DisconnectAll and Stop wait for one worker thread.
    static const DWORD kJoinTimeOutMs = 10000;
    // The pause before accepting again after an accept failure.
    static const DWORD kAcceptRetryMs = 200;

    // hOwner receives WM_AUDIO_PEER_ACCEPTED (NULL: nobody); nPort is the port to listen on.
    CAudioListener(HWND hOwner, int nPort);
    // Stops (Stop) and waits for every thread.
    ~CAudioListener() override;

    CAudioListener(const CAudioListener&) = delete;
    CAudioListener& operator=(const CAudioListener&) = delete;

    // The local address to bind (dotted decimal; empty, the program's choice: any address)
    // and the port; read by Start.
    void SetBindAddress(const CString& strAddress) { m_strBindAddress = strAddress; }
    void SetPort(int nPort) { m_nPort = nPort; }
    int GetPort() const { return m_nPort; }

    // Binds, listens and starts accepting. FALSE when the address cannot be bound (the
    // program then runs without a listener); TRUE when listening already.
    BOOL Start();

    // IAudioFrameSink: 0 unless listening with at least one registered peer (the frame is
    // discarded). Otherwise the frame is queued (unless kMaxQueuedFrames wait already) and
    // the oldest queued frame is sent to every peer; a peer whose send fails is closed (its
    // thread drops it) and the others still get the frame, which then leaves the queue.
    int QueueFrame(const BYTE* pData, int nLength) override;

    // Ends every peer connection and waits for their threads; keeps listening.
    void DisconnectAll();
    // Stops listening, ends every peer connection and waits for every thread.
    void Stop();

    BOOL IsListening() const { return m_bListening.load(); }
    // Peers registered now (accepted and not yet ended).
    int GetPeerCount() const;
    // Waits up to dwTimeoutMs until exactly nCount peers are registered.
    BOOL WaitForPeerCount(int nCount, DWORD dwTimeoutMs) const;
    std::size_t GetQueuedFrameCount() const;

private:
    struct Peer;
    using PeerPtr = std::shared_ptr<Peer>;

    static UINT AcceptThreadProc(LPVOID pParam);
    static UINT PeerThreadProc(LPVOID pParam);
    void AcceptLoop();
    // Accepts one connection into pPeer; FALSE when listening ended or failed (after the
    // listening socket was made again when it was lost).
    BOOL AcceptOne(Peer& peer, SOCKADDR_IN& address);
    BOOL OpenListenSocket();
    // Registers an accepted peer, tells the owner and starts the peer's thread.
    void RegisterPeer(const PeerPtr& pPeer);
    void ServePeer(Peer& peer);
    // The peer's thread is about to end: out of the map, into the ended list.
    void RetirePeer(Peer& peer);
    // Releases the ended peers whose threads have finished.
    void ReapEndedPeers();
    // Closes every peer and waits for their threads; entries whose thread does not end in
    // time stay in the ended list.
    void EndAllPeers();
    void SendQueuedFrame();
    std::vector<PeerPtr> SnapshotPeers() const;

    HWND m_hOwner;
    CString m_strBindAddress;
    int m_nPort;
    CSyncSocket m_listenSocket;
    std::atomic<BOOL> m_bListening{FALSE};
    std::atomic<bool> m_bStopping{false};
    HANDLE m_hStopEvent; // set by Stop: ends the accept thread's pauses
    CWinThread* m_pAcceptThread = nullptr;

    mutable std::mutex m_mutexPeers;           // guards the two below
    mutable std::condition_variable m_peersChanged;
    std::map<Peer*, PeerPtr> m_mapPeers;        // registered peers
    std::vector<PeerPtr> m_endedPeers;          // threads ending or ended, not yet joined

    mutable CCriticalSection m_csQueue;         // guards the queue and every send pass
    std::deque<std::vector<BYTE>> m_lstFrames;
};
