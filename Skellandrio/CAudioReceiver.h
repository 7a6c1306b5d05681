#pragma once
// CAudioReceiver: the connecting side of the two-way audio stream. Its thread connects to
// the peer (its /p port, or port 1 in host mode), sends the 12-byte hello, tells the owner
// (WM_AUDIO_RECEIVER_CONNECTED) and plays every frame the peer sends until the connection
// ends, then posts WM_AUDIO_RECEIVER_CLOSED. Both messages carry the receiver's generation
// number in wParam. A frame length of 0 or above AUDIO_FRAME_MAX ends the connection before
// any of its bytes is read.
//
//     CAudioReceiver receiver(dialog.GetSafeHwnd(), AudioPortsFor(bHost, nPort).nConnectPort, ++nGeneration);
//     receiver.SetAddress("192.168.0.20");
//     receiver.Start();
//     ...
//     receiver.Stop();   // returns once the thread has ended

#include "FrameworkBase.h"

#include "CString.h"
#include "CSyncSocket.h"
#include "IAudioFramePlayer.h"

#include <atomic>
#include <functional>
#include <memory>

class CWinThread;

// Makes the receiver's player when it starts (on the caller's thread).
using AudioFramePlayerFactory = std::function<std::unique_ptr<IAudioFramePlayer>()>;

class CAudioReceiver
{
public:
    // How long Stop waits for the thread.
    static const DWORD kJoinTimeOutMs = 10000;

    // hOwner receives the messages; nPort is the peer's port to connect to. Without a
    // factory the player is the two-way CAudioPlay for hOwner (CTwoWayAudioPlayer).
    CAudioReceiver(HWND hOwner, int nPort, UINT nGeneration, AudioFramePlayerFactory makePlayer = {});
    // Stops, and waits for the thread before anything is freed.
    ~CAudioReceiver();

    CAudioReceiver(const CAudioReceiver&) = delete;
    CAudioReceiver& operator=(const CAudioReceiver&) = delete;

    // The peer's dotted-decimal address and port, for the next Start.
    void SetAddress(const CString& strAddress) { m_strAddress = strAddress; }
    void SetPort(int nPort) { m_nPort = nPort; }

    // Makes the player and starts the receive thread; TRUE when the thread started. With
    // an empty address the thread ends at once and posts nothing.
    BOOL Start();
    // Holds the player, closes the connection and waits (dispatching messages) for the
    // thread to end.
    void Stop();

    UINT GetGeneration() const { return m_nGeneration; }
    // TRUE while the thread runs.
    BOOL IsRunning() const;

private:
    static UINT ReceiveThreadProc(LPVOID pParam);
    void Run();
    // Connects, greets and plays until the connection ends or Stop.
    void Receive(const SOCKADDR_IN& address);
    void PostToOwner(UINT nMessage);

    HWND m_hOwner;
    CWinThread* m_pThread = nullptr;
    std::unique_ptr<IAudioFramePlayer> m_pPlayer;
    AudioFramePlayerFactory m_makePlayer;
    std::atomic<bool> m_bStopping{false};
    CString m_strAddress;
    CString m_strConnectAddress; // the address the running thread uses
    CSyncSocket m_socket;
    int m_nPort;
    int m_nConnectPort = 0;
    const UINT m_nGeneration;
    std::unique_ptr<BYTE[]> m_pBuffer; // AUDIO_FRAME_MAX bytes
};
