/*
 * Passes a pane's caption calls on to the locked state in m_captions and invalidates the window
 * where a change should show. The four Show calls all run through ShowCaptionSwitch.
 * AttachCaptions has to come first: until then RepaintPane does nothing and a server caption is
 * formatted for pane index 0.
 */
#include "CPaneCaptionControl.h"

CPaneCaptionControl::CPaneCaptionControl()
    : m_hPaneWnd(NULL)
    , m_nCaptionPaneIndex(0)
    , m_dwTimeBase(0)
{}

void CPaneCaptionControl::AttachCaptions(HWND hPaneWnd, UINT nPaneIndex)
{
    m_hPaneWnd = hPaneWnd;
    m_nCaptionPaneIndex = nPaneIndex;
}

void CPaneCaptionControl::RepaintPane()
{
    // The null test matters, because InvalidateRect with a null window would invalidate every
    // window on the desktop.
    if (m_hPaneWnd != NULL && ::IsWindow(m_hPaneWnd))
        ::InvalidateRect(m_hPaneWnd, nullptr, FALSE);
}

void CPaneCaptionControl::SetServerCaption(LPCTSTR lpszName)
{
    // The index goes into the text here, so a later AttachCaptions does not renumber a caption
    // already set.
    m_captions.SetServerCaption(m_nCaptionPaneIndex, CString(lpszName));
}

void CPaneCaptionControl::SetChannelCaption(LPCTSTR lpszText)
{
    m_captions.SetChannelCaption(CString(lpszText));
}

void CPaneCaptionControl::SetTimeText(LPCTSTR lpszText, DWORD dwTimeBase)
{
    m_captions.SetTimeText(CString(lpszText));
    // The base is an atomic outside the captions' lock, because pacing reads it on the decode
    // thread without taking that lock.
    m_dwTimeBase = dwTimeBase;
}

void CPaneCaptionControl::SetStatusText(LPCTSTR lpszText, BOOL bRepaint)
{
    const BOOL bChanged = m_captions.SetStatusText(CString(lpszText));
    // The same text again, or a status that is switched off, costs no repaint.
    if (bRepaint && bChanged && m_captions.IsShown(CPaneCaptions::Status))
        RepaintPane();
}

CString CPaneCaptionControl::GetStatusText()
{
    return m_captions.GetStatusText();
}

void CPaneCaptionControl::SetNoticeText(LPCTSTR lpszText, BOOL bRepaint)
{
    m_captions.SetNoticeText(CString(lpszText));
    if (bRepaint)
        RepaintPane();
}

void CPaneCaptionControl::ShowCaptionSwitch(CPaneCaptions::Switch which, BOOL bShow, BOOL bToggle, BOOL bRepaint)
{
    m_captions.ShowSwitch(which, bShow, bToggle);
    if (bRepaint)
        RepaintPane();
}

void CPaneCaptionControl::ShowServerCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint)
{
    ShowCaptionSwitch(CPaneCaptions::Server, bShow, bToggle, bRepaint);
}

void CPaneCaptionControl::ShowChannelCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint)
{
    ShowCaptionSwitch(CPaneCaptions::Channel, bShow, bToggle, bRepaint);
}

void CPaneCaptionControl::ShowStatusCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint)
{
    ShowCaptionSwitch(CPaneCaptions::Status, bShow, bToggle, bRepaint);
}

void CPaneCaptionControl::ShowTimeCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint)
{
    ShowCaptionSwitch(CPaneCaptions::Time, bShow, bToggle, bRepaint);
}

void CPaneCaptionControl::SetCaptionLevel(int nLevel)
{
    // Nothing is invalidated here, so a new level shows when the pane is next drawn.
    m_captions.SetLevel(nLevel);
}

void CPaneCaptionControl::SetSessionMode(int nMode)
{
    m_captions.SetSessionMode(nMode);
}

void CPaneCaptionControl::SetAlarmState(BOOL bAlarm, BOOL bHideIndicator, LPCTSTR lpszAlarmText)
{
    // A null text is stored as an empty one, and the repaint is requested whether or not anything
    // changed.
    m_captions.SetAlarm(bAlarm, bHideIndicator, CString(lpszAlarmText != nullptr ? lpszAlarmText : ""));
    RepaintPane();
}

BOOL CPaneCaptionControl::IsAlarmOn()
{
    return m_captions.IsAlarmOn();
}
