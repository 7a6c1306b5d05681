#pragma once
// CLinkReceiveBuffer: the receiving side of a link's framing. Each receive takes what the
// socket holds, up to kCapacity bytes, into the buffer, and the framing's headers and
// payloads are cut from it in order; the socket is read again only when the buffer runs
// empty, so a stream of small messages costs one receive (and at most one wait) for many
// messages. A payload of kCapacity bytes or more is received straight into its destination
// once the buffer is used up, so no message is limited by the buffer's size.
//
// One thread reads (the link's); Clear belongs before that thread starts reading a new
// connection. The count of socket receives is the process's, for the benchmark.

#include "FrameworkBase.h"
#include "ILinkSocket.h"

#include <atomic>
#include <vector>

class CLinkReceiveBuffer
{
public:
    static constexpr DWORD kCapacity = 0x10000;

    explicit CLinkReceiveBuffer(ILinkSocket& socket)
        : m_socket(socket)
    {}

    CLinkReceiveBuffer(const CLinkReceiveBuffer&) = delete;
    CLinkReceiveBuffer& operator=(const CLinkReceiveBuffer&) = delete;

    // nCount bytes into pDest (nothing for 0): first those the buffer holds, then from the
    // socket. False when the socket was closed meanwhile (no socket open); throws what the
    // socket throws. The bytes read before a failure are consumed all the same.
    bool Read(BYTE* pDest, DWORD nCount);
    // Reads nCount bytes and drops them; false and throws as Read.
    bool Skip(DWORD nCount);
    // Drops what the buffer holds: the bytes of an earlier connection.
    void Clear() { m_nFirst = m_nEnd = 0; }
    // Bytes received and not yet read.
    DWORD Held() const { return m_nEnd - m_nFirst; }

    // Socket receives made by every link of the process so far.
    static ULONGLONG SocketReceives() { return s_nSocketReceives.load(std::memory_order_relaxed); }

private:
    // Moves up to nCount held bytes to pDest (or drops them when pDest is null); the count.
    DWORD TakeHeld(BYTE* pDest, DWORD nCount);
    // Reads nCount bytes into pDest, or drops them when pDest is null.
    bool Take(BYTE* pDest, DWORD nCount);
    // One receive into p; the count, 0 when the socket was closed meanwhile.
    int ReceiveInto(BYTE* p, DWORD nSize);

    ILinkSocket& m_socket;
    std::vector<BYTE> m_bytes; // kCapacity bytes from the first receive on
    DWORD m_nFirst = 0;        // first byte not yet read
    DWORD m_nEnd = 0;          // end of the bytes received

    static std::atomic<ULONGLONG> s_nSocketReceives;
};
