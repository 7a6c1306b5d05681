#pragma once
// Helpers of the socket tests: loopback addresses, a listening socket on a free port, and
// catching the exception of a CSyncSocket call.

#include "CSyncSocket.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SocketTestSupport
{
// The bounded wait of every cross-thread step; a correct program takes well under it.
const DWORD kWaitMs = 5000;

inline SOCKADDR_IN Loopback(UINT nPort, ULONG nHost = 0x7F000001)
{
    SOCKADDR_IN address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(nHost);
    address.sin_port = ::htons(static_cast<u_short>(nPort));
    return address;
}

// What a failing call threw.
struct Thrown
{
    bool thrown = false;
    int nError = -1;
    std::string operation;
    std::string text;
};

inline Thrown Catch(const std::function<void()>& call)
{
    Thrown result;
    try
    {
        call();
    }
    catch (CSyncSocketException* e)
    {
        result.thrown = true;
        result.nError = e->m_nError;
        result.operation = e->m_strOperation.GetString();
        CString strText;
        e->GetErrorText(strText);
        result.text = strText.GetString();
        e->Delete();
    }
    return result;
}

// A stream socket listening on 127.0.0.1 at a free port.
class Listener
{
public:
    Listener()
    {
        m_socket.Create(SOCK_STREAM);
        m_socket.Bind(Loopback(0));
        m_socket.Listen();
        SOCKADDR_IN address = {};
        m_socket.GetSockName(address);
        m_nPort = ::ntohs(address.sin_port);
    }
    ~Listener() { m_socket.Cleanup(); }

    CSyncSocket& Socket() { return m_socket; }
    UINT Port() const { return m_nPort; }

private:
    CSyncSocket m_socket;
    UINT m_nPort = 0;
};

} // namespace SocketTestSupport
