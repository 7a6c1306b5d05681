/*
 * Reads are cut in order from one receive buffer, while sends go straight to the socket, so a
 * caller must consume each header's whole payload before asking for the next header.
 */
#include "CLinkFraming.h"

#include "BigEndianReader.h"

DWORD LinkHeader::Code() const
{
    return BigEndianReader::Word(bytes);
}

DWORD LinkHeader::Status() const
{
    return BigEndianReader::Word(bytes + 4);
}

DWORD LinkHeader::Length() const
{
    return BigEndianReader::Word(bytes + 8);
}

bool CLinkFraming::ReceiveHeader(LinkHeader& header)
{
    return m_received.Read(header.bytes, LinkHeader::kSize);
}

bool CLinkFraming::ReceivePayload(BYTE* pBuffer, DWORD nLength)
{
    return m_received.Read(pBuffer, nLength);
}

bool CLinkFraming::DiscardPayload(DWORD nLength)
{
    return m_received.Skip(nLength);
}

bool CLinkFraming::Send(const BYTE* pBytes, int nLength)
{
    // A short count is reported as false, like a closed socket.
    return m_socket.Send(pBytes, nLength) == nLength;
}
