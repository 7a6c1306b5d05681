/*
 * Receives the data stream on the link's own thread: connect, send one open request, then read
 * messages and deliver them until the link stops or fails. Packets take one of two paths, fixed at
 * construction: with a side buffer each is received there and lent to the consumer, without one
 * each gets a new block that is handed over. Prepare has to come before the thread starts, since
 * Run reads its values without a lock. Run reports the end unless bPosted says that it is done.
 */
#include "CDataLink.h"

#include <utility>

#include "RequestWriter.h"
#include "ServerErrorTable.h"

#include <ole2.h>

#include <cstring>

namespace
{
const DWORD kDataThreadExit = 1002;
const DWORD kNoDataThreadExit = 1003;
const DWORD kDataOpenCode = 0x7F0002;
const int kDataReceiveBuffer = 65536;
} // namespace

CDataLink::CDataLink(CLinkState& state, BOOL bSideBuffer)
    : CLinkWorker(state), m_pSideBuffer(bSideBuffer ? new BYTE[kSideBufferSize]() : NULL), m_dwDataLength(0),
      m_dwOpenArgument(0), m_bNoData(FALSE)
{
    m_framing.SetGathering(kGatherMs, &m_clock);
}

CDataLink::~CDataLink()
{
    delete[] m_pSideBuffer;
}

void CDataLink::Prepare(DWORD dwOpenArgument, BOOL bNoData)
{
    m_dwOpenArgument = dwOpenArgument;
    m_bNoData = bNoData;
}

UINT CDataLink::Run()
{
    // Without data there is no connection and no message; the exit code alone tells this case
    // apart.
    if (m_bNoData)
        return kNoDataThreadExit;
    if (m_state.Stopping())
        return kDataThreadExit;
    BOOL bConnected = FALSE;
    BOOL bPosted = FALSE;
    // Holds a packet block that is not yet handed over. Converse gets it by reference, so a block
    // left half filled by an early return or an exception is freed below; after a delivery it is
    // NULL and the delete does nothing.
    BYTE* pFilling = NULL;
    try
    {
        SOCKADDR_IN address;
        m_state.ResolveAddress(address, m_state.GetServiceFlag() ? DATA_PORT : ALT_DATA_PORT);
        if (m_state.CreateUnlessStopping(m_socket))
        {
            // Set before Connect, because TCP settles its window scaling while connecting and a
            // larger buffer set later may not be used in full.
            const int nReceiveBuffer = kDataReceiveBuffer;
            ::setsockopt(m_socket.GetHandle(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&nReceiveBuffer),
                         sizeof nReceiveBuffer);
            m_socket.Connect(address);
            bConnected = TRUE;
            m_socket.SetReceiveTimeOut(m_state.GetReceiveTimeOut());
            m_socket.SetSendTimeOut(m_state.GetReceiveTimeOut());
            Converse(bPosted, pFilling);
        }
    }
    catch (CSyncSocketException* e)
    {
        const DWORD dwResult = m_state.ExceptionResult(e, LINK_RESULT_FAILED);
        if (!bConnected)
            m_state.Post(WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_ERROR);
        else if (!m_state.Stopping())
            m_state.Post(WM_CONNECTION_CLOSED, LINK_DATA, dwResult);
        bPosted = TRUE;
    }
    delete[] pFilling;
    if (!m_state.Stopping() && bConnected && !bPosted)
        m_state.Post(WM_CONNECTION_CLOSED, LINK_DATA, LINK_RESULT_FAILED);
    return kDataThreadExit;
}

void CDataLink::Converse(BOOL& bPosted, BYTE*& pFilling)
{
    BYTE request[128];
    RequestWriter writer(request, sizeof request);
    writer.SkipHeader();
    writer.U32(m_dwOpenArgument);
    writer.Header(kDataOpenCode);
    LinkHeader header;
    if (!m_framing.Send(request, writer.Result()) || !m_framing.ReceiveHeader(header))
        return;
    if (header.Status() != SERVER_STATUS_OK)
    {
        m_state.Post(WM_CONNECT_RESULT, LINK_DATA, m_state.StatusResult(header.Status()));
        bPosted = TRUE;
        return;
    }
    m_state.Post(WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_OK);
    // Changed only after the open reply has arrived, so that reply is still awaited under the
    // normal time-out.
    if (m_state.GetServiceFlag())
        m_socket.SetReceiveTimeOut(0);

    // The side buffer must hold the header as well, so its limit is the buffer size less the
    // header. Without it a payload of 65535 bytes is accepted and one of 65536 ends the link.
    const DWORD nMaxLength = m_pSideBuffer ? kSideBufferSize - LinkHeader::kSize : 0xFFFF;
    for (;;)
    {
        if (!m_framing.ReceiveHeader(header))
            return;
        const DWORD dwStatus = header.Status();
        const DWORD nLength = header.Length();
        // Tested before the general status check, which would otherwise treat a frame skip as a
        // refusal and close the link.
        if (dwStatus == SERVER_STATUS_FRAME_SKIP)
        {
            // A frame-skip message carries one byte, whatever its Length says.
            if (!m_framing.DiscardPayload(1))
                return;
            continue;
        }
        if (dwStatus != SERVER_STATUS_OK)
        {
            if (!m_state.Stopping())
                m_state.Post(WM_CONNECTION_CLOSED, LINK_DATA, m_state.StatusResult(dwStatus));
            bPosted = TRUE;
            return;
        }
        // Nothing is posted here; Run reports the closing because bPosted is still FALSE.
        if (nLength > nMaxLength)
            return;
        // A header-only message carries nothing to deliver.
        if (nLength == 0)
            continue;
        m_dwDataLength = nLength;
        BYTE* pPacket = m_pSideBuffer;
        if (pPacket == NULL)
            pPacket = pFilling = new BYTE[nLength + LinkHeader::kSize]();
        std::memcpy(pPacket, header.bytes, LinkHeader::kSize);
        // The stop is checked again because receiving may have taken long; a packet completed
        // during a stop is not delivered, and Run frees its block.
        if (!m_framing.ReceivePayload(pPacket + LinkHeader::kSize, nLength) || m_state.Stopping())
            return;
        const int nPacketLength = int(nLength + LinkHeader::kSize);
        if (pFilling != NULL)
        {
            StreamBlock block(pFilling, nPacketLength);
            // Cleared before the delivery, since the block now belongs to StreamBlock; if
            // DeliverOwned threw with the pointer still set, Run would free the memory a second
            // time.
            pFilling = NULL;
            m_state.DeliverOwned(std::move(block), SOURCE_PACKET_DATA);
        }
        else
            m_state.DeliverBorrowed(pPacket, nPacketLength, SOURCE_PACKET_DATA);
    }
}
