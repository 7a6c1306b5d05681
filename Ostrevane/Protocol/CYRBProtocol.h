#pragma once
// CYRBProtocol: the control protocol of one session, without any I/O. It builds every
// request into a buffer of its own (the session queues the bytes on its stream source) and
// parses every message the source delivers, keeping the recorder's state for the session
// to read.
//
// Everything from the recorder is untrusted: each read is checked against the message's
// end (the smaller of the packet length and 12 + the header's Length), a message that ends
// early is parsed up to its last whole field and what came before is kept, and counts are
// clamped to the tables they fill.
//
// Use: construct (idle: nothing is parsed); ResetResponseState when a session opens; for
// each delivered message ParseResponse, then read the state; Reset when the session ends.
// No lock of its own: the session builds and parses from one thread at a time.

#include "BigEndianReader.h"
#include "ControlCodes.h"
#include "RecorderDescription.h"

#include "CNamedArrays.h"
#include "CString.h"
#include "FrameworkBase.h"

#include <cstddef>
#include <vector>

// One file of the recorder's file list (14 bytes on the wire: u32, u32, u8, u8, u32).
struct FileListEntry
{
    DWORD dwDate;       // the day, yyyymmdd
    DWORD dwStartTime;  // HHMMSS as a decimal number
    BYTE byFirst;
    BYTE bySecond;
    DWORD dwSize;
};

// The record through which the session hands a message to ParseResponse.
struct ParsedMessage
{
    const BYTE* pPacket = nullptr;  // in: the whole message, header first
    int nPacketLength = 0;          // in
    DWORD dwCode = 0;               // out: the header's Code in host order
    const BYTE* pData = nullptr;    // out: what the message carries (see ParseResponse)
    int nDataLength = 0;            // out
    BOOL bPassThrough = FALSE;      // out: stream bytes for the stream front end
};

// Parameter blocks of the requests whose fields are not simply in payload order. Numbers
// are in host order; the builder writes them big-endian.
struct OpenPlaybackParams  // ControlRequestOpenPlayback
{
    WORD wNameCount;   // the name's length + 1 (not sent)
    char szName[66];   // the site name; sent without its NUL (66 bytes at most)
    DWORD dwStartDate; // yyyymmdd
    DWORD dwStartTime; // HHMMSS
    BYTE byOption;
    BYTE byChannel;
    BYTE byPlaybackFlag;
};

struct FileListParams  // ControlRequestFileList
{
    char szFolder[64]; // sent with its NUL
    BYTE byChannel;
    DWORD dwDate;
};

struct CameraValueParams  // ControlRequestCamera5; ControlRequestCamera6 has wValue bytes behind it
{
    BYTE byFirst;
    BYTE bySecond;
    WORD wValue;
};

static_assert(offsetof(OpenPlaybackParams, szName) == 2 && offsetof(OpenPlaybackParams, dwStartDate) == 68 &&
                  offsetof(OpenPlaybackParams, dwStartTime) == 72 && offsetof(OpenPlaybackParams, byOption) == 76,
              "the open-playback block's layout");
static_assert(offsetof(FileListParams, byChannel) == 64 && offsetof(FileListParams, dwDate) == 68,
              "the file-list block's layout");
static_assert(sizeof(CameraValueParams) == 4, "the camera block's layout");

// Parsed state, one record per message kind. Fields are named by their place on the wire
// where the recorder gives them no fixed meaning.
struct CameraSetupState  // ControlReplyCameraSetup
{
    BYTE byChannelCount = 0;  // 0..RECORDER_LISTED_CHANNELS
    ChannelNameList channels[RECORDER_LISTED_CHANNELS];
    // Per channel: bits 0, 1, 3 and 4 of the reply's set-up byte.
    BYTE byFlags[RECORDER_LISTED_CHANNELS][4] = {};
};

struct ChannelTitleState  // ControlReplyRecorderReady, NotifyRecordStatus
{
    BYTE byCount = 0;
    CStringArray titles;
};

struct WatchModeState  // NotifyWatchMode
{
    DWORD dwWord = 0;
    BYTE byMode = 0;  // 1: the channel tables were left as they were
};

struct ChannelStateNotice  // NotifyChannelState
{
    DWORD dwWord = 0;
    BYTE byChannelFlags[16] = {};
};

struct AlarmAState  // NotifyAlarmA
{
    DWORD dwFirstWord = 0;   // at 0
    DWORD dwSecondWord = 0;  // at 9
    BYTE byValue = 0;        // at 4
    BYTE byChannelFlags[16] = {};
};

const int ALARM_TEXT_SIZE = 128;

struct AlarmBState  // NotifyAlarmB
{
    DWORD dwFirstWord = 0;   // at 0
    DWORD dwSecondWord = 0;  // at 9
    BYTE byValue = 0;        // at 4
    BYTE byChannelFlags[32] = {};
    char szText[ALARM_TEXT_SIZE] = {};  // always NUL-terminated
};

struct VideoLossState  // NotifyVideoLoss
{
    DWORD dwWord = 0;
    BYTE byValue = 0;
};

struct ChannelListAState  // NotifyChannelListA
{
    DWORD dwWord = 0;
    BYTE byValue = 0;
    BYTE byCount = 0;
    CStringArray names;
};

struct ChannelListBState  // NotifyChannelListB
{
    BYTE byValue = 0;
    BYTE byCount = 0;
    CStringArray names;
};

class CYRBProtocol
{
public:
    static constexpr int kRequestBufferSize = 16384;
    static constexpr int kHeaderSize = 12;
    static constexpr DWORD kNoResponse = 0xFFFFFFFF;

    CYRBProtocol();
    ~CYRBProtocol() = default;

    CYRBProtocol(const CYRBProtocol&) = delete;
    CYRBProtocol& operator=(const CYRBProtocol&) = delete;

    // Builds request dwCode into the request buffer: the header (Code, Status 0, Length)
    // and the payload from pParams. Returns the total length, or -1 when pParams is given
    // for a code this builder does not know or the request does not fit the buffer. A null
    // pParams gives a bare header (12 bytes) for any code.
    int BuildRequest(DWORD dwCode, const void* pParams);
    // BuildRequest, handing back the buffer and the length for CStreamSource::SendControl.
    // FALSE (null and 0) when the request could not be built.
    BOOL MakeRequest(DWORD dwCode, const void* pParams, const BYTE** ppRequest, int* pnLength);
    const BYTE* GetRequestBuffer() const { return m_request; }

    // Parses one message. Stream messages (ControlMessageStream1/2, ControlReplyOpenLive,
    // ControlReplyOpenPlayback, ControlReplyVodStream1/2) pass through: bPassThrough is set
    // and pData/nDataLength name their stream bytes. Every other known code is parsed into
    // the state; pData is then the payload, except for ControlReplyRecorderInfo (the
    // description) and NotifyReconnect (its two words). While idle nothing is parsed and
    // the record's outputs are cleared. Returns FALSE only for a null record or packet.
    BOOL ParseResponse(ParsedMessage& message);

    // Clears the whole parsed state and makes the object idle.
    void Reset();
    // Makes the object parse: no last response code, no file list.
    void ResetResponseState();
    BOOL IsIdle() const { return m_bIdle; }

    // The last seek or VOD reply's code, or kNoResponse.
    DWORD GetLastResponseCode() const { return m_dwLastResponse; }

    RecorderDescription& GetDescription() { return m_description; }
    const RecorderDescription& GetDescription() const { return m_description; }
    ChannelTitleState& GetChannelTitles() { return m_titles; }
    CameraSetupState& GetCameraSetup() { return m_cameraSetup; }
    ChannelListAState& GetChannelListA() { return m_channelListA; }
    ChannelListBState& GetChannelListB() { return m_channelListB; }
    const ChannelTitleState& GetChannelTitles() const { return m_titles; }
    const CameraSetupState& GetCameraSetup() const { return m_cameraSetup; }
    const ChannelListAState& GetChannelListA() const { return m_channelListA; }
    const ChannelListBState& GetChannelListB() const { return m_channelListB; }

    // NotifyReconnect: its first word and the notice code; the notice text built from them.
    DWORD GetReconnectWord() const { return m_dwReconnect[0]; }
    DWORD GetReconnectNotice() const { return m_dwReconnect[1]; }
    const CString& GetNoticeText() const { return m_strNotice; }
    DWORD GetRecordingNotice() const { return m_dwRecordingNotice; }
    DWORD GetCameraConnection() const { return m_dwCameraConnection; }
    const WatchModeState& GetWatchMode() const { return m_watchMode; }
    const ChannelStateNotice& GetChannelState() const { return m_channelState; }
    const AlarmAState& GetAlarmA() const { return m_alarmA; }
    const AlarmBState& GetAlarmB() const { return m_alarmB; }
    const VideoLossState& GetVideoLoss() const { return m_videoLoss; }
    DWORD GetSeekPosition() const { return m_dwSeekPosition; }
    DWORD GetVodPosition() const { return m_dwVodPosition; }
    // The four bytes of NotifyChannelUpdate.
    const BYTE* GetUpdateBytes() const { return m_byUpdate; }
    // The four device bytes (ControlReplyDevice1; NotifyCameraConnection2 sets bytes 2 and 3).
    const BYTE* GetDeviceBytes() const { return m_byDevice; }
    // The file list of the last ControlReplyFileList; null when there is none or it is empty.
    const FileListEntry* GetFileList() const { return m_fileList.empty() ? nullptr : m_fileList.data(); }
    short GetFileCount() const { return static_cast<short>(m_fileList.size()); }
    // The first payload word of the last ControlReplyOpenPlayback.
    DWORD GetOpenPlaybackWord() const { return m_dwOpenPlaybackWord; }

private:
    using PayloadReader = BigEndianReader;

    // The parsers of the known codes; each stops at the first field the payload lacks.
    void ParseRecorderInfo(PayloadReader& reader);
    void ParseRecorderReady(PayloadReader& reader);
    void ParseCameraSetup(PayloadReader& reader);
    void ParseRecordStatus(PayloadReader& reader);
    void ParseChannelListA(PayloadReader& reader);
    void ParseChannelListB(PayloadReader& reader);
    void ParseAlarmA(PayloadReader& reader);
    void ParseAlarmB(PayloadReader& reader);
    void ParseFileList(PayloadReader& reader);
    void ParseWatchMode(PayloadReader& reader);
    // Parses a message of a known code; other codes change nothing.
    void ParseKnown(DWORD dwCode, PayloadReader& reader, ParsedMessage& message);

    RecorderDescription m_description;
    ChannelTitleState m_titles;
    CameraSetupState m_cameraSetup;
    DWORD m_dwReconnect[2];
    DWORD m_dwRecordingNotice;
    std::vector<FileListEntry> m_fileList;
    DWORD m_dwCameraConnection;
    WatchModeState m_watchMode;
    ChannelStateNotice m_channelState;
    AlarmAState m_alarmA;
    AlarmBState m_alarmB;
    DWORD m_dwSeekPosition;
    DWORD m_dwVodPosition;
    VideoLossState m_videoLoss;
    ChannelListAState m_channelListA;
    ChannelListBState m_channelListB;
    BYTE m_byUpdate[4];
    BYTE m_byDevice[4];
    CString m_strNotice;
    DWORD m_dwLastResponse;
    BOOL m_bIdle;
    BYTE m_request[kRequestBufferSize];
    DWORD m_dwOpenPlaybackWord;
};
