#pragma once
// CYRBDemux: the stream front end of one site. The site hands it every stream packet; it
// walks the packet's records (CDemux), keeps the stream description, announces audio to the
// audio player, reassembles fragmented video units, queues complete video units in the
// site's frame queue, hands audio units to the player, keeps the video and audio clocks and
// the password state, and calls the recording hooks while recording is on.
//
//     demux.Open(&frameQueue, &audioPlayer, session, 0, "", 0, &videoClock, &audioClock);
//     int nDelivered = 0;
//     int nResult = demux.ProcessPacket(pData, nLength, pBlock, &nDelivered);
//     ...
//     demux.Close();
//
// Blocks: ProcessPacket takes the block over (new BYTE[]): it ends up owned by a queued
// PacketBuffer, taken by the audio player, or freed, on every path. A null block means the
// bytes are someone else's (a control-link message): they are copied where they must be
// kept and never freed. The bytes are changed in place (decryption).
//
// Untrusted records: a record that does not fit the packet, or whose counts, maps and texts
// do not fit the record, ends the packet with result 0 (status text set).
//
// Passwords: a process-wide map, guarded by a lock, holds the password check value accepted
// for each session; its key is the session's server text (the recorder address, or the file
// path of a local file), the same on the site's side.

#include "CDemux.h"
#include "IDemuxAudioPlayer.h"
#include "IDemuxFrameSink.h"
#include "IDemuxRecorder.h"
#include "SessionRecord.h"
#include "CString.h"

#include <memory>
#include <vector>

class CYRBDemux
{
public:
    // Results of ProcessPacket.
    static constexpr int kResultFailure = 0;       // recording failed, an unknown tag, a corrupt record
    static constexpr int kResultFileHeader = 1;    // a file header and no data record
    static constexpr int kResultData = 2;          // a data record was processed
    static constexpr int kResultDescriptions = 3;  // only description records
    static constexpr int kResultRecordingEnd = 4;  // a data record reached the recording's end time
    static constexpr int kResultNotKeyUnit = 10;   // the first data record of a session was no key unit: dropped
    static constexpr int kResultAudio = -2;        // an audio unit was handled

    // Language numbers of the interface; Japanese shows times in 24-hour form.
    static constexpr int kLanguageEnglish = 3;
    static constexpr int kLanguageJapanese = 4;

    // The MPEG-1 sequence headers put in front of a first key unit that begins with a
    // group-of-pictures header (640 x 240 when the picture is 640 wide, else 320 x 240).
    static const BYTE kSequenceHeader640[12];
    static const BYTE kSequenceHeader320[12];

    CYRBDemux();
    virtual ~CYRBDemux();

    CYRBDemux(const CYRBDemux&) = delete;
    CYRBDemux& operator=(const CYRBDemux&) = delete;

    // Starts a session: a fresh CDemux with decryption on, every description cleared, the
    // recording switch (0 off, 1 on), folder and length handed to the recorder, the
    // sequence-header wait and the stream-start state set. The frame sink, the player and
    // the clocks may be null. Returns TRUE.
    BOOL Open(IDemuxFrameSink* pFrames, IDemuxAudioPlayer* pAudio, const SessionRecord& session,
              DWORD dwRecording, LPCTSTR pszFolder, UINT nLengthMinutes, DWORD* pVideoClock, DWORD* pAudioClock);
    // Walks nLength stream bytes at pData, which lie inside pBlock (or pBlock is null; see
    // above). *pDelivered (may be null) becomes 1 when a video unit was completed (queued, or
    // dropped by the skip rule), else 0. Returns one of the results above.
    int ProcessPacket(BYTE* pData, UINT nLength, BYTE* pBlock, int* pDelivered);
    // Ends the session: closes the recording file, drops the CDemux, the unit being
    // reassembled and the map copy, and makes the next session wait for a key unit again.
    void Close();

    // The CDemux asks for a password (0 without a session).
    BOOL IsPasswordNeeded() const;
    // The CRC-32 of the typed password, when a key is to be derived from it.
    void SetPassword(DWORD dwPasswordCrc);
    static void SetAcceptedPassword(LPCTSTR pszKey, DWORD dwCheckValue);
    // TRUE when the value accepted for the key equals dwCheckValue; a key not in the map
    // holds 0.
    static BOOL IsPasswordAccepted(LPCTSTR pszKey, DWORD dwCheckValue);

    // The stream header's start time; its flag bit (0x80) in wMilliseconds.
    void GetStreamTime(SYSTEMTIME& time) const;
    // Builds the three time texts from the stream header (start time plus its elapsed ms).
    void FormatTimeStamp();
    // The header's start time plus dwElapsedMs (whole seconds, carried into the minute and
    // the hour, no day carry) as "%.2d: %.2d: %.2d %s": 12-hour form with "AM"/"PM", 24-hour
    // without a suffix in Japanese. pTime (may be null) receives the header's date with that
    // time in 24-hour form (its flag bit 0x80 in wMilliseconds, as GetStreamTime gives it).
    static CString FormatClockText(const YrbStreamHeader& header, DWORD dwElapsedMs, int nLanguage, SYSTEMTIME* pTime);

    // Hooks and switches of the site.
    // The recorder must outlive this object (Close, also from the destructor, closes its file).
    void SetRecorder(IDemuxRecorder* pRecorder) { m_pRecorder = pRecorder; }
    void SetRecording(DWORD dwRecording) { m_dwRecording = dwRecording; }
    DWORD GetRecording() const { return m_dwRecording; }
    // The key-unit skip rule: with the switch on and nSkip non-zero, key units are dropped
    // while the drop counter is not a multiple of nSkip + 1.
    void SetSkip(BOOL bSkip, UINT nSkip, UINT nDropCounter);
    UINT GetDropCounter() const { return m_nDropCounter; }
    void SetAudioEnabled(BOOL bEnabled) { m_bAudioEnabled = bEnabled; }
    void SetLanguage(int nLanguage) { m_nLanguage = nLanguage; }
    int GetLanguage() const { return m_nLanguage; }

    // What the site reads.
    const BYTE* GetVideoClassId() const { return m_videoInfo.classId; }
    BYTE GetPictureStructure() const { return m_videoInfo.byPictureStructure; }
    UINT GetPictureWidth() const { return m_videoInfo.wWidth; }
    UINT GetPictureHeight() const { return m_videoInfo.wHeight; }
    BOOL GetPasswordNeededFlag() const { return m_bPasswordNeeded; }
    const CString& GetRecorderName() const { return m_strRecorderName; }
    const CString& GetStatusText() const { return m_strStatus; }
    DWORD GetVideoTime() const { return m_dwVideoTime; }
    DWORD GetAudioTime() const { return m_dwAudioTime; }
    DWORD GetFirstVideoTime() const { return m_dwFirstVideoTime; }
    DWORD GetFirstAudioTime() const { return m_dwFirstAudioTime; }
    BYTE GetVideoStream() const { return m_byVideoStream; }
    BYTE GetAudioStream() const { return m_byAudioStream; }
    const YrbStreamHeader& GetStreamHeader() const { return m_streamHeader; }
    // The source number of the stream header before the last one (recording file names).
    BYTE GetPreviousSourceNumber() const { return m_byPreviousSourceNumber; }
    const YrbAudioInfo& GetAudioInfo() const { return m_audioInfo; }
    // The unpacked macroblock map of the last video description (one byte per macroblock).
    const std::vector<BYTE>& GetMacroblockMap() const { return m_videoMap; }
    const CString& GetTimeText() const { return m_strTimeText; }
    const CString& GetDateText() const { return m_strDateText; }
    const CString& GetDateDigits() const { return m_strDateDigits; }
    BOOL IsOpen() const { return m_pDemux != nullptr; }

private:
    class BlockOwner;

    void OnStreamHeader(const YrbStreamHeader& header);
    void OnAudioInfo(const YrbAudioInfo& info);
    int OnDataRecord(YrbDataRecord& record, BlockOwner& block, UINT nPacketLength, int& nDelivered);
    // Puts the sequence header in front of the record's payload in a fresh block.
    void InsertSequenceHeader(YrbDataRecord& record, BlockOwner& block, UINT nPacketLength);
    void QueueVideo(YrbDataRecord& record, BlockOwner& block, int& nDelivered);
    void QueueFragment(YrbDataRecord& record, int& nDelivered);
    void PlayAudio(const YrbDataRecord& record, BlockOwner& block);
    void ClearReassembly();
    void ClearStreamState();

    std::unique_ptr<CDemux> m_pDemux;
    IDemuxFrameSink* m_pFrames;
    IDemuxAudioPlayer* m_pAudio;
    IDemuxRecorder* m_pRecorder;
    DWORD* m_pVideoClock;
    DWORD* m_pAudioClock;
    SessionRecord m_session;
    DWORD m_dwRecording;

    YrbStreamHeader m_streamHeader;
    YrbVideoInfo m_videoInfo;
    YrbAudioInfo m_audioInfo;
    std::vector<BYTE> m_videoMap;
    BYTE m_byPreviousSourceNumber;
    BYTE m_byVideoStream;
    BYTE m_byAudioStream;
    BYTE m_byFirstStream;
    DWORD m_dwVideoTime;
    DWORD m_dwAudioTime;
    DWORD m_dwStreamFirstTime;
    DWORD m_dwFirstVideoTime;
    DWORD m_dwFirstAudioTime;
    BOOL m_bFirstVideoPending;
    BOOL m_bFirstAudioPending;

    // The unit being reassembled: its buffer (capacity = total size), the payload bytes
    // and the record header bytes gathered so far, and its first fragment's time and flag.
    BYTE* m_pUnit;
    DWORD m_dwUnitTotal;
    DWORD m_dwUnitGathered;
    DWORD m_dwUnitHeaderBytes;
    DWORD m_dwUnitTimeStamp;
    BOOL m_bUnitKey;

    BOOL m_bSkip;
    UINT m_nSkip;
    UINT m_nDropCounter;
    BOOL m_bSequenceHeaderPending;
    BOOL m_bStreamStart;
    BOOL m_bPasswordNeeded;
    BOOL m_bAudioEnabled;
    int m_nLanguage;
    CString m_strRecorderName;
    CString m_strStatus;
    CString m_strTimeText;    // "hh: mm: ss AM"
    CString m_strDateText;    // "yyyy/mm/dd"
    CString m_strDateDigits;  // "yyyymmdd"
};
