/*
 * Holds one pane's caption texts, switches and alarm flags and copies them out together for
 * drawing. Apart from the constructor, each method here works under m_cs, so a snapshot cannot mix
 * halves of one update. ShowSwitch and SetLevel write the same switches and level, and the later
 * call wins. Snapshot also writes: it records the time text it hands out, which GetDisplayedTime
 * then returns.
 */
#include "CPaneCaptions.h"

#include "CSingleLock.h"

CPaneCaptions::CPaneCaptions()
    : m_colour(kCaptionWhite),
      m_bAlarm(FALSE),
      m_bHideIndicator(FALSE),
      m_bShow{TRUE, TRUE, TRUE, TRUE},
      m_nLevel(100),
      m_nSessionMode(0)
{
}

void CPaneCaptions::SetServerCaption(UINT nPaneIndex, const CString& strName)
{
    CSingleLock lock(&m_cs, TRUE);
    // The no-number index is tested before the cast, which would turn it into -1.
    m_strServer = nPaneIndex == 0xFFFFFFFF ? strName : FormatServerCaption(static_cast<int>(nPaneIndex), strName);
}

void CPaneCaptions::SetChannelCaption(const CString& strText)
{
    CSingleLock lock(&m_cs, TRUE);
    m_strChannel = strText;
}

void CPaneCaptions::SetTimeText(const CString& strText)
{
    CSingleLock lock(&m_cs, TRUE);
    m_strTime = strText;
}

BOOL CPaneCaptions::SetStatusText(const CString& strText)
{
    CSingleLock lock(&m_cs, TRUE);
    // Compared before the assignment and under the same lock, so the answer is about this very
    // change.
    const BOOL bChanged = m_strStatus != strText;
    m_strStatus = strText;
    return bChanged;
}

CString CPaneCaptions::GetStatusText()
{
    CSingleLock lock(&m_cs, TRUE);
    return m_strStatus;
}

void CPaneCaptions::SetNoticeText(const CString& strText)
{
    CSingleLock lock(&m_cs, TRUE);
    m_strNotice = strText;
}

void CPaneCaptions::ShowSwitch(Switch which, BOOL bShow, BOOL bToggle)
{
    CSingleLock lock(&m_cs, TRUE);
    // With bShow TRUE the toggle flag has no effect: a hidden caption goes on and a shown one
    // stays on.
    m_bShow[which] = (bToggle && !bShow) ? !m_bShow[which] : bShow;
    // The other switches keep their values, so level 100 after this call does not mean that all
    // four are shown.
    m_nLevel = 100;
}

BOOL CPaneCaptions::IsShown(Switch which)
{
    CSingleLock lock(&m_cs, TRUE);
    return m_bShow[which];
}

void CPaneCaptions::SetLevel(int nLevel)
{
    CSingleLock lock(&m_cs, TRUE);
    m_nLevel = nLevel;
    // Each step up hides one caption more: 100 shows all four, 101 drops the status, 102 the time
    // as well, 103 leaves the server caption alone and 104 shows none.
    m_bShow[Server] = nLevel <= 103;
    m_bShow[Channel] = nLevel <= 102;
    m_bShow[Time] = nLevel <= 101;
    m_bShow[Status] = nLevel <= 100;
}

void CPaneCaptions::SetSessionMode(int nMode)
{
    CSingleLock lock(&m_cs, TRUE);
    m_nSessionMode = nMode;
}

void CPaneCaptions::SetAlarm(BOOL bAlarm, BOOL bHideIndicator, const CString& strAlarmText)
{
    CSingleLock lock(&m_cs, TRUE);
    m_bAlarm = bAlarm;
    m_bHideIndicator = bHideIndicator;
    m_colour = (bAlarm || bHideIndicator) ? kCaptionRed : kCaptionWhite;
    m_strAlarm = strAlarmText;
}

BOOL CPaneCaptions::IsAlarmOn()
{
    CSingleLock lock(&m_cs, TRUE);
    return m_bAlarm;
}

BOOL CPaneCaptions::EndAlarm()
{
    CSingleLock lock(&m_cs, TRUE);
    // A second call changes nothing and returns FALSE, so a caller can act once for each alarm.
    if (!m_bAlarm)
        return FALSE;
    m_bAlarm = FALSE;
    // The indicator flag is left as it was, so the captions stay red while it is set.
    m_colour = m_bHideIndicator ? kCaptionRed : kCaptionWhite;
    m_strAlarm.Empty();
    return TRUE;
}

CString CPaneCaptions::GetDisplayedTime()
{
    CSingleLock lock(&m_cs, TRUE);
    return m_strDisplayedTime;
}

CaptionState CPaneCaptions::Snapshot(int nWidth, int nHeight, int nFrameNumber)
{
    CSingleLock lock(&m_cs, TRUE);
    // Set in the same locked step as the copy, so it matches this snapshot even if a newer time
    // text arrives before the drawing is done.
    m_strDisplayedTime = m_strTime;
    CaptionState state{};
    state.nWidth = nWidth;
    state.nHeight = nHeight;
    state.nSessionMode = m_nSessionMode;
    state.nLevel = m_nLevel;
    state.bShowServer = m_bShow[Server];
    state.bShowChannel = m_bShow[Channel];
    state.bShowStatus = m_bShow[Status];
    state.bShowTime = m_bShow[Time];
    state.bAlarm = m_bAlarm;
    state.bHideIndicator = m_bHideIndicator;
    state.colour = m_colour;
    state.nFrameNumber = nFrameNumber;
    state.strServer = m_strServer;
    state.strChannel = m_strChannel;
    state.strStatus = m_strStatus;
    state.strTime = m_strTime;
    state.strAlarm = m_strAlarm;
    state.strNotice = m_strNotice;
    return state;
}
