/*
 * Answers the main view's and its handlers' calls by pane number, passing each to the matching
 * embedded site and on to that site's session, commands, timers, display, dial link or stream
 * intake. The constructor links the sites to each other before any of them is used;
 * CreateSiteWindows and InitSites then set them up. Most methods are a single forward, while the
 * state queries gather several values into one result. Pane numbers are not checked, so callers
 * must stay within 0 to kPaneCount - 1. Data read from a recorder's description is copied under
 * the intake's lock.
 */
#include "CViewSiteSet.h"

#include "CSingleLock.h"

#include "ViewSiteSet.h"

#include <algorithm>

std::unique_ptr<IViewSiteControl> CreateViewSiteSet()
{
    return std::make_unique<CViewSiteSet>();
}

// Each site keeps a link to this set, so the set must stay at one address while its sites live;
// CreateViewSiteSet holds it on the heap.
CViewSiteSet::CViewSiteSet()
{
    for (CClientSite& site : m_sites)
        site.SetPeers(this);
}

BOOL CViewSiteSet::CreateSiteWindows(CWnd* pView)
{
    BOOL bAll = TRUE;
    // The call stands left of && so that every site still gets its try after one has failed; the
    // other way round, the first failure would skip the rest.
    for (CClientSite& site : m_sites)
        bAll = site.CreateSiteWindow(pView) && bAll;
    return bAll;
}

// Here each site learns its pane number, which equals its index in the array.
void CViewSiteSet::InitSites(CWnd* pView, AppImageSet* pImages, int nDirectDraw)
{
    for (int nPane = 0; nPane < kPaneCount; ++nPane)
        m_sites[nPane].InitSite(pView, nPane, pImages, nDirectDraw);
}

BOOL CViewSiteSet::IsConnected(int nPane) const
{
    return m_sites[nPane].Session().IsConnected();
}

void CViewSiteSet::RouteAudio(int nPane)
{
    // The route back at full level; the volume slider sets the level on the next tick.
    m_sites[nPane].Timers().SetAudio(kFullVolume);
}

// Passes -1 in place of a level, where RouteAudio passes kFullVolume.
void CViewSiteSet::MuteAudio(int nPane)
{
    m_sites[nPane].Timers().SetAudio(-1);
}

BOOL CViewSiteSet::IsDialling(int nPane) const
{
    return m_sites[nPane].Session().IsDialling();
}

BOOL CViewSiteSet::HasDialLink(int nPane) const
{
    return m_sites[nPane].DialLink().HoldsLink();
}

BOOL CViewSiteSet::IsPlaying(int nPane)
{
    return m_sites[nPane].Display().IsPlaying();
}

int CViewSiteSet::GetMode(int nPane) const
{
    return static_cast<int>(m_sites[nPane].Session().GetSessionMode());
}

CString CViewSiteSet::GetExtraText(int nPane) const
{
    return m_sites[nPane].Session().Record().extra;
}

// Collects in one call what the view shows for the selected site. The values are read one after
// another, not under a common lock.
SelectedSiteState CViewSiteSet::GetSiteState(int nPane)
{
    const CClientSite& site = m_sites[nPane];
    SelectedSiteState state;
    state.bConnected = site.Session().IsConnected();
    state.bDialling = site.Session().IsDialling();
    state.bDialUpLinked = site.DialLink().HoldsLink();
    state.nMode = static_cast<int>(site.Session().GetSessionMode());
    state.bPaused = site.Session().IsPaused();
    state.nPlayMode = static_cast<int>(site.Commands().GetPumpMode());
    state.bRealTime = site.Timers().IsRealTime();
    // Speed and scan speed come from the same skip number, but only the scan speed is capped: with
    // a cap of 8, a skip number of 12 gives speed 12 and scan speed 8.
    state.nSpeed = static_cast<int>(site.Commands().GetSkipNumber());
    // In the scan modes the speed slider runs 0..8 and its position is the skip number.
    state.nScanSpeed = static_cast<int>(std::min<UINT>(site.Commands().GetSkipNumber(), SelectedSiteState::kMaxScanSpeed));
    state.dwEndPosition = site.Session().GetStreamLength();
    state.dwPosition = site.Commands().GetPosition();
    state.bPositionHeld = site.Session().IsSeeking();
    state.bReceivesAudio = site.GetAudioPlayer() != nullptr;
    BYTE byPresent[CClientSite::kChannelCount];
    BYTE byConnected[CClientSite::kChannelCount];
    site.GetIntake().CopyChannelFlags(byPresent, byConnected, CClientSite::kChannelCount);
    // A channel counts only when it is both present and connected: channels 0 and 2 add 1 + 4 = 5
    // to the mask. The mask is a DWORD, so this works for up to 32 channels.
    for (int i = 0; i < CClientSite::kChannelCount; ++i)
        if (byPresent[i] && byConnected[i])
            state.dwChannelMask |= DWORD(1) << i;
    return state;
}

CString CViewSiteSet::GetChannelName(int nPane, int nChannel)
{
    return m_sites[nPane].GetIntake().ChannelTitle(nChannel);
}

// A site may have no pane, and the call then does nothing; ResetZoom and SetCaptionLevel follow
// the same rule.
void CViewSiteSet::ShowVideo(int nPane, BOOL bShow)
{
    if (IPaneLayoutControl* pPane = m_sites[nPane].Display().Pane())
        pPane->ShowVideo(bShow);
}

void CViewSiteSet::MoveVideo(int nPane, const RECT& rect)
{
    // Turns edges into a position and size: left 10, top 20, right 330, bottom 260 becomes 320 x
    // 240 at (10, 20).
    m_sites[nPane].Display().MoveVideo(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CViewSiteSet::DrawSelectFrame(int nPane, BOOL bSelected)
{
    m_sites[nPane].Display().Select(bSelected);
}

void CViewSiteSet::ResetZoom(int nPane)
{
    if (IPaneLayoutControl* pPane = m_sites[nPane].Display().Pane())
        pPane->ResetZoom();
}

void CViewSiteSet::SetCaptionLevel(int nPane, int nLevel)
{
    if (IPaneCaptionControl* pPane = m_sites[nPane].Display().Pane())
        pPane->SetCaptionLevel(nLevel);
}

// Without a pane it returns FALSE and leaves the statistics open; otherwise they are closed before
// the pane goes full screen.
BOOL CViewSiteSet::EnterFullScreen(int nPane, int nWidth, int nHeight)
{
    CClientSite& site = m_sites[nPane];
    IPaneLayoutControl* pPane = site.Display().Pane();
    if (pPane == nullptr)
        return FALSE;
    site.CloseStatistics();
    return pPane->EnterFullScreen(nWidth, nHeight);
}

int CViewSiteSet::SendCommand(int nPane, int nCommand, INT_PTR nArgument)
{
    return m_sites[nPane].Commands().SendCommand(nCommand, nArgument);
}

void CViewSiteSet::SetAudioLevel(int nPane, int nLevel)
{
    m_sites[nPane].Timers().SetAudio(nLevel);
}

void CViewSiteSet::SetSkipNumber(int nPane, UINT nSkip)
{
    m_sites[nPane].Commands().SetSkipNumber(nSkip);
}

void CViewSiteSet::HangUp(int nPane)
{
    m_sites[nPane].DialLink().HangUp(FALSE);
}

void CViewSiteSet::CloseSession(int nPane, BOOL bShowText)
{
    m_sites[nPane].CloseSession(bShowText);
}

void CViewSiteSet::StopSession(int nPane, BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture)
{
    m_sites[nPane].StopSession(bFinal, bHangUp, bDiscardPicture);
}

// ---- what the view's handlers ask besides -------------------------------------------------------

BOOL CViewSiteSet::HasBusyFlag(int nPane) const
{
    return m_sites[nPane].Session().IsClosing();
}

DWORD CViewSiteSet::GetOpenKind(int nPane) const
{
    return m_sites[nPane].Session().GetOpenKind();
}

void CViewSiteSet::SetOpenKind(int nPane, DWORD dwKind)
{
    m_sites[nPane].Session().SetOpenKind(dwKind);
}

DWORD CViewSiteSet::GetPumpMode(int nPane) const
{
    return m_sites[nPane].Commands().GetPumpMode();
}

BOOL CViewSiteSet::IsRealTime(int nPane) const
{
    return m_sites[nPane].Timers().IsRealTime();
}

void CViewSiteSet::ToggleRealTime(int nPane)
{
    m_sites[nPane].Timers().ToggleRealTime();
}

void CViewSiteSet::ClearRealTimeFlags(int nPane)
{
    m_sites[nPane].Timers().ClearRealTime();
}

void CViewSiteSet::ResetToLive(int nPane)
{
    m_sites[nPane].Session().ResetToLive();
}

void CViewSiteSet::RaiseAlarm(int nPane, DWORD dwSeconds)
{
    m_sites[nPane].Timers().SetAlarmIndication(TRUE, dwSeconds, nullptr);
}

// The same question as IsPlaying, for callers that hold a const set; the cast is there to reach
// Display() from a const method.
BOOL CViewSiteSet::HasPicture(int nPane) const
{
    return const_cast<CClientSite&>(m_sites[nPane]).Display().IsPlaying();
}

BOOL CViewSiteSet::IsAlarmActive(int nPane) const
{
    return m_sites[nPane].Timers().IsAlarmActive();
}

// Counts each active site as exactly 1, since a BOOL may be any non-zero value.
int CViewSiteSet::GetAlarmCount() const
{
    int nCount = 0;
    for (const CClientSite& site : m_sites)
        nCount += site.Timers().IsAlarmActive() ? 1 : 0;
    return nCount;
}

CString CViewSiteSet::GetServerAddress(int nPane) const
{
    return m_sites[nPane].Session().Record().server;
}

const SessionRecord& CViewSiteSet::GetSessionRecord(int nPane) const
{
    return m_sites[nPane].Session().Record();
}

// The number to dial and the mode come from the record itself, so a caller that wants another
// number must change the record first, as CViewSessionLink does.
BOOL CViewSiteSet::OpenSession(int nPane, const SessionRecord& record, DWORD dwOpenKind)
{
    return m_sites[nPane].OpenSession(record, record.phoneNumber, FALSE, record.mode, 0, dwOpenKind);
}

// Only the wheel's direction matters: deltas of 120 and 240 give the same step, and zero counts as
// the negative direction.
void CViewSiteSet::Zoom(int nPane, int nWheelDelta, POINT ptScreen)
{
    m_sites[nPane].ZoomAt(nWheelDelta > 0, CPoint(ptScreen.x, ptScreen.y));
}

// A site without a pane ignores the request, as does a caption value outside the four cases.
void CViewSiteSet::ToggleCaption(int nPane, PaneCaption caption)
{
    IPaneCaptionControl* pPane = m_sites[nPane].Display().Pane();
    if (pPane == nullptr)
        return;
    switch (caption)
    {
        case CAPTION_SERVER:
            pPane->ShowServerCaption(TRUE, TRUE, TRUE);
            break;
        case CAPTION_TIME:
            pPane->ShowTimeCaption(TRUE, TRUE, TRUE);
            break;
        case CAPTION_STATUS:
            pPane->ShowStatusCaption(TRUE, TRUE, TRUE);
            break;
        case CAPTION_CHANNEL:
            pPane->ShowChannelCaption(TRUE, TRUE, TRUE);
            break;
    }
}

void CViewSiteSet::BringVideoToTop(int nPane)
{
    m_sites[nPane].Display().BringToTop();
}

void CViewSiteSet::SaveSnapshot(int nPane)
{
    m_sites[nPane].SaveSnapshot();
}

void CViewSiteSet::PrintPicture(int nPane)
{
    m_sites[nPane].PrintPicture();
}

// The skip number is also what GetSpeed reports, so this brings the speed to 0 as well.
void CViewSiteSet::ClearFrameSkip(int nPane)
{
    m_sites[nPane].Commands().SetSkipNumber(0);
}

int CViewSiteSet::GetAudioLevel(int nPane) const
{
    return const_cast<CClientSite&>(m_sites[nPane]).Timers().GetVolume();
}

int CViewSiteSet::GetLength(int nPane) const
{
    return static_cast<int>(m_sites[nPane].Session().GetStreamLength());
}

int CViewSiteSet::GetPosition(int nPane) const
{
    return static_cast<int>(m_sites[nPane].Commands().GetPosition());
}

int CViewSiteSet::GetSpeed(int nPane) const
{
    return static_cast<int>(m_sites[nPane].Commands().GetSkipNumber());
}

// The local values start at zero, so an entry the site does not fill reads as 0.
void CViewSiteSet::GetOverlayValues(int nPane, int values[3]) const
{
    DWORD dwValues[3] = {};
    const_cast<CClientSite&>(m_sites[nPane]).CopyChannelValues(dwValues);
    for (int i = 0; i < 3; ++i)
        values[i] = static_cast<int>(dwValues[i]);
}

// Reports presence alone, so a channel that is present but not connected still counts here, unlike
// in GetSiteState's mask. The result has 16 entries whatever kChannelCount is; entries beyond it
// are 0.
void CViewSiteSet::GetChannelPresence(int nPane, int present[16]) const
{
    BYTE byPresent[CClientSite::kChannelCount] = {};
    BYTE byConnected[CClientSite::kChannelCount] = {};
    m_sites[nPane].GetIntake().CopyChannelFlags(byPresent, byConnected, CClientSite::kChannelCount);
    for (int i = 0; i < 16; ++i)
        present[i] = i < CClientSite::kChannelCount ? byPresent[i] : 0;
}

// Fills the state for the site's current channel. With no valid channel it returns FALSE and
// leaves the state as it was, so callers must check the result before using it.
BOOL CViewSiteSet::GetPanTiltState(int nPane, PanTiltSiteState& state)
{
    CClientSite& site = Site(nPane);
    const int nChannel = site.Commands().GetChannel();
    if (nChannel < 0 || nChannel >= RECORDER_MAX_CHANNELS)
        return FALSE;
    CStreamIntake& intake = site.GetIntake();
    // Held until return, so that the words, names and output states all come from one version of
    // the recorder's description and the lists are not changed while being copied.
    CSingleLock lock(&intake.RecorderLock(), TRUE);
    const CRecorderInfo& info = intake.RecorderInfo();
    state.nChannelIndex = nChannel;
    state.dwWords[0] = info.GetChannelWords()[nChannel].dwFirst;
    state.dwWords[1] = info.GetChannelWords()[nChannel].dwSecond;
    // Emptied first, because a channel without a list would otherwise keep the names of the
    // channel read before; the output names are treated likewise.
    state.presetNames.RemoveAll();
    if (const CStringArray* pPresets = info.GetChannelListA(nChannel))
        state.presetNames.Copy(*pPresets);
    state.outputNames.RemoveAll();
    if (const CStringArray* pOutputs = info.GetChannelListB(nChannel))
        state.outputNames.Copy(*pOutputs);
    // Bit i of the mask becomes the state of output i: a mask of 5 gives 1, 0, 1 and then zeros.
    // The shift is done before the &.
    const DWORD dwMask = info.GetStateMask();
    for (int i = 0; i < 8; ++i)
        state.byOutputStates[i] = static_cast<BYTE>(dwMask >> i & 1);
    return TRUE;
}

// Returns the first of the two words GetPanTiltState copies, without copying the name lists. Zero
// also stands for no valid channel, so the two cases look alike to the caller.
DWORD CViewSiteSet::GetChannelCapability(int nPane)
{
    CClientSite& site = Site(nPane);
    const int nChannel = site.Commands().GetChannel();
    if (nChannel < 0 || nChannel >= RECORDER_MAX_CHANNELS)
        return 0;
    CStreamIntake& intake = site.GetIntake();
    CSingleLock lock(&intake.RecorderLock(), TRUE);
    return intake.RecorderInfo().GetChannelWords()[nChannel].dwFirst;
}
