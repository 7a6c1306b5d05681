/*
 * Takes the packets a stream source hands over and turns them into site events, recorder state and
 * queued frames. Dispatch picks a handler by route; a handler parses the packet, answers control
 * replies itself and passes stream data to the demultiplexer, whose result decides on captions,
 * decoding and flow control. Results for the window go through the host as posted events. A
 * handler's non-zero result means the packet is dealt with, including its memory when it may be
 * kept. m_parseLock is the outer lock: the table, recorder and frame locks are taken inside it.
 */
#include "CStreamIntake.h"

#include "CFileListManager.h"
#include "CSingleLock.h"
#include "CSiteCommands.h"
#include "FileListTexts.h"
#include "OptionSettings.h"
#include "RemoteCopyNames.h"
#include "SessionRecord.h"
#include "SiteMessages.h"

#include <cstring>

namespace {

// The description tables that say what a channel is (index into byChannelTables): the
// watch-mode notification replaces the watched and protected tables, the camera-connection
// notification the connected one.
const int kTablePresent = 0;
const int kTableWatch = 1;
const int kTableProtected = 2;
const int kTableConnected = 4;

// Where the stream bytes start in a remote copy's messages.
const int kOpenReplySkip = 16;
const int kStreamMessageSkip = 13;

// Reads the message code, high byte first, without the parser: bytes 00 00 01 02 give 0x102. Fewer
// than four bytes give 0.
DWORD PeekCode(const BYTE* pPacket, int nLength)
{
    if (!pPacket || nLength < 4)
        return 0;
    return (DWORD(pPacket[0]) << 24) | (DWORD(pPacket[1]) << 16) | (DWORD(pPacket[2]) << 8) | pPacket[3];
}

} // namespace

CStreamIntake::CStreamIntake(IStreamIntakeHost& host, SiteFlags& flags, CSiteCommands& commands,
                             CFileListManager& files)
    : m_host(host)
    , m_flags(flags)
    , m_commands(commands)
    , m_files(files)
    , m_route(Route::Live)
    , m_captionTime{}
    , m_bCaptionTime(FALSE)
    , m_bDecoding(FALSE)
    , m_bStreamRestarted(TRUE)
    , m_bStartedGateClosed(FALSE)
    , m_byVideoStream(0xFF)
    , m_byAudioStream(0xFF)
    , m_dwFormatFlags(0)
    , m_bCopying(FALSE)
    , m_nFrames(0)
    , m_bLastUnitAudio(FALSE)
    , m_channelTables{}
    , m_nChannelCount(0)
{}

// The route and the channel tables are not touched here. The old caption time stays in place too,
// but cannot be read once its flag is cleared.
void CStreamIntake::ResetForOpen()
{
    m_bDecoding = FALSE;
    m_bStreamRestarted = TRUE;
    m_bStartedGateClosed = FALSE;
    m_byVideoStream = 0xFF;
    m_byAudioStream = 0xFF;
    m_dwFormatFlags = 0;
    m_bCopying = FALSE;
    m_nFrames = 0;
    m_bLastUnitAudio = FALSE;
    CSingleLock lock(&m_captionLock, TRUE);
    m_captionHeader = YrbStreamHeader();
    m_bCaptionTime = FALSE;
}

// Copies the header so that caption readers need this short lock and not the demultiplexer, which
// goes on working with packets.
void CStreamIntake::KeepCaptionBase()
{
    CSingleLock lock(&m_captionLock, TRUE);
    m_captionHeader = m_demux.GetStreamHeader();
}

YrbStreamHeader CStreamIntake::CaptionBase()
{
    CSingleLock lock(&m_captionLock, TRUE);
    return m_captionHeader;
}

void CStreamIntake::NoteCaptionTime(const SYSTEMTIME& time)
{
    CSingleLock lock(&m_captionLock, TRUE);
    m_captionTime = time;
    m_bCaptionTime = TRUE;
}

// Until a time has been noted since the open, the result is FALSE and the caller's time is
// unchanged.
BOOL CStreamIntake::GetCaptionTime(SYSTEMTIME& time)
{
    CSingleLock lock(&m_captionLock, TRUE);
    if (m_bCaptionTime)
        time = m_captionTime;
    return m_bCaptionTime;
}

// ---- What the source hands over ----

int CStreamIntake::Dispatch(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep)
{
    // Each handler answers 0 when the site is closing and 1 otherwise. With bMayKeep FALSE the
    // memory stays the caller's, so no handler may free it or pass it on.
    switch (m_route)
    {
        case Route::Playback:
            return OnPlayback(pPacket, nLength, nKind, bMayKeep);
        case Route::RemoteCopy:
            return OnRemoteCopy(pPacket, nLength, nKind, bMayKeep);
        case Route::LocalFile:
            return OnLocalFile(pPacket, nLength, nKind, bMayKeep);
        default:
            return OnLive(pPacket, nLength, nKind, bMayKeep);
    }
}

// The source goes on owning these bytes, hence FALSE for bMayKeep; what is needed later must be
// copied during the call.
BOOL CStreamIntake::OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind)
{
    return Dispatch(pPacket, nLength, nKind, FALSE) != 0;
}

void CStreamIntake::OnOwnedPacket(StreamBlock block, int nKind)
{
    // A handler that took the block (a non-zero result) freed it or handed it on.
    const int nLength = block.Length();
    // On 0, from a closing site, the block still holds its bytes.
    if (Dispatch(block.Data(), nLength, nKind, TRUE) != 0)
        block.Release();
}

void CStreamIntake::OnLinkFault(LPCTSTR pszText)
{
    // Posted as an event because the fault can come from a stream thread; nValue carries the
    // message box style.
    SiteEvent event = SiteEvent::Text(SiteEvent::Kind::Box, pszText);
    event.nValue = MB_OK;
    m_host.PostSiteEvent(event);
}

void CStreamIntake::PostText(SiteEvent::Kind kind, LPCTSTR pszText, FanOut fanOut, BOOL bRepaint)
{
    m_host.PostSiteEvent(SiteEvent::Text(kind, pszText, fanOut, bRepaint));
}

void CStreamIntake::PostAlarm(UINT nSeconds, LPCTSTR pszSensorText)
{
    SiteEvent event = SiteEvent::Value(SiteEvent::Kind::Alarm, nSeconds);
    // The flag tells an alarm without a sensor text from one whose text is empty.
    event.bHasText = pszSensorText != nullptr;
    if (pszSensorText != nullptr)
        event.strText = pszSensorText;
    m_host.PostSiteEvent(event);
}

// ---- Common parts ----

BOOL CStreamIntake::Parse(BYTE* pPacket, int nLength, ParsedMessage& message)
{
    message.pPacket = pPacket;
    message.nPacketLength = nLength;
    return m_protocol.ParseResponse(message);
}

int CStreamIntake::Process(const ParsedMessage& message, BYTE* pPacket, BOOL bMayKeep, int* pDelivered)
{
    *pDelivered = 0;
    // After this call the block is no longer the caller's if bMayKeep is set: either it is freed
    // here or the demultiplexer has it.
    BYTE* pData = const_cast<BYTE*>(message.pData);
    if (!pData || message.nDataLength <= 0)
    {
        // The demultiplexer is not reached without data, so nobody else would free the block.
        if (bMayKeep)
            delete[] pPacket;
        return CYRBDemux::kResultDescriptions;
    }
    // The data and the block are passed separately: pData is where the parser found the stream
    // bytes, while pPacket is the start of the allocation, which delete[] needs.
    const int nResult =
        m_demux.ProcessPacket(pData, UINT(message.nDataLength), bMayKeep ? pPacket : nullptr, pDelivered);
    // These two results can mean a new stream header, so the copy for the captions is renewed.
    if (nResult == CYRBDemux::kResultFileHeader || nResult == CYRBDemux::kResultDescriptions)
        KeepCaptionBase();
    return nResult;
}

BOOL CStreamIntake::EventsOn(int bKind) const
{
    // An event counts when the options exist, remote events are on as a whole and the event's own
    // switch is set.
    const OptionSettings* pOptions = m_host.GetOptions();
    return pOptions && pOptions->bRemoteEvent && bKind;
}

void CStreamIntake::EventSound()
{
    // Played once, not looped. The sound has its own switch, apart from those EventsOn checks.
    if (m_host.GetOptions() && m_host.GetOptions()->bSoundEvent)
        m_host.PostAlarmSound(FALSE, TRUE);
}

void CStreamIntake::KeepChannelTables()
{
    // Called with m_parseLock held, so the description cannot change during the copy. Readers then
    // need just m_tableLock and do not wait for a packet being parsed.
    const RecorderDescription& description = m_protocol.GetDescription();
    CSingleLock lock(&m_tableLock, TRUE);
    ::memcpy(m_channelTables, description.byChannelTables, sizeof(m_channelTables));
    m_nChannelCount = description.nChannelCount;
}

DWORD CStreamIntake::ChannelRestriction(BYTE byChannel)
{
    if (byChannel >= RECORDER_MAX_CHANNELS)
        return WATCH_STATE_NORMAL;
    CSingleLock lock(&m_tableLock, TRUE);
    // Watch is tested first, so a channel marked in both tables reports WATCH_STATE_WATCH.
    if (m_channelTables[kTableWatch][byChannel])
        return WATCH_STATE_WATCH;
    if (m_channelTables[kTableProtected][byChannel])
        return WATCH_STATE_PROTECTED;
    return WATCH_STATE_NORMAL;
}

BOOL CStreamIntake::IsChannelUsable(BYTE byChannel)
{
    if (byChannel >= RECORDER_MAX_CHANNELS)
        return FALSE;
    CSingleLock lock(&m_tableLock, TRUE);
    // The channel must be within the reported count, present and connected. With 16 channels
    // reported, channel 16 fails at the first test.
    return byChannel < m_nChannelCount && m_channelTables[kTablePresent][byChannel] &&
           m_channelTables[kTableConnected][byChannel];
}

void CStreamIntake::CopyChannelFlags(BYTE* pPresent, BYTE* pConnected, int nChannels) const
{
    CSingleLock lock(&m_tableLock, TRUE);
    for (int i = 0; i < nChannels; ++i)
    {
        // Channels beyond the report are written as 0, so the caller's arrays are filled to
        // nChannels: with 16 reported and 32 asked for, entries 16 to 31 become 0.
        const bool bReported = i < RECORDER_MAX_CHANNELS && i < m_nChannelCount;
        pPresent[i] = bReported ? m_channelTables[kTablePresent][i] : 0;
        pConnected[i] = bReported ? m_channelTables[kTableConnected][i] : 0;
    }
}

CString CStreamIntake::ChannelTitle(int nChannel) const
{
    // The titles belong to the protocol object and a packet being parsed may replace them, so a
    // reader on another thread takes the parser's lock and gets a copy.
    CSingleLock lock(&m_parseLock, TRUE);
    const ChannelTitleState& titles = m_protocol.GetChannelTitles();
    if (nChannel < 0 || nChannel >= titles.titles.GetSize())
        return CString();
    return titles.titles[nChannel];
}

// ---- Live ----

BOOL CStreamIntake::Receive(BYTE* pPacket, int nLength, BOOL bMayKeep, ReplyHandler pfnReply, ParsedMessage& message)
{
    // TRUE means stream data is left to process and the block is still whole; FALSE means a reply
    // was handled and the block freed if it could be.
    m_host.CountReceivedBytes(nLength);
    {
        // Held over the handler as well, because the reply handlers read the state that Parse has
        // just written into the protocol object.
        CSingleLock lock(&m_parseLock, TRUE);
        Parse(pPacket, nLength, message);
        KeepChannelTables();
        if (!message.bPassThrough)
            (this->*pfnReply)(message);
    }
    if (message.bPassThrough)
        return TRUE;
    // Freed after the handler has run, since the message points into the packet.
    if (bMayKeep)
        delete[] pPacket;
    return FALSE;
}

void CStreamIntake::StartDataLink()
{
    // Uses the description the recorder info reply has just filled in, so it belongs in that
    // reply's handler.
    RecorderDescription& description = m_protocol.GetDescription();
    m_host.StartDataLink(description.szRecorderText, description.wRecorderValue, description.dwRecorderWord);
}

int CStreamIntake::OnLive(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    if (m_flags.bClosing)
        return 0;
    ParsedMessage message;
    if (!Receive(pPacket, nLength, bMayKeep, &CStreamIntake::HandleLiveReply, message))
        return 1;
    int nDelivered = 0;
    // Process settles the block's ownership, so pPacket must not be used after it.
    const int nResult = Process(message, pPacket, bMayKeep, &nDelivered);
    AfterLiveStream(message.dwCode, nResult, nDelivered);
    return 1;
}

void CStreamIntake::HandleLiveReply(const ParsedMessage& message)
{
    CYRBProtocol& protocol = m_protocol;
    switch (message.dwCode)
    {
        case ControlReplyRecorderInfo: {
            StartDataLink();
            {
                // The new description is in place and the lock released before the view is told to
                // look.
                CSingleLock lock(&m_recorderLock, TRUE);
                m_recorderInfo.CopyDescription(protocol.GetDescription());
            }
            m_host.PostNotify(SITE_NOTIFY_CHANNEL_INFO);
            break;
        }
        case ControlReplyRecorderReady:
            m_host.PostNotify(SITE_NOTIFY_RECORDER_READY);
            // One link of a chain: recorder ready asks for the camera setup, whose reply asks for
            // device 1, whose reply fills the output states.
            m_commands.SendCameraSetup();
            break;
        case ControlReplyCameraSetup: {
            CameraSetupState& setup = protocol.GetCameraSetup();
            {
                CSingleLock lock(&m_recorderLock, TRUE);
                // Bounded by the recorder's own count and by the channels the record can list,
                // whichever is smaller.
                for (int nChannel = 0; nChannel < setup.byChannelCount && nChannel < RECORDER_LISTED_CHANNELS;
                     ++nChannel)
                {
                    CStringArray names;
                    for (INT_PTR i = 0; i < setup.channels[nChannel].names.GetSize(); ++i)
                        names.Add(setup.channels[nChannel].names[i]);
                    m_recorderInfo.SetChannelListB(nChannel, names);
                    // The set-up bits of the channel, one byte each, in the first word.
                    const BYTE* pFlags = setup.byFlags[nChannel];
                    // The first byte goes lowest: flags 1, 0, 1, 0 give 0x00010001. The second
                    // word is unused and 0.
                    const DWORD values[2] = {DWORD(pFlags[0]) | (DWORD(pFlags[1]) << 8) | (DWORD(pFlags[2]) << 16) |
                                                 (DWORD(pFlags[3]) << 24),
                                             0};
                    m_recorderInfo.SetChannelValues(nChannel, values);
                }
            }
            m_commands.SendDevice1();
            m_host.PostNotify(SITE_NOTIFY_CHANNEL_SETTINGS);
            break;
        }
        case ControlReplyDevice1:
        case ControlReplyAuxOutput2:
        case NotifyCameraConnection2: {
            const BYTE* pBytes = protocol.GetDeviceBytes();
            // The first four device bytes are taken as one word in the machine's order: on a
            // little-endian machine 01 02 00 00 gives 0x201.
            DWORD dwMask = 0;
            ::memcpy(&dwMask, pBytes, sizeof(dwMask));
            {
                CSingleLock lock(&m_recorderLock, TRUE);
                m_recorderInfo.SetStateMask(dwMask);
            }
            m_host.PostNotify(SITE_NOTIFY_OUTPUT_STATES);
            break;
        }
        default:
            // Codes that are not replies to a request of this site are tried as notifications.
            HandleNotification(message);
            break;
    }
}

// Runs under m_parseLock, which all three routes that come here hold, so the protocol's state can
// be read directly. Null options switch off the events that depend on a setting, while list
// updates and queue handling go on.
void CStreamIntake::HandleNotification(const ParsedMessage& message)
{
    CYRBProtocol& protocol = m_protocol;
    const OptionSettings* pOptions = m_host.GetOptions();
    const BYTE byChannel = m_commands.GetChannel();
    switch (message.dwCode)
    {
        case NotifyCameraConnection:
            if (pOptions && EventsOn(pOptions->bGeneralEvent))
            {
                PostText(SiteEvent::Kind::Status, "Camera Connection Status was changed", FanOut::None);
                m_host.PostNotifyDetail(SITE_NOTIFY_CAMERA_EVENT, byChannel);
                EventSound();
            }
            break;
        case NotifyVideoLoss:
            if (pOptions && EventsOn(pOptions->bVideoLossEvent))
            {
                PostText(SiteEvent::Kind::Status, "Video loss", FanOut::None);
                m_host.PostNotifyDetail(SITE_NOTIFY_CAMERA_EVENT, byChannel);
                EventSound();
            }
            break;
        case NotifyWatchMode:
            if (pOptions && EventsOn(pOptions->bGeneralEvent))
            {
                const RecorderDescription& description = protocol.GetDescription();
                DWORD dwState = WATCH_STATE_NORMAL;
                // The range is tested before the table is indexed. Watch outranks protected, in
                // the same order as ChannelRestriction.
                if (byChannel < RECORDER_MAX_CHANNELS && description.byChannelTables[kTableWatch][byChannel])
                    dwState = WATCH_STATE_WATCH;
                else if (byChannel < RECORDER_MAX_CHANNELS && description.byChannelTables[kTableProtected][byChannel])
                    dwState = WATCH_STATE_PROTECTED;
                // Kept in the flags because a later recording-started notification looks at it
                // before it announces buffering.
                m_flags.dwWatchState = dwState;
                PostText(SiteEvent::Kind::Notice,
                         dwState == WATCH_STATE_WATCH       ? "Watch Mode"
                         : dwState == WATCH_STATE_PROTECTED ? "Protected Mode"
                                                            : "",
                         FanOut::None);
                PostText(SiteEvent::Kind::Status, "Camera Record Status was changed", FanOut::None);
                m_host.PostNotifyDetail(SITE_NOTIFY_CAMERA_EVENT, byChannel);
                EventSound();
            }
            break;
        case NotifyRecordStatus: {
            const ChannelTitleState& titles = protocol.GetChannelTitles();
            // A channel without a title gets neither the caption nor the notification.
            if (byChannel < titles.titles.GetSize())
            {
                PostText(SiteEvent::Kind::ChannelCaption, titles.titles[byChannel]);
                PostText(SiteEvent::Kind::Status, "Camera Record Status was changed", FanOut::AllPanesKind7);
                m_host.PostNotify(SITE_NOTIFY_RECORDER_READY);
            }
            break;
        }
        case NotifyChannelListA: {
            ChannelListAState& list = protocol.GetChannelListA();
            {
                CSingleLock lock(&m_recorderLock, TRUE);
                m_recorderInfo.SetChannelListA(list.byValue, list.names);
            }
            m_host.PostNotify(SITE_NOTIFY_CHANNEL_INFO);
            break;
        }
        case NotifyChannelListB: {
            ChannelListBState& list = protocol.GetChannelListB();
            {
                // Stored under the record's lock, and the view is told after the lock is released.
                CSingleLock lock(&m_recorderLock, TRUE);
                m_recorderInfo.SetChannelListB(list.byValue, list.names);
            }
            m_host.PostNotify(SITE_NOTIFY_CHANNEL_SETTINGS);
            break;
        }
        case NotifyChannelUpdate:
            m_host.PostNotify(SITE_NOTIFY_CHANNEL_SETTINGS);
            break;
        case NotifyAlarmA:
            // The range test has to come before the lookup. Alarm A goes up to 16 channels and has
            // no text; alarm B goes up to 32 and brings one.
            if (pOptions && EventsOn(pOptions->bSensorEvent) && byChannel < 16 &&
                protocol.GetAlarmA().byChannelFlags[byChannel])
                PostAlarm(protocol.GetAlarmA().dwSecondWord, nullptr);
            break;
        case NotifyAlarmB:
            if (pOptions && EventsOn(pOptions->bSensorEvent) && byChannel < 32 &&
                protocol.GetAlarmB().byChannelFlags[byChannel])
                PostAlarm(protocol.GetAlarmB().dwSecondWord, protocol.GetAlarmB().szText);
            break;
        case NotifyReconnect:
            if (pOptions && EventsOn(pOptions->bGeneralEvent))
            {
                PostText(SiteEvent::Kind::Status, protocol.GetNoticeText(), FanOut::None);
                m_host.PostSessionEnd();
            }
            break;
        case NotifyRecordingStopped:
            if (pOptions && EventsOn(pOptions->bGeneralEvent))
                PostText(SiteEvent::Kind::Status, "DVR Recording Stopped", FanOut::None);
            EventSound();
            {
                // Queued pictures and sound belong to the recording that has ended, so both are
                // dropped whatever the event settings say.
                CSingleLock lock(&m_frames.GetLock(), TRUE);
                m_frames.Empty();
            }
            m_host.FlushAudio();
            // Makes the next live video unit run the restart steps in OnVideoUnit.
            m_bStreamRestarted = TRUE;
            break;
        case NotifyRecordingStarted:
            if (pOptions && EventsOn(pOptions->bGeneralEvent))
                PostText(SiteEvent::Kind::Status, "DVR Recording Started", FanOut::None);
            EventSound();
            // Shown just for a connected channel in the normal state, so it does not replace the
            // status of a watched or protected one.
            if (m_flags.bConnected && m_flags.dwWatchState == WATCH_STATE_NORMAL)
                PostText(SiteEvent::Kind::Status, "Buffering ...", FanOut::None);
            break;
        default:
            break;
    }
}

void CStreamIntake::AfterLiveStream(DWORD dwCode, int nResult, int nDelivered)
{
    // Chooses by message code: the open reply and the restart message set the stream up, and the
    // second stream message carries the running data.
    switch (dwCode)
    {
        case ControlReplyOpenLive:
            OnOpenReply();
            break;
        case ControlMessageStream1:
            OnStreamRestart();
            break;
        case ControlMessageStream2:
            if (nResult == CYRBDemux::kResultFailure)
                break;
            // Audio sets the mark and a delivered unit of another kind clears it; a packet that
            // completes nothing leaves it as it was.
            if (nResult == CYRBDemux::kResultAudio)
                m_bLastUnitAudio = TRUE;
            else if (nDelivered)
                m_bLastUnitAudio = FALSE;
            // Lets a stream without pictures reach "Live" on its audio. bStreamShown keeps the
            // text from being posted again for each packet, and the receive check comes last so
            // that it runs just when the rest holds.
            if (nResult == CYRBDemux::kResultAudio && !m_flags.bPaused && !m_flags.bStreamShown &&
                m_host.CheckReceiveTimeout())
            {
                PostText(SiteEvent::Kind::Status, "Live", FanOut::AllPanesKind7Or8);
                ::InterlockedExchange(&m_flags.bStreamShown, 1);
            }
            if (nDelivered)
                OnVideoUnit(TRUE);
            break;
        default:
            break;
    }
}

void CStreamIntake::SetCaptions()
{
    const BYTE byChannel = m_commands.GetChannel();
    CString strChannel;
    {
        const ChannelTitleState& titles = m_protocol.GetChannelTitles();
        // Without a title for the channel the captions are still posted, with an empty text.
        if (byChannel < titles.titles.GetSize())
            strChannel = titles.titles[byChannel];
    }
    PostText(SiteEvent::Kind::Captions, strChannel);
}

void CStreamIntake::OnOpenReply()
{
    // The format check comes first because it notices a changed stream and asks for the password;
    // the start request below depends on the same password flag.
    m_bStreamRestarted = TRUE;
    CheckStreamFormat(TRUE);
    SetCaptions();
    m_host.PostSessionButtons();
    // While a password is needed no start is sent, so data does not arrive before it can be
    // decoded.
    if (!m_demux.GetPasswordNeededFlag())
        m_commands.SendStart();
    m_commands.SendRecorderReadyOnce();
    m_host.PostSiteEvent(SiteEvent::Value(SiteEvent::Kind::StatCaption, 0));
}

void CStreamIntake::OnStreamRestart()
{
    {
        // Frames of the earlier stream must be gone before the format check and before units of
        // the new one are queued for showing.
        CSingleLock lock(&m_frames.GetLock(), TRUE);
        m_frames.Empty();
    }
    m_host.FlushAudio();
    m_host.PostNotify(SITE_NOTIFY_STREAM_RESTARTED);
    SetCaptions();
    PostText(SiteEvent::Kind::Notice, "", FanOut::None, FALSE);
    m_bStreamRestarted = TRUE;
    // FALSE: a restart within an open session does not ask for the password again.
    CheckStreamFormat(FALSE);
}

void CStreamIntake::CheckStreamFormat(BOOL bNotify)
{
    CYRBDemux& demux = m_demux;
    const BYTE byVideo = demux.GetVideoStream();
    const BYTE byAudio = demux.GetAudioStream();
    // A decoder runs for one pair of stream numbers. When either changes it is stopped, and the
    // next video unit starts a new one.
    if (byVideo != m_byVideoStream || byAudio != m_byAudioStream)
    {
        const BOOL bWasDecoding = m_bDecoding;
        m_byVideoStream = byVideo;
        m_byAudioStream = byAudio;
        // If the pane does not confirm the stop, the decoder still counts as running and no second
        // start is tried.
        if (bWasDecoding && m_host.StopPaneDecode())
            m_bDecoding = FALSE;
    }
    // Bit 1 stands for video and bit 0 for audio: both give 3, video alone 2, audio alone 1.
    m_dwFormatFlags = (byVideo != 0xFF ? 2u : 0u) | (byAudio != 0xFF ? 1u : 0u);
    if (bNotify && demux.GetPasswordNeededFlag())
        m_host.PostSiteEvent(SiteEvent::Value(SiteEvent::Kind::Password, 1));
}

CStreamIntake::StartResult CStreamIntake::TryStartDecoding()
{
    BYTE start[kDecodeStartBytes] = {};
    // The bytes are looked at and left in the queue, so the decoder still receives them as the
    // beginning of its stream.
    if (m_frames.PeekFront(start, kDecodeStartBytes) < kDecodeStartBytes)
        return StartResult::TooFewBytes;
    // Copied into a local GUID because the demultiplexer hands out a bare pointer to the bytes.
    GUID clsid = {};
    ::memcpy(&clsid, m_demux.GetVideoClassId(), sizeof(clsid));
    const BOOL bLive = m_flags.dwMode == SESSION_LIVE;
    if (!m_host.StartPaneDecode(start, clsid, m_demux.GetPictureStructure() == 2, bLive))
        return StartResult::Failed;
    // Set after the pane has accepted the start, so a failed try leaves the next caller free to
    // repeat it.
    m_bDecoding = TRUE;
    return StartResult::Started;
}

void CStreamIntake::StartDecodingOrEndSession()
{
    // Too few bytes are no error: m_bDecoding stays FALSE and the next video unit tries again. A
    // refused start ends the session.
    if (TryStartDecoding() != StartResult::Failed)
        return;
    PostText(SiteEvent::Kind::Status, "Stream is corrupted, or password is incorrect.", FanOut::AllPanesKind7Or8);
    m_host.PostSessionEnd();
}

BOOL CStreamIntake::StartDecoding()
{
    // Here too few bytes and a refused start look alike to the caller, and no status is posted for
    // either.
    return TryStartDecoding() == StartResult::Started;
}

void CStreamIntake::CountFrameAndFlow()
{
    ::InterlockedIncrement(&m_nFrames);
    // A paused site still counts the frame but sends no flow control for it.
    if (!m_flags.bPaused)
        m_commands.ApplyFlowControl();
}

// Called once a video unit is complete and queued. Live streams first pass the restart and "Live"
// steps, then both kinds start the decoder or announce the frame to it.
void CStreamIntake::OnVideoUnit(BOOL bLive)
{
    SiteFlags& flags = m_flags;
    if (bLive)
    {
        // While the site is paused the restart mark is kept, so these steps run with the first
        // unit after the pause.
        if (m_bStreamRestarted && !flags.bPaused)
        {
            m_bStreamRestarted = FALSE;
            // Signals and times of the earlier stream are cleared before the feed restarts.
            // Clearing bStreamShown as well lets the block below post "Live" anew.
            m_frames.Started().ResetEvent();
            m_host.ResetPacing();
            m_host.RestartFeed();
            ::InterlockedExchange(&flags.bStreamShown, 0);
        }
        // A paused site shows nothing new: units still on their way after the pause do not
        // bring "Live" back.
        if (!flags.bPaused && !flags.bStreamShown && m_host.CheckReceiveTimeout())
        {
            PostText(SiteEvent::Kind::Status, "Live", FanOut::AllPanesKind7Or8);
            ::InterlockedExchange(&flags.bStreamShown, 1);
            // Sent along with the first shown picture, so the audio is started from the site's own
            // thread.
            m_host.PostSiteEvent(SiteEvent::Value(SiteEvent::Kind::AudioDue, 0));
        }
    }
    if (!m_bDecoding)
    {
        // A unit that arrives before decoding runs is used for the start and is not counted or
        // signalled; it stays in the queue.
        StartDecodingOrEndSession();
        return;
    }
    // While stepping through pictures the status text is left alone.
    if (!bLive && m_commands.GetPumpMode() != PUMP_STEPPED)
        PostText(SiteEvent::Kind::Status, "Playback", FanOut::None, FALSE);
    CountFrameAndFlow();
    // Signalled last, when the frame has been counted and flow control has seen it.
    m_frames.FrameAvailable().SetEvent();
}

// ---- Playback ----

int CStreamIntake::OnPlayback(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    if (m_flags.bClosing)
        return 0;
    ParsedMessage message;
    if (!Receive(pPacket, nLength, bMayKeep, &CStreamIntake::HandlePlaybackReply, message))
        return 1;
    int nDelivered = 0;
    const int nResult = Process(message, pPacket, bMayKeep, &nDelivered);
    // The open reply carries stream headers and not pictures, so it skips the clock and seek
    // handling below.
    if (message.dwCode == ControlReplyOpenPlayback)
    {
        OnOpenReply();
        return 1;
    }
    AfterPlaybackStream(nResult, nDelivered);
    return 1;
}

void CStreamIntake::HandlePlaybackReply(const ParsedMessage& message)
{
    switch (message.dwCode)
    {
        case ControlReplyRecorderInfo:
            StartDataLink();
            break;
        case ControlReplySeek:
        case ControlReplyVodScan:
        case ControlReplyVodPlay:
            // Both events are set so that a thread waiting for a frame or for the end of a pause
            // goes on after the recorder has accepted the new position.
            m_frames.FrameAvailable().SetEvent();
            m_frames.Resume().SetEvent();
            break;
        case NotifyReconnect:
            HandleNotification(message);
            break;
        default:
            break;
    }
}

void CStreamIntake::AfterPlaybackStream(int nResult, int nDelivered)
{
    CYRBDemux& demux = m_demux;
    // The site's clock follows the recorded time in the stream, so it moves with each packet, also
    // during a seek.
    m_host.SetSiteClock(demux.GetVideoTime());
    if (nResult == CYRBDemux::kResultFailure)
    {
        PostText(SiteEvent::Kind::Status, demux.GetStatusText(), FanOut::None);
        m_host.PostSessionEnd();
        return;
    }
    // No return here: a unit delivered together with the end of the recording is still shown
    // below.
    if (nResult == CYRBDemux::kResultRecordingEnd)
    {
        PostText(SiteEvent::Kind::AppendStatus, demux.GetStatusText());
        m_flags.dwMode = SESSION_PLAYBACK;
        m_host.PostSiteEvent(SiteEvent::Value(SiteEvent::Kind::PaneMode, SESSION_PLAYBACK));
        m_host.PostViewRefresh();
    }
    if (!nDelivered)
        return;
    SiteFlags& flags = m_flags;
    // Data from before the target can arrive first, so units are dropped until one is close
    // enough.
    if (flags.bSeeking)
    {
        const DWORD dwTarget = m_commands.GetSeekTarget();
        const DWORD dwTime = demux.GetVideoTime();
        // The first test guards the unsigned subtraction: at time 61000 with target 60000 the
        // difference would wrap to 4294966296. At time 58000 it is 2000, which counts as reached
        // if kSeekWindow is at least that.
        const BOOL bReached = dwTime >= dwTarget || dwTarget - dwTime <= kSeekWindow;
        if (!bReached)
        {
            // bSeeking stays set, so the following units are tested the same way.
            CSingleLock lock(&m_frames.GetLock(), TRUE);
            m_frames.Empty();
            return;
        }
        ::InterlockedExchange(&flags.bSeeking, 0);
        // Done once the seek mark is cleared; the view is told next, with the pump mode as the
        // detail.
        m_commands.SetReadyForSeek();
        m_host.PostNotifyDetail(SITE_NOTIFY_SEEK_DONE, LPARAM(m_commands.GetPumpMode()));
        // A seek from a pause left a single step: the site's thread shows the one picture.
        if (m_commands.IsStepPending())
            m_host.PostSiteEvent(SiteEvent::Value(SiteEvent::Kind::StepDue, 0));
    }
    // Where the playback stands: play and scan requests carry it, seeks are measured from it.
    m_commands.SetPosition(demux.GetVideoTime());
    if (!flags.bStreamShown)
        ::InterlockedExchange(&flags.bStreamShown, 1);
    // FALSE leaves out the live steps: no restart of the feed and no receive check.
    OnVideoUnit(FALSE);
}

// ---- Remote copy ----

int CStreamIntake::OnRemoteCopy(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    // Writes the recorder's stream to a file instead of decoding it. During a file the stream
    // messages go straight to WriteCopyBytes; the rest is parsed for the open reply, the file list
    // or a reconnect.
    if (m_flags.bClosing)
        return 0;
    m_host.CountReceivedBytes(nLength);
    // Looking at the code alone spares the bulk data a parse and the parse lock.
    const DWORD dwCode = PeekCode(pPacket, nLength);
    if (m_bCopying && (dwCode == ControlMessageStream1 || dwCode == ControlMessageStream2))
        WriteCopyBytes(pPacket, nLength, kStreamMessageSkip);
    else
    {
        ParsedMessage message;
        CSingleLock lock(&m_parseLock, TRUE);
        Parse(pPacket, nLength, message);
        if (message.dwCode == ControlReplyOpenPlayback)
        {
            // The file work and the requests below need nothing from the protocol, so title
            // readers are not kept waiting through a disk write.
            lock.Unlock();
            if (m_files.OpenNextFile())
            {
                // Set before the start is requested, because stream messages are written to the
                // file just while this is TRUE.
                m_bCopying = TRUE;
                PostText(SiteEvent::Kind::Status, "Start Remote Copy", FanOut::None);
                // The local file's name and its place in the copy: "12000502D.yrb (2/2)".
                CString strCaption;
                strCaption.Format("%s (%d/%d)", LPCTSTR(m_files.GetLocalName()), int(m_files.GetFileNumber()),
                                  int(m_files.GetFileCount()));
                PostText(SiteEvent::Kind::TimeText, strCaption);
                m_host.PostSessionButtons();
                m_commands.SendStart();
                // The open reply already holds the first bytes of the recording, so they must go
                // in before any stream message.
                WriteCopyBytes(pPacket, nLength, kOpenReplySkip);
            }
            else
                FailCopy(m_files.GetError());
        }
        else if (!message.bPassThrough)
            HandleRemoteCopyReply(message);
    }
    // The packet is never kept: a side-buffer source keeps its bytes, and a block we may
    // keep is freed here.
    if (bMayKeep)
        delete[] pPacket;
    return 1;
}

void CStreamIntake::HandleRemoteCopyReply(const ParsedMessage& message)
{
    CYRBProtocol& protocol = m_protocol;
    switch (message.dwCode)
    {
        case ControlReplyRecorderInfo:
            StartDataLink();
            break;
        case ControlReplyFileList: {
            const FileListEntry* pEntries = protocol.GetFileList();
            const int nCount = protocol.GetFileCount();
            // Tested before the first entry is read for the date below; an empty list ends the
            // session.
            if (!pEntries || nCount <= 0)
            {
                PostText(SiteEvent::Kind::Status, "No available File List", FanOut::None);
                m_host.PostSessionEnd();
                break;
            }
            // The first entry's date is taken for the whole list.
            m_files.SetDate(pEntries[0].dwDate);
            for (int i = 0; i < nCount; ++i)
            {
                m_files.AddEntry(RemoteCopyNames::EntryName(pEntries[i].dwStartTime, pEntries[i].byFirst != 0),
                                 FileListTexts::SizeText(pEntries[i].dwSize));
            }
            // Posted after all entries are in, so the choice is offered on a complete list.
            m_host.PostSiteEvent(SiteEvent::Value(SiteEvent::Kind::FileList, UINT(nCount)));
            break;
        }
        case NotifyReconnect:
            HandleNotification(message);
            break;
        default:
            break;
    }
}

void CStreamIntake::FailCopy(LPCTSTR pszText)
{
    // Cleared first, so stream messages still on their way are not written.
    m_bCopying = FALSE;
    PostText(SiteEvent::Kind::Status, pszText, FanOut::None);
    m_host.PostSessionEnd();
}

void CStreamIntake::WriteCopyBytes(const BYTE* pPacket, int nLength, int nSkip)
{
    CFileListManager& files = m_files;
    if (nLength < nSkip)
    {
        // A message shorter than its own header: nothing of it is written and the copy ends.
        files.FinishFile();
        FailCopy("Connection Closed");
        return;
    }
    // A 1013-byte stream message with 13 to skip writes 1000 bytes. One of exactly the skipped
    // length writes nothing but still reaches the completion test.
    if (nLength > nSkip && !files.WriteData(pPacket + nSkip, UINT(nLength - nSkip)))
    {
        FailCopy(files.GetError());
        return;
    }
    PostText(SiteEvent::Kind::Status, RemoteCopyNames::ProgressText(files.GetWritten(), files.GetExpected()),
             FanOut::None);
    // More messages are needed for this file, so m_bCopying stays set.
    if (!files.IsFileComplete())
        return;
    files.FinishFile();
    // Writing stops between files; the next open reply sets it again once its file is open.
    m_bCopying = FALSE;
    // Chosen files that remain are fetched one at a time over the same session, which ends after
    // the last.
    if (files.GetSelectionCount() > 0)
    {
        m_host.RequestNextCopyFile();
        return;
    }
    PostText(SiteEvent::Kind::Status, "Remote Copy Completed.", FanOut::None);
    m_host.PostSessionEnd();
}

// ---- Local file ----

int CStreamIntake::OnLocalFile(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    // A file has no control messages, so the packet goes whole to the demultiplexer without the
    // parser, and nothing is added to the received bytes.
    if (m_flags.bClosing)
        return 0;
    int nDelivered = 0;
    const int nResult = m_demux.ProcessPacket(pPacket, UINT(nLength), bMayKeep ? pPacket : nullptr, &nDelivered);
    // From here on the block is the front end's.
    if (nResult == CYRBDemux::kResultFileHeader || nResult == CYRBDemux::kResultDescriptions)
        KeepCaptionBase();
    if (nResult == CYRBDemux::kResultFileHeader)
    {
        // The file header takes the place of a network open reply: format check, caption, then the
        // start unless a password is needed.
        CheckStreamFormat(TRUE);
        PostText(SiteEvent::Kind::ChannelCaption, m_demux.GetRecorderName());
        if (!m_demux.GetPasswordNeededFlag())
            m_commands.SendStart();
        return 1;
    }
    // Video data that completed a unit goes on from here; audio and incomplete units end at this
    // point.
    if (nResult != CYRBDemux::kResultData || !nDelivered)
        return 1;
    m_commands.SetPosition(m_demux.GetVideoTime());
    SiteFlags& flags = m_flags;
    if (!m_bDecoding)
    {
        // The first picture sets the clock, so playback time begins at the recording's own time
        // and not at 0.
        m_host.SetSiteClock(m_demux.GetVideoTime());
        ::InterlockedExchange(&flags.bStreamShown, 1);
        StartDecodingOrEndSession();
        return 1;
    }
    if (m_commands.GetPumpMode() != PUMP_STEPPED)
        PostText(SiteEvent::Kind::Status, "Playback", FanOut::None, FALSE);
    CountFrameAndFlow();
    // Wakes the reader while the queue is short or held back. With three frames waiting and no
    // holding back, it has work enough and gets no signal.
    if (m_frames.Length() < 2 || m_frames.IsHoldingBack())
        m_frames.FrameAvailable().SetEvent();
    return 1;
}
