#pragma once
// CPaneCaptions: the caption state of one video pane: the five texts (server caption, channel
// caption, status, time and the time last drawn), the alarm and notice state, the caption
// switches and level, and the session mode, behind the pane's own lock. Setters run on the
// main thread, the decode thread reads a snapshot of it for each picture.

#include "CCriticalSection.h"
#include "CaptionLayout.h"
#include "FrameworkBase.h"

class CPaneCaptions
{
public:
    enum Switch
    {
        Server,
        Channel,
        Status,
        Time,
    };

    CPaneCaptions();

    // The lock drawing holds around a snapshot and its drawing (re-entrant for its holder).
    CCriticalSection& Lock() { return m_cs; }

    // "[%d] " with the pane number + 1 (nPaneIndex 0xFFFFFFFF: none), then the name; a name
    // beginning with "." shows alone, without the dot.
    void SetServerCaption(UINT nPaneIndex, const CString& strName);
    void SetChannelCaption(const CString& strText);
    void SetTimeText(const CString& strText);
    // TRUE when the text changed.
    BOOL SetStatusText(const CString& strText);
    CString GetStatusText();
    void SetNoticeText(const CString& strText);
    // toggle with show FALSE flips the switch, otherwise it takes show; the level becomes 100.
    void ShowSwitch(Switch which, BOOL bShow, BOOL bToggle);
    BOOL IsShown(Switch which);
    // A preset (100..104) with its switches.
    void SetLevel(int nLevel);
    void SetSessionMode(int nMode);
    // Raising either flag turns the captions red, clearing both white.
    void SetAlarm(BOOL bAlarm, BOOL bHideIndicator, const CString& strAlarmText);
    BOOL IsAlarmOn();
    // Ends an alarm indication (colour back, text empty); TRUE when one was on.
    BOOL EndAlarm();
    // The time text last drawn.
    CString GetDisplayedTime();

    // What the captions of a w x h picture area with frame number nFrameNumber are made of;
    // the displayed time text becomes the time text.
    CaptionState Snapshot(int nWidth, int nHeight, int nFrameNumber);

private:
    CCriticalSection m_cs;
    CString m_strServer;
    CString m_strChannel;
    CString m_strStatus;
    CString m_strDisplayedTime;
    CString m_strTime;
    CString m_strAlarm;
    CString m_strNotice;
    COLORREF_VALUE m_colour;
    BOOL m_bAlarm;
    BOOL m_bHideIndicator;
    BOOL m_bShow[4];
    int m_nLevel;
    int m_nSessionMode;
};
