#pragma once
// A live stream from the recorder simulator through the network source and the stream front
// end into a frame queue, as a site receives it, reduced to the stream: the open-live
// reply's header block from the control link (bytes that stay the source's), the stream
// records from the data link (blocks handed over, or copied when they stay the source's).

#include "CFrameQueue.h"
#include "CYRBDemux.h"
#include "CYRBProtocol.h"
#include "CYRBSource.h"
#include "LinkOwnerWindow.h"

#include <mutex>
#include <string>
#include <vector>

namespace StreamTest
{
const DWORD kStreamBoundMs = 10000;

// A control request: the header (code, status 0, payload length) and the payload.
std::vector<BYTE> Request(DWORD dwCode, std::vector<BYTE> payload = {});

// A player that counts the units it is handed on the delivering thread.
class CountingPlayer : public IDemuxAudioPlayer
{
public:
    CountingPlayer();
    ~CountingPlayer();
    CountingPlayer(const CountingPlayer&) = delete;
    CountingPlayer& operator=(const CountingPlayer&) = delete;

    BOOL IsInitialisedWith(const BYTE* pClassId) const override;
    BOOL IsInitialised() const override { return m_bInitialised; }
    BOOL Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels) override;
    void Close() override { m_bInitialised = FALSE; }
    BOOL PlayPacket(BYTE* pBlock, const BYTE*, DWORD nLength, DWORD dwTimeStampMs) override;

    // Waits until nCount units were played; false after the bound.
    bool WaitForUnits(size_t nCount);
    std::vector<DWORD> Times();
    std::vector<UINT> Lengths();

    BOOL m_bInitialised = FALSE;
    BYTE m_classId[16] = {};
    UINT m_nSampleRate = 0;
    UINT m_nChannels = 0;

private:
    HANDLE m_hChanged;
    std::mutex m_mutex;
    std::vector<DWORD> m_times;
    std::vector<UINT> m_lengths;
};

// What a site does with the source's messages, reduced to the stream.
class StreamConsumer : public IStreamConsumer
{
public:
    // The source's consumer: each message goes to Callback, told whether it may keep the
    // block (a non-zero result: Callback took it).
    BOOL OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind) override
    {
        return Callback(pPacket, nLength, nKind, FALSE, this) != 0;
    }
    void OnOwnedPacket(StreamBlock block, int nKind) override
    {
        if (Callback(block.Data(), block.Length(), nKind, TRUE, this) != 0)
            block.Release();
    }
    void OnLinkFault(LPCTSTR pszText) override { (void)pszText; }

    StreamConsumer();
    ~StreamConsumer();
    StreamConsumer(const StreamConsumer&) = delete;
    StreamConsumer& operator=(const StreamConsumer&) = delete;

    // The source's packet callback; pContext is the consumer.
    static int Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext);

    bool WaitForHeader() { return ::WaitForSingleObject(m_hHeader, kStreamBoundMs) == WAIT_OBJECT_0; }
    // The recorder's description, once its reply was parsed (read after WaitForDescription).
    bool WaitForDescription() { return ::WaitForSingleObject(m_hDescription, kStreamBoundMs) == WAIT_OBJECT_0; }
    const RecorderDescription& Description() const { return m_protocol.GetDescription(); }
    // Takes every whole unit the queue holds now, without waiting.
    void DrainUnits(std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags) { DrainQueue(m_queue, units, tags); }
    static void DrainQueue(CFrameQueue& queue, std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags);
    // Takes units as the decode thread does until nCount arrived; false after the bound.
    bool TakeUnits(size_t nCount, std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags,
                   std::vector<DWORD>& keys);
    // What the front end answered for each packet.
    std::vector<int> Results();

    CFrameQueue m_queue;
    CountingPlayer m_player;
    CYRBDemux m_demux;
    DWORD m_dwVideoClock = 0;
    DWORD m_dwAudioClock = 0;

private:
    void Note(int nResult);

    HANDLE m_hHeader;
    HANDLE m_hDescription;
    CYRBProtocol m_protocol;
    std::mutex m_mutex;
    std::vector<int> m_results;
};

// Logs on, opens the three links and asks for the camera's live stream; true when its
// header block went through the site's stream front end, else false with error saying
// which step failed.
bool OpenLive(CYRBSource& source, LinkTest::OwnerWindow& owner, StreamConsumer& site, const char* pszAddress,
              BYTE byChannel, std::string& error);
} // namespace StreamTest
