/*
 * Builds control requests in one member buffer and decodes received packets into member state.
 * BuildRequest writes a three-word header and the parameters its code calls for, then patches in
 * the payload length. ParseResponse hands stream data on by pointer and passes other messages to
 * ParseKnown, which picks a parser by code. Parsers stop at the first missing field, and what they
 * stored before it stays. Results point into the packet, the request buffer or member state, so
 * they must be used or copied before the next call that changes these.
 */
#include "CYRBProtocol.h"

#include "BigEndianReader.h"
#include "RequestWriter.h"
#include "ServerNoticeTable.h"

#include <algorithm>
#include <cstring>

// Concerns the record in memory only. The wire form is 14 bytes without padding, so ParseFileList
// reads it field by field instead of copying it whole.
static_assert(sizeof(FileListEntry) == 16, "a file entry is kept as a 16-byte record");

namespace
{
// Two words, two single bytes and a word: 4 + 4 + 1 + 1 + 4.
const size_t kFileEntryWireSize = 14;
// The recorder-information reply: where its parts begin.
const size_t kInfoListsAt = 410;
const size_t kInfoListPadding = 16;
const size_t kInfoNoListsSize = 32;
// Text room of the open-playback and file-list parameter blocks.
const size_t kPlaybackNameRoom = 66;
const size_t kFolderRoom = 64;

// Going through memcpy reads the word at any address without alignment or aliasing trouble. The
// bytes are taken in host order, as parameter blocks hold them, unlike BigWord, which is for
// received data.
DWORD HostWord(const BYTE* p)
{
    DWORD dwValue;
    std::memcpy(&dwValue, p, sizeof dwValue);
    return dwValue;
}

WORD HostShort(const BYTE* p)
{
    WORD wValue;
    std::memcpy(&wValue, p, sizeof wValue);
    return wValue;
}

DWORD BigWord(const BYTE* p)
{
    return BigEndianReader::Word(p);
}

size_t BoundedLength(const BYTE* p, size_t nRoom)
{
    return BigEndianReader::BoundedLength(p, nRoom);
}

void ClearList(ChannelNameList& list)
{
    list.byCount = 0;
    list.names.RemoveAll();
}
} // namespace

CYRBProtocol::CYRBProtocol()
{
    Reset();
}

// Brings the object to its starting state; the constructor relies on it too. It leaves m_bIdle
// TRUE, so ParseResponse ignores messages until ResetResponseState has run.
void CYRBProtocol::Reset()
{
    m_description.Clear();
    m_titles.byCount = 0;
    m_titles.titles.RemoveAll();
    m_cameraSetup.byChannelCount = 0;
    for (ChannelNameList& list : m_cameraSetup.channels)
        ClearList(list);
    std::memset(m_cameraSetup.byFlags, 0, sizeof m_cameraSetup.byFlags);
    m_dwReconnect[0] = m_dwReconnect[1] = 0;
    m_dwRecordingNotice = 0;
    m_fileList.clear();
    // clear() alone keeps the capacity; this asks the vector to give the storage back as well.
    m_fileList.shrink_to_fit();
    m_dwCameraConnection = 0;
    m_watchMode = WatchModeState();
    m_channelState = ChannelStateNotice();
    m_alarmA = AlarmAState();
    m_alarmB = AlarmBState();
    m_dwSeekPosition = 0;
    m_dwVodPosition = 0;
    m_videoLoss = VideoLossState();
    m_channelListA.dwWord = 0;
    m_channelListA.byValue = 0;
    m_channelListA.byCount = 0;
    m_channelListA.names.RemoveAll();
    m_channelListB.byValue = 0;
    m_channelListB.byCount = 0;
    m_channelListB.names.RemoveAll();
    std::memset(m_byUpdate, 0, sizeof m_byUpdate);
    std::memset(m_byDevice, 0, sizeof m_byDevice);
    m_strNotice.Empty();
    m_dwLastResponse = kNoResponse;
    m_bIdle = TRUE;
    std::memset(m_request, 0, sizeof m_request);
    m_dwOpenPlaybackWord = 0;
}

// Opens the parser for messages by ending the idle state. Only the last response code and the file
// list are dropped; the description, titles, alarms and other state survive, unlike in Reset.
void CYRBProtocol::ResetResponseState()
{
    m_dwLastResponse = kNoResponse;
    m_fileList.clear();
    m_fileList.shrink_to_fit();
    m_bIdle = FALSE;
}

// Returns the request's full length with its header, or -1 for a code without a case or a body
// that does not fit. After -1 the buffer may hold a partly written request, which MakeRequest
// therefore does not hand out.
int CYRBProtocol::BuildRequest(DWORD dwCode, const void* pParams)
{
    // Clears what an earlier, longer request left behind the end of a shorter one.
    std::memset(m_request, 0, sizeof m_request);
    RequestWriter writer(m_request, sizeof m_request);
    // The header is the code, a word that stays 0 here and the payload length, which is unknown
    // until the body has been written.
    writer.U32(dwCode);
    writer.U32(0);
    writer.U32(0);
    // Without parameters the header alone is the request, with length 0. This comes before the
    // switch, so the code itself is not checked here.
    if (pParams == nullptr)
        return kHeaderSize;

    const BYTE* p = static_cast<const BYTE*>(pParams);
    switch (dwCode)
    {
    case ControlRequestOpenLive:
    case ControlRequestChannelByte:
    case ControlRequestPause:
        writer.Bytes(p, 1);
        break;
    case ControlRequestOpenPlayback:
    {
        const size_t nName = BoundedLength(p + offsetof(OpenPlaybackParams, szName), kPlaybackNameRoom);
        // The name goes out without a terminating zero, unlike the folder of the file-list
        // request: "ABC" is sent as the count 3 and three bytes.
        writer.U16(WORD(nName));
        writer.Bytes(p + offsetof(OpenPlaybackParams, szName), nName);
        writer.U32(HostWord(p + offsetof(OpenPlaybackParams, dwStartDate)));
        writer.U32(HostWord(p + offsetof(OpenPlaybackParams, dwStartTime)));
        writer.Bytes(p + offsetof(OpenPlaybackParams, byOption), 3);
        break;
    }
    case ControlRequestStart:
    case ControlRequestCameraSetup:
    case ControlRequestDevice1:
    case ControlRequestRecorderReady:
    case ControlRequestKeepAlive:
        // These requests have no body, so a block passed with them is ignored.
        break;
    case ControlRequestSeek:
        writer.U32(HostWord(p));
        break;
    case ControlRequestFileList:
    {
        const size_t nFolder = BoundedLength(p, kFolderRoom);
        // The count includes the zero written behind the folder: "ABC" gives 4. A block filled to
        // its last byte gives 65, because the scan stops at 64 characters.
        writer.U16(WORD(nFolder + 1));
        writer.Bytes(p, nFolder);
        writer.U8(0);
        writer.U8(p[offsetof(FileListParams, byChannel)]);
        writer.U32(HostWord(p + offsetof(FileListParams, dwDate)));
        break;
    }
    case ControlRequestVodScan:
    case ControlRequestVodPlay:
        writer.U32(HostWord(p));
        // The byte lies directly behind the word, at offset 4 of the block.
        writer.U8(p[4]);
        break;
    case ControlRequestCamera1:
    case ControlRequestDevice3:
    case ControlRequestAuxOutput:
    case ControlRequestAuxOutput2:
        writer.Bytes(p, 2);
        break;
    case ControlRequestCamera2:
        writer.Bytes(p, 4);
        break;
    case ControlRequestCamera5:
        writer.Bytes(p, 2);
        writer.U16(HostShort(p + offsetof(CameraValueParams, wValue)));
        break;
    case ControlRequestCamera6:
    {
        // The text or data of wValue bytes must follow the fixed block directly in memory, so the
        // caller has to pass both as one contiguous buffer.
        const WORD nCount = HostShort(p + offsetof(CameraValueParams, wValue));
        writer.Bytes(p, 2);
        writer.U16(nCount);
        // Checked before the bytes behind the block are touched.
        if (size_t(kHeaderSize) + 4 + nCount > sizeof m_request)
            return -1;
        writer.Bytes(p + sizeof(CameraValueParams), nCount);
        break;
    }
    case ControlRequestCamera7:
        writer.Bytes(p, 3);
        break;
    default:
        return -1;
    }
    if (writer.Overflowed())
        return -1;
    const DWORD nPayload = DWORD(writer.Used() - kHeaderSize);
    // Most significant byte first, header not counted: a payload of 300 bytes (0x12C) puts 0, 0, 1
    // and 44 into bytes 8 to 11.
    m_request[8] = BYTE(nPayload >> 24);
    m_request[9] = BYTE(nPayload >> 16);
    m_request[10] = BYTE(nPayload >> 8);
    m_request[11] = BYTE(nPayload);
    return int(writer.Used());
}

// Wraps BuildRequest for callers that want a pointer and a length; either output may be null. The
// pointer is to the shared m_request, so the bytes last only until the next request is built or
// Reset runs. On failure the outputs become null and 0.
BOOL CYRBProtocol::MakeRequest(DWORD dwCode, const void* pParams, const BYTE** ppRequest, int* pnLength)
{
    const int nLength = BuildRequest(dwCode, pParams);
    if (ppRequest != nullptr)
        *ppRequest = nLength < 0 ? nullptr : m_request;
    if (pnLength != nullptr)
        *pnLength = nLength < 0 ? 0 : nLength;
    return nLength >= 0;
}

// FALSE means only a null packet or a negative length. An idle parser, a packet too short for a
// code and a truncated or unknown message all give TRUE, so the caller has to look at dwCode and
// the data fields. These are cleared first, so nothing from an earlier message remains in them.
BOOL CYRBProtocol::ParseResponse(ParsedMessage& message)
{
    message.dwCode = 0;
    message.pData = nullptr;
    message.nDataLength = 0;
    message.bPassThrough = FALSE;
    if (message.pPacket == nullptr || message.nPacketLength < 0)
        return FALSE;
    // The message is accepted unread, and dwCode stays 0.
    if (m_bIdle)
        return TRUE;

    const size_t nPacket = size_t(message.nPacketLength);
    if (nPacket < 4)
        return TRUE;
    const DWORD dwCode = BigWord(message.pPacket);
    message.dwCode = dwCode;

    // Stream messages: the data part starts at a fixed place behind the header.
    size_t nDataAt = 0;
    switch (dwCode)
    {
    case ControlMessageStream1:
    case ControlMessageStream2:
        // One byte stands between header and data here; it is left out of pData.
        nDataAt = kHeaderSize + 1;
        break;
    case ControlReplyOpenLive:
    case ControlReplyVodStream1:
    case ControlReplyVodStream2:
        nDataAt = kHeaderSize;
        break;
    case ControlReplyOpenPlayback:
        nDataAt = kHeaderSize + 4;
        // Stored only when the whole word has arrived; a shorter packet keeps the previous value.
        if (nPacket >= nDataAt)
            m_dwOpenPlaybackWord = BigWord(message.pPacket + kHeaderSize);
        break;
    default:
        break;
    }
    if (nDataAt != 0)
    {
        message.bPassThrough = TRUE;
        // A packet that ends before its data part gives an empty result instead of a negative
        // length: with nDataAt 12 and 9 bytes received, pData points at the packet's end and the
        // length is 0.
        const size_t nStart = std::min(nDataAt, nPacket);
        message.pData = message.pPacket + nStart;
        message.nDataLength = int(nPacket - nStart);
        return TRUE;
    }

    // The payload ends where the packet or the header's Length ends, whichever is first.
    size_t nPayload = 0;
    // The size test also guards the read of the length at byte 8. With 8 bytes behind the header,
    // a Length of 100 gives 8 and a Length of 5 gives 5; a packet shorter than the header gives 0.
    if (nPacket >= size_t(kHeaderSize))
        nPayload = std::min<size_t>(BigWord(message.pPacket + 8), nPacket - kHeaderSize);
    const BYTE* pPayload = message.pPacket + std::min<size_t>(kHeaderSize, nPacket);
    PayloadReader reader(pPayload, nPayload);
    // Raw payload by default. ParseKnown replaces both fields for recorder information and for a
    // complete reconnect notice.
    message.pData = pPayload;
    message.nDataLength = int(nPayload);
    ParseKnown(dwCode, reader, message);
    return TRUE;
}

// Picks the parser by code. Only the seek and VOD replies set m_dwLastResponse, and only once
// their word has been read, so a truncated reply leaves the earlier value. A code without a case
// changes no state and leaves the raw payload in the message.
void CYRBProtocol::ParseKnown(DWORD dwCode, PayloadReader& reader, ParsedMessage& message)
{
    switch (dwCode)
    {
    case ControlReplySeek:
        if (reader.U32(m_dwSeekPosition))
            m_dwLastResponse = dwCode;
        return;
    case ControlReplyVodScan:
    case ControlReplyVodPlay:
        if (reader.U32(m_dwVodPosition))
            m_dwLastResponse = dwCode;
        return;
    case ControlReplyRecorderInfo:
        ParseRecorderInfo(reader);
        // The caller gets the whole structure, not the payload, even when the reply broke off
        // early. It is member state, so later messages can change it under the pointer.
        message.pData = reinterpret_cast<const BYTE*>(&m_description);
        message.nDataLength = int(sizeof m_description);
        return;
    case ControlReplyRecorderReady:
        ParseRecorderReady(reader);
        return;
    case ControlReplyCameraSetup:
        ParseCameraSetup(reader);
        return;
    case ControlReplyDevice1:
        // A short reply updates the leading bytes only; the rest keep their values.
        for (BYTE& byDevice : m_byDevice)
        {
            if (!reader.U8(byDevice))
                break;
        }
        return;
    case NotifyCameraConnection2:
        // Shares m_byDevice with the device reply, which also writes entries 2 and 3, so the later
        // message wins.
        if (reader.Skip(4) && reader.U8(m_byDevice[2]))
            reader.U8(m_byDevice[3]);
        return;
    case NotifyChannelListA:
        ParseChannelListA(reader);
        return;
    case NotifyRecordStatus:
        ParseRecordStatus(reader);
        return;
    case NotifyChannelListB:
        ParseChannelListB(reader);
        return;
    case NotifyChannelUpdate:
        if (reader.Skip(4))
        {
            for (BYTE& byUpdate : m_byUpdate)
            {
                if (!reader.U8(byUpdate))
                    break;
            }
        }
        return;
    case NotifyAlarmA:
        ParseAlarmA(reader);
        return;
    case NotifyAlarmB:
        ParseAlarmB(reader);
        return;
    case NotifyReconnect:
        // Both words are needed before the notice text is made from the second. Otherwise the text
        // stays as it was and the message keeps its raw payload.
        if (reader.U32(m_dwReconnect[0]) && reader.U32(m_dwReconnect[1]))
        {
            m_strNotice = FormatServerNotice(m_dwReconnect[1]);
            message.pData = reinterpret_cast<const BYTE*>(m_dwReconnect);
            message.nDataLength = int(sizeof m_dwReconnect);
        }
        return;
    case NotifyRecordingStarted:
    case NotifyRecordingStopped:
        reader.U32(m_dwRecordingNotice);
        return;
    case ControlReplyFileList:
        ParseFileList(reader);
        return;
    case NotifyVideoLoss:
        if (reader.U32(m_videoLoss.dwWord))
            reader.U8(m_videoLoss.byValue);
        return;
    case NotifyCameraConnection:
        // The flags go into table 4 of the recorder description, not into state of their own, so a
        // later recorder-information reply can overwrite them.
        if (reader.U32(m_dwCameraConnection))
            reader.Bits(16, m_description.byChannelTables[4], RECORDER_LISTED_CHANNELS);
        return;
    case NotifyWatchMode:
        ParseWatchMode(reader);
        return;
    case NotifyChannelState:
        if (reader.U32(m_channelState.dwWord))
            reader.Bits(16, m_channelState.byChannelFlags, 16);
        return;
    default:
        return;
    }
}

// Reads the reply in wire order straight into m_description and returns at the first missing part.
// A truncated reply can therefore leave new values in the front fields beside older ones behind
// them.
void CYRBProtocol::ParseRecorderInfo(PayloadReader& reader)
{
    RecorderDescription& description = m_description;
    WORD nChannels;
    if (!reader.U32(description.dwRecorderWord) || !reader.U16(nChannels))
        return;
    // Bits writes this many flags into each table, so the count must not exceed the tables' size:
    // 40 reported channels become 32.
    description.nChannelCount = short(std::min<int>(nChannels, RECORDER_MAX_CHANNELS));
    const UINT nReported = UINT(description.nChannelCount);
    for (BYTE* pTable : description.byChannelTables)
    {
        if (!reader.Bits(32, pTable, nReported))
            return;
    }
    if (nReported > 0)
    {
        // Once a channel is reported, records for the full listed number are on the wire, so the
        // loop does not stop at nReported.
        for (int i = 0; i < RECORDER_LISTED_CHANNELS; ++i)
        {
            if (!reader.U32(description.dwChannelFirstWord[i]) || !reader.U32(description.dwChannelSecondWord[i]))
                return;
            for (BYTE* pBytes : description.byChannelBytes)
            {
                if (!reader.U8(pBytes[i]))
                    return;
            }
        }
    }
    // The lists begin at a fixed payload offset, so this is an absolute jump; bytes between the
    // last record and that place are passed over unread.
    if (!reader.Seek(kInfoListsAt))
        return;
    if (nReported > 0)
    {
        for (int i = 0; i < RECORDER_LISTED_CHANNELS; ++i)
        {
            ChannelNameList& list = description.nameLists[i];
            BYTE nCount;
            if (!reader.U8(nCount))
                return;
            list.byCount = reader.AppendTexts(nCount, list.names);
            // Fewer texts than announced means the payload ended inside the list, so nothing
            // behind it can be located.
            if (list.byCount != nCount)
                return;
        }
        if (!reader.Skip(kInfoListPadding))
            return;
    }
    else if (!reader.Skip(kInfoNoListsSize))
    {
        return;
    }
    WORD nText;
    if (!reader.U16(nText) || reader.Left() < nText)
        return;
    // The copy ends at the NUL, at nText or one byte short of the array, whichever comes first.
    // Zeroing the array beforehand supplies the terminator.
    const size_t nCopy = std::min<size_t>(BoundedLength(reader.Here(), nText), RECORDER_TEXT_SIZE - 1);
    std::memset(description.szRecorderText, 0, sizeof description.szRecorderText);
    std::memcpy(description.szRecorderText, reader.Here(), nCopy);
    // Moves by the announced length, not by nCopy, so a cut text does not shift the value behind
    // it.
    reader.Skip(nText);
    reader.U16(description.wRecorderValue);
}

void CYRBProtocol::ParseRecorderReady(PayloadReader& reader)
{
    BYTE nCount;
    if (reader.U8(nCount))
        m_titles.byCount = reader.AppendTexts(nCount, m_titles.titles);
}

void CYRBProtocol::ParseCameraSetup(PayloadReader& reader)
{
    BYTE nChannels;
    if (!reader.U8(nChannels))
        return;
    // Keeps the loop inside the channel table; records for channels beyond it stay unread.
    m_cameraSetup.byChannelCount = std::min<BYTE>(nChannels, RECORDER_LISTED_CHANNELS);
    for (int i = 0; i < m_cameraSetup.byChannelCount; ++i)
    {
        ChannelNameList& list = m_cameraSetup.channels[i];
        BYTE nCount;
        if (!reader.U8(nCount))
            return;
        list.byCount = reader.AppendTexts(nCount, list.names);
        BYTE bySetup;
        // After a short list the next byte would belong to an unread text, so it must not be taken
        // as the setup byte.
        if (list.byCount != nCount || !reader.U8(bySetup))
            return;
        BYTE* pFlags = m_cameraSetup.byFlags[i];
        // Bits 0, 1, 3 and 4 each become a 0 or 1 flag, and bit 2 is not kept: 0x1A gives 0, 1, 1,
        // 1.
        pFlags[0] = bySetup & 0x01;
        pFlags[1] = (bySetup >> 1) & 0x01;
        pFlags[2] = (bySetup >> 3) & 0x01;
        pFlags[3] = (bySetup >> 4) & 0x01;
    }
}

void CYRBProtocol::ParseRecordStatus(PayloadReader& reader)
{
    BYTE nCount;
    if (!reader.Skip(4) || !reader.U8(nCount))
        return;
    // Collected in a local list first, because how the titles are updated depends on how many
    // texts arrived.
    CStringArray received;
    const BYTE nRead = reader.AppendTexts(nCount, received);
    CStringArray& titles = m_titles.titles;
    if (titles.GetSize() >= nRead)
    {
        // Replaces the leading titles only: with 16 held and 4 received, titles 0 to 3 change and
        // 4 to 15 stay.
        for (INT_PTR i = 0; i < nRead; ++i)
            titles.SetAt(i, received[i]);
    }
    else
    {
        titles.Append(received);
    }
    m_titles.byCount = nRead;
}

void CYRBProtocol::ParseChannelListA(PayloadReader& reader)
{
    BYTE nCount;
    if (!reader.U32(m_channelListA.dwWord) || !reader.U8(m_channelListA.byValue) || !reader.U8(nCount))
        return;
    // Emptied only after the head has been read, so a message cut off there leaves the earlier
    // names and their count in place.
    m_channelListA.names.RemoveAll();
    m_channelListA.byCount = reader.AppendTexts(nCount, m_channelListA.names);
}

void CYRBProtocol::ParseChannelListB(PayloadReader& reader)
{
    BYTE nCount;
    if (!reader.Skip(4) || !reader.U8(m_channelListB.byValue) || !reader.U8(nCount))
        return;
    m_channelListB.names.RemoveAll();
    m_channelListB.byCount = reader.AppendTexts(nCount, m_channelListB.names);
}

void CYRBProtocol::ParseAlarmA(PayloadReader& reader)
{
    // The && chain follows the wire order: the first missing field ends it, and the members behind
    // it keep their earlier values.
    if (reader.U32(m_alarmA.dwFirstWord) && reader.U8(m_alarmA.byValue) && reader.Bits(16, m_alarmA.byChannelFlags, 16))
        reader.U32(m_alarmA.dwSecondWord);
}

void CYRBProtocol::ParseAlarmB(PayloadReader& reader)
{
    WORD nText;
    if (!reader.U32(m_alarmB.dwFirstWord) || !reader.U8(m_alarmB.byValue) ||
        !reader.Bits(32, m_alarmB.byChannelFlags, 32) || !reader.U32(m_alarmB.dwSecondWord) || !reader.U16(nText))
        return;
    // At most 127 bytes, never past the payload, always terminated.
    const size_t nRoom = std::min<size_t>({nText, ALARM_TEXT_SIZE - 1, reader.Left()});
    // nRoom already respects the payload's end, so the search for the NUL cannot run past it even
    // when nText claims more.
    const size_t nCopy = BoundedLength(reader.Here(), nRoom);
    std::memset(m_alarmB.szText, 0, sizeof m_alarmB.szText);
    std::memcpy(m_alarmB.szText, reader.Here(), nCopy);
}

void CYRBProtocol::ParseFileList(PayloadReader& reader)
{
    WORD nCount;
    if (!reader.U16(nCount))
        return;
    // The count is kept as a 16-bit signed number.
    const size_t nEntries = std::min<size_t>({nCount, reader.Left() / kFileEntryWireSize, 0x7FFF});
    // Sized by the bytes that are present, so a false count cannot force a large allocation: a
    // count of 100 with 30 bytes left gives 2 entries. It also means the reads below cannot run
    // short, which is why their results are not tested.
    std::vector<FileListEntry> list(nEntries);
    for (FileListEntry& entry : list)
    {
        reader.U32(entry.dwDate);
        reader.U32(entry.dwStartTime);
        reader.U8(entry.byFirst);
        reader.U8(entry.bySecond);
        reader.U32(entry.dwSize);
    }
    // Replaces the old list in one step, and the local vector frees the old entries on return. A
    // message without a full count never gets here and keeps the previous list.
    m_fileList.swap(list);
}

void CYRBProtocol::ParseWatchMode(PayloadReader& reader)
{
    // Mode 1 ends the parse with the word and mode already stored; the description's tables stay
    // as they were.
    if (!reader.U32(m_watchMode.dwWord) || !reader.U8(m_watchMode.byMode) || m_watchMode.byMode == 1)
        return;
    // Three 4-byte fields follow in table order and overwrite tables 1 to 3 of the recorder
    // description. If one is missing, the tables before it are already updated.
    for (int nTable = 1; nTable <= 3; ++nTable)
    {
        if (!reader.Bits(16, m_description.byChannelTables[nTable], RECORDER_LISTED_CHANNELS))
            return;
    }
}
