/*
 * Turns commands and session events into requests to the recorder, and keeps the flags, frame
 * queue, audio and pane in step with them. Requests leave through Send, or through SendPause for
 * the ready-made pause request, both under m_sendLock and both returning FALSE without a source.
 * SendCommand does nothing until an open request has set bConnected. Play, scan, seek and step
 * share m_dwPumpMode, bSeeking and m_bStepPending: a step asked for during a pause or scan first
 * restarts play and is taken afterwards, at once for a local file and otherwise by RunPendingStep.
 */
#include "CSiteCommands.h"

#include "AfxGlobals.h"
#include "CSingleLock.h"
#include "ControlCodes.h"
#include "RecorderDescription.h"
#include "SessionRecord.h"

#include <algorithm>
#include <cstring>

const TCHAR CSiteCommands::kChannelRefusedText[] =
    "Requested channel is protect-mode or watch-mode channel. \n Not allowed to monitor.";

namespace {

const DWORD kTolerated = 1;
const DWORD kNotTolerated = 0;

// The payload of a play or scan request: the position in host order, then the flag.
struct PlayParams
{
    BYTE bytes[5];
};

// Position 258 with flag 1 gives the bytes 02 01 00 00 01. A structure of a DWORD and a BYTE would
// be padded to eight bytes, hence the plain array.
PlayParams MakePlayParams(DWORD dwPosition, BYTE byFlag)
{
    PlayParams params = {};
    std::memcpy(params.bytes, &dwPosition, sizeof dwPosition);
    params.bytes[4] = byFlag;
    return params;
}

}  // namespace

CSiteCommands::CSiteCommands(CYRBProtocol& protocol, CFrameQueue& frames, CYRBDemux& demux, SiteFlags& flags,
                             ISiteCommandHost& host)
    : m_protocol(protocol),
      m_frames(frames),
      m_demux(demux),
      m_flags(flags),
      m_host(host),
      m_pSource(nullptr),
      m_pauseRequest{},
      m_byChannel(0),
      m_dwStartDate(0),
      m_dwStartTime(0),
      m_byOption(0),
      m_dwPumpMode(PUMP_PLAY),
      m_dwPosition(0),
      m_dwSeekTarget(0),
      m_bStepPending(FALSE),
      m_bReadyForSeek(TRUE),
      m_bResumeHint(FALSE),
      m_bAudioHint(FALSE),
      m_bReadySent(FALSE),
      m_nSkip(0),
      m_bSkipSwitch(FALSE)
{
    // ControlHeader: code 0x00020008, status 0, length 1 (big-endian), then the payload byte.
    m_pauseRequest[0] = BYTE(ControlRequestPause >> 24);
    m_pauseRequest[1] = BYTE(ControlRequestPause >> 16);
    m_pauseRequest[2] = BYTE(ControlRequestPause >> 8);
    m_pauseRequest[3] = BYTE(ControlRequestPause);
    // Bytes 4 to 10 are still zero from the initialiser, so the status is 0 and this lowest length
    // byte makes the length 1. SendPause fills in byte 12 each time.
    m_pauseRequest[11] = 1;
}

// Takes the same lock as the sends, so the source cannot be exchanged halfway through one. A null
// source makes later sends return FALSE.
void CSiteCommands::SetSource(CStreamSource* pSource)
{
    CSingleLock lock(&m_sendLock, TRUE);
    m_pSource = pSource;
}

void CSiteCommands::SetSessionArguments(BYTE byChannel, DWORD dwStartDate, DWORD dwStartTime, BYTE byOption,
                                        const CString& strSiteName)
{
    m_byChannel = byChannel;
    m_dwStartDate = dwStartDate;
    m_dwStartTime = dwStartTime;
    m_byOption = byOption;
    m_strSiteName = strSiteName;
}

// Clears the play state of the session before, but leaves the session arguments and the skip
// setting alone. Both bSeeking and m_bReadyForSeek have to be reset: a seek still pending from the
// old session would otherwise make Seek ignore every call in the new one.
void CSiteCommands::ResetForOpen()
{
    m_dwPumpMode = PUMP_PLAY;
    m_dwPosition = 0;
    m_dwSeekTarget = 0;
    m_bStepPending = FALSE;
    m_bReadyForSeek = TRUE;
    m_bResumeHint = FALSE;
    m_bAudioHint = FALSE;
    m_bReadySent = FALSE;
    m_flags.bPaused = 0;
    m_flags.bSeeking = 0;
    m_frames.ResetFlow();
}

// The lock is held from building the request until SendControl returns, because pRequest is handed
// out by the shared protocol object and another send must not build its own request in between.
BOOL CSiteCommands::Send(DWORD dwCode, const void* pParams, DWORD dwTolerated)
{
    CSingleLock lock(&m_sendLock, TRUE);
    if (m_pSource == nullptr)
        return FALSE;
    const BYTE* pRequest = nullptr;
    int nLength = 0;
    if (!m_protocol.MakeRequest(dwCode, pParams, &pRequest, &nLength))
        return FALSE;
    return m_pSource->SendControl(pRequest, nLength, dwTolerated);
}

// Payload 0 holds the stream and 1 lets it run again. The user's pause and the queue's flow
// control both send through here, so they look the same to the recorder.
BOOL CSiteCommands::SendPause(BYTE byPayload)
{
    CSingleLock lock(&m_sendLock, TRUE);
    if (m_pSource == nullptr)
        return FALSE;
    m_pauseRequest[12] = byPayload;
    return m_pSource->SendControl(m_pauseRequest, kPauseRequestSize, kNotTolerated);
}

// Returns 0 only when not connected. A 1 means the command was looked at, not that a request was
// sent: an unknown id or a refused camera command also gives 1.
int CSiteCommands::SendCommand(int nId, INT_PTR nArgument)
{
    if (!m_flags.bConnected)
        return 0;
    switch (nId)
    {
    case 10:
        TogglePause();
        break;
    case 11:
        // The range is tested on the full argument before it is cut to a byte; otherwise 256 would
        // pass as channel 0.
        if (nArgument >= 0 && nArgument < RECORDER_MAX_CHANNELS && BYTE(nArgument) != m_byChannel)
            SwitchChannel(BYTE(nArgument));
        break;
    case 12:
        Seek(DWORD(nArgument));
        break;
    case 13:
        PlayOrScan(PUMP_PLAY, 1);
        ApplySkip(FALSE, 0, 0);
        break;
    case 14:
    case 15:
    case 16:
    {
        // Ids 14 to 16 serve directly as pump modes. Repeating the mode in force during a pause
        // resumes it; any other case sends a new play or scan request from the current position.
        const DWORD dwPump = DWORD(nId);
        if (m_flags.bPaused && m_dwPumpMode == dwPump)
            TogglePause();
        else
            PlayOrScan(dwPump, dwPump == PUMP_SCAN ? 1 : 0);
        ApplySkip(dwPump != PUMP_PLAY_BACK, 0, 0);
        break;
    }
    case 17:
        SingleStep();
        ApplySkip(FALSE, 0, 0);
        break;
    case 30:
        if (CameraAllowed())
            SendCameraPair(ControlRequestCamera1, BYTE(nArgument));
        break;
    case 31:
        if (CameraAllowed())
            SendCameraTriple(ControlRequestCamera7, nArgument);
        break;
    case 32:
        if (CameraAllowed())
            SendCameraTriple(ControlRequestCamera5, nArgument);
        break;
    case 33:
        // The argument points at a CameraValueParams block and its bytes.
        if (CameraAllowed() && nArgument != 0)
            Send(ControlRequestCamera6, reinterpret_cast<const void*>(nArgument), kTolerated);
        break;
    case 34:
        // The argument points at four bytes; the first becomes the channel (on a copy).
        if (nArgument != 0)
        {
            BYTE payload[4];
            std::memcpy(payload, reinterpret_cast<const void*>(nArgument), sizeof payload);
            payload[0] = m_byChannel;
            Send(ControlRequestCamera2, payload, kTolerated);
        }
        break;
    case 35:
    {
        const BYTE payload[2] = {2, 0};
        Send(ControlRequestDevice3, payload, kTolerated);
        break;
    }
    case 36:
    case 37:
    {
        const BYTE payload[2] = {BYTE(nId == 36 ? 1 : 2), BYTE(nArgument)};
        Send(ControlRequestAuxOutput, payload, kTolerated);
        break;
    }
    case 38:
    {
        // The two bytes come from the low bytes of the two words: 0x00030002 gives the payload 2,
        // 3.
        const BYTE payload[2] = {BYTE(nArgument), BYTE(nArgument >> 16)};
        Send(ControlRequestAuxOutput2, payload, kTolerated);
        SendDevice1();
        break;
    }
    default:
        break;
    }
    return 1;
}

BOOL CSiteCommands::SendCameraPair(DWORD dwCode, BYTE bySecond)
{
    const BYTE payload[2] = {m_byChannel, bySecond};
    return Send(dwCode, payload, kTolerated);
}

// Takes the lowest and the highest byte of the argument's low 32 bits and ignores the two between:
// 0x05000012 gives 0x12 and 5 after the channel.
BOOL CSiteCommands::SendCameraTriple(DWORD dwCode, INT_PTR nArgument)
{
    const BYTE byLow = BYTE(nArgument);
    const BYTE byHigh = BYTE(DWORD(nArgument) >> 24);
    if (dwCode == ControlRequestCamera5)
    {
        CameraValueParams params = {m_byChannel, byLow, byHigh};
        return Send(dwCode, &params, kTolerated);
    }
    const BYTE payload[3] = {m_byChannel, byLow, byHigh};
    return Send(dwCode, payload, kTolerated);
}

// Shared by the live and playback opens, while SendFileList sets the same two flags itself and
// shows its own text. SendOpenLive must have settled dwWatchState before this, as it decides
// whether the buffering text appears.
void CSiteCommands::AfterOpenRequest()
{
    m_flags.bConnected = 1;
    m_flags.bDialling = FALSE;
    if (m_flags.dwWatchState == WATCH_STATE_NORMAL)
        m_host.ShowStatus("Buffering ...", FanOut::AllPanesKind7);
}

BOOL CSiteCommands::SendOpenLive(BOOL bApproximateChannel)
{
    // A restriction on the chosen channel does not stop the open request here; it changes only the
    // watch state and the notice.
    if (!bApproximateChannel)
    {
        const DWORD dwRestriction = m_host.ChannelRestriction(m_byChannel);
        if (dwRestriction == WATCH_STATE_WATCH)
        {
            m_flags.dwWatchState = WATCH_STATE_WATCH;
            m_host.ShowNotice("Watch Mode", FanOut::AllPanesKind7);
        }
        else if (dwRestriction == WATCH_STATE_PROTECTED)
        {
            m_flags.dwWatchState = WATCH_STATE_PROTECTED;
            m_host.ShowNotice("Protected Mode", FanOut::AllPanesKind7);
        }
        else
        {
            m_flags.dwWatchState = WATCH_STATE_NORMAL;
            m_host.ShowNotice("", FanOut::AllPanesKind7);
        }
    }
    else
    {
        auto usable = [this](BYTE byChannel) {
            return m_host.IsChannelUsable(byChannel) && m_host.ChannelRestriction(byChannel) == WATCH_STATE_NORMAL;
        };
        // The wanted channel is kept if it is usable; otherwise the lowest usable one of 0 to 15
        // replaces it. When none qualifies, m_byChannel stays as it was.
        if (!usable(m_byChannel))
        {
            for (BYTE byChannel = 0; byChannel < 16; ++byChannel)
            {
                if (usable(byChannel))
                {
                    m_byChannel = byChannel;
                    break;
                }
            }
        }
        m_flags.dwWatchState = WATCH_STATE_NORMAL;
        m_host.ShowNotice("", FanOut::AllPanesKind7);
    }
    const BYTE payload[1] = {m_byChannel};
    const BOOL bSent = Send(ControlRequestOpenLive, payload, kNotTolerated);
    AfterOpenRequest();
    return bSent;
}

BOOL CSiteCommands::SendOpenPlayback()
{
    OpenPlaybackParams params = {};
    // One place is kept free for the closing zero, which is already there because params starts
    // zeroed. The count includes it: a name of 5 characters gives 6.
    const int nName = std::min(m_strSiteName.GetLength(), int(sizeof params.szName) - 1);
    std::memcpy(params.szName, m_strSiteName.GetString(), size_t(nName));
    params.wNameCount = WORD(nName + 1);
    params.dwStartDate = m_dwStartDate;
    params.dwStartTime = m_dwStartTime;
    params.byOption = m_byOption;
    params.byChannel = m_byChannel;
    params.byPlaybackFlag = m_flags.dwMode == SESSION_REMOTE_COPY ? 0 : 1;
    const BOOL bSent = Send(ControlRequestOpenPlayback, &params, kNotTolerated);
    AfterOpenRequest();
    return bSent;
}

// The name passed in is used only for a remote copy, as the folder text of the file list. Playback
// takes the name stored by SetSessionArguments, and a mode not listed sends nothing.
void CSiteCommands::SendOpenRequest(BOOL bApproximateChannel, const CString& strSiteName)
{
    switch (m_flags.dwMode)
    {
    case SESSION_LIVE:
        SendOpenLive(bApproximateChannel);
        break;
    case SESSION_PLAYBACK:
    case SESSION_PLAYBACK_RECORD:
        SendOpenPlayback();
        break;
    case SESSION_REMOTE_COPY:
        SendFileList(strSiteName);
        break;
    default:
        break;
    }
}

BOOL CSiteCommands::SendOpenCopyFile(DWORD dwFileTime, BOOL bMarked)
{
    SetPlaybackStart(dwFileTime, bMarked ? 1 : 0);
    return SendOpenPlayback();
}

BOOL CSiteCommands::SendFileList(const CString& strFolderText)
{
    FileListParams params = {};
    const int nFolder = std::min(strFolderText.GetLength(), int(sizeof params.szFolder) - 1);
    std::memcpy(params.szFolder, strFolderText.GetString(), size_t(nFolder));
    params.byChannel = m_byChannel;
    params.dwDate = m_dwStartDate;
    const BOOL bSent = Send(ControlRequestFileList, &params, kNotTolerated);
    m_flags.bConnected = 1;
    m_flags.bDialling = FALSE;
    m_host.ShowStatus("Retrieving File List...", FanOut::AllPanesKind7);
    return bSent;
}

BOOL CSiteCommands::SendStart()
{
    if (m_flags.bClosing)
        return FALSE;
    return Send(ControlRequestStart, nullptr, kNotTolerated);
}

BOOL CSiteCommands::SendRecorderReadyOnce()
{
    if (m_bReadySent)
        return FALSE;
    // Marked before the send, so a failed attempt is not repeated either; only ResetForOpen allows
    // another.
    m_bReadySent = TRUE;
    return Send(ControlRequestRecorderReady, nullptr, kNotTolerated);
}

BOOL CSiteCommands::SendCameraSetup() { return Send(ControlRequestCameraSetup, nullptr, kNotTolerated); }

BOOL CSiteCommands::SendDevice1() { return Send(ControlRequestDevice1, nullptr, kNotTolerated); }

BOOL CSiteCommands::SendKeepAlive()
{
    if (m_flags.dwMode == SESSION_LOCAL_FILE)
        return FALSE;
    return Send(ControlRequestKeepAlive, nullptr, kNotTolerated);
}

// Changes this side first and sends the pause request last, with 0 on entering the pause and 1 on
// leaving it.
void CSiteCommands::TogglePause()
{
    BYTE byPayload = 0;
    if (!m_flags.bPaused)
    {
        m_bResumeHint = FALSE;
        m_host.HoldAudio();
        m_host.PausePane(TRUE);
        m_flags.bPaused = 1;
        m_frames.HoldBack();
        m_host.ShowStatus("Pause", FanOut::AllPanesKind7Or8);
        m_flags.bStreamShown = 0;
        byPayload = 0;
    }
    else
    {
        m_flags.bPaused = 0;
        m_frames.ResetFlow();
        m_bResumeHint = TRUE;
        m_host.PausePane(FALSE);
        // Live pictures and sound queued before the pause are out of date, so they are dropped. In
        // the other modes the queue is kept and showing goes on from where it stopped.
        if (m_flags.dwMode == SESSION_LIVE)
        {
            if (m_flags.bConnected)
                m_host.ShowStatus("Live", FanOut::AllPanesKind7Or8);
            m_frames.Empty();
            m_host.FlushAudio();
        }
        else if (m_flags.bConnected)
            m_host.ShowStatus("Playback", FanOut::AllPanesKind7Or8);
        byPayload = 1;
    }
    SendPause(byPayload);
}

void CSiteCommands::ApplyFlowControl()
{
    // The user's pause comes first: a release from the queue would send payload 1 and start the
    // stream again behind a pane that is still paused.
    if (m_flags.bPaused)
        return;
    switch (m_frames.CheckFlow())
    {
    case CFrameQueue::FlowHold:
        SendPause(0);
        break;
    case CFrameQueue::FlowRelease:
        SendPause(1);
        break;
    case CFrameQueue::FlowNone:
        break;
    }
}

// Changes the number but keeps the switch chosen by the last play, scan or step command.
void CSiteCommands::SetSkipNumber(UINT nSkip)
{
    ApplySkip(m_bSkipSwitch, nSkip, nSkip);
}

void CSiteCommands::ApplySkip(BOOL bSwitch, UINT nSkip, UINT nDropCounter)
{
    m_bSkipSwitch = bSwitch;
    m_nSkip = nSkip;
    m_demux.SetSkip(bSwitch, nSkip, nDropCounter);
}

void CSiteCommands::SwitchChannel(BYTE byChannel)
{
    // A refused channel leaves m_byChannel untouched, so later camera commands still address the
    // channel being shown.
    if (m_host.ChannelRestriction(byChannel) != WATCH_STATE_NORMAL)
    {
        AfxMessageBox(kChannelRefusedText, MB_OK);
        return;
    }
    m_byChannel = byChannel;
    const BYTE payload[1] = {byChannel};
    Send(ControlRequestChannelByte, payload, kNotTolerated);
}

// Ends a pause on this side without sending a pause request, unlike TogglePause. Seek then sends
// its own request, and so does PlayOrScan unless a seek is already pending.
void CSiteCommands::ResumeForMove()
{
    if (!m_flags.bPaused)
        return;
    m_flags.bPaused = 0;
    m_frames.ResetFlow();
    m_host.ClearDecoderBuffer();
    m_host.FlushAudio();
    m_host.PausePane(FALSE);
}

void CSiteCommands::Seek(DWORD dwTarget)
{
    if (m_flags.bSeeking || !m_bReadyForSeek)
        return;
    // Worked out in signed 64 bits, because unsigned subtraction would wrap: target 100 from
    // position 300 gives -200 here, not 4,294,967,096.
    const long long nDistance = static_cast<long long>(dwTarget) - static_cast<long long>(m_dwPosition.load());
    if ((nDistance < 0 ? -nDistance : nDistance) <= static_cast<long long>(kSeekTolerance))
        return;
    // Has to come before ResumeForMove, which clears bPaused. The pending step puts the picture on
    // hold again after the move.
    if (m_flags.bPaused)
        m_bStepPending = TRUE;
    ResumeForMove();
    BYTE payload[4];
    std::memcpy(payload, &dwTarget, sizeof payload);
    Send(ControlRequestSeek, payload, kNotTolerated);
    m_flags.bSeeking = 1;
    m_dwSeekTarget = dwTarget;
    m_host.RaiseDecodePriority();
    // A stepped picture has to go back to play for the seek to bring in new frames; the pending
    // step then returns it to the stepped state.
    if (m_dwPumpMode == PUMP_STEPPED)
    {
        m_dwPumpMode = PUMP_PLAY;
        m_bStepPending = TRUE;
    }
    if (m_dwPumpMode == PUMP_PLAY)
    {
        // Refuses further seeks until the flag is set again, even if bSeeking is cleared earlier.
        m_bReadyForSeek = FALSE;
        m_frames.Empty();
        m_host.FlushAudio();
        if (m_flags.bConnected)
            m_host.ShowStatus("Buffering ...", FanOut::None);
    }
    // Signalled last, so that a thread woken by either event finds the new mode, target and flags
    // already in place.
    m_frames.FrameAvailable().SetEvent();
    m_frames.Resume().SetEvent();
}

void CSiteCommands::PlayOrScan(DWORD dwPumpMode, BYTE byFlag)
{
    ResumeForMove();
    const DWORD dwOldMode = m_dwPumpMode;
    m_dwPumpMode = dwPumpMode;
    // While a move is still pending only the pump mode changes and no second request goes out.
    if (!m_flags.bSeeking)
    {
        const PlayParams params = MakePlayParams(m_dwPosition.load(), byFlag);
        // Modes up to PUMP_PLAY_BACK use the play request, higher ones the scan request; both
        // carry the same five bytes.
        const DWORD dwCode = dwPumpMode <= PUMP_PLAY_BACK ? ControlRequestVodPlay : ControlRequestVodScan;
        Send(dwCode, params.bytes, kNotTolerated);
        m_flags.bSeeking = 1;
        m_host.RaiseDecodePriority();
    }
    if (dwPumpMode == PUMP_PLAY)
    {
        m_frames.Empty();
        m_host.FlushAudio();
        m_host.ClearDecoderBuffer();
        // With a step pending the buffering text is left out, as StepOnce will show "Pause".
        if (dwOldMode != PUMP_PLAY && !m_bStepPending && m_flags.bConnected)
            m_host.ShowStatus("Buffering ...", FanOut::None);
    }
    if (m_flags.dwMode == SESSION_LOCAL_FILE)
    {
        m_frames.FrameAvailable().SetEvent();
        m_frames.Resume().SetEvent();
        // A local file takes its pending step right here; other sessions leave it to
        // RunPendingStep.
        if (m_bStepPending)
        {
            m_bStepPending = FALSE;
            StepOnce();
        }
    }
}

// The first step moves to PUMP_STEPPED, shows the pause text and, except in a live session, holds
// the audio. While that mode lasts, further calls only step the pane and reset the pacing.
void CSiteCommands::StepOnce()
{
    if (m_dwPumpMode == PUMP_STEPPED)
    {
        // Already held: each further step shows one more picture.
        m_host.StepPane();
        m_host.ResetPacing();
        return;
    }
    if (m_dwPumpMode == PUMP_PLAY && m_bStepPending)
        m_bAudioHint = m_demux.GetAudioStream() != 0;
    m_host.ShowStatus("Pause", FanOut::AllPanesKind7);
    m_dwPumpMode = PUMP_STEPPED;
    if (m_flags.dwMode != SESSION_LIVE)
        m_host.HoldAudio();
    m_host.StepPane();
    m_host.ResetPacing();
}

void CSiteCommands::RunPendingStep()
{
    if (!m_bStepPending)
        return;
    // Cleared before stepping, so one request gives one step however often this is called.
    m_bStepPending = FALSE;
    StepOnce();
}

void CSiteCommands::SingleStep()
{
    if (m_flags.bPaused || (m_dwPumpMode != PUMP_PLAY && m_dwPumpMode != PUMP_STEPPED))
    {
        // Set before PlayOrScan, which reads it to leave out the buffering text and, for a local
        // file, to step at once. Play has to restart first because a paused or scanning session is
        // not in a state StepOnce can hold.
        m_bStepPending = TRUE;
        PlayOrScan(PUMP_PLAY, 1);
        m_host.StepPane();
        m_host.StepPane();
    }
    else
        StepOnce();
}
