#pragma once
// CSiteIntakePort: what a site's stream intake (CStreamIntake) and its audio player reach of
// the rest of the site from the stream threads (IStreamIntakeHost, IAudioFaultReport): events
// for the site's window, stamped with the session's generation; messages to the view and to
// the site's window; the statistics' byte count; the data link's start; the buffering check;
// the pacing words and the sound; the pane's decoding; and a remote copy's next file.

#include "IAudioFaultReport.h"
#include "IStreamIntakeHost.h"

class CFileListManager;
class CSiteAudio;
class CSiteCommands;
class CSiteDisplay;
class CSiteEventQueue;
class CSiteFeed;
class CSiteMessenger;
class CSitePlayClock;
class CSiteSession;
class CSiteStatistics;
class CStreamIntake;
struct SiteFlags;

class CSiteIntakePort : public IStreamIntakeHost, public IAudioFaultReport
{
public:
    // What the port reaches; every part outlives it.
    struct Parts
    {
        SiteFlags& flags;
        CSiteSession& session;
        CSiteEventQueue& events;
        CSiteMessenger& messenger;
        CSiteDisplay& display;
        CSiteStatistics& statistics;
        CSitePlayClock& clock;
        CSiteAudio& audio;
        CSiteFeed& feed;
        CStreamIntake& intake;
        CSiteCommands& commands;
        CFileListManager& fileList;
    };

    explicit CSiteIntakePort(const Parts& parts);

    CSiteIntakePort(const CSiteIntakePort&) = delete;
    CSiteIntakePort& operator=(const CSiteIntakePort&) = delete;

    // ---- IStreamIntakeHost ----
    const OptionSettings* GetOptions() override;
    void PostSiteEvent(SiteEvent event) override;
    void PostNotify(WPARAM nCode) override;
    void PostNotifyDetail(WPARAM nCode, LPARAM lDetail) override;
    void PostSessionButtons() override;
    void PostViewRefresh() override;
    void PostSessionEnd() override;
    void PostAlarmSound(BOOL bLoop, BOOL bPlay) override;
    void CountReceivedBytes(int nLength) override;
    void StartDataLink(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument) override;
    // The buffering check (BufferingCheck): when it lets the stream be shown for the first
    // time, the decode thread's waits are released, the statistics start again and a buffered
    // stream's pacing starts at the head of what was buffered.
    BOOL CheckReceiveTimeout() override;
    void ResetPacing() override;
    void FlushAudio() override;
    void SetSiteClock(DWORD dwTime) override;
    BOOL StartPaneDecode(const BYTE* pStart, const GUID& clsid, BOOL bBFrames, BOOL bLive) override;
    // Stops the feed first, so that a read waiting in it (a paused playback too) ends, then the
    // pane's decoding, and waits for it.
    BOOL StopPaneDecode() override;
    void RestartFeed() override;
    void RequestNextCopyFile() override;

    // ---- IAudioFaultReport: a box event for the site's window ----
    void ReportAudioFault(LPCTSTR pszText, UINT nType) override;

private:
    Parts m_parts;
};
