#pragma once
// CAudioListener: the accepting side of the two-way audio stream. It listens for peers
// (port 1, or the /p port in host mode), reads each peer's hello and the 12-byte blocks
// that follow, and sends every frame the capture queues to every greeted peer.
//
// Who is served: when an allowed peer is set (the recorder's address from /a, which calls
// back from its own address) every other address is refused, logged once per address; at
// most kMaxPeers are served at once; a peer whose hello does not come within the hello
// time-out (10 s) is dropped. Frames go only to peers whose hello arrived.
//
// Threads: one accept thread; two threads per peer, one reading, one sending from the
// peer's own send queue. QueueFrame runs on the caller's thread (the dialog's) and only
// queues, so a peer that stops reading never holds that thread up: a peer more than two
// seconds of sound behind is dropped. The peer map is touched only under m_mutexPeers. A
// peer entry is shared: the map holds it while the peer is registered, a queueing pass holds
// it for a moment, and the entry is released only after both its threads have ended (by the
// reaping of ended peers, DisconnectAll, Stop or the destructor), so no socket or queue is
// freed under a running call.
//
//     CAudioListener listener(dialog.GetSafeHwnd(), AudioPortsFor(bHost, nPort).nListenPort);
//     listener.Start();
//     listener.QueueFrame(pEncoded, nEncoded);   // per captured buffer
//     listener.DisconnectAll();                   // the Connect toggle
//     listener.Stop();                            // program end

#include "FrameworkBase.h"

#include "CString.h"
#include "CSyncSocket.h"
#include "IAudioFrameSink.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CWinThread;

class CAudioListener : public IAudioFrameSink
{
public:
    // Peers that take longer than this to accept a frame are dropped.
    static const DWORD kPeerSendTimeOutMs = 3000;
    // The system's send buffer of a peer's socket: small, so that a peer that stops
    // reading shows in its own send queue within a second rather than after minutes.
    static constexpr int kPeerSendBufferBytes = 8192;
    // A peer's hello must arrive within this.
    static constexpr DWORD kHelloTimeOutMs = 10000;
    // Peers served at once; a further one is refused.
    static constexpr int kMaxPeers = 4;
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
    // The only peer served (a host name or dotted address, resolved by the accept thread);
    // empty: anyone. Read by Start.
    void SetAllowedPeer(const CString& strAddress) { m_strAllowedPeer = strAddress; }
    // How long a peer's hello may take (tests shorten it); read as each peer is accepted.
    void SetHelloTimeOut(DWORD dwMilliseconds) { m_dwHelloTimeOutMs = dwMilliseconds; }
    // Where refusals are written (one line each, no line end); default OutputDebugString.
    // Called on the accept thread; set before Start.
    void SetLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    void SetPort(int nPort) { m_nPort = nPort; }
    int GetPort() const { return m_nPort; }

    // Binds, listens and starts accepting. FALSE when the address cannot be bound (the
    // program then runs without a listener); TRUE when listening already.
    BOOL Start();

    // IAudioFrameSink: 0 unless listening with at least one greeted peer (the frame is
    // discarded). Otherwise the frame joins the send queue of every greeted peer and 1 is
    // returned at once; a peer whose queue already holds two seconds of sound is dropped.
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
    // Registered peers whose hello arrived (the ones frames go to), and the wait for them.
    int GetGreetedPeerCount() const;
    BOOL WaitForGreetedPeerCount(int nCount, DWORD dwTimeoutMs) const;
    // The longest send queue of a registered peer.
    std::size_t GetQueuedFrameCount() const;

private:
    struct Peer;
    using PeerPtr = std::shared_ptr<Peer>;

    static UINT AcceptThreadProc(LPVOID pParam);
    static UINT PeerThreadProc(LPVOID pParam);
    static UINT SendThreadProc(LPVOID pParam);
    void AcceptLoop();
    // Accepts one connection into pPeer; FALSE when listening ended or failed (after the
    // listening socket was made again when it was lost).
    BOOL AcceptOne(Peer& peer, SOCKADDR_IN& address);
    BOOL OpenListenSocket();
    // Registers an accepted peer, tells the owner and starts the peer's thread.
    void RegisterPeer(const PeerPtr& pPeer);
    void ServePeer(Peer& peer);
    void SendToPeer(Peer& peer);
    // Ends a peer from outside its threads: its queue closed, its socket shut.
    static void EndPeer(Peer& peer);
    // TRUE when the connection from dwAddress (host order) may be served; a refusal is
    // logged the first time an address is refused.
    BOOL IsAllowed(DWORD dwAddress);
    void ResolveAllowedPeer();
    void WriteLog(const std::string& strLine) const;
    static BOOL Ended(const Peer& peer);
    // The peer's thread is about to end: out of the map, into the ended list.
    void RetirePeer(Peer& peer);
    // Releases the ended peers whose threads have finished.
    void ReapEndedPeers();
    // Closes every peer and waits for their threads; entries whose thread does not end in
    // time stay in the ended list.
    void EndAllPeers();
    std::vector<PeerPtr> SnapshotPeers() const;
    int CountGreetedLocked() const;

    HWND m_hOwner;
    CString m_strBindAddress;
    int m_nPort;
    CString m_strAllowedPeer;
    std::atomic<DWORD> m_dwHelloTimeOutMs{kHelloTimeOutMs};
    std::function<void(const std::string&)> m_log;
    // Accept thread only: the allowed peer's addresses (host order) and who was refused.
    std::set<DWORD> m_allowedAddresses;
    std::set<DWORD> m_refusedLogged;
    CSyncSocket m_listenSocket;
    std::atomic<BOOL> m_bListening{FALSE};
    std::atomic<bool> m_bStopping{false};
    HANDLE m_hStopEvent; // set by Stop: ends the accept thread's pauses
    CWinThread* m_pAcceptThread = nullptr;

    mutable std::mutex m_mutexPeers;           // guards the two below
    mutable std::condition_variable m_peersChanged;
    std::map<Peer*, PeerPtr> m_mapPeers;        // registered peers
    std::vector<PeerPtr> m_endedPeers;          // threads ending or ended, not yet joined
};
