#pragma once
// IPaneCaptionControl: the texts a video pane draws over its picture (server, channel,
// status, time, notice and alarm captions), their switches and level, and the frame number
// the status caption shows. Main thread, except that the status and time texts may be set
// from a site's stream threads.

#include "CString.h"

#include <windows.h>

class IPaneCaptionControl
{
public:
    virtual ~IPaneCaptionControl() = default;

    virtual void SetServerCaption(LPCTSTR lpszName) = 0;
    virtual void SetChannelCaption(LPCTSTR lpszText) = 0;
    // The time caption, and the time base of the pictures that follow (ms).
    virtual void SetTimeText(LPCTSTR lpszText, DWORD dwTimeBase) = 0;
    virtual void SetStatusText(LPCTSTR lpszText, BOOL bRepaint) = 0;
    virtual CString GetStatusText() = 0;
    virtual void SetNoticeText(LPCTSTR lpszText, BOOL bRepaint) = 0;
    virtual void ShowServerCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void ShowChannelCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void ShowStatusCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void ShowTimeCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) = 0;
    virtual void SetCaptionLevel(int nLevel) = 0;
    // The session mode (the captions of playback and remote copy differ).
    virtual void SetSessionMode(int nMode) = 0;
    // Raising either flag turns the captions red, clearing both white; the text is the
    // alarm line (empty: none). Repaints.
    virtual void SetAlarmState(BOOL bAlarm, BOOL bHideIndicator, LPCTSTR lpszAlarmText) = 0;
    virtual BOOL IsAlarmOn() = 0;
    virtual int GetFrameNumber() = 0;
};
