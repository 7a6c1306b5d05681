#pragma once
// ILinkSocket: what the link framing needs of its socket. CSyncSocket is the real one;
// tests give the framing a scripted byte stream through it.

class ILinkSocket
{
public:
    // Sends all nCount bytes and returns nCount; 0 when no socket is open or it was closed
    // meanwhile (by another thread). Throws a CSyncSocketException as CSyncSocket::Send does.
    virtual int Send(const void* pData, int nCount) = 0;
    // Waits at most once, for at most the receive time-out, until data (or the end of the
    // stream) is there, and receives what the socket holds, up to nSize bytes: 1 to nSize.
    // 0 when no socket is open or it was closed meanwhile. Throws a CSyncSocketException as
    // CSyncSocket::Receive does ("Connection gracefully closed" at the end of the stream).
    virtual int ReceiveSome(void* pBuffer, int nSize) = 0;

protected:
    ~ILinkSocket() = default;
};
