#pragma once
// CSiteCommands: the requests one site sends to its recorder and the playback controls
// behind CClientSite::SendCommand (pause, channel switch, seek, play and scan directions,
// single step, camera and output commands), with the flow hold-back of the frame queue.
//
// Requests are built by the site's CYRBProtocol and queued on the session's stream source
// (CStreamSource::SendControl). Every build and send runs under the send lock, which also
// guards the pre-built 13-byte pause request: the main thread (commands) and the data
// thread (flow hold-back) both send it.
//
//     CSiteCommands commands(protocol, frames, demux, flags, host);
//     commands.SetSource(pSource);           // per session
//     commands.SendOpenLive(bApproximate);   // on the data link's success
//     commands.SendCommand(10, 0);           // pause

#include "CCriticalSection.h"
#include "CFrameQueue.h"
#include "CStreamSource.h"
#include "CString.h"
#include "CYRBDemux.h"
#include "CYRBProtocol.h"
#include "ISiteCommandHost.h"
#include "SiteFlags.h"

#include <atomic>

class CSiteCommands
{
public:
    static constexpr int kPauseRequestSize = 13;
    static constexpr DWORD kSeekTolerance = 1000;   // a seek this close to the position is ignored

    // The texts of the channel refusal.
    static const TCHAR kChannelRefusedText[];

    CSiteCommands(CYRBProtocol& protocol, CFrameQueue& frames, CYRBDemux& demux, SiteFlags& flags,
                  ISiteCommandHost& host);

    CSiteCommands(const CSiteCommands&) = delete;
    CSiteCommands& operator=(const CSiteCommands&) = delete;

    // A session starts (pSource its source) or ends (null).
    void SetSource(CStreamSource* pSource);
    // Per-session arguments, set when the session opens: the channel index (0-based), the
    // playback start (yyyymmdd, HHMMSS; 0xFFFFFFFF in remote copy), the option byte and the
    // site name sent in the playback request.
    void SetSessionArguments(BYTE byChannel, DWORD dwStartDate, DWORD dwStartTime, BYTE byOption,
                             const CString& strSiteName);
    // A new session: pump mode 13, no seek, no step, not paused, ready for a seek.
    void ResetForOpen();

    // Runs command nId (see the table in the site's documentation). 0 before the open
    // request went out, otherwise 1 (also for ids that do nothing).
    int SendCommand(int nId, INT_PTR nArgument);

    // Request senders: each queues one request and returns at once. FALSE when there is no
    // source or the source refused it.
    BOOL SendOpenLive(BOOL bApproximateChannel);
    BOOL SendOpenPlayback();
    BOOL SendFileList(const CString& strFolderText);
    // The session's open request once the data link is up, as its mode asks: live, playback
    // or, for a remote copy, the file list of strSiteName.
    void SendOpenRequest(BOOL bApproximateChannel, const CString& strSiteName);
    // Remote copy: the playback request of the chosen file that starts at dwFileTime (bMarked:
    // a marked file).
    BOOL SendOpenCopyFile(DWORD dwFileTime, BOOL bMarked);
    BOOL SendStart();
    BOOL SendRecorderReadyOnce();
    BOOL SendCameraSetup();
    BOOL SendDevice1();
    BOOL SendKeepAlive();

    // The pause and flow operations.
    void TogglePause();
    // Compares the queue's length with the flow threshold and holds or releases the
    // stream; nothing while paused.
    void ApplyFlowControl();
    // The skip number setter and getter of the view's slider.
    void SetSkipNumber(UINT nSkip);
    UINT GetSkipNumber() const { return m_nSkip; }

    // State read by the rest of the site.
    BYTE GetChannel() const { return m_byChannel; }
    DWORD GetPumpMode() const { return m_dwPumpMode; }
    void SetPumpMode(DWORD dwPumpMode) { m_dwPumpMode = dwPumpMode; }
    // The playback position: the time of the unit a playback stream delivered last, written
    // on the stream thread.
    DWORD GetPosition() const { return m_dwPosition.load(); }
    void SetPosition(DWORD dwPosition) { m_dwPosition.store(dwPosition); }
    DWORD GetSeekTarget() const { return m_dwSeekTarget; }
    BOOL IsStepPending() const { return m_bStepPending; }
    void ClearStepPending() { m_bStepPending = FALSE; }
    // Carries out a pending single step (a seek from a pause ended): one picture, then held.
    void RunPendingStep();
    BOOL IsReadyForSeek() const { return m_bReadyForSeek; }
    void SetReadyForSeek() { m_bReadyForSeek = TRUE; }
    BOOL GetResumeHint() const { return m_bResumeHint; }
    BYTE GetPausePayload() const { return m_pauseRequest[12]; }
    // The playback arguments after the file choice of a remote copy.
    void SetPlaybackStart(DWORD dwStartTime, BYTE byOption)
    {
        m_dwStartTime = dwStartTime;
        m_byOption = byOption;
    }

private:
    // Builds dwCode from pParams and queues it with the tolerated flag; under the send lock.
    BOOL Send(DWORD dwCode, const void* pParams, DWORD dwTolerated);
    BOOL SendPause(BYTE byPayload);
    void AfterOpenRequest();
    void SwitchChannel(BYTE byChannel);
    void Seek(DWORD dwTarget);
    void PlayOrScan(DWORD dwPumpMode, BYTE byFlag);
    void StepOnce();
    void SingleStep();
    // Clears the pause; a paused pane clears its decoder buffer, flushes audio and runs.
    void ResumeForMove();
    // The stream front end's skip switch, skip number and drop counter.
    void ApplySkip(BOOL bSwitch, UINT nSkip, UINT nDropCounter);
    BOOL CameraAllowed() const { return m_flags.bCameraControl && !m_flags.bCommandErrorHold; }
    BOOL SendCameraPair(DWORD dwCode, BYTE bySecond);
    BOOL SendCameraTriple(DWORD dwCode, INT_PTR nArgument);

    CYRBProtocol& m_protocol;
    CFrameQueue& m_frames;
    CYRBDemux& m_demux;
    SiteFlags& m_flags;
    ISiteCommandHost& m_host;
    CStreamSource* m_pSource;
    CCriticalSection m_sendLock;
    BYTE m_pauseRequest[kPauseRequestSize];

    BYTE m_byChannel;
    DWORD m_dwStartDate;
    DWORD m_dwStartTime;
    BYTE m_byOption;
    CString m_strSiteName;
    DWORD m_dwPumpMode;
    std::atomic<DWORD> m_dwPosition;
    DWORD m_dwSeekTarget;
    BOOL m_bStepPending;
    BOOL m_bReadyForSeek;
    BOOL m_bResumeHint;
    BOOL m_bAudioHint;
    BOOL m_bReadySent;
    UINT m_nSkip;
    BOOL m_bSkipSwitch;
};
