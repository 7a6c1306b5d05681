#pragma once
// IStreamConsumer: what a stream source hands its messages to (the session's packet
// handling). A network source calls it on its control and data threads under its consumer
// lock, so two calls never overlap; the file source on the thread of its window timer.
//
// The two ways a message arrives say who owns its bytes:
//   OnBorrowedPacket  the bytes stay the source's (every control message; the data messages
//                     of a source that receives into a side buffer). They are valid only
//                     during the call and may be changed in place (the stream front end
//                     decrypts in place); the consumer copies what it keeps.
//   OnOwnedPacket     a fresh block that is the consumer's from the call on.

#include "StreamBlock.h"

class IStreamConsumer
{
public:
    // FALSE: the consumer did not take the message (its session is closing).
    virtual BOOL OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind) = 0;
    virtual void OnOwnedPacket(StreamBlock block, int nKind) = 0;
    // A link ended on a message it could not read; pszText is what the operator is told
    // ("Wrong Data"). Called on the link's thread: the consumer only passes it on.
    virtual void OnLinkFault(LPCTSTR pszText) = 0;

protected:
    ~IStreamConsumer() = default;
};
