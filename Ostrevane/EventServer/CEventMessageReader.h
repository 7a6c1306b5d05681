#pragma once
// CEventMessageReader: one event message off a connection: the 12-byte header, then the
// body the header announces, never more than the message buffer holds. A header of
// another version or with an empty body ends the message at once. A longer body is cut to
// its first 4340 bytes and the rest stays unread (the connection is closed after it).
//
// It reads through ILinkSocket (CSyncSocket, with its receive time-out): a peer that
// closes early, stalls past the time-out or breaks the connection throws the socket's
// CSyncSocketException, which the caller catches.

#include "FrameworkBase.h"

#include <vector>

class ILinkSocket;

class CEventMessageReader
{
public:
    enum Result
    {
        MESSAGE, // rMessage holds the header and the body read
        DROPPED, // another version, an empty body, or the socket was closed under the read
    };

    static Result Read(ILinkSocket& socket, std::vector<BYTE>& rMessage);

private:
    // Exactly nCount bytes at pBuffer; FALSE when the socket was closed meanwhile.
    static BOOL ReadExactly(ILinkSocket& socket, BYTE* pBuffer, int nCount);
};
