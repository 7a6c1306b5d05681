#pragma once
// IViewSiteControl: the sixteen sites as the view's command and notification handlers use
// them, pane by pane (0..15): what the view drives (IViewPanes) and what its commands ask
// besides. The view implements it over its CClientSite objects; tests fake it.

#include "IViewPanes.h"

#include "CNamedArrays.h"
#include "CString.h"

#include <windows.h>

struct SessionRecord;

// The captions of a pane's video window.
enum PaneCaption
{
    CAPTION_SERVER,
    CAPTION_TIME,
    CAPTION_STATUS,
    CAPTION_CHANNEL,
};

// The pan/tilt panel's view of a site's current channel (IViewSiteControl::GetPanTiltState):
// copies, so that the panel never reads what the site's threads write.
struct PanTiltSiteState
{
    DWORD dwWords[2] = {0, 0};
    CStringArray presetNames;
    CStringArray outputNames;
    BYTE byOutputStates[8] = {};
    // The channel index (channel - 1) the camera requests carry.
    int nChannelIndex = 0;
};

class IViewSiteControl : public IViewPanes
{
public:
    // One of the site's two busy flags is set (a session being opened or closed).
    virtual BOOL HasBusyFlag(int nPane) const = 0;
    // The open kind beside the record (0, 6, 7, 8).
    virtual DWORD GetOpenKind(int nPane) const = 0;
    virtual void SetOpenKind(int nPane, DWORD dwKind) = 0;
    // The pump mode (13 playing, 17 stepped ...).
    virtual DWORD GetPumpMode(int nPane) const = 0;
    virtual BOOL IsRealTime(int nPane) const = 0;
    virtual void ToggleRealTime(int nPane) = 0;
    // The real-time display flag and its companion cleared, the stream untouched.
    virtual void ClearRealTimeFlags(int nPane) = 0;
    // The record's mode becomes live and the open kind plain, each keeping its previous
    // value (leaving the all-panes display).
    virtual void ResetToLive(int nPane) = 0;
    // The pane's alarm indication raised for a sensor event (dwSeconds from the event).
    virtual void RaiseAlarm(int nPane, DWORD dwSeconds) = 0;
    // The pane shows a picture.
    virtual BOOL HasPicture(int nPane) const = 0;
    // The site's alarm is active.
    virtual BOOL IsAlarmActive(int nPane) const = 0;
    // Panes in alarm (the global alarm count).
    virtual int GetAlarmCount() const = 0;
    // The recorder address of the session.
    virtual CString GetServerAddress(int nPane) const = 0;
    // The record the pane's site was last opened with.
    virtual const SessionRecord& GetSessionRecord(int nPane) const = 0;

    // CClientSite::OpenSession (record, its phone number, 0, its mode, 0, open kind); TRUE
    // when the session opened. The site's deselect operation follows whatever the result.
    virtual BOOL OpenSession(int nPane, const SessionRecord& record, DWORD dwOpenKind) = 0;

    // The video window.
    virtual void Zoom(int nPane, int nWheelDelta, POINT ptScreen) = 0;
    virtual void ToggleCaption(int nPane, PaneCaption caption) = 0;
    virtual void BringVideoToTop(int nPane) = 0;
    virtual void SaveSnapshot(int nPane) = 0;
    virtual void PrintPicture(int nPane) = 0;
    // The live frame-skip counter back to 0.
    virtual void ClearFrameSkip(int nPane) = 0;
    // The audio level (0..10000); IViewPanes sets it.
    virtual int GetAudioLevel(int nPane) const = 0;
    // Playback length and position (ms) and the skip number, for the sliders.
    virtual int GetLength(int nPane) const = 0;
    virtual int GetPosition(int nPane) const = 0;
    virtual int GetSpeed(int nPane) const = 0;
    // The overlay panel's channel values of a live site (mode, toggle, number).
    virtual void GetOverlayValues(int nPane, int values[3]) const = 0;
    // The overlay panel's sixteen channel-present entries of the site's recorder (its present
    // table as reported: 1 present; 0 for channels it did not report); all 0 by default.
    virtual void GetChannelPresence(int nPane, int present[16]) const
    {
        (void)nPane;
        for (int i = 0; i < 16; ++i)
            present[i] = 0;
    }
    // The control-capability word of the site's current channel (the first word of its
    // channel record); 0 when there is none.
    virtual DWORD GetChannelCapability(int nPane)
    {
        (void)nPane;
        return 0;
    }

    // ---- the pan/tilt panel and its output strip ----
    // Copies what the panels show of the site's current channel: its two capability words,
    // its preset names, its auxiliary-output names and the eight output states (bit i of the
    // recorder's output-state mask). FALSE, changing nothing, when the channel is unknown.
    virtual BOOL GetPanTiltState(int nPane, PanTiltSiteState& state)
    {
        (void)nPane;
        (void)state;
        return FALSE;
    }
};
