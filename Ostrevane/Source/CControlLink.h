#pragma once
// CControlLink: the control link of a network source (port 8000, or 9000 with the second
// port pair). It opens the control session (request 2), delivers the reply, and then
// alternates strictly: one queued request sent, one reply received and delivered as
// SOURCE_PACKET_CONTROL (the link's own buffer: the consumer copies what it keeps). A
// refused tolerated command posts WM_COMMAND_ERROR and drops the queued requests tagged 1;
// any other refusal ends the link. Exit code 1001.

#include "CEvent.h"
#include "CLinkWorker.h"
#include "PacketBuffer.h"

#include <list>

class CControlLink : public CLinkWorker
{
public:
    // Largest payload the link accepts.
    static const DWORD kMaxPayload = 0x10000;
    static const DWORD kBufferSize = 12 + kMaxPayload;

    explicit CControlLink(CLinkState& state);
    ~CControlLink() override;

    // Appends a copy of the request (when pRequest is set and nLength positive) to the
    // queue; sets the wake event when the queue was empty.
    void Queue(const BYTE* pRequest, int nLength, DWORD dwTag);
    // Wakes a link waiting for a request (Stop).
    void Wake() { m_eventWake.SetEvent(); }
    // Frees every queued request (the one being sent is the link thread's).
    void ClearQueue();

protected:
    UINT Run() override;

private:
    // After the connection: the open request and the alternating loop. *pbPosted tells
    // whether the end was posted already; the result bits for a closing not yet posted.
    DWORD Converse(BOOL& bPosted);
    // The next queued request, waiting for it (at most the receive time-out when bTimed);
    // null when stopping or timed out (bTimedOut set).
    PacketBuffer* NextRequest(bool bTimed, bool& bTimedOut);
    // Sends the request and frees it, whether the send succeeds, fails or throws.
    bool SendRequest(PacketBuffer* pRecord);
    // Receives the payload behind header into the buffer and delivers the message.
    bool ReceiveAndDeliver(const LinkHeader& header);
    void DropTagged();
    int BuildOpenRequest();

    BYTE* m_pBuffer;
    CEvent m_eventWake;
    std::list<PacketBuffer*> m_queue;
    CCriticalSection m_csQueue;
};
