#pragma once
// CSiteDisplay: what a site shows and where: its pane (IVideoPane; the CVideoWnd it made, or a
// pane of the caller's), the sites it shares the view with (ISitePeers), the texts set on the
// pane and, in the all-panes display (open kinds 7 and 8), fanned out over the other panes,
// and the hand-over of each decoded picture to the next pane in turn (IPictureHook).
//
// Threads: main thread, except HandOnPicture (the decode thread) and the time text
// (SetTimeText, the decode thread), which reach only the panes' own locked setters.

#include "CRect.h"
#include "CSitePeerTable.h"
#include "CString.h"
#include "IPictureHook.h"
#include "IVideoPane.h"
#include "SiteFlags.h"

#include <functional>

class CClientSite;
class CVideoWnd;
struct OptionSettings;

class CSiteDisplay : public IPictureHook
{
public:
    // site: the site this display belongs to (left out of the fan-out).
    CSiteDisplay(const CClientSite& site, const SiteFlags& flags);
    ~CSiteDisplay() override;

    CSiteDisplay(const CSiteDisplay&) = delete;
    CSiteDisplay& operator=(const CSiteDisplay&) = delete;

    // The sites this one shares the view with (not owned; null: the site is alone).
    void SetPeers(ISitePeers* pPeers) { m_pPeers = pPeers; }
    ISitePeers& Peers() const { return m_pPeers ? *m_pPeers : m_ownPeers; }
    // The pane; pOwnedWindow (may be null) is the pane's window when the site made it, which
    // DestroyPane destroys.
    void AttachPane(IVideoPane* pPane, CVideoWnd* pOwnedWindow);
    void DestroyPane();
    IVideoPane* Pane() const { return m_pPane; }
    // The pane's place in the view (0..15).
    void SetPaneIndex(int nPane) { m_nPane = nPane; }
    int PaneIndex() const { return m_nPane; }
    // Pauses the pane, or resumes a paused one.
    void PausePane(BOOL bPause);
    CVideoWnd* VideoWnd() const { return m_pVideoWnd; }
    // The pane's window rectangle on the screen (empty without a window).
    CRect PaneScreenRect() const;
    // The pane runs (decoding or paused); repaints it.
    BOOL IsPlaying();
    void Select(BOOL bSelected);
    void BringToTop();
    void MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint);

    // ---- Texts ----
    BOOL ShowsOverAllPanes() const;
    BOOL FansOut(FanOut fanOut) const;
    // Every other site's pane.
    void ForEachOtherPane(const std::function<void(IVideoPane&)>& apply) const;
    // The pane's status (or notice) text, and the other panes' as fanOut says.
    void SetStatus(LPCTSTR pszText, FanOut fanOut, BOOL bRepaint);
    void SetNotice(LPCTSTR pszText, FanOut fanOut, BOOL bRepaint);
    // The server and channel captions, on every pane in the all-panes display.
    void SetCaptions(LPCTSTR pszServer, LPCTSTR pszChannel);
    // The time caption (decode thread), on every pane in the all-panes display.
    void SetTimeText(LPCTSTR pszText, DWORD dwTag);
    // The options' caption switches, on every pane in the all-panes display.
    void ApplyCaptionSwitches(const OptionSettings& options);

    // ---- Sessions ----
    // An open: the hand-over starts again at pane 0.
    void RestartHandOver() { m_nHookPane = -1; }
    // Alarm, notice and status cleared, the mode set, the picture reset when the display was
    // or is over all panes (then on the other panes too).
    void PrepareForOpen(int nMode, BOOL bOverAllPanes);
    // Decoding stopped and waited for: the site's pane, and in the all-panes display the
    // others (bDiscardOthers for them).
    void StopDecoding(BOOL bDiscardPicture, BOOL bDiscardOthers);

    // ---- IPictureHook (the decode thread, open kinds 7 and 8) ----
    void HandOnPicture(YuvPlanes* pPlanes, PICTUREINFO* pInfo, const CString& strTimeText,
                       DWORD dwFrameNumber) override;

private:
    static void PreparePane(IVideoPane& pane, int nMode, BOOL bResetPicture);
    static void StopPane(IVideoPane& pane, BOOL bDiscardPicture);

    const CClientSite& m_site;
    const SiteFlags& m_flags;
    IVideoPane* m_pPane;
    CVideoWnd* m_pVideoWnd; // owned when the site made it
    int m_nPane;
    ISitePeers* m_pPeers;
    mutable CSitePeerTable m_ownPeers; // a site without a set is alone
    int m_nHookPane;                   // the hand-over's round robin, -1 at each open
};
