#pragma once
// CStreamIntake: what a client site does with the messages its stream source delivers, and
// what only the stream threads use: the reply parser, the stream front end (CYRBDemux), the
// frame queue, the recorder record with its lock, and the stream header the time caption
// counts from with its lock. It is the source's IStreamConsumer: one handler per kind of
// session (live, playback, remote copy, local file), called on the source's link threads
// (or the file source's timer). Replies and notifications update the recorder record and
// tell the view; stream messages go to the front end, whose queued units start and feed the
// decoder. It reaches the site only through IStreamIntakeHost: everything visible (texts,
// captions, alarms, questions, boxes) goes as a SiteEvent to the site's window.
//
// Blocks: an owned block (a fresh data-link block) is handed to the front end with a stream
// message and freed with a reply. A borrowed packet stays the source's: the front end gets
// a null block and copies what it keeps, and nothing of it is freed or kept here.
//
// The control and data threads both deliver: parsing and the reading of the parsed state
// run under one lock (CYRBProtocol has none of its own).

#include "CCriticalSection.h"
#include "CFrameQueue.h"
#include "CRecorderInfo.h"
#include "CYRBDemux.h"
#include "CYRBProtocol.h"
#include "FrameworkBase.h"
#include "IStreamConsumer.h"
#include "IStreamIntakeHost.h"
#include "RecorderDescription.h"
#include "SiteFlags.h"

class CFileListManager;
class CSiteCommands;

class CStreamIntake final : public IStreamConsumer
{
public:
    // Which handler the source's messages go to: the session's kind.
    enum class Route
    {
        Live,
        Playback,
        RemoteCopy,
        LocalFile,
    };

    // The session's state words, its commands and its remote-copy files are the site's
    // parts; the intake keeps references and uses none of them while being made.
    CStreamIntake(IStreamIntakeHost& host, SiteFlags& flags, CSiteCommands& commands, CFileListManager& files);

    CStreamIntake(const CStreamIntake&) = delete;
    CStreamIntake& operator=(const CStreamIntake&) = delete;

    // A new session: the handlers' state and the caption's stream header start again.
    void ResetForOpen();

    // What the stream threads fill, for the site's parts that read them.
    CFrameQueue& Frames() { return m_frames; }
    CYRBProtocol& Protocol() { return m_protocol; }
    CYRBDemux& Demux() { return m_demux; }
    const CYRBDemux& Demux() const { return m_demux; }
    // The recorder record and its lock: held only for copies and the timers' tick.
    CRecorderInfo& RecorderInfo() { return m_recorderInfo; }
    CCriticalSection& RecorderLock() { return m_recorderLock; }

    // The time caption (decode thread): the stream header kept whenever the front end took
    // one, and the date and time of the caption last made (printing passes it).
    YrbStreamHeader CaptionBase();
    void NoteCaptionTime(const SYSTEMTIME& time);
    BOOL GetCaptionTime(SYSTEMTIME& time);

    // The handler the next source's messages go to (set before the source starts).
    void SetRoute(Route route) { m_route = route; }
    Route GetRoute() const { return m_route; }

    // ---- IStreamConsumer ----
    BOOL OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind) override;
    void OnOwnedPacket(StreamBlock block, int nKind) override;
    void OnLinkFault(LPCTSTR pszText) override;

    int OnLive(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep);
    int OnPlayback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep);
    int OnRemoteCopy(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep);
    int OnLocalFile(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep);

    // Hands the stream start to the pane (through the host); FALSE when fewer than 128
    // bytes are at hand or the pane could not start a decoder.
    BOOL StartDecoding();
    BOOL IsDecoding() const { return m_bDecoding; }
    // The last stream unit handed on was audio (the buffering check's clock).
    BOOL LastUnitWasAudio() const { return m_bLastUnitAudio; }
    // The channel's restriction (WATCH_STATE_*) and usability, from the last description.
    // They take only the table lock (the commands ask under their send lock, while the
    // handlers send under the parse lock).
    DWORD ChannelRestriction(BYTE byChannel);
    BOOL IsChannelUsable(BYTE byChannel);
    // Channel n's present and connected flags from the last description, both 0 for a
    // channel the description did not report; pPresent and pConnected hold nChannels bytes.
    void CopyChannelFlags(BYTE* pPresent, BYTE* pConnected, int nChannels) const;
    // The recorder's title of channel nChannel (0-based); empty when it sent none.
    CString ChannelTitle(int nChannel) const;

    static constexpr UINT kDecodeStartBytes = 128;
    static constexpr DWORD kSeekWindow = 999; // ms: the seek drop ends at a unit this close

private:
    enum class StartResult
    {
        Started,
        TooFewBytes,
        Failed,
    };

    using ReplyHandler = void (CStreamIntake::*)(const ParsedMessage& message);

    BOOL Parse(BYTE* pPacket, int nLength, ParsedMessage& message);
    // The common start of the network handlers: counts the bytes, parses the message under
    // the parse lock and hands a reply to pfnReply there. TRUE for stream bytes (the packet
    // is still to be handed on); FALSE for a reply (a packet we may keep is freed).
    BOOL Receive(BYTE* pPacket, int nLength, BOOL bMayKeep, ReplyHandler pfnReply, ParsedMessage& message);
    // Starts the data link with what the recorder's description gave.
    void StartDataLink();
    // Copies the description's channel tables for ChannelRestriction (under the parse lock).
    void KeepChannelTables();
    // Gives a stream message to the front end (the block only when it may be kept).
    int Process(const ParsedMessage& message, BYTE* pPacket, BOOL bMayKeep, int* pDelivered);
    void HandleLiveReply(const ParsedMessage& message);
    void HandlePlaybackReply(const ParsedMessage& message);
    void HandleRemoteCopyReply(const ParsedMessage& message);
    void HandleNotification(const ParsedMessage& message);
    void AfterLiveStream(DWORD dwCode, int nResult, int nDelivered);
    void AfterPlaybackStream(int nResult, int nDelivered);
    void OnOpenReply();
    void OnStreamRestart();
    // Compares the front end's format words with the kept ones; bNotify: a protected
    // stream asks for its password.
    void CheckStreamFormat(BOOL bNotify);
    void SetCaptions();
    void OnVideoUnit(BOOL bLive);
    StartResult TryStartDecoding();
    // A start the decoder refuses shows the corrupt-stream text and ends the session.
    void StartDecodingOrEndSession();
    void CountFrameAndFlow();
    // Remote copy: the stream bytes of the open reply or of a later message into the file.
    void WriteCopyBytes(const BYTE* pPacket, int nLength, int nSkip);
    void FailCopy(LPCTSTR pszText);
    void EventSound();
    BOOL EventsOn(int bKind) const;

    int Dispatch(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep);
    void PostText(SiteEvent::Kind kind, LPCTSTR pszText, FanOut fanOut = FanOut::None, BOOL bRepaint = TRUE);
    void PostAlarm(UINT nSeconds, LPCTSTR pszSensorText);
    void KeepCaptionBase();

    IStreamIntakeHost& m_host;
    SiteFlags& m_flags;
    CSiteCommands& m_commands;
    CFileListManager& m_files;
    Route m_route;

    CFrameQueue m_frames;
    CYRBProtocol m_protocol;
    CYRBDemux m_demux;
    CCriticalSection m_recorderLock; // guards m_recorderInfo; held for copies only
    CRecorderInfo m_recorderInfo;
    CCriticalSection m_captionLock; // guards the three below
    YrbStreamHeader m_captionHeader;
    SYSTEMTIME m_captionTime;
    BOOL m_bCaptionTime;
    mutable CCriticalSection m_parseLock;
    BOOL m_bDecoding;
    BOOL m_bStreamRestarted;
    BOOL m_bStartedGateClosed;
    BYTE m_byVideoStream;
    BYTE m_byAudioStream;
    DWORD m_dwFormatFlags;
    BOOL m_bCopying; // an output file of the remote copy is open
    LONG m_nFrames;
    BOOL m_bLastUnitAudio;
    mutable CCriticalSection m_tableLock; // guards the two below; taken last
    BYTE m_channelTables[RECORDER_CHANNEL_TABLES][RECORDER_MAX_CHANNELS];
    int m_nChannelCount;
};
