#pragma once
// CPaneCaptionControl: a video pane's IPaneCaptionControl over its caption state
// (CPaneCaptions): each setter changes the state under the captions' own lock and, when
// asked or when the change shows, repaints the pane's window. It also keeps the time base
// that comes with the time text, which the pane's pacing reads. The pane derives from it;
// the frame number (part of the pane's picture state) stays the pane's own.

#include "CPaneCaptions.h"
#include "IPaneCaptionControl.h"

#include <atomic>

class CPaneCaptionControl : public virtual IPaneCaptionControl
{
public:
    CPaneCaptionControl();

    // The pane's window (repainted after changes) and its index (the server caption's
    // prefix; 0xFFFFFFFF: none), once the window exists.
    void AttachCaptions(HWND hPaneWnd, UINT nPaneIndex);

    void SetServerCaption(LPCTSTR lpszName) override;
    void SetChannelCaption(LPCTSTR lpszText) override;
    void SetTimeText(LPCTSTR lpszText, DWORD dwTimeBase) override;
    void SetStatusText(LPCTSTR lpszText, BOOL bRepaint) override;
    CString GetStatusText() override;
    void SetNoticeText(LPCTSTR lpszText, BOOL bRepaint) override;
    void ShowServerCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) override;
    void ShowChannelCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) override;
    void ShowStatusCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) override;
    void ShowTimeCaption(BOOL bShow, BOOL bToggle, BOOL bRepaint) override;
    void SetCaptionLevel(int nLevel) override;
    void SetSessionMode(int nMode) override;
    void SetAlarmState(BOOL bAlarm, BOOL bHideIndicator, LPCTSTR lpszAlarmText) override;
    BOOL IsAlarmOn() override;

    // The time text the captions drew last (the time caption as shown).
    CString GetDisplayedTime() { return m_captions.GetDisplayedTime(); }
    // The time base given with the last time text (ms), which the pane's pacing compares
    // with the site's clock.
    DWORD GetTimeBase() const { return m_dwTimeBase.load(); }

protected:
    // Invalidates the pane's window (no erase) while it exists.
    void RepaintPane();

    CPaneCaptions m_captions;

private:
    void ShowCaptionSwitch(CPaneCaptions::Switch which, BOOL bShow, BOOL bToggle, BOOL bRepaint);

    HWND m_hPaneWnd;
    UINT m_nCaptionPaneIndex;
    std::atomic<DWORD> m_dwTimeBase;
};
