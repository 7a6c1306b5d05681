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
    return m_socket.Receive(header.bytes, int(LinkHeader::kSize)) == int(LinkHeader::kSize);
}

bool CLinkFraming::ReceivePayload(BYTE* pBuffer, DWORD nLength)
{
    return nLength == 0 || m_socket.Receive(pBuffer, int(nLength)) == int(nLength);
}

bool CLinkFraming::DiscardPayload(DWORD nLength)
{
    BYTE chunk[1024];
    while (nLength > 0)
    {
        const DWORD nPart = nLength < sizeof chunk ? nLength : DWORD(sizeof chunk);
        if (!ReceivePayload(chunk, nPart))
            return false;
        nLength -= nPart;
    }
    return true;
}

bool CLinkFraming::Send(const BYTE* pBytes, int nLength)
{
    return m_socket.Send(pBytes, nLength) == nLength;
}
