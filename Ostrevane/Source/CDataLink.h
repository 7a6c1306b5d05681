#pragma once
// CDataLink: the data link of a network source (port 8001, or 9001 with the second port
// pair). It sends the data-open request (0x7F0002 with the open argument) and then hands
// every data message (header + payload) to the consumer as SOURCE_PACKET_DATA: a fresh
// block the consumer may keep, or, with the side buffer, the link's own buffer, which the
// consumer may not keep. Exit code 1002; with the no-data flag the link is not made and
// the thread ends at once with 1003.
//
// The link gathers (kGatherMs): a live stream arrives as a record every few milliseconds,
// and under Wine each socket receive that has to wait costs about a third of a millisecond
// of program and Wine server time, so the link reads at most once per picture period what
// came meanwhile. Pictures reach the pane at most that much later; a stream that fills the
// receive buffer is read without pause.

#include "CLinkTickClock.h"
#include "CLinkWorker.h"

class CDataLink : public CLinkWorker
{
public:
    static const DWORD kSideBufferSize = 12 + 0xFFFF;
    // The least time between two receives, in ms: one picture period at 25 pictures/s.
    static const DWORD kGatherMs = 40;

    // bSideBuffer: messages are received into one side buffer of the link (remote copy)
    // instead of fresh blocks.
    CDataLink(CLinkState& state, BOOL bSideBuffer);
    ~CDataLink() override;

    // The thread that Begin starts: the data link, or, with bNoData, none.
    void Prepare(DWORD dwOpenArgument, BOOL bNoData);
    void ClearDataLength() { m_dwDataLength = 0; }

protected:
    UINT Run() override;

private:
    // After the connection; *pbPosted tells whether the end was posted already. pFilling
    // holds the block being filled, for the caller to free after an exception.
    void Converse(BOOL& bPosted, BYTE*& pFilling);

    CLinkTickClock m_clock;
    BYTE* m_pSideBuffer;
    DWORD m_dwDataLength;
    DWORD m_dwOpenArgument;
    BOOL m_bNoData;
};
