/*
 * Reads one message in two steps, header then body, with ReadExactly gathering the partial
 * receives. The header is judged before any body byte is requested, and the vector is cut to the
 * received size only on success.
 */
#include "CEventMessageReader.h"

#include "EventMessage.h"
#include "ILinkSocket.h"

CEventMessageReader::Result CEventMessageReader::Read(ILinkSocket& socket, std::vector<BYTE>& rMessage)
{
    // Sized for the largest message up front, so the body can be read straight in behind the
    // header.
    rMessage.assign(EventMessage::kBufferSize, 0);
    if (!ReadExactly(socket, rMessage.data(), int(EventMessage::kHeaderSize)))
        return DROPPED;
    const EventMessage::Header header = EventMessage::ReadHeader(rMessage.data());
    if (!EventMessage::IsServed(header))
        return DROPPED;
    const std::size_t nBody = EventMessage::BodyBytesToRead(header.dwBodyLength);
    if (!ReadExactly(socket, rMessage.data() + EventMessage::kHeaderSize, int(nBody)))
        return DROPPED;
    rMessage.resize(EventMessage::kHeaderSize + nBody);
    return MESSAGE;
}

BOOL CEventMessageReader::ReadExactly(ILinkSocket& socket, BYTE* pBuffer, int nCount)
{
    int nRead = 0;
    while (nRead < nCount)
    {
        // One receive may bring fewer bytes than asked, so each call requests only the remainder.
        const int n = socket.ReceiveSome(pBuffer + nRead, nCount - nRead);
        if (n <= 0)
            return FALSE;
        nRead += n;
    }
    return TRUE;
}
