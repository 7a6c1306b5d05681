#pragma once
// A raw socket client for the simulator's own tests: bytes written out by hand, a bounded
// receive so no test can hang, and WinSock for the scope of a test.

#include "RecorderSimulator.h"
#include "SimWire.h"

#include <winsock2.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace SimTest
{
const unsigned kBoundMs = 5000;

inline std::vector<std::uint8_t> Hex(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int value : values)
        bytes.push_back(std::uint8_t(value));
    return bytes;
}

// Request 1 with user "u", password "p", options "", words all ones, 15.
const std::vector<std::uint8_t> kLogonRequest =
    Hex({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 22, 0, 2, 'u', 0, 0, 2, 'p', 0, 0, 0, 1, 0,
         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 15});

class WinSockScope
{
public:
    WinSockScope()
    {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinSockScope() { ::WSACleanup(); }
    WinSockScope(const WinSockScope&) = delete;
    WinSockScope& operator=(const WinSockScope&) = delete;
};

class Client
{
public:
    Client(const char* pszAddress, unsigned port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        DWORD dwTimeOut = kBoundMs;
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeOut), sizeof dwTimeOut);
        sockaddr_in where = {};
        where.sin_family = AF_INET;
        where.sin_port = ::htons(u_short(port));
        where.sin_addr.s_addr = ::inet_addr(pszAddress);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    }
    ~Client() { ::closesocket(m_socket); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connected() const { return m_connected; }
    bool Send(const std::vector<std::uint8_t>& bytes) { return RecorderSim::SendAll(m_socket, bytes); }
    // count bytes, or none when they did not all come.
    std::vector<std::uint8_t> Receive(size_t count)
    {
        std::vector<std::uint8_t> bytes(count);
        if (!RecorderSim::ReceiveAll(m_socket, bytes.data(), count))
            bytes.clear();
        return bytes;
    }
    // One whole message, header and payload; none when it did not all come.
    std::vector<std::uint8_t> ReceiveMessage()
    {
        std::vector<std::uint8_t> message = Receive(12);
        if (message.size() != 12)
            return {};
        const std::vector<std::uint8_t> payload = Receive(RecorderSim::ReadBig32(message.data() + 8));
        message.insert(message.end(), payload.begin(), payload.end());
        return message;
    }
    // One whole message taken apart; false when none came.
    bool ReceiveMessage(std::uint32_t& code, std::uint32_t& status, std::vector<std::uint8_t>& payload)
    {
        std::uint8_t header[12];
        if (!RecorderSim::ReceiveAll(m_socket, header, sizeof header))
            return false;
        code = RecorderSim::ReadBig32(header);
        status = RecorderSim::ReadBig32(header + 4);
        payload.resize(RecorderSim::ReadBig32(header + 8));
        return payload.empty() || RecorderSim::ReceiveAll(m_socket, payload.data(), payload.size());
    }
    // True when a byte comes within dwMs (it is left to be read).
    bool ReadableWithin(DWORD dwMs)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_socket, &readable);
        timeval wait = {long(dwMs / 1000), long(dwMs % 1000) * 1000};
        return ::select(0, &readable, nullptr, nullptr, &wait) > 0;
    }
    // True when the peer ends the connection (orderly or by reset) before any byte comes.
    bool PeerEnds()
    {
        char byte;
        return ::recv(m_socket, &byte, 1, 0) <= 0 && ::WSAGetLastError() != WSAETIMEDOUT;
    }

private:
    SOCKET m_socket;
    bool m_connected = false;
};
} // namespace SimTest
