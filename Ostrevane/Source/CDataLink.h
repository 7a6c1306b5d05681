#pragma once
// CDataLink: the data link of a network source (port 8001, or 9001 with the second port
// pair). It sends the data-open request (0x7F0002 with the open argument) and then hands
// every data message (header + payload) to the consumer as SOURCE_PACKET_DATA: a fresh
// block the consumer may keep, or, with the side buffer, the link's own buffer, which the
// consumer may not keep. Exit code 1002; with the no-data flag the link is not made and
// the thread ends at once with 1003.

#include "CLinkWorker.h"

class CDataLink : public CLinkWorker
{
public:
    static const DWORD kSideBufferSize = 12 + 0xFFFF;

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

    BYTE* m_pSideBuffer;
    DWORD m_dwDataLength;
    DWORD m_dwOpenArgument;
    BOOL m_bNoData;
};
