#pragma once
// CLinkFraming: the message framing of the recorder links, over one blocking socket. Every
// message starts with a 12-byte header of three big-endian words, Code, Status (1 = success
// in replies) and Length (payload bytes that follow). Whoever does not parse a payload
// discards it, so that the next header is read where it starts.
//
// Headers and payloads are cut from the framing's receive buffer (CLinkReceiveBuffer), which
// reads the socket in large blocks; the framing is the socket's only reader.

#include "CLinkReceiveBuffer.h"
#include "FrameworkBase.h"
#include "ILinkSocket.h"

// One received header: its bytes as they came, and its three words.
struct LinkHeader
{
    static const DWORD kSize = 12;

    BYTE bytes[kSize] = {};

    DWORD Code() const;
    DWORD Status() const;
    DWORD Length() const;
};

class CLinkFraming
{
public:
    explicit CLinkFraming(ILinkSocket& socket) : m_socket(socket), m_received(socket) {}

    CLinkFraming(const CLinkFraming&) = delete;
    CLinkFraming& operator=(const CLinkFraming&) = delete;

    // Each of these is false when the socket was closed meanwhile (no socket open), and
    // throws what CSyncSocket throws.
    bool ReceiveHeader(LinkHeader& header);
    // nLength bytes into pBuffer (nothing for 0).
    bool ReceivePayload(BYTE* pBuffer, DWORD nLength);
    // Reads nLength payload bytes and drops them.
    bool DiscardPayload(DWORD nLength);
    bool Send(const BYTE* pBytes, int nLength);
    // Forgets the bytes received on an earlier connection; before a new one is read.
    void Reset() { m_received.Clear(); }
    // Gathers between receives (CLinkReceiveBuffer::SetGathering).
    void SetGathering(DWORD dwIntervalMs, ILinkClock* pClock) { m_received.SetGathering(dwIntervalMs, pClock); }

    // Socket receives of all links of the process so far.
    static ULONGLONG SocketReceives() { return CLinkReceiveBuffer::SocketReceives(); }

private:
    ILinkSocket& m_socket;
    CLinkReceiveBuffer m_received;
};
