#include "SimProbeListener.h"

#include <ws2tcpip.h>

#include <chrono>

namespace RecorderSim {
SimProbeListener::~SimProbeListener()
{
    Stop();
    if (m_winsockStarted)
        ::WSACleanup();
}

bool SimProbeListener::Start(const std::string& address, unsigned port)
{
    Stop();
    if (!m_winsockStarted)
    {
        WSADATA data;
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        {
            m_errorText = "WSAStartup failed";
            return false;
        }
        m_winsockStarted = true;
    }
    m_address = {};
    m_address.sin_family = AF_INET;
    m_address.sin_port = ::htons(u_short(port));
    m_address.sin_addr.s_addr = ::inet_addr(address.c_str());
    m_listenSocket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Connections this side closed first leave the port in TIME_WAIT: the next Start binds
    // over them.
    const BOOL bReuse = TRUE;
    if (m_listenSocket != INVALID_SOCKET)
        ::setsockopt(m_listenSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&bReuse), sizeof bReuse);
    if (m_listenSocket == INVALID_SOCKET ||
        ::bind(m_listenSocket, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) != 0 ||
        ::listen(m_listenSocket, SOMAXCONN) != 0)
    {
        m_errorText = "cannot listen on " + address + ":" + std::to_string(port) + " (error " +
                      std::to_string(::WSAGetLastError()) + ")";
        if (m_listenSocket != INVALID_SOCKET)
            ::closesocket(m_listenSocket);
        m_listenSocket = INVALID_SOCKET;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
    }
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void SimProbeListener::Stop()
{
    if (!m_thread.joinable())
        return;
    // A thread waiting in accept is woken by a connection of our own, which is not logged.
    // Its port is known before it connects: probes the system completed before the stop but
    // the thread has not taken yet are still logged, up to the waker.
    const SOCKET waker = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in wakerAddress = m_address;
    wakerAddress.sin_port = 0;
    int nWakerLength = sizeof wakerAddress;
    const bool bKnown =
        ::bind(waker, reinterpret_cast<const sockaddr*>(&wakerAddress), sizeof wakerAddress) == 0 &&
        ::getsockname(waker, reinterpret_cast<sockaddr*>(&wakerAddress), &nWakerLength) == 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Unknown (0): the next connection ends the thread, whoever made it.
        m_wakerPort = bKnown ? wakerAddress.sin_port : 0;
    }
    ::connect(waker, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
    m_thread.join();
    ::closesocket(waker);
    ::closesocket(m_listenSocket);
    m_listenSocket = INVALID_SOCKET;
}

void SimProbeListener::Serve()
{
    for (;;)
    {
        sockaddr_in peer = {};
        int nPeerLength = sizeof peer;
        const SOCKET connection = ::accept(m_listenSocket, reinterpret_cast<sockaddr*>(&peer), &nPeerLength);
        if (connection == INVALID_SOCKET)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopping && (m_wakerPort == 0 || peer.sin_port == m_wakerPort))
        {
            lock.unlock();
            ::closesocket(connection);
            return;
        }
        char szPeer[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, szPeer, sizeof szPeer);
        m_probes.push_back(szPeer);
        lock.unlock();
        m_changed.notify_all();
        ::closesocket(connection);
    }
}

std::vector<std::string> SimProbeListener::Probes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_probes;
}

bool SimProbeListener::WaitForProbes(std::size_t count, unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_probes.size() >= count; });
}
} // namespace RecorderSim
