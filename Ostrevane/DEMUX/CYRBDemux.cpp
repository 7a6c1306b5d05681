/*
 * Walks a stream packet record by record and turns it into queued video units, played audio, clock
 * values and a kept stream description. ProcessPacket drives everything: CDemux parses a record,
 * description records update the kept state, and the first data record goes through OnDataRecord
 * to QueueVideo or PlayAudio, which ends the packet. The stream numbers taken from the video and
 * audio descriptions decide which way a data record goes, so the descriptions must arrive before
 * the data. Fragmented units are gathered across packets in m_pUnit, while a BlockOwner tracks the
 * packet's memory until it is handed on. Open must run before packets are accepted, and accepted
 * passwords are shared by all instances under one lock.
 */
#include "CYRBDemux.h"

#include "CMap.h"

#include <cstring>
#include <mutex>
#include <new>


const BYTE CYRBDemux::kSequenceHeader640[12] = {0x00, 0x00, 0x01, 0xB3, 0x28, 0x00, 0xF0, 0x85, 0x01, 0x00, 0x20, 0xA4};
const BYTE CYRBDemux::kSequenceHeader320[12] = {0x00, 0x00, 0x01, 0xB3, 0x14, 0x00, 0xF0, 0x85, 0x01, 0x00, 0x20, 0xA4};

namespace
{
const char kCorruptRecordText[] = "Corrupted stream record";
const char kUnknownRecordText[] = "Unknown stream record";
const char kSavingCompleteText[] = "Saving Complete. ";

// The fourth byte of a group-of-pictures start code (00 00 01 B8).
const BYTE kGroupStartCode = 0xB8;

// The accepted stream passwords of the process: check value by session key. Never emptied.
struct AcceptedPasswords
{
    // Hold this for every access to values: instances on different threads share the map.
    std::mutex lock;
    CMap<CString, LPCTSTR, DWORD, DWORD> values{10};
};

// The function-local static is built on first use, and the language makes that initialisation
// thread-safe.
AcceptedPasswords& Passwords()
{
    static AcceptedPasswords passwords;
    return passwords;
}

} // namespace

// The packet's block while ProcessPacket holds it: freed when it goes out of scope unless
// handed on. A null block is never freed.
class CYRBDemux::BlockOwner
{
public:
    explicit BlockOwner(BYTE* pBlock) : m_pBlock(pBlock) {}
    ~BlockOwner() { delete[] m_pBlock; }
    BlockOwner(const BlockOwner&) = delete;
    BlockOwner& operator=(const BlockOwner&) = delete;

    BYTE* Get() const { return m_pBlock; }
    // Gives up ownership: the member becomes null, so the destructor frees nothing and the caller
    // must see that the block is freed.
    BYTE* Release()
    {
        BYTE* pBlock = m_pBlock;
        m_pBlock = nullptr;
        return pBlock;
    }
    // Frees the held block and holds pBlock instead.
    void Replace(BYTE* pBlock)
    {
        // Whatever is still needed from the old block must have been copied out before this, since
        // pointers into it dangle afterwards.
        delete[] m_pBlock;
        m_pBlock = pBlock;
    }

private:
    BYTE* m_pBlock;
};

CYRBDemux::CYRBDemux()
    : m_pFrames(nullptr), m_pAudio(nullptr), m_pRecorder(nullptr), m_pVideoClock(nullptr), m_pAudioClock(nullptr),
      m_dwRecording(0), m_byPreviousSourceNumber(0), m_byVideoStream(YRB_NO_STREAM), m_byAudioStream(YRB_NO_STREAM),
      m_byFirstStream(YRB_NO_STREAM), m_dwVideoTime(0), m_dwAudioTime(0), m_dwStreamFirstTime(0),
      m_dwFirstVideoTime(0), m_dwFirstAudioTime(0), m_bFirstVideoPending(TRUE), m_bFirstAudioPending(TRUE),
      m_pUnit(nullptr), m_dwUnitTotal(0), m_dwUnitGathered(0), m_dwUnitHeaderBytes(0), m_dwUnitTimeStamp(0),
      m_bUnitKey(FALSE), m_bSkip(FALSE), m_nSkip(0), m_nDropCounter(0), m_bSequenceHeaderPending(TRUE),
      m_bStreamStart(TRUE), m_bPasswordNeeded(FALSE), m_bAudioEnabled(TRUE), m_nLanguage(kLanguageEnglish)
{
}

CYRBDemux::~CYRBDemux()
{
    // Close may already have run, or Open never: the pointer tests and plain resets in it make a
    // repeated call harmless to this object's own state.
    Close();
}

// Begin is called only if SetRecorder came before Open. A skip rule set earlier is lost, because
// the skip switch and its counters are reset here, so SetSkip belongs after Open.
BOOL CYRBDemux::Open(IDemuxFrameSink* pFrames, IDemuxAudioPlayer* pAudio, const SessionRecord& session,
                     DWORD dwRecording, LPCTSTR pszFolder, UINT nLengthMinutes, DWORD* pVideoClock,
                     DWORD* pAudioClock)
{
    ClearReassembly();
    m_pDemux = std::make_unique<CDemux>();
    m_pDemux->SetDecryption(TRUE);
    m_pFrames = pFrames;
    m_pAudio = pAudio;
    m_pVideoClock = pVideoClock;
    m_pAudioClock = pAudioClock;
    // Copied before Begin, which is given the member and not the caller's record.
    m_session = session;
    m_dwRecording = dwRecording;
    if (m_pRecorder != nullptr)
        m_pRecorder->Begin(pszFolder != nullptr ? pszFolder : "", nLengthMinutes, m_session);
    ClearStreamState();
    m_bSequenceHeaderPending = TRUE;
    m_bStreamStart = TRUE;
    m_bFirstVideoPending = TRUE;
    m_bFirstAudioPending = TRUE;
    m_bSkip = FALSE;
    m_nSkip = 0;
    m_nDropCounter = 0;
    m_strStatus.Empty();
    return TRUE;
}

void CYRBDemux::Close()
{
    if (m_pRecorder != nullptr)
        m_pRecorder->Close();
    if (m_pDemux)
    {
        // Reset works on the demuxer's contents, so it has to come before the pointer is released.
        m_pDemux->Reset();
        m_pDemux.reset();
    }
    ClearReassembly();
    ClearStreamState();
    m_bSequenceHeaderPending = TRUE;
}

void CYRBDemux::ClearStreamState()
{
    m_streamHeader = YrbStreamHeader();
    // The description holds a pointer into m_videoMap, so it is cleared before the vector gives up
    // its memory.
    m_videoInfo = YrbVideoInfo();
    m_audioInfo = YrbAudioInfo();
    m_videoMap.clear();
    m_videoMap.shrink_to_fit();
    m_byVideoStream = YRB_NO_STREAM;
    m_byAudioStream = YRB_NO_STREAM;
    m_byFirstStream = YRB_NO_STREAM;
    m_dwVideoTime = 0;
    m_dwAudioTime = 0;
    m_dwStreamFirstTime = 0;
    m_dwFirstVideoTime = 0;
    m_dwFirstAudioTime = 0;
    m_bPasswordNeeded = FALSE;
    m_strRecorderName.Empty();
}

void CYRBDemux::ClearReassembly()
{
    // Frees the buffer only while this object still owns it. A caller that has handed m_pUnit to a
    // PacketBuffer must null the member first.
    delete[] m_pUnit;
    m_pUnit = nullptr;
    m_dwUnitTotal = 0;
    m_dwUnitGathered = 0;
    m_dwUnitHeaderBytes = 0;
    m_dwUnitTimeStamp = 0;
    m_bUnitKey = FALSE;
}

int CYRBDemux::ProcessPacket(BYTE* pData, UINT nLength, BYTE* pBlock, int* pDelivered)
{
    BlockOwner block(pBlock);
    int nDelivered = 0;
    // Writes the count to the caller in its destructor, so every return below reports it without a
    // line of its own. It is declared after nDelivered and is therefore destroyed while that
    // variable still exists.
    struct DeliveredOut
    {
        int* pOut;
        int& nValue;
        ~DeliveredOut()
        {
            if (pOut != nullptr)
                *pOut = nValue;
        }
    } deliveredOut{pDelivered, nDelivered};

    // Even this early return frees the block, as the BlockOwner already holds it. A null pData
    // with length 0 passes, skips the loop and yields kResultDescriptions.
    if (!m_pDemux || (pData == nullptr && nLength != 0))
        return kResultFailure;

    // Recording takes the packet as it came, before its records are read.
    if (m_dwRecording && m_pRecorder != nullptr && !m_pRecorder->WritePacket(pData, nLength))
    {
        m_strStatus = m_pRecorder->GetStatusText();
        return kResultFailure;
    }

    BOOL bFileHeader = FALSE;
    UINT nOffset = 0;
    while (nOffset < nLength)
    {
        UINT nRecord = 0;
        const void* pDescription = nullptr;
        DWORD dwType = 0;
        // Decrypts a data payload in place, which is why the recorder had to be given the packet
        // earlier: written after this call, the file would hold changed bytes. Each call sees only
        // the bytes left, so after an 8-byte file header in a 100-byte packet the next call gets
        // 92.
        if (!m_pDemux->ParseRecord(pData + nOffset, nLength - nOffset, nRecord, pDescription, dwType))
        {
            m_strStatus = kCorruptRecordText;
            return kResultFailure;
        }
        switch (dwType)
        {
        case YRB_TAG_FILE_HEADER:
            m_bStreamStart = TRUE;
            bFileHeader = TRUE;
            if (m_pRecorder != nullptr)
                m_pRecorder->OnFileHeader();
            break;
        case YRB_TAG_STREAM_HEADER:
            OnStreamHeader(*static_cast<const YrbStreamHeader*>(pDescription));
            break;
        case YRB_TAG_VIDEO_INFO:
            m_videoInfo = *static_cast<const YrbVideoInfo*>(pDescription);
            m_byVideoStream = m_videoInfo.byStreamNumber;
            // The parsed description points to a map that is not this object's. The cells are
            // copied and pMap is turned to the copy, so the kept description stays valid when the
            // demuxer parses another map or is reset.
            m_videoMap.assign(m_videoInfo.pMap, m_videoInfo.pMap + m_videoInfo.nMapCells);
            m_videoInfo.pMap = m_videoMap.empty() ? nullptr : m_videoMap.data();
            break;
        case YRB_TAG_AUDIO_INFO:
            OnAudioInfo(*static_cast<const YrbAudioInfo*>(pDescription));
            break;
        case YRB_TAG_INDEX:
            // Gets the whole packet plus the offset of the index record in it. This hook depends
            // on the recording switch, unlike OnFileHeader and OnMarker, which run whenever a
            // recorder is set.
            if (m_dwRecording && m_pRecorder != nullptr)
                m_pRecorder->OnIndexRecord(pData, nLength, nOffset, m_streamHeader);
            break;
        case YRB_TAG_INFO_5:
            break;
        case YRB_TAG_INFO_6:
            if (m_pRecorder != nullptr)
                m_pRecorder->OnMarker();
            break;
        case YRB_TYPE_DATA:
        {
            // A data record is the last record taken from a packet.
            YrbDataRecord record = *static_cast<const YrbDataRecord*>(pDescription);
            // Works on a copy of the description, so that inserting a sequence header can change
            // the payload pointer and lengths without touching the demuxer's own record.
            return OnDataRecord(record, block, nLength, nDelivered);
        }
        // An unknown tag comes with record length 0. It has to leave the loop, since adding 0 to
        // nOffset would parse the same record again without end.
        default:
            m_strStatus = kUnknownRecordText;
            return kResultFailure;
        }
        nOffset += nRecord;
    }
    return bFileHeader ? kResultFileHeader : kResultDescriptions;
}

void CYRBDemux::OnStreamHeader(const YrbStreamHeader& header)
{
    // Saved before the next line overwrites the old header.
    m_byPreviousSourceNumber = m_streamHeader.bySourceNumber;
    m_streamHeader = header;
    if (header.recorderName.nLength != 0)
    {
        // One leading dot is dropped, so ".Lobby" is kept as "Lobby". A header with an empty name
        // leaves the earlier name in place.
        const char* pszName = header.recorderName.szText;
        if (*pszName == '.')
            ++pszName;
        m_strRecorderName = pszName;
    }
    const BYTE byFlags = header.byProtection;
    if ((byFlags & (YRB_PROTECT_PASSWORD_KEY | YRB_PROTECT_CHECK_VALUE)) == 0)
        m_bPasswordNeeded = FALSE;
    else
        m_bPasswordNeeded = !IsPasswordAccepted(m_session.server, header.dwCheckValue);
    // Overrides the check-value result above: when both flags are set, only the demuxer's key
    // state counts. ParseRecord has already handled this header, so that state is up to date.
    if (byFlags & YRB_PROTECT_PASSWORD_KEY)
        m_bPasswordNeeded = m_pDemux->IsKeyNeeded();
    FormatTimeStamp();
}

void CYRBDemux::OnAudioInfo(const YrbAudioInfo& info)
{
    m_audioInfo = info;
    m_byAudioStream = info.byStreamNumber;
    // The class id alone decides whether the player is set up again; a repeated description with
    // the same id leaves it running undisturbed.
    if (m_pAudio == nullptr || m_pAudio->IsInitialisedWith(info.classId))
        return;
    if (m_pAudio->IsInitialised())
        m_pAudio->Close();
    // The stream carries the sample rate divided by ten: a field of 800 gives 8000.
    m_pAudio->Init(info.classId, UINT(info.wSampleRateDiv10) * 10, info.byChannels);
}

int CYRBDemux::OnDataRecord(YrbDataRecord& record, BlockOwner& block, UINT nPacketLength, int& nDelivered)
{
    int nResult = kResultData;
    const DWORD dwTime = record.dwTimeStamp;
    if (m_dwRecording && m_pRecorder != nullptr && m_pRecorder->ReachedEnd(dwTime))
    {
        m_strStatus = kSavingCompleteText;
        // The switch goes off here, so later packets are no longer written. The current one
        // already was, at the start of ProcessPacket.
        m_dwRecording = 0;
        nResult = kResultRecordingEnd;
    }

    const bool bVideo = record.byStreamNumber == m_byVideoStream;
    // Video wins if both descriptions carry the same stream number.
    const bool bAudio = !bVideo && record.byStreamNumber == m_byAudioStream;
    // Open and each file header set this flag, so it can fire several times in a session. The two
    // first-time blocks below fire once per session, for the first video and the first audio
    // record.
    if (m_bStreamStart && (bVideo || bAudio))
    {
        m_byFirstStream = record.byStreamNumber;
        m_dwStreamFirstTime = dwTime;
        DWORD* pClock = bVideo ? m_pVideoClock : m_pAudioClock;
        if (pClock != nullptr)
            *pClock = dwTime;
        m_bStreamStart = FALSE;
    }
    if (bVideo && m_bFirstVideoPending)
    {
        m_dwFirstVideoTime = dwTime;
        if (m_pVideoClock != nullptr)
            *m_pVideoClock = dwTime;
        m_bFirstVideoPending = FALSE;
    }
    if (bAudio && m_bFirstAudioPending)
    {
        m_dwFirstAudioTime = dwTime;
        if (m_pAudioClock != nullptr)
            *m_pAudioClock = dwTime;
        m_bFirstAudioPending = FALSE;
    }
    if (bVideo)
        m_dwVideoTime = dwTime;
    else if (bAudio)
        m_dwAudioTime = dwTime;

    // A session starts with a key unit; one that starts with a group of pictures gets a
    // sequence header in front so that a decoder can start on it.
    if (m_bSequenceHeaderPending)
    {
        // Cleared before the test, so only the first data record of a session is checked; if it is
        // dropped, the next one passes whatever its kind. The times and clocks above have been
        // updated by then even for a dropped record.
        m_bSequenceHeaderPending = FALSE;
        if (!record.bKeyUnit)
            return kResultNotKeyUnit;
        // The length test guards the read of the fourth payload byte.
        if (record.nPayloadLength >= 4 && record.pPayload[3] == kGroupStartCode)
            InsertSequenceHeader(record, block, nPacketLength);
    }

    if (bVideo)
    {
        QueueVideo(record, block, nDelivered);
        return nResult;
    }
    if (bAudio)
    {
        PlayAudio(record, block);
        return kResultAudio;
    }
    return nResult;
}

void CYRBDemux::InsertSequenceHeader(YrbDataRecord& record, BlockOwner& block, UINT nPacketLength)
{
    // Example: a packet of 1000 bytes with a payload of 900 gives a block of 1012. The header goes
    // to offset 1012 - 900 - 12 = 100 and the payload to 112, ending exactly at 1012.
    const UINT nSize = nPacketLength + sizeof kSequenceHeader320;
    BYTE* pFresh = new (std::nothrow) BYTE[nSize];
    // Without memory the record goes on unchanged, with no header in front.
    if (pFresh == nullptr)
        return;
    // The payload ends at the last byte of the fresh block, the header right before it.
    BYTE* pHeader = pFresh + nSize - record.nPayloadLength - sizeof kSequenceHeader320;
    std::memcpy(pHeader, m_videoInfo.wWidth == 640 ? kSequenceHeader640 : kSequenceHeader320,
                sizeof kSequenceHeader320);
    std::memcpy(pHeader + sizeof kSequenceHeader320, record.pPayload, record.nPayloadLength);
    record.pPayload = pHeader;
    record.nPayloadLength += sizeof kSequenceHeader320;
    // A fragmented unit grows by the header too.
    if (record.bFragmented)
        record.dwTotalSize += sizeof kSequenceHeader320;
    // Must follow the payload copy, because the old payload may lie in the block freed here. If
    // the packet had no block, the record now has an owned one, so QueueVideo passes it on instead
    // of copying again.
    block.Replace(pFresh);
}

void CYRBDemux::QueueVideo(YrbDataRecord& record, BlockOwner& block, int& nDelivered)
{
    // Only key records are dropped, and a dropped one counts as delivered but does not move the
    // clock. With m_nSkip 2 and the counter at 4, 4 % 3 is 1: dropped, counter 5. 5 % 3 is 2:
    // dropped, counter 6. 6 % 3 is 0, so the next key record is kept.
    if (record.bKeyUnit && m_bSkip && m_nSkip != 0 && m_nDropCounter % (m_nSkip + 1) != 0)
    {
        ++m_nDropCounter;
        nDelivered = 1;
        return;
    }
    if (m_pVideoClock != nullptr)
        *m_pVideoClock = record.dwTimeStamp;
    if (record.bFragmented)
    {
        // The fragment is copied into m_pUnit, so the packet's block is not released and is freed
        // when ProcessPacket returns.
        QueueFragment(record, nDelivered);
        return;
    }

    PacketBuffer* pUnit = new PacketBuffer;
    pUnit->nLength = record.nPayloadLength;
    pUnit->dwTag = record.dwTimeStamp;
    pUnit->dwKeyUnit = record.bKeyUnit ? 1 : 0;
    if (block.Get() != nullptr)
    {
        // No copy is needed: the payload lies inside the block, and the block moves to the unit
        // with it. pData is where the bytes start, pBlock what has to be freed.
        pUnit->pData = record.pPayload;
        pUnit->pBlock = block.Release();
    }
    else
    {
        // The bytes are the source's: keep a copy.
        pUnit->pData = new BYTE[record.nPayloadLength != 0 ? record.nPayloadLength : 1];
        if (record.nPayloadLength != 0)
            std::memcpy(pUnit->pData, record.pPayload, record.nPayloadLength);
    }
    if (m_pFrames != nullptr)
        m_pFrames->Append(pUnit);
    else
        PacketBuffer::Delete(pUnit);
    nDelivered = 1;
}

// Gathers one fragment per call. The announced total counts record headers as well as payloads,
// though only payloads are stored. With a total of 1000 and two fragments of 480 payload and 20
// header bytes, the first leaves 480 + 20 = 500 and the second 960 + 40 = 1000, so a unit of 960
// bytes is queued.
void CYRBDemux::QueueFragment(YrbDataRecord& record, int& nDelivered)
{
    // Index 0 discards a half-gathered unit. A later index with no unit in progress also starts a
    // new one, and time stamp and key flag come from whichever fragment starts it.
    if (record.byFragmentIndex == 0 || m_pUnit == nullptr)
    {
        ClearReassembly();
        // The unit must hold at least this fragment.
        if (record.dwTotalSize < record.nPayloadLength + record.nHeaderLength)
            return;
        m_pUnit = new (std::nothrow) BYTE[record.dwTotalSize];
        if (m_pUnit == nullptr)
            return;
        m_dwUnitTotal = record.dwTotalSize;
        if (record.nPayloadLength != 0)
            std::memcpy(m_pUnit, record.pPayload, record.nPayloadLength);
        m_dwUnitGathered = record.nPayloadLength;
        m_dwUnitHeaderBytes = record.nHeaderLength;
        m_dwUnitTimeStamp = record.dwTimeStamp;
        m_bUnitKey = record.bKeyUnit;
    }
    else
    {
        const DWORD dwHeaderBytes = m_dwUnitHeaderBytes + record.nHeaderLength;
        // Keeps the copy below inside m_pUnit, whose capacity is the announced total.
        if (m_dwUnitTotal < m_dwUnitGathered + record.nPayloadLength + dwHeaderBytes)
        {
            // The fragments overrun the announced total: the whole unit goes.
            ClearReassembly();
            return;
        }
        if (record.nPayloadLength != 0)
            std::memcpy(m_pUnit + m_dwUnitGathered, record.pPayload, record.nPayloadLength);
        m_dwUnitGathered += record.nPayloadLength;
        m_dwUnitHeaderBytes = dwHeaderBytes;
    }

    // Either sign ends the unit: the last index by count, or the total being reached. nLength is
    // therefore taken from the bytes gathered, not from the total.
    if (record.byFragmentCount == record.byFragmentIndex + 1 || m_dwUnitGathered + m_dwUnitHeaderBytes == m_dwUnitTotal)
    {
        PacketBuffer* pUnit = new PacketBuffer;
        pUnit->nLength = m_dwUnitGathered;
        pUnit->pData = m_pUnit;
        pUnit->pBlock = m_pUnit;
        pUnit->dwTag = m_dwUnitTimeStamp;
        pUnit->dwKeyUnit = m_bUnitKey ? 1 : 0;
        // The PacketBuffer owns the buffer now. Without this, ClearReassembly would free the
        // memory just handed over.
        m_pUnit = nullptr;
        ClearReassembly();
        if (m_pFrames != nullptr)
            m_pFrames->Append(pUnit);
        else
            PacketBuffer::Delete(pUnit);
        nDelivered = 1;
    }
}

void CYRBDemux::PlayAudio(const YrbDataRecord& record, BlockOwner& block)
{
    // The clock advances even when there is no player or audio is switched off.
    if (m_pAudioClock != nullptr)
        *m_pAudioClock = record.dwTimeStamp;
    if (m_pAudio == nullptr || !m_bAudioEnabled)
        return;
    if (block.Get() != nullptr)
    {
        // TRUE means the player has taken the block, so it is released here. On FALSE it stays
        // with the BlockOwner and is freed with the packet.
        if (m_pAudio->PlayPacket(block.Get(), record.pPayload, record.nPayloadLength, record.dwTimeStamp))
            block.Release();
        return;
    }
    // The bytes are the source's: the player gets a copy of its own.
    BYTE* pCopy = new BYTE[record.nPayloadLength != 0 ? record.nPayloadLength : 1];
    if (record.nPayloadLength != 0)
        std::memcpy(pCopy, record.pPayload, record.nPayloadLength);
    // The copy serves as both block and payload. If the player refuses it, it is still owned here
    // and must be freed.
    if (!m_pAudio->PlayPacket(pCopy, pCopy, record.nPayloadLength, record.dwTimeStamp))
        delete[] pCopy;
}

// Asks the demuxer at the moment of the call, whereas m_bPasswordNeeded changes only with a stream
// header or when the state is cleared.
BOOL CYRBDemux::IsPasswordNeeded() const
{
    return m_pDemux ? m_pDemux->IsKeyNeeded() : FALSE;
}

void CYRBDemux::SetPassword(DWORD dwPasswordCrc)
{
    // A password that arrives while no key is wanted is ignored, so the caller has to supply it
    // after the stream header that asked for it.
    if (m_pDemux && m_pDemux->IsKeyNeeded())
        m_pDemux->SetPasswordKey(dwPasswordCrc);
}

void CYRBDemux::SetAcceptedPassword(LPCTSTR pszKey, DWORD dwCheckValue)
{
    AcceptedPasswords& passwords = Passwords();
    std::lock_guard<std::mutex> lock(passwords.lock);
    passwords.values.SetAt(pszKey != nullptr ? pszKey : "", dwCheckValue);
}

BOOL CYRBDemux::IsPasswordAccepted(LPCTSTR pszKey, DWORD dwCheckValue)
{
    AcceptedPasswords& passwords = Passwords();
    std::lock_guard<std::mutex> lock(passwords.lock);
    // Stays 0 when the key is absent, and that is then the value compared.
    DWORD dwAccepted = 0;
    passwords.values.Lookup(pszKey != nullptr ? pszKey : "", dwAccepted);
    return dwAccepted == dwCheckValue;
}

void CYRBDemux::SetSkip(BOOL bSkip, UINT nSkip, UINT nDropCounter)
{
    m_bSkip = bSkip;
    m_nSkip = nSkip;
    m_nDropCounter = nDropCounter;
}

// The day-of-week byte is split: 0x83 gives wDayOfWeek 3 and wMilliseconds 128. The latter is the
// flag, so callers must not treat it as a time.
void CYRBDemux::GetStreamTime(SYSTEMTIME& time) const
{
    time.wYear = m_streamHeader.wYear;
    time.wMonth = m_streamHeader.byMonth;
    time.wDayOfWeek = WORD(m_streamHeader.byDayOfWeek & 0x0F);
    time.wDay = m_streamHeader.byDay;
    time.wHour = m_streamHeader.byHour;
    time.wMinute = m_streamHeader.byMinute;
    time.wSecond = m_streamHeader.bySecond;
    time.wMilliseconds = WORD(m_streamHeader.byDayOfWeek & 0x80);
}

// Adds the elapsed time field by field, taking each carry before its field is reduced. From
// 10:59:50 with 3675000 ms, 3675 s is 1 h 1 min 15 s: seconds 65 become 5 carry 1, minutes 59 + 1
// + 1 = 61 become 1 carry 1, hours 10 + 1 + 1 = 12, giving "12: 01: 05 PM".
CString CYRBDemux::FormatClockText(const YrbStreamHeader& header, DWORD dwElapsedMs, int nLanguage, SYSTEMTIME* pTime)
{
    const DWORD dwSeconds = dwElapsedMs / 1000;
    UINT nSecond = header.bySecond + dwSeconds % 60;
    UINT nMinute = header.byMinute + (dwSeconds / 60) % 60 + nSecond / 60;
    nSecond %= 60;
    UINT nHour = header.byHour + dwSeconds / 3600 + nMinute / 60;
    nMinute %= 60;
    // Filled before the 12-hour conversion below changes nHour, so the caller gets the 24-hour
    // value in every language.
    if (pTime != nullptr)
    {
        *pTime = SYSTEMTIME();
        pTime->wYear = header.wYear;
        pTime->wMonth = header.byMonth;
        pTime->wDayOfWeek = WORD(header.byDayOfWeek & 0x0F);
        pTime->wDay = header.byDay;
        pTime->wHour = WORD(nHour);
        pTime->wMinute = WORD(nMinute);
        pTime->wSecond = WORD(nSecond);
        pTime->wMilliseconds = WORD(header.byDayOfWeek & 0x80);
    }

    const char* pszSuffix = "";
    if (nLanguage != kLanguageJapanese)
    {
        if (nHour == 0)
        {
            nHour = 12;
            pszSuffix = "AM";
        }
        else if (nHour < 12)
            pszSuffix = "AM";
        else if (nHour == 12)
            pszSuffix = "PM";
        else if (nHour <= 24)
        {
            nHour -= 12;
            pszSuffix = "PM";
        }
        else
        {
            nHour = 12;
            pszSuffix = "PM";
        }
    }
    CString strText;
    strText.Format("%.2d: %.2d: %.2d %s", int(nHour), int(nMinute), int(nSecond), pszSuffix);
    return strText;
}

// Uses the language set at the time of the call, so after SetLanguage the time text stays as it
// was until the next stream header or another call.
void CYRBDemux::FormatTimeStamp()
{
    m_strTimeText = FormatClockText(m_streamHeader, m_streamHeader.dwElapsedMs, m_nLanguage, nullptr);
    // The precision pads with zeros: year 2005, month 3, day 7 gives "2005/03/07" here and
    // "20050307" below.
    m_strDateText.Format("%.4d/%.2d/%.2d", int(m_streamHeader.wYear), int(m_streamHeader.byMonth),
                         int(m_streamHeader.byDay));
    m_strDateDigits.Format("%4d%.2d%.2d", int(m_streamHeader.wYear), int(m_streamHeader.byMonth),
                           int(m_streamHeader.byDay));
}
