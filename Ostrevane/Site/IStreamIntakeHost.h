#pragma once
// IStreamIntakeHost: what a site's stream intake (CStreamIntake) needs of the site, called on
// the source's link threads (or the file source's timer). Everything visible goes as a
// SiteEvent to the site's window; the rest posts, counts or steers the pane's decoding.

#include "FrameworkBase.h"
#include "SiteEvent.h"

struct OptionSettings;

class IStreamIntakeHost
{
public:
    // The options of the running session (null before the first open).
    virtual const OptionSettings* GetOptions() = 0;
    // Queues an event for the site's window (stamped with the current session).
    virtual void PostSiteEvent(SiteEvent event) = 0;
    // WM_SITE_NOTIFY to the view with the pane index, or with lDetail.
    virtual void PostNotify(WPARAM nCode) = 0;
    virtual void PostNotifyDetail(WPARAM nCode, LPARAM lDetail) = 0;
    // WM_SITE_BUTTONS (the session's record) and WM_SITE_REFRESH to the view.
    virtual void PostSessionButtons() = 0;
    virtual void PostViewRefresh() = 0;
    // The session ends (WM_SITE_RECONNECT to the site's window, bit 0 set).
    virtual void PostSessionEnd() = 0;
    virtual void PostAlarmSound(BOOL bLoop, BOOL bPlay) = 0;
    // Received bytes for the statistics window.
    virtual void CountReceivedBytes(int nLength) = 0;
    // Starts the source's data link with what the recorder's description gave.
    virtual void StartDataLink(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument) = 0;
    // The buffering check (TRUE: the stream may be shown).
    virtual BOOL CheckReceiveTimeout() = 0;
    virtual void ResetPacing() = 0;
    virtual void FlushAudio() = 0;
    // The site's playback clock (ms) follows the stream.
    virtual void SetSiteClock(DWORD dwTime) = 0;
    // The pane's decoding: started on the stream's first 128 bytes (FALSE: no pane, or the
    // decoder could not start), stopped and waited for (FALSE: no pane), and its feed read
    // again from the start of a unit.
    virtual BOOL StartPaneDecode(const BYTE* pStart, const GUID& clsid, BOOL bBFrames, BOOL bLive) = 0;
    virtual BOOL StopPaneDecode() = 0;
    virtual void RestartFeed() = 0;
    // Remote copy: asks the recorder for the next chosen file.
    virtual void RequestNextCopyFile() = 0;

protected:
    ~IStreamIntakeHost() = default;
};
