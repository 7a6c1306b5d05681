#pragma once
// CLinkReceiveBuffer: the receiving side of a link's framing. Each receive takes what the
// socket holds, up to kCapacity bytes, into the buffer, and the framing's headers and
// payloads are cut from it in order; the socket is read again only when the buffer runs
// empty, so a stream of small messages costs one receive (and at most one wait) for many
// messages. A payload of kCapacity bytes or more is received straight into its destination
// once the buffer is used up, so no message is limited by the buffer's size.
//
// A link that carries a steady stream may gather: the buffer is then refilled at most once
// per interval, so that each receive takes what arrived meanwhile instead of waking for
// every record the peer sends (see SetGathering).
//
// One thread reads (the link's); Clear belongs before that thread starts reading a new
// connection. The count of socket receives is the process's, for the benchmark.

#include "FrameworkBase.h"
#include "ILinkClock.h"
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
    void Clear()
    {
        m_nFirst = m_nEnd = 0;
        m_bRefilled = false;
    }
    // Bytes received and not yet read.
    DWORD Held() const { return m_nEnd - m_nFirst; }
    // From now on a refill of the empty buffer that would start less than dwIntervalMs after
    // the previous refill started first waits for the rest of the interval on pClock (0 or
    // no clock: never). A refill that filled the whole buffer is not waited after: the peer
    // sends faster than the interval allows.
    void SetGathering(DWORD dwIntervalMs, ILinkClock* pClock)
    {
        m_dwGatherMs = dwIntervalMs;
        m_pClock = pClock;
    }

    // Socket receives made by every link of the process so far.
    static ULONGLONG SocketReceives() { return s_nSocketReceives.load(std::memory_order_relaxed); }

private:
    // Moves up to nCount held bytes to pDest (or drops them when pDest is null); the count.
    DWORD TakeHeld(BYTE* pDest, DWORD nCount);
    // Reads nCount bytes into pDest, or drops them when pDest is null.
    bool Take(BYTE* pDest, DWORD nCount);
    // One receive into p; the count, 0 when the socket was closed meanwhile.
    int ReceiveInto(BYTE* p, DWORD nSize);
    // Before a refill: waits for the rest of the gathering interval, if any.
    void GatherBeforeRefill();

    ILinkSocket& m_socket;
    std::vector<BYTE> m_bytes; // kCapacity bytes from the first receive on
    DWORD m_nFirst = 0;        // first byte not yet read
    DWORD m_nEnd = 0;          // end of the bytes received
    DWORD m_dwGatherMs = 0;
    ILinkClock* m_pClock = NULL;
    bool m_bRefilled = false;    // a refill of this connection was made
    bool m_bLastFull = false;    // it filled the whole buffer
    DWORD m_dwLastRefill = 0;    // when it started

    static std::atomic<ULONGLONG> s_nSocketReceives;
};
