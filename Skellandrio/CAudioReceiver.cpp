#include "CAudioReceiver.h"

#include "AudioThreadWait.h"
#include "AudioWire.h"
#include "CTwoWayAudioPlayer.h"
#include "CWinThread.h"
#include "SkellandrioMessages.h"

#include <ws2tcpip.h>

CAudioReceiver::CAudioReceiver(HWND hOwner, int nPort, UINT nGeneration, AudioFramePlayerFactory makePlayer)
    : m_hOwner(hOwner), m_makePlayer(std::move(makePlayer)), m_nPort(nPort), m_nGeneration(nGeneration),
      m_pBuffer(new BYTE[AUDIO_FRAME_MAX])
{
}

CAudioReceiver::~CAudioReceiver()
{
    Stop();
    if (m_pThread != nullptr)
    {
        ::WaitForSingleObject(m_pThread->m_hThread, INFINITE);
        delete m_pThread;
    }
}

BOOL CAudioReceiver::IsRunning() const
{
    return m_pThread != nullptr && ::WaitForSingleObject(m_pThread->m_hThread, 0) == WAIT_TIMEOUT;
}

BOOL CAudioReceiver::Start()
{
    if (m_pThread != nullptr)
    {
        if (IsRunning())
            return FALSE;
        delete m_pThread;
        m_pThread = nullptr;
    }
    m_bStopping = false;
    m_strConnectAddress = m_strAddress;
    m_nConnectPort = m_nPort;
    if (m_pPlayer == nullptr)
    {
        if (m_makePlayer)
            m_pPlayer = m_makePlayer();
        else
            m_pPlayer = std::make_unique<CTwoWayAudioPlayer>(m_hOwner);
    }
    m_pThread = BeginJoinableThread(&CAudioReceiver::ReceiveThreadProc, this, THREAD_PRIORITY_NORMAL);
    return m_pThread != nullptr;
}

void CAudioReceiver::Stop()
{
    m_bStopping = true;
    if (m_pPlayer != nullptr)
        m_pPlayer->Hold();
    m_socket.Cleanup();
    if (m_pThread != nullptr && JoinThread(m_pThread, kJoinTimeOutMs))
        m_pThread = nullptr;
}

UINT CAudioReceiver::ReceiveThreadProc(LPVOID pParam)
{
    static_cast<CAudioReceiver*>(pParam)->Run();
    return 1001;
}

void CAudioReceiver::PostToOwner(UINT nMessage)
{
    if (m_hOwner != NULL)
        ::PostMessage(m_hOwner, nMessage, static_cast<WPARAM>(m_nGeneration), 0);
}

void CAudioReceiver::Run()
{
    if (m_strConnectAddress.IsEmpty())
        return;
    SOCKADDR_IN address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(m_nConnectPort));
    if (::inet_pton(AF_INET, m_strConnectAddress, &address.sin_addr) == 1)
        Receive(address);
    m_socket.Cleanup();
    PostToOwner(WM_AUDIO_RECEIVER_CLOSED);
}

void CAudioReceiver::Receive(const SOCKADDR_IN& address)
{
    try
    {
        m_socket.Create(SOCK_STREAM);
        // Stop sets the flag before it closes the socket: either the flag is seen here or
        // the close comes after Create and breaks the connect.
        if (m_bStopping)
            return;
        m_socket.Connect(address);
        SOCKADDR_IN local = {};
        m_socket.GetSockName(local);
        m_socket.SetReceiveTimeOut(0);
        m_socket.SetSendTimeOut(0);
        const BYTE hello[AUDIO_HELLO_SIZE] = {};
        if (m_socket.SendAll(hello, sizeof hello) != static_cast<int>(sizeof hello))
            return;
        PostToOwner(WM_AUDIO_RECEIVER_CONNECTED);
        m_pPlayer->Start();
        while (!m_bStopping)
        {
            BYTE header[AUDIO_FRAME_HEADER_SIZE];
            if (m_socket.ReceiveAll(header, sizeof header) != static_cast<int>(sizeof header))
                return;
            const std::uint32_t nLength = ReadFrameLength(header);
            if (!IsPlayableFrameLength(nLength))
                return;
            if (m_socket.ReceiveAll(m_pBuffer.get(), static_cast<int>(nLength)) != static_cast<int>(nLength))
                return;
            m_pPlayer->PlayFrame(m_pBuffer.get(), nLength);
        }
    }
    catch (CSyncSocketException* pException)
    {
        pException->Delete();
    }
}
