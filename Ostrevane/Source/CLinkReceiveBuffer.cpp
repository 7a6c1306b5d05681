/*
 * Bytes go from the socket through one buffer to the caller, and Take repeats until the whole
 * count is delivered. Held bytes are used first; then a large remainder is received directly and a
 * small one through a refill, which may wait to gather. A receive of 0 ends the read as false.
 */
#include "CLinkReceiveBuffer.h"

#include <algorithm>
#include <cstring>

std::atomic<ULONGLONG> CLinkReceiveBuffer::s_nSocketReceives{0};

bool CLinkReceiveBuffer::Read(BYTE* pDest, DWORD nCount)
{
    return nCount == 0 || Take(pDest, nCount);
}

bool CLinkReceiveBuffer::Skip(DWORD nCount)
{
    return Take(NULL, nCount);
}

DWORD CLinkReceiveBuffer::TakeHeld(BYTE* pDest, DWORD nCount)
{
    const DWORD nPart = std::min(nCount, Held());
    if (pDest != NULL && nPart > 0)
        std::memcpy(pDest, m_bytes.data() + m_nFirst, nPart);
    m_nFirst += nPart;
    return nPart;
}

bool CLinkReceiveBuffer::Take(BYTE* pDest, DWORD nCount)
{
    for (;;)
    {
        const DWORD nHeld = TakeHeld(pDest, nCount);
        nCount -= nHeld;
        if (pDest != NULL)
            pDest += nHeld;
        if (nCount == 0)
            return true;
        // The buffer is empty here. What would fill it at least once goes straight to its
        // destination.
        if (pDest != NULL && nCount >= kCapacity)
        {
            // With 1000 bytes held and 70000 wanted, 69000 remain and come here; once fewer than
            // 65536 are missing, the buffer serves the rest.
            const int n = ReceiveInto(pDest, nCount);
            if (n == 0)
                return false;
            pDest += n;
            nCount -= DWORD(n);
            continue;
        }
        if (m_bytes.empty())
            m_bytes.resize(kCapacity);
        GatherBeforeRefill();
        const int n = ReceiveInto(m_bytes.data(), kCapacity);
        if (n == 0)
            return false;
        m_nFirst = 0;
        m_nEnd = DWORD(n);
        m_bLastFull = m_nEnd == kCapacity;
    }
}

void CLinkReceiveBuffer::GatherBeforeRefill()
{
    if (m_dwGatherMs == 0 || m_pClock == NULL)
        return;
    if (m_bRefilled && !m_bLastFull)
    {
        // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms,
        // leaving 8 of a 40 ms interval.
        const DWORD dwSince = m_pClock->Now() - m_dwLastRefill;
        if (dwSince < m_dwGatherMs)
            m_pClock->Wait(m_dwGatherMs - dwSince);
    }
    m_bRefilled = true;
    m_dwLastRefill = m_pClock->Now();
}

int CLinkReceiveBuffer::ReceiveInto(BYTE* p, DWORD nSize)
{
    s_nSocketReceives.fetch_add(1, std::memory_order_relaxed);
    return m_socket.ReceiveSome(p, int(std::min<DWORD>(nSize, 0x7FFFFFFF)));
}
