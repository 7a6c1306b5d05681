/*
 * Sorts the blocks a source delivers by the route of the session and turns them into pictures,
 * status texts, window messages or file bytes. Live and playback blocks are parsed under
 * m_parseLock, where plain replies are also handled; a pass-through message then goes to the
 * demultiplexer outside that lock, and its result decides whether decoding starts, stops or is fed
 * further. A remote copy writes stream bytes to disk without the demultiplexer, and a local file
 * goes to the demultiplexer without the parser. A handler's non-zero result means it has disposed
 * of a block it was allowed to keep. Sessions are ended from here by posting WM_SITE_RECONNECT,
 * not by closing anything directly.
 */
#include "CSitePackets.h"

#include "AfxGlobals.h"
#include "CAudioPlay.h"
#include "CClientSite.h"
#include "CSingleLock.h"
#include "CStatDlg.h"
#include "OptionSettings.h"
#include "RemoteCopyNames.h"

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

// Reads the code as a big-endian number without parsing, so a running copy can recognise stream
// messages early: bytes 00 00 01 02 give 0x102. A null or shorter block gives 0.
DWORD PeekCode(const BYTE* pPacket, int nLength)
{
    if (!pPacket || nLength < 4)
        return 0;
    // The casts keep the shifts unsigned; a first byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    return (DWORD(pPacket[0]) << 24) | (DWORD(pPacket[1]) << 16) | (DWORD(pPacket[2]) << 8) | pPacket[3];
}

}  // namespace

// 0xFF stands for "no such stream", and the restart mark begins set so that the first live unit
// goes through the restart steps in OnVideoUnit.
CSitePackets::CSitePackets(CClientSite& site)
    : m_site(site),
      m_route(Route::Live),
      m_bDecoding(FALSE),
      m_bStreamRestarted(TRUE),
      m_bStartedGateClosed(FALSE),
      m_byVideoStream(0xFF),
      m_byAudioStream(0xFF),
      m_dwFormatFlags(0),
      m_bCopying(FALSE),
      m_nFrames(0),
      m_bLastUnitAudio(FALSE),
      m_channelTables{},
      m_nChannelCount(0)
{
}

// Puts the stream state back to what the constructor sets. The route and the kept channel tables
// are left as they are.
void CSitePackets::ResetForOpen()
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
}

// ---- What the source hands over ----

int CSitePackets::Dispatch(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep)
{
    // With bMayKeep set, the handler must free the block with delete[] or pass it on, and return
    // non-zero. With 0 it has left the block alone and the caller still owns it.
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

// The bytes stay the source's: with bMayKeep FALSE no handler deletes them or offers the block to
// the demultiplexer for keeping.
BOOL CSitePackets::OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind)
{
    return Dispatch(pPacket, nLength, nKind, FALSE) != 0;
}

void CSitePackets::OnOwnedPacket(StreamBlock block, int nKind)
{
    // A handler that took the block (a non-zero result) freed it or handed it on.
    const int nLength = block.Length();
    // Without the release, a block that a handler has already freed or given away would still have
    // an owner here. On 0, as when the site is closing, ownership stays with the block object.
    if (Dispatch(block.Data(), nLength, nKind, TRUE) != 0)
        block.Release();
}

void CSitePackets::OnLinkFault(LPCTSTR pszText)
{
    // The box is modal, so the thread that reports the fault waits here until it is answered.
    AfxMessageBox(pszText);
}

// ---- Common parts ----

BOOL CSitePackets::Parse(BYTE* pPacket, int nLength, ParsedMessage& message)
{
    // The message holds a pointer to the packet, not a copy of its bytes, so its data must not be
    // read once the packet is freed. The code and the flags stay usable.
    message.pPacket = pPacket;
    message.nPacketLength = nLength;
    return m_site.m_protocol.ParseResponse(message);
}

// Hands the stream part of a parsed message to the demultiplexer, together with the block itself
// when it may be kept. The caller must not touch or free the block afterwards, whichever way this
// returns.
int CSitePackets::Process(const ParsedMessage& message, BYTE* pPacket, BOOL bMayKeep, int* pDelivered)
{
    *pDelivered = 0;
    BYTE* pData = const_cast<BYTE*>(message.pData);
    if (!pData || message.nDataLength <= 0)
    {
        if (bMayKeep)
            delete[] pPacket;
        // An empty message passes for a harmless result: it is neither failure, audio nor data,
        // and with nothing delivered the live and playback paths start no picture from it.
        return CYRBDemux::kResultDescriptions;
    }
    // The start of the block is passed beside the data because the data may begin further in, and
    // delete[] needs the address that was allocated.
    const int nResult =
        m_site.m_demux.ProcessPacket(pData, UINT(message.nDataLength), bMayKeep ? pPacket : nullptr, pDelivered);
    if (nResult == CYRBDemux::kResultFileHeader || nResult == CYRBDemux::kResultDescriptions)
        m_site.KeepCaptionBase();
    return nResult;
}

// Remote events have a master switch, bRemoteEvent, and a switch for their kind; both must be on.
// Without options no event is reported.
BOOL CSitePackets::EventsOn(int bKind) const
{
    const OptionSettings* pOptions = m_site.m_pOptions;
    return pOptions && pOptions->bRemoteEvent && bKind;
}

// Looks at bSoundEvent alone. A caller whose sound should also follow the event switches has to
// ask EventsOn first.
void CSitePackets::EventSound()
{
    if (m_site.m_pOptions && m_site.m_pOptions->bSoundEvent)
        m_site.PostToSelf(WM_SITE_ALARM_SOUND, 0, 1);
}

// Called with m_parseLock held, after each parse in Receive. The copy lets the channel questions
// below be answered under the short m_tableLock, without waiting for a packet to be parsed; the
// order is m_parseLock first, then m_tableLock.
void CSitePackets::KeepChannelTables()
{
    const RecorderDescription& description = m_site.m_protocol.GetDescription();
    CSingleLock lock(&m_tableLock, TRUE);
    ::memcpy(m_channelTables, description.byChannelTables, sizeof(m_channelTables));
    m_nChannelCount = description.nChannelCount;
}

// A channel marked in both tables counts as watched, because that table is looked at first. A
// number beyond the tables counts as normal.
DWORD CSitePackets::ChannelRestriction(BYTE byChannel)
{
    if (byChannel >= RECORDER_MAX_CHANNELS)
        return WATCH_STATE_NORMAL;
    CSingleLock lock(&m_tableLock, TRUE);
    if (m_channelTables[kTableWatch][byChannel])
        return WATCH_STATE_WATCH;
    if (m_channelTables[kTableProtected][byChannel])
        return WATCH_STATE_PROTECTED;
    return WATCH_STATE_NORMAL;
}

// The channel must lie within the reported count and be both present and connected. With 16
// channels reported, 15 is the last number that can pass; 16 is refused before its table entries
// are read.
BOOL CSitePackets::IsChannelUsable(BYTE byChannel)
{
    if (byChannel >= RECORDER_MAX_CHANNELS)
        return FALSE;
    CSingleLock lock(&m_tableLock, TRUE);
    return byChannel < m_nChannelCount && m_channelTables[kTablePresent][byChannel] &&
           m_channelTables[kTableConnected][byChannel];
}

// Fills both arrays to nChannels whatever the recorder reported: asked for 32 with 16 reported,
// entries 16 to 31 become 0. The caller's arrays must hold nChannels bytes.
void CSitePackets::CopyChannelFlags(BYTE* pPresent, BYTE* pConnected, int nChannels)
{
    CSingleLock lock(&m_tableLock, TRUE);
    for (int i = 0; i < nChannels; ++i) {
        const bool bReported = i < RECORDER_MAX_CHANNELS && i < m_nChannelCount;
        pPresent[i] = bReported ? m_channelTables[kTablePresent][i] : 0;
        pConnected[i] = bReported ? m_channelTables[kTableConnected][i] : 0;
    }
}

// Titles are read from the parser's own state, not from the kept tables, hence m_parseLock here. A
// channel without a title gives an empty string.
CString CSitePackets::ChannelTitle(int nChannel)
{
    CSingleLock lock(&m_parseLock, TRUE);
    const ChannelTitleState& titles = m_site.m_protocol.GetChannelTitles();
    if (nChannel < 0 || nChannel >= titles.titles.GetSize())
        return CString();
    return titles.titles[nChannel];
}

// ---- Live ----

BOOL CSitePackets::Receive(BYTE* pPacket, int nLength, BOOL bMayKeep, ReplyHandler pfnReply, ParsedMessage& message)
{
    if (m_site.m_pStatDlg)
        ::InterlockedExchangeAdd(&m_site.m_pStatDlg->m_lByteCount, nLength);
    {
        // The reply handler runs inside this lock because it reads what the parser has just
        // stored; the next packet could overwrite it. Stream data is left for after the lock, so
        // demultiplexing and decoder starts do not hold up ChannelTitle.
        CSingleLock lock(&m_parseLock, TRUE);
        Parse(pPacket, nLength, message);
        KeepChannelTables();
        if (!message.bPassThrough)
            (this->*pfnReply)(message);
    }
    // TRUE leaves the block with the caller, who must go on to Process. FALSE means that the
    // message was dealt with above and that a block we may keep is freed here.
    if (message.bPassThrough)
        return TRUE;
    if (bMayKeep)
        delete[] pPacket;
    return FALSE;
}

// Has to follow the parsing of the recorder's information reply, since the text and numbers handed
// to the source come from that description. The reply handlers call it with m_parseLock held.
void CSitePackets::StartDataLink()
{
    RecorderDescription& description = m_site.m_protocol.GetDescription();
    if (m_site.m_pSource)
        m_site.m_pSource->StartData(description.szRecorderText, description.wRecorderValue, description.dwRecorderWord);
}

int CSitePackets::OnLive(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    // A closing site takes nothing: 0 leaves the block with its owner, and the parser's state is
    // not touched.
    if (m_site.m_flags.bClosing)
        return 0;
    ParsedMessage message;
    if (!Receive(pPacket, nLength, bMayKeep, &CSitePackets::HandleLiveReply, message))
        return 1;
    int nDelivered = 0;
    const int nResult = Process(message, pPacket, bMayKeep, &nDelivered);
    AfterLiveStream(message.dwCode, nResult, nDelivered);
    return 1;
}

// Runs under m_parseLock. The replies drive the next requests: recorder ready asks for the camera
// set-up, and the set-up reply asks for the device states. Results are copied into m_recorderInfo
// under m_recorderLock, which is released before the view is told to look.
void CSitePackets::HandleLiveReply(const ParsedMessage& message)
{
    CYRBProtocol& protocol = m_site.m_protocol;
    switch (message.dwCode)
    {
    case ControlReplyRecorderInfo:
    {
        StartDataLink();
        {
            CSingleLock lock(&m_site.m_recorderLock, TRUE);
            m_site.m_recorderInfo.CopyDescription(protocol.GetDescription());
        }
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CHANNEL_INFO, m_site.m_nPane);
        break;
    }
    case ControlReplyRecorderReady:
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_RECORDER_READY, m_site.m_nPane);
        m_site.m_commands.SendCameraSetup();
        break;
    case ControlReplyCameraSetup:
    {
        CameraSetupState& setup = protocol.GetCameraSetup();
        {
            CSingleLock lock(&m_site.m_recorderLock, TRUE);
            // The count comes from the recorder, so it is also held to the number of channels that
            // are listed.
            for (int nChannel = 0; nChannel < setup.byChannelCount && nChannel < RECORDER_LISTED_CHANNELS; ++nChannel)
            {
                CStringArray names;
                for (INT_PTR i = 0; i < setup.channels[nChannel].names.GetSize(); ++i)
                    names.Add(setup.channels[nChannel].names[i]);
                m_site.m_recorderInfo.SetChannelListB(nChannel, names);
                // The set-up bits of the channel, one byte each, in the first word.
                const BYTE* pFlags = setup.byFlags[nChannel];
                // The first flag lands in the lowest byte: flags 1, 0, 1, 0 give 0x00010001. The
                // second word is always 0 here.
                const DWORD values[2] = {DWORD(pFlags[0]) | (DWORD(pFlags[1]) << 8) | (DWORD(pFlags[2]) << 16) |
                                             (DWORD(pFlags[3]) << 24),
                                         0};
                m_site.m_recorderInfo.SetChannelValues(nChannel, values);
            }
        }
        m_site.m_commands.SendDevice1();
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CHANNEL_SETTINGS, m_site.m_nPane);
        break;
    }
    // Three messages share one state mask. Its four bytes are taken in the machine's own order,
    // unlike the big-endian message code: on Windows 01 02 00 00 gives 0x0201.
    case ControlReplyDevice1:
    case ControlReplyAuxOutput2:
    case NotifyCameraConnection2:
    {
        const BYTE* pBytes = protocol.GetDeviceBytes();
        DWORD dwMask = 0;
        ::memcpy(&dwMask, pBytes, sizeof(dwMask));
        {
            CSingleLock lock(&m_site.m_recorderLock, TRUE);
            m_site.m_recorderInfo.SetStateMask(dwMask);
        }
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_OUTPUT_STATES, m_site.m_nPane);
        break;
    }
    default:
        // Whatever is not a reply known here is tried as a notification, so that handler has to
        // ignore codes it does not know.
        HandleNotification(message);
        break;
    }
}

// Runs under m_parseLock and judges events for the channel the site shows. The playback and remote
// copy handlers pass on NotifyReconnect alone, so the other cases belong to the live route.
void CSitePackets::HandleNotification(const ParsedMessage& message)
{
    CYRBProtocol& protocol = m_site.m_protocol;
    const OptionSettings* pOptions = m_site.m_pOptions;
    const BYTE byChannel = m_site.m_commands.GetChannel();
    switch (message.dwCode)
    {
    case NotifyCameraConnection:
        if (pOptions && EventsOn(pOptions->bGeneralEvent))
        {
            m_site.SetStatus("Camera Connection Status was changed", FanOut::None);
            m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CAMERA_EVENT, byChannel);
            EventSound();
        }
        break;
    case NotifyVideoLoss:
        if (pOptions && EventsOn(pOptions->bVideoLossEvent))
        {
            m_site.SetStatus("Video loss", FanOut::None);
            m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CAMERA_EVENT, byChannel);
            EventSound();
        }
        break;
    case NotifyWatchMode:
        if (pOptions && EventsOn(pOptions->bGeneralEvent))
        {
            const RecorderDescription& description = protocol.GetDescription();
            // Same precedence as ChannelRestriction, watched before protected. The parser's tables
            // can be read directly because m_parseLock is already held.
            DWORD dwState = WATCH_STATE_NORMAL;
            if (byChannel < RECORDER_MAX_CHANNELS && description.byChannelTables[kTableWatch][byChannel])
                dwState = WATCH_STATE_WATCH;
            else if (byChannel < RECORDER_MAX_CHANNELS && description.byChannelTables[kTableProtected][byChannel])
                dwState = WATCH_STATE_PROTECTED;
            m_site.m_flags.dwWatchState = dwState;
            m_site.ShowNotice(dwState == WATCH_STATE_WATCH       ? "Watch Mode"
                              : dwState == WATCH_STATE_PROTECTED ? "Protected Mode"
                                                                 : "",
                              FanOut::None);
            m_site.SetStatus("Camera Record Status was changed", FanOut::None);
            m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CAMERA_EVENT, byChannel);
            EventSound();
        }
        break;
    case NotifyRecordStatus:
    {
        const ChannelTitleState& titles = protocol.GetChannelTitles();
        // A channel that has no title yet gets neither the caption nor the status and the view's
        // refresh.
        if (byChannel < titles.titles.GetSize())
        {
            if (m_site.m_pPane)
                m_site.m_pPane->SetChannelCaption(titles.titles[byChannel]);
            m_site.SetStatus("Camera Record Status was changed", FanOut::AllPanesKind7);
            m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_RECORDER_READY, m_site.m_nPane);
        }
        break;
    }
    case NotifyChannelListA:
    {
        ChannelListAState& list = protocol.GetChannelListA();
        {
            CSingleLock lock(&m_site.m_recorderLock, TRUE);
            m_site.m_recorderInfo.SetChannelListA(list.byValue, list.names);
        }
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CHANNEL_INFO, m_site.m_nPane);
        break;
    }
    case NotifyChannelListB:
    {
        ChannelListBState& list = protocol.GetChannelListB();
        {
            CSingleLock lock(&m_site.m_recorderLock, TRUE);
            m_site.m_recorderInfo.SetChannelListB(list.byValue, list.names);
        }
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CHANNEL_SETTINGS, m_site.m_nPane);
        break;
    }
    case NotifyChannelUpdate:
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_CHANNEL_SETTINGS, m_site.m_nPane);
        break;
    case NotifyAlarmA:
        // The channel is checked against the 16 flags before it is used as an index; the second
        // kind of alarm below has 32. This kind carries no text, hence the null.
        if (pOptions && EventsOn(pOptions->bSensorEvent) && byChannel < 16 && protocol.GetAlarmA().byChannelFlags[byChannel])
            m_site.QueueAlarmIndication(protocol.GetAlarmA().dwSecondWord, nullptr);
        break;
    case NotifyAlarmB:
        if (pOptions && EventsOn(pOptions->bSensorEvent) && byChannel < 32 && protocol.GetAlarmB().byChannelFlags[byChannel])
            m_site.QueueAlarmIndication(protocol.GetAlarmB().dwSecondWord, protocol.GetAlarmB().szText);
        break;
    case NotifyReconnect:
        if (pOptions && EventsOn(pOptions->bGeneralEvent))
        {
            m_site.SetStatus(protocol.GetNoticeText(), FanOut::None);
            m_site.PostToSelf(WM_SITE_RECONNECT, 0, 1);
        }
        break;
    case NotifyRecordingStopped:
        if (pOptions && EventsOn(pOptions->bGeneralEvent))
            m_site.SetStatus("DVR Recording Stopped", FanOut::None);
        EventSound();
        {
            // Queued pictures and sound from before the stop are dropped, and the restart mark
            // makes the next live unit of an unpaused site reset the pacing and the "Live" state.
            CSingleLock lock(&m_site.m_frames.GetLock(), TRUE);
            m_site.m_frames.Empty();
        }
        m_site.FlushAudio();
        m_bStreamRestarted = TRUE;
        break;
    case NotifyRecordingStarted:
        if (pOptions && EventsOn(pOptions->bGeneralEvent))
            m_site.SetStatus("DVR Recording Started", FanOut::None);
        EventSound();
        if (m_site.m_flags.bConnected && m_site.m_flags.dwWatchState == WATCH_STATE_NORMAL)
            m_site.SetStatus("Buffering ...", FanOut::None);
        break;
    default:
        break;
    }
}

// Runs after the demultiplexer has seen the message and outside m_parseLock. The first stream
// message marks a restart; the second carries the units.
void CSitePackets::AfterLiveStream(DWORD dwCode, int nResult, int nDelivered)
{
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
        // A result that is neither audio nor a delivered unit leaves the mark as it was.
        if (nResult == CYRBDemux::kResultAudio)
            m_bLastUnitAudio = TRUE;
        else if (nDelivered)
            m_bLastUnitAudio = FALSE;
        // Lets a stream whose sound comes first show "Live" without waiting for a picture. The
        // receive check stands last, so it is made only when the text is still due.
        if (nResult == CYRBDemux::kResultAudio && !m_site.m_flags.bPaused && !m_site.m_flags.bStreamShown &&
            m_site.CheckReceiveTimeout())
        {
            m_site.SetStatus("Live", FanOut::AllPanesKind7Or8);
            ::InterlockedExchange(&m_site.m_flags.bStreamShown, 1);
        }
        if (nDelivered)
            OnVideoUnit(TRUE);
        break;
    default:
        break;
    }
}

// Without a pane of its own the site sets no captions at all, not even on the others. A site shown
// over all panes repeats its captions on every other site that has a pane.
void CSitePackets::SetCaptions()
{
    IVideoPane* pPane = m_site.m_pPane;
    if (!pPane)
        return;
    pPane->SetServerCaption(m_site.ServerCaption());
    const BYTE byChannel = m_site.m_commands.GetChannel();
    CString strChannel;
    {
        const ChannelTitleState& titles = m_site.m_protocol.GetChannelTitles();
        if (byChannel < titles.titles.GetSize())
            strChannel = titles.titles[byChannel];
    }
    pPane->SetChannelCaption(strChannel);
    if (m_site.ShowsOverAllPanes())
        for (CClientSite* pOther : g_ClientSites)
            if (pOther && pOther != &m_site && pOther->m_pPane)
            {
                pOther->m_pPane->SetServerCaption(m_site.ServerCaption());
                pOther->m_pPane->SetChannelCaption(strChannel);
            }
}

// Shared by the live and playback open replies. The start request is held back while a password is
// needed: CheckStreamFormat has then posted the question, and the start follows an accepted
// answer.
void CSitePackets::OnOpenReply()
{
    m_bStreamRestarted = TRUE;
    CheckStreamFormat(TRUE);
    SetCaptions();
    m_site.PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&m_site.m_record));
    if (!m_site.m_demux.GetPasswordNeededFlag())
        m_site.m_commands.SendStart();
    m_site.m_commands.SendRecorderReadyOnce();
    // Channels count from 0 in the code and from 1 on the screen, so channel 0 is shown as 1.
    if (m_site.m_pStatDlg)
        m_site.m_pStatDlg->SetCaption(m_site.m_record.siteName, int(m_site.m_byChannel) + 1);
}

// Frames and sound from before the restart are thrown away before the format is checked, so a
// decoder started afterwards is not given old bytes. FALSE means that a restart does not ask for
// the password again.
void CSitePackets::OnStreamRestart()
{
    {
        CSingleLock lock(&m_site.m_frames.GetLock(), TRUE);
        m_site.m_frames.Empty();
    }
    m_site.FlushAudio();
    m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_STREAM_RESTARTED, m_site.m_nPane);
    SetCaptions();
    if (m_site.m_pPane)
        m_site.m_pPane->SetNoticeText("", FALSE);
    m_bStreamRestarted = TRUE;
    CheckStreamFormat(FALSE);
}

// Compares the stream numbers with the ones last seen and ends a running decoder when either has
// changed; the next delivered unit then starts a new one. A decoder whose streams stay the same
// runs on.
void CSitePackets::CheckStreamFormat(BOOL bNotify)
{
    CYRBDemux& demux = m_site.m_demux;
    const BYTE byVideo = demux.GetVideoStream();
    const BYTE byAudio = demux.GetAudioStream();
    if (byVideo != m_byVideoStream || byAudio != m_byAudioStream)
    {
        const BOOL bWasDecoding = m_bDecoding;
        m_byVideoStream = byVideo;
        m_byAudioStream = byAudio;
        if (bWasDecoding && m_site.m_pPane)
        {
            // The order matters: feeding is stopped first, then both events are set so that a feed
            // waiting on them wakes and can return, and only then is the decoder told to stop and
            // waited for. Waiting before the wake-up could block for as long as the feed sleeps.
            // Feeding is allowed again at the end, for the next decoder.
            m_site.m_feed.StopFeeding(TRUE);
            m_site.m_frames.FrameAvailable().SetEvent();
            m_site.m_frames.Started().SetEvent();
            m_site.m_pPane->StopDecode(TRUE);
            m_site.m_pPane->WaitDecodeEnd(TRUE);
            m_site.m_feed.StopFeeding(FALSE);
            m_bDecoding = FALSE;
        }
    }
    // Bit 2 stands for video and bit 1 for audio: a stream with pictures and no sound gives 2, one
    // with both gives 3.
    m_dwFormatFlags = (byVideo != 0xFF ? 2u : 0u) | (byAudio != 0xFF ? 1u : 0u);
    if (bNotify && demux.GetPasswordNeededFlag())
        m_site.PostToSelf(WM_SITE_STREAM_EVENT, SITE_EVENT_PASSWORD, 1);
}

// Too few bytes is not an error: the queue has not yet collected what the decoder needs to begin,
// and a later unit tries again. Failed, for a missing pane or a refused start, makes the unit
// handlers end the session.
CSitePackets::StartResult CSitePackets::TryStartDecoding()
{
    IVideoPane* pPane = m_site.m_pPane;
    if (!pPane)
        return StartResult::Failed;
    BYTE start[kDecodeStartBytes] = {};
    // The bytes are looked at and left in the queue, so the decoder still receives them through
    // its feed.
    if (m_site.m_frames.PeekFront(start, kDecodeStartBytes) < kDecodeStartBytes)
        return StartResult::TooFewBytes;
    m_site.m_feed.SetStartupRead(TRUE);
    GUID clsid = {};
    ::memcpy(&clsid, m_site.m_demux.GetVideoClassId(), sizeof(clsid));
    const BOOL bLive = m_site.m_flags.dwMode == SESSION_LIVE;
    // The session's mode picks the feed callback, and the site's address travels with it as a
    // number. The site must therefore outlive the decoder it starts.
    const BOOL bStarted =
        pPane->StartDecode(TRUE, m_site.m_demux.GetPictureStructure() == 2, clsid, start,
                           bLive ? &CClientSite::FeedLiveFrame : &CClientSite::FeedPlaybackFrame,
                           reinterpret_cast<DWORD_PTR>(&m_site),
                           m_site.ShowsOverAllPanes() ? &CClientSite::OnDisplayText : nullptr);
    if (!bStarted)
        return StartResult::Failed;
    m_bDecoding = TRUE;
    // A pause that came before there was a decoder could not reach one, so it is applied to the
    // new decoder now.
    if (m_site.m_flags.bPaused)
        pPane->PauseResume(TRUE);
    return StartResult::Started;
}

// Folds "too few bytes" and "failed" into FALSE; a caller who must tell them apart needs
// TryStartDecoding.
BOOL CSitePackets::StartDecoding()
{
    return TryStartDecoding() == StartResult::Started;
}

// Frames that arrive during a pause are still counted, but they do not trigger flow control.
void CSitePackets::CountFrameAndFlow()
{
    ::InterlockedIncrement(&m_nFrames);
    if (!m_site.m_flags.bPaused)
        m_site.m_commands.ApplyFlowControl();
}

void CSitePackets::OnVideoUnit(BOOL bLive)
{
    SiteFlags& flags = m_site.m_flags;
    if (bLive)
    {
        // In a pause the mark stays set, so the restart steps wait for the first unit after
        // resuming. They clear bStreamShown, which lets the block below write "Live" again.
        if (m_bStreamRestarted && !flags.bPaused)
        {
            m_bStreamRestarted = FALSE;
            m_site.m_frames.Started().ResetEvent();
            m_site.ResetPacing();
            m_site.m_feed.SetStartupRead(TRUE);
            ::InterlockedExchange(&flags.bStreamShown, 0);
        }
        // A paused site shows nothing new: units still on their way after the pause do not
        // bring "Live" back.
        if (!flags.bPaused && !flags.bStreamShown && m_site.CheckReceiveTimeout())
        {
            m_site.SetStatus("Live", FanOut::AllPanesKind7Or8);
            ::InterlockedExchange(&flags.bStreamShown, 1);
            // The generation goes along so that the receiver can tell a message from an earlier
            // session.
            m_site.PostToSelf(WM_SITE_STREAM_EVENT, SITE_EVENT_AUDIO_DUE, LPARAM(LONG(m_site.m_nGeneration)));
        }
    }
    // The unit that starts the decoder, or finds too few bytes for it, ends here: it is neither
    // counted nor announced through FrameAvailable.
    if (!m_bDecoding)
    {
        const StartResult result = TryStartDecoding();
        if (result == StartResult::Failed)
        {
            m_site.SetStatus("Stream is corrupted, or password is incorrect.", FanOut::AllPanesKind7Or8);
            m_site.PostToSelf(WM_SITE_RECONNECT, 0, 1);
        }
        return;
    }
    // Stepping through pictures keeps the status text that is already there.
    if (!bLive && m_site.m_commands.GetPumpMode() != PUMP_STEPPED)
        m_site.SetStatus("Playback", FanOut::None, FALSE);
    CountFrameAndFlow();
    m_site.m_frames.FrameAvailable().SetEvent();
}

// ---- Playback ----

int CSitePackets::OnPlayback(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    if (m_site.m_flags.bClosing)
        return 0;
    ParsedMessage message;
    if (!Receive(pPacket, nLength, bMayKeep, &CSitePackets::HandlePlaybackReply, message))
        return 1;
    int nDelivered = 0;
    const int nResult = Process(message, pPacket, bMayKeep, &nDelivered);
    // The open reply also carries stream data, which is why it goes through Process first; its
    // result is not used, since OnOpenReply reads the demultiplexer's state itself.
    if (message.dwCode == ControlReplyOpenPlayback)
    {
        OnOpenReply();
        return 1;
    }
    AfterPlaybackStream(nResult, nDelivered);
    return 1;
}

void CSitePackets::HandlePlaybackReply(const ParsedMessage& message)
{
    switch (message.dwCode)
    {
    case ControlReplyRecorderInfo:
        StartDataLink();
        break;
    case ControlReplySeek:
    case ControlReplyVodScan:
    case ControlReplyVodPlay:
        // Both events are set because a feed may be waiting for new frames or for the resumption;
        // either wait has to end once the recorder has answered.
        m_site.m_frames.FrameAvailable().SetEvent();
        m_site.m_frames.Resume().SetEvent();
        break;
    case NotifyReconnect:
        HandleNotification(message);
        break;
    default:
        break;
    }
}

// A failure ends the session at once. The end of the recording does not return: a unit delivered
// with it still goes through the steps below.
void CSitePackets::AfterPlaybackStream(int nResult, int nDelivered)
{
    CYRBDemux& demux = m_site.m_demux;
    m_site.m_dwSiteClock = demux.GetVideoTime();
    if (nResult == CYRBDemux::kResultFailure)
    {
        m_site.SetStatus(demux.GetStatusText(), FanOut::None);
        m_site.PostToSelf(WM_SITE_RECONNECT, 0, 1);
        return;
    }
    if (nResult == CYRBDemux::kResultRecordingEnd)
    {
        CString strStatus = m_site.m_pPane ? m_site.m_pPane->GetStatusText() : CString();
        // The end text is added once. If the recorder reports the end again, the text is found in
        // the status and not repeated.
        if (strStatus.Find(demux.GetStatusText()) < 0)
            strStatus += demux.GetStatusText();
        m_site.SetStatus(strStatus, FanOut::None);
        m_site.m_flags.dwMode = SESSION_PLAYBACK;
        if (m_site.m_pPane)
            m_site.m_pPane->SetSessionMode(int(SESSION_PLAYBACK));
        m_site.PostToView(WM_SITE_REFRESH, 0, m_site.m_nPane);
    }
    if (!nDelivered)
        return;
    SiteFlags& flags = m_site.m_flags;
    if (flags.bSeeking)
    {
        const DWORD dwTarget = m_site.m_commands.GetSeekTarget();
        const DWORD dwTime = demux.GetVideoTime();
        // The first test also protects the subtraction, which is unsigned: at time 1003 with
        // target 1000 it would wrap to a huge number. With a window of 5, time 995 counts as
        // reached and 994 does not.
        const BOOL bReached = dwTime >= dwTarget || dwTarget - dwTime <= kSeekWindow;
        if (!bReached)
        {
            // Units from before the target are thrown away unseen, and bSeeking stays set so that
            // the next unit is measured again.
            CSingleLock lock(&m_site.m_frames.GetLock(), TRUE);
            m_site.m_frames.Empty();
            return;
        }
        ::InterlockedExchange(&flags.bSeeking, 0);
        m_site.m_commands.SetReadyForSeek();
        m_site.PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_SEEK_DONE, LPARAM(m_site.m_commands.GetPumpMode()));
        // A seek from a pause left a single step: the site's thread shows the one picture.
        if (m_site.m_commands.IsStepPending())
            m_site.PostToSelf(WM_SITE_STREAM_EVENT, SITE_EVENT_STEP_DUE, LPARAM(m_site.m_nGeneration));
    }
    // Where the playback stands: play and scan requests carry it, seeks are measured from it.
    m_site.m_commands.SetPosition(demux.GetVideoTime());
    if (!flags.bStreamShown)
        ::InterlockedExchange(&flags.bStreamShown, 1);
    OnVideoUnit(FALSE);
}

// ---- Remote copy ----

int CSitePackets::OnRemoteCopy(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    if (m_site.m_flags.bClosing)
        return 0;
    if (m_site.m_pStatDlg)
        ::InterlockedExchangeAdd(&m_site.m_pStatDlg->m_lByteCount, nLength);
    const DWORD dwCode = PeekCode(pPacket, nLength);
    // Once a file is open, stream messages go to disk unparsed. Other codes are still parsed
    // during the copy, so a reconnect notification is not missed.
    if (m_bCopying && (dwCode == ControlMessageStream1 || dwCode == ControlMessageStream2))
        WriteCopyBytes(pPacket, nLength, kStreamMessageSkip);
    else
    {
        ParsedMessage message;
        CSingleLock lock(&m_parseLock, TRUE);
        Parse(pPacket, nLength, message);
        if (message.dwCode == ControlReplyOpenPlayback)
        {
            // The parser is finished with this packet, so the lock is given up before the file is
            // opened and written and the requests are sent.
            lock.Unlock();
            if (m_site.m_fileList.OpenNextFile())
            {
                // Set before the start request, because the stream messages it brings are written
                // only while this is TRUE.
                m_bCopying = TRUE;
                m_site.SetStatus("Start Remote Copy", FanOut::None);
                // The local file's name and its place in the copy: "12000502D.yrb (2/2)".
                CString strCaption;
                strCaption.Format("%s (%d/%d)", LPCTSTR(m_site.m_fileList.GetLocalName()),
                                  int(m_site.m_fileList.GetFileNumber()), int(m_site.m_fileList.GetFileCount()));
                if (m_site.m_pPane)
                    m_site.m_pPane->SetTimeText(strCaption, 0);
                m_site.PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&m_site.m_record));
                m_site.m_commands.SendStart();
                // The open reply already holds the first bytes of the file: a reply of 116 bytes
                // contributes the 100 after its first 16.
                WriteCopyBytes(pPacket, nLength, kOpenReplySkip);
            }
            else
                FailCopy(m_site.m_fileList.GetError());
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

// Runs under m_parseLock. The file list is only stored here; the operator's choice follows later
// on the site's window, after the posted event.
void CSitePackets::HandleRemoteCopyReply(const ParsedMessage& message)
{
    CYRBProtocol& protocol = m_site.m_protocol;
    switch (message.dwCode)
    {
    case ControlReplyRecorderInfo:
        StartDataLink();
        break;
    case ControlReplyFileList:
    {
        const FileListEntry* pEntries = protocol.GetFileList();
        const int nCount = protocol.GetFileCount();
        // A missing or empty list leaves nothing to copy, so the session ends without a question.
        // The check also covers reading the first entry below.
        if (!pEntries || nCount <= 0)
        {
            m_site.SetStatus("No available File List", FanOut::None);
            m_site.PostToSelf(WM_SITE_RECONNECT, 0, 1);
            break;
        }
        // The date of the first entry serves for the whole list.
        m_site.m_fileList.SetDate(pEntries[0].dwDate);
        for (int i = 0; i < nCount; ++i)
        {
            CString strSize;
            strSize.Format("%d", int(pEntries[i].dwSize));
            m_site.m_fileList.AddEntry(RemoteCopyNames::EntryName(pEntries[i].dwStartTime, pEntries[i].byFirst != 0),
                                       strSize);
        }
        m_site.PostToSelf(WM_SITE_STREAM_EVENT, SITE_EVENT_FILE_LIST, nCount);
        break;
    }
    case NotifyReconnect:
        HandleNotification(message);
        break;
    default:
        break;
    }
}

// The mark is cleared first, so stream messages still arriving are no longer written to the file.
void CSitePackets::FailCopy(LPCTSTR pszText)
{
    m_bCopying = FALSE;
    m_site.SetStatus(pszText, FanOut::None);
    m_site.PostToSelf(WM_SITE_RECONNECT, 0, 1);
}

void CSitePackets::WriteCopyBytes(const BYTE* pPacket, int nLength, int nSkip)
{
    CFileListManager& files = m_site.m_fileList;
    // Keeps the length below from going negative: 10 bytes with 13 to skip would become a huge
    // unsigned count.
    if (nLength < nSkip)
    {
        // A message shorter than its own header: nothing of it is written and the copy ends.
        files.FinishFile();
        FailCopy("Connection Closed");
        return;
    }
    // A message that is exactly its header has nothing to write but is no error; progress and
    // completion are still checked.
    if (nLength > nSkip && !files.WriteData(pPacket + nSkip, UINT(nLength - nSkip)))
    {
        FailCopy(files.GetError());
        return;
    }
    m_site.SetStatus(RemoteCopyNames::ProgressText(files.GetWritten(), files.GetExpected()), FanOut::None);
    if (!files.IsFileComplete())
        return;
    files.FinishFile();
    // Stream messages that arrive between two files are not written. Copying resumes when the open
    // reply for the next file is handled in OnRemoteCopy.
    m_bCopying = FALSE;
    if (files.GetSelectionCount() > 0)
    {
        m_site.RequestCurrentCopyFile();
        return;
    }
    m_site.SetStatus("Remote Copy Completed.", FanOut::None);
    // A finished copy ends the session through the same message as a failed one; the status text
    // tells them apart.
    m_site.PostToSelf(WM_SITE_RECONNECT, 0, 1);
}

// ---- Local file ----

int CSitePackets::OnLocalFile(BYTE* pPacket, int nLength, int /*nKind*/, BOOL bMayKeep)
{
    if (m_site.m_flags.bClosing)
        return 0;
    int nDelivered = 0;
    // The whole block goes in as it is, since a local file has no message header to strip. The
    // keep argument passes ownership along in the same call.
    const int nResult = m_site.m_demux.ProcessPacket(pPacket, UINT(nLength), bMayKeep ? pPacket : nullptr, &nDelivered);
    // From here on the block is the front end's.
    if (nResult == CYRBDemux::kResultFileHeader || nResult == CYRBDemux::kResultDescriptions)
        m_site.KeepCaptionBase();
    // The file header does the work of an open reply: it fixes the format, asks for a password if
    // one is needed, and otherwise starts the stream.
    if (nResult == CYRBDemux::kResultFileHeader)
    {
        CheckStreamFormat(TRUE);
        if (m_site.m_pPane)
            m_site.m_pPane->SetChannelCaption(m_site.m_demux.GetRecorderName());
        if (!m_site.m_demux.GetPasswordNeededFlag())
            m_site.m_commands.SendStart();
        return 1;
    }
    // Results other than data, failures included, end here without a status text.
    if (nResult != CYRBDemux::kResultData || !nDelivered)
        return 1;
    m_site.m_commands.SetPosition(m_site.m_demux.GetVideoTime());
    SiteFlags& flags = m_site.m_flags;
    // The first unit sets the site's clock and tries to start the decoder; while there are too few
    // bytes, later units come back to this branch.
    if (!m_bDecoding)
    {
        m_site.m_dwSiteClock = m_site.m_demux.GetVideoTime();
        ::InterlockedExchange(&flags.bStreamShown, 1);
        const StartResult result = TryStartDecoding();
        if (result == StartResult::Failed)
        {
            m_site.SetStatus("Stream is corrupted, or password is incorrect.", FanOut::AllPanesKind7Or8);
            m_site.PostToSelf(WM_SITE_RECONNECT, 0, 1);
        }
        return 1;
    }
    if (m_site.m_commands.GetPumpMode() != PUMP_STEPPED)
        m_site.SetStatus("Playback", FanOut::None, FALSE);
    CountFrameAndFlow();
    // The feed is woken when the queue is nearly empty or being held back. With a length of 2 or
    // more and no holding back, the event is left alone.
    if (m_site.m_frames.Length() < 2 || m_site.m_frames.IsHoldingBack())
        m_site.m_frames.FrameAvailable().SetEvent();
    return 1;
}
