/*
 * Carries a live stream from the network source through the stream front end to the tests.
 * OpenLive brings up the links in turn and requests the stream; the source's packets reach
 * StreamConsumer::Callback, which parses the recorder description and passes the header block and
 * stream records to the front end. Events tell the waiting test thread that the description, the
 * header or a new frame has come. The description must arrive before the data link is started,
 * because its values are arguments of that call.
 */
#include "SimulatorLiveStream.h"

#include <cstring>

namespace StreamTest
{
namespace
{
const DWORD kStreamDataCode = 0x20102;
const DWORD kStreamRestartCode = 0x20101;
const DWORD kOpenLiveReply = 0xA0020001;

// Reads big-endian: bytes 00 02 01 02 give 0x20102. The casts come before the shifts, so a high
// first byte does not overflow a signed int.
DWORD Big32(const BYTE* p)
{
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3];
}
} // namespace

// Writes the three words big-endian: code 0x20001 with a one-byte payload becomes 00 02 00 01, 00
// 00 00 00, 00 00 00 01 and the payload byte, 13 bytes in all.
std::vector<BYTE> Request(DWORD dwCode, std::vector<BYTE> payload)
{
    std::vector<BYTE> message(12);
    const DWORD words[3] = {dwCode, 0, DWORD(payload.size())};
    for (int w = 0; w < 3; ++w)
    {
        for (int i = 0; i < 4; ++i)
            message[w * 4 + i] = BYTE(words[w] >> (24 - 8 * i));
    }
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

// Auto reset: a set that comes between the count check and the wait in WaitForUnits is remembered,
// so no wake-up is lost.
CountingPlayer::CountingPlayer() : m_hChanged(::CreateEventA(NULL, FALSE, FALSE, NULL))
{
}

CountingPlayer::~CountingPlayer()
{
    ::CloseHandle(m_hChanged);
}

// The identifier counts only while initialised, since Close leaves the old bytes in m_classId.
BOOL CountingPlayer::IsInitialisedWith(const BYTE* pClassId) const
{
    return m_bInitialised && std::memcmp(pClassId, m_classId, 16) == 0;
}

BOOL CountingPlayer::Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels)
{
    std::memcpy(m_classId, pClassId, 16);
    m_nSampleRate = nSampleRate;
    m_nChannels = nChannels;
    m_bInitialised = TRUE;
    return TRUE;
}

// Takes ownership of pBlock, which must come from new[]. The unit is recorded before the event is
// set, so a woken waiter sees it in the count.
BOOL CountingPlayer::PlayPacket(BYTE* pBlock, const BYTE*, DWORD nLength, DWORD dwTimeStampMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_times.push_back(dwTimeStampMs);
        m_lengths.push_back(nLength);
    }
    delete[] pBlock;
    ::SetEvent(m_hChanged);
    return TRUE;
}

bool CountingPlayer::WaitForUnits(size_t nCount)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        if (Times().size() >= nCount)
            return true;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 0x20,
        // so 32 ms.
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= kStreamBoundMs)
            return false;
        ::WaitForSingleObject(m_hChanged, kStreamBoundMs - dwElapsed);
    }
}

std::vector<DWORD> CountingPlayer::Times()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_times;
}

std::vector<UINT> CountingPlayer::Lengths()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lengths;
}

// Both events are manual reset: once the reply has come, later waits succeed at once too.
StreamConsumer::StreamConsumer()
    : m_hHeader(::CreateEventA(NULL, TRUE, FALSE, NULL)), m_hDescription(::CreateEventA(NULL, TRUE, FALSE, NULL))
{
    m_protocol.ResetResponseState();
}

StreamConsumer::~StreamConsumer()
{
    ::CloseHandle(m_hHeader);
    ::CloseHandle(m_hDescription);
}

// The result settles ownership: 0 leaves the block with the source, while 1 makes OnOwnedPacket
// call Release on it.
int StreamConsumer::Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext)
{
    StreamConsumer* pThis = static_cast<StreamConsumer*>(pContext);
    // A packet too short for the 12-byte header gets code 0, which matches neither the open-live
    // reply nor the stream codes, so the length subtractions below cannot go negative.
    const DWORD dwCode = nLength >= 12 ? Big32(pPacket) : 0;
    if (nKind == SOURCE_PACKET_CONTROL)
    {
        // The control link's bytes stay the source's: no block.
        if (dwCode == ControlReplyRecorderInfo)
        {
            // The recorder's description, parsed as the site does; its values open the
            // data link.
            ParsedMessage message;
            message.pPacket = pPacket;
            message.nPacketLength = nLength;
            pThis->m_protocol.ParseResponse(message);
            ::SetEvent(pThis->m_hDescription);
        }
        if (dwCode == kOpenLiveReply)
        {
            pThis->Note(pThis->m_demux.ProcessPacket(pPacket + 12, UINT(nLength - 12), nullptr, nullptr));
            ::SetEvent(pThis->m_hHeader);
        }
        return 0;
    }
    // Stream records have one more byte between the header and the data, hence 13; a record of
    // exactly 13 bytes passes on a length of 0.
    if ((dwCode == kStreamDataCode || dwCode == kStreamRestartCode) && nLength >= 13)
    {
        int nDelivered = 0;
        // A block that stays the source's (side buffer) is handed over as no block: the
        // front end copies what it queues.
        pThis->Note(
            pThis->m_demux.ProcessPacket(pPacket + 13, UINT(nLength - 13), bMayKeep ? pPacket : nullptr, &nDelivered));
        if (nDelivered)
            pThis->m_queue.FrameAvailable().SetEvent();
        return 1;
    }
    // No one else takes a packet with another code, and returning 1 gives up the source's hold, so
    // a block that may be kept is freed here.
    if (bMayKeep)
        delete[] pPacket;
    return 1;
}

// Joins the pieces that Take copies, at most 4096 bytes each, until one is marked as the end of
// its frame. A unit whose end is not queued yet is left out of units, although its tag has been
// added.
void StreamConsumer::DrainQueue(CFrameQueue& queue, std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags)
{
    std::vector<BYTE> unit;
    std::vector<BYTE> buffer(4096);
    CFrameQueue::ReadResult read;
    while (queue.Take(buffer.data(), UINT(buffer.size()), read))
    {
        if (read.bNewRecord)
            tags.push_back(read.dwTag);
        unit.insert(unit.end(), buffer.begin(), buffer.begin() + read.nCopied);
        if (read.bEndOfFrame)
        {
            units.push_back(unit);
            unit.clear();
        }
    }
}

bool StreamConsumer::TakeUnits(size_t nCount, std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags,
                               std::vector<DWORD>& keys)
{
    std::vector<BYTE> unit;
    std::vector<BYTE> buffer(4096);
    const DWORD dwStart = ::GetTickCount();
    // Counts what the caller's vector already holds: with 5 units in it and nCount 8, three more
    // are taken.
    while (units.size() < nCount)
    {
        CFrameQueue::ReadResult read;
        if (!m_queue.Take(buffer.data(), UINT(buffer.size()), read))
        {
            const DWORD dwElapsed = ::GetTickCount() - dwStart;
            if (dwElapsed >= kStreamBoundMs)
                return false;
            // The bound covers the whole call, not each unit: after 4000 ms without enough units,
            // this waits at most 6000 ms more.
            m_queue.FrameAvailable().Wait(kStreamBoundMs - dwElapsed);
            continue;
        }
        if (read.bNewRecord)
        {
            tags.push_back(read.dwTag);
            keys.push_back(read.dwKeyUnit);
        }
        unit.insert(unit.end(), buffer.begin(), buffer.begin() + read.nCopied);
        if (read.bEndOfFrame)
        {
            units.push_back(unit);
            unit.clear();
        }
    }
    return true;
}

std::vector<int> StreamConsumer::Results()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results;
}

void StreamConsumer::Note(int nResult)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back(nResult);
}

bool OpenLive(CYRBSource& source, LinkTest::OwnerWindow& owner, StreamConsumer& site, const char* pszAddress,
              BYTE byChannel, std::string& error)
{
    // The comma expression stores the failing step's text in error and then returns false; the
    // later steps do the same.
    if (!source.SetWindow(owner.Handle(), 1, 0, 0, 0))
        return error = "the source takes no owner window", false;
    if (!source.Open(pszAddress, "admin", "secret", "", 15, NULL))
        return error = std::string("the source does not open ") + pszAddress, false;
    if (owner.WaitForLink(LINK_LOGON) != 0)
        return error = "the log-on link failed", false;
    CString strAddress;
    if (!source.Start(strAddress, &site))
        return error = "the source does not start", false;
    if (owner.WaitForLink(LINK_CONTROL) != 0)
        return error = "the control link failed", false;
    if (!site.WaitForDescription())
        return error = "no recorder description came", false;
    const RecorderDescription& description = site.Description();
    if (!source.StartData(description.szRecorderText, description.wRecorderValue, description.dwRecorderWord))
        return error = "the data link does not start", false;
    if (owner.WaitForLink(LINK_DATA) != 0)
        return error = "the data link failed", false;
    // Cameras count from 1 here but from 0 in the request, so channel 1 sends 0.
    const std::vector<BYTE> openLive = Request(0x20001, {BYTE(byChannel - 1)});
    if (!source.SendControl(openLive.data(), int(openLive.size()), 0))
        return error = "the open-live request was not sent", false;
    // Callback sets this event after the front end has processed the header block, so on success
    // that block has already gone through.
    if (!site.WaitForHeader())
        return error = "no open-live reply came", false;
    return true;
}
} // namespace StreamTest
